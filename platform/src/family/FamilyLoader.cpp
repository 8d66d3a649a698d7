/*
 * Reads a component file and copies its family into a project document that is in a transaction.
 * The file first becomes a document of its own, which Collect checks while it notes the family,
 * configuration and types found there. LoadInto then returns, updates or creates the project's
 * family of that name. Families, types and configurations are matched by name, since the file's
 * ids mean nothing in the project. The file's document is dropped at the end, and the returned
 * family belongs to the project.
 */
#include "family/ComponentFile.h"

#include "file/DocumentFile.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IDocumentManager.h"
#include "tolv/IMepInstance.h"

#include <algorithm>
#include <set>

namespace rask::host {

namespace {

// Component paths are built with '\' by callers that target both systems; it separates here as '/'.
std::wstring WithForwardSlashes(std::wstring path)
{
    // Replaces each backslash, so "lib\pump.kef" becomes "lib/pump.kef"; the messages show this
    // form as well.
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

bool Fail(std::wstring& error, const std::wstring& path, const std::wstring& what)
{
    error = path + L": " + what;
    return false;
}

// Fills the file's family, config and types with pointers into its own document. After a failure
// they may be half filled, so Collected discards the whole object.
bool Collect(ComponentFile& file, const std::wstring& path, std::wstring& error)
{
    Document& document = *file.document;
    if (document.GetKind() != DocumentKind::Family) {
        return Fail(error, path, L"is a project file, not a component file");
    }
    for (ElementCore* core : document.GetAllCores()) {
        if (auto* family = dynamic_cast<Family*>(core)) {
            if (file.family) {
                return Fail(error, path, L"holds more than one family");
            }
            file.family = family;
        } else if (auto* config = dynamic_cast<FamilyConfigElement*>(core)) {
            if (file.config) {
                return Fail(error, path, L"holds more than one family configuration");
            }
            file.config = config;
        }
    }
    if (!file.family) {
        return Fail(error, path, L"holds no family");
    }
    // The name is the key LoadInto searches the project by, so an empty one could not be matched.
    if (file.family->GetBasicInformation()->GetName().empty()) {
        return Fail(error, path, L"names no family");
    }
    std::set<std::wstring> names;
    for (const ElementId& id : file.family->StateAs<FamilyState>().typeIds) {
        // An id that leads to no instance type gets an empty name and is refused below with the
        // unnamed ones, so no null pointer reaches file.types.
        auto* type = dynamic_cast<InstanceType*>(document.FindCore(id));
        const std::wstring name = type ? type->GetBasicInformation()->GetName() : std::wstring();
        if (name.empty()) {
            return Fail(error, path, L"has an instance type without a name");
        }
        // CopyType matches by name: two types called "DN50" would end as one in the project, with
        // the parameters of the second.
        if (!names.insert(name).second) {
            return Fail(error, path, L"has two instance types named \"" + name + L"\"");
        }
        file.types.push_back(type);
    }
    return true;
}

// The fields a file keeps for this host's successors travel with the element into the project.
void TakePreservedFields(ElementCore& target, const ElementCore& source)
{
    if (ElementState* state = target.MutableState()) {
        state->preservedFields = source.State().preservedFields;
    }
}

// Reuses the family's type of the same name, which so keeps its id, and adds one only when there
// is none. Types the project has but the file lacks are left alone.
bool CopyType(IFamily& family, const InstanceType& source)
{
    const std::wstring name = source.GetBasicInformation()->GetName();
    IInstanceType* type = family.GetInstanceTypeByName(name);
    if (!type) {
        type = family.AddInstanceType(name);
    }
    // A failed AddInstanceType gives null, which the cast passes on, so the check below covers
    // that case too.
    auto* core = dynamic_cast<InstanceType*>(type);
    auto* state = core ? core->MutableStateAs<InstanceTypeState>() : nullptr;
    if (!state) {
        return false;
    }
    // Replaces the whole map instead of merging: {DN: 50, L: 100} in the project and {DN: 65} in
    // the file leave {DN: 65}.
    state->parameters = source.StateAs<InstanceTypeState>().parameters;
    TakePreservedFields(*core, source);
    return true;
}

// Only a newly made configuration goes into created; one that was already there is updated and
// stays out, so that undoing a load does not delete it.
bool CopyConfig(IDocument* document, const std::wstring& name, const FamilyConfigElement& source,
                std::vector<ElementId>& created)
{
    if (IFamilyConfigElement* config = IFamilyConfigElement::GetFamilyConfigElementByName(document, name)) {
        return config->SetFamilyId(source.GetFamilyId()) && config->SetVersion(source.GetVersion());
    }
    IFamilyConfigElement* config =
        IFamilyConfigElement::Create(document, name, source.GetFamilyId(), source.GetVersion());
    if (!config) {
        return false;
    }
    created.push_back(config->GetElementId());
    TakePreservedFields(*CoreOf(config), source);
    return true;
}

// Family-level content: category, connectors, family types and part type, then the types in file order.
bool CopyContent(Family& family, const ComponentFile& file)
{
    const FamilyState& source = file.family->StateAs<FamilyState>();
    auto* state = family.MutableStateAs<FamilyState>();
    if (!state) {
        return false;
    }
    // typeIds is left out on purpose: the file's id 2 may be quite another element in the project.
    // The list grows through AddInstanceType in CopyType instead.
    state->instanceCategory = source.instanceCategory;
    state->connectors = source.connectors;
    state->familyTypes = source.familyTypes;
    state->partType = source.partType;
    state->symbols2D = source.symbols2D;
    state->preservedFields = source.preservedFields;
    for (const InstanceType* type : file.types) {
        if (!CopyType(family, *type)) {
            return false;
        }
    }
    return true;
}

IFamily* LoadInto(Document& target, const ComponentFile& file, bool overwrite)
{
    IDocument* document = &target;
    const std::wstring name = file.family->GetBasicInformation()->GetName();
    if (IFamily* existing = IFamily::GetFamilyByName(document, name)) {
        if (!overwrite) {
            return existing;
        }
        auto* family = dynamic_cast<Family*>(existing);
        std::vector<ElementId> created;
        // A file without a configuration still counts as updated, and the project's own
        // configuration then stays as it is.
        const bool updated = family && CopyContent(*family, file) &&
                             (!file.config || CopyConfig(document, name, *file.config, created));
        return updated ? existing : nullptr;
    }
    std::vector<ElementId> created;
    IFamily* family = IFamily::Create(document, name, file.family->GetInstanceCategory());
    bool loaded = family != nullptr;
    if (family) {
        created.push_back(family->GetElementId());
        loaded = CopyContent(*static_cast<Family*>(family), file) &&
                 (!file.config || CopyConfig(document, name, *file.config, created));
    }
    if (!loaded) {
        // Deleting the family takes its types along.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            // Newest first, so a configuration made by this load goes before the family.
            target.DeleteElement(*it);
        }
        return nullptr;
    }
    return family;
}

// The document of a component file, or null (with error) when there is none or it is not one.
std::unique_ptr<ComponentFile> Collected(std::unique_ptr<Document> document, const std::wstring& path,
                                         std::wstring& error)
{
    auto file = std::make_unique<ComponentFile>();
    // Moved in before Collect runs, so the pointers it notes stay valid as long as the returned
    // object lives.
    file->document = std::move(document);
    if (!file->document || !Collect(*file, path, error)) {
        return nullptr;
    }
    return file;
}

} // namespace

std::unique_ptr<ComponentFile> ComponentFile::Read(const std::wstring& path, std::wstring& error)
{
    const std::wstring readable = WithForwardSlashes(path);
    return Collected(file::DocumentFile::Read(readable, error), readable, error);
}

std::unique_ptr<ComponentFile> ComponentFile::FromBytes(const std::string& bytes, const std::wstring& path,
                                                        std::wstring& error)
{
    const std::wstring readable = WithForwardSlashes(path);
    return Collected(file::DocumentFile::FromBytes(bytes, readable, error), readable, error);
}

} // namespace rask::host

namespace tolv {

rask::IFamily* TolvFamilyUtils::LoadTolvFamily(rask::IDocument* document, const std::wstring& path,
                                               bool overwrite)
{
    rask::host::Document* target = rask::host::HostDocumentOf(document);
    if (!target) {
        DBG_WARN(L"document为空", L"host", L"2026-12-26");
        return nullptr;
    }
    if (!target->IsInTransaction()) {
        DBG_WARN(L"在事务之外载入族被拒绝：" + path, L"host", L"2026-12-26");
        return nullptr;
    }
    std::wstring error;
    // Has to outlive LoadInto, which reads from the elements of this file's document.
    const std::unique_ptr<rask::host::ComponentFile> file = rask::host::ComponentFile::Read(path, error);
    if (!file) {
        DBG_WARN(L"族文件无法载入：" + error, L"host", L"2026-12-26");
        return nullptr;
    }
    rask::IFamily* family = rask::host::LoadInto(*target, *file, overwrite);
    if (!family) {
        DBG_WARN(L"族无法放入文档：" + path, L"host", L"2026-12-26");
    }
    return family;
}

} // namespace tolv
