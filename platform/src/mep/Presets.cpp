/*
 * Keeps preset values (an instance type, a base level and a level offset) under a category and an
 * index, and implements the public functions that get and set them. Reads go through FindPreset,
 * which creates nothing; writes go through EditPreset, which makes the store element and the entry
 * when they are missing. Types and levels are held as bare ids, so the getters look the element up
 * again and report failure once it is gone or of another kind. As the store is a model element,
 * writes belong inside a transaction.
 */
#include "mep/Presets.h"

#include "model/Document.h"
#include "model/FiniteNumbers.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IFamily.h"
#include "tolv/TolvElementPresetParameterUtils.h"
#include "vem/ILevel.h"

namespace rask::host {

PresetStore::PresetStore(Document* document, ElementId id, ElementClass elementClass)
    : ElementImpl<IElement>(document, id, elementClass, [] {
          // The lambda is called on the spot because the base constructor takes a finished state.
          auto state = std::make_unique<PresetState>();
          state->name = L"预设参数";
          // This must stay the category FindStore searches by. Otherwise FindStore would miss the
          // store and EditPreset would create another one on the next write.
          state->category = BuiltInCategoryUniIdentities::BICU_PRESET_PARAMETERS;
          return state;
      }())
{}

// Returns null for an unknown key without adding an entry. The pointer leads into the element's
// state, so use it at once rather than keep it across edits.
const Preset* PresetStore::Find(const PresetKey& key) const
{
    const auto& presets = StateAs<PresetState>().presets;
    auto found = presets.find(key);
    return found == presets.end() ? nullptr : &found->second;
}

Preset* PresetStore::Edit(const PresetKey& key)
{
    auto* state = MutableStateAs<PresetState>();
    // The map's operator[] adds a default entry for a new key. Its hasOffset is false, so an entry
    // made by setting a level alone still has no offset to report.
    return state ? &state->presets[key] : nullptr;
}

namespace {

PresetStore* FindStore(IDocument* document)
{
    if (!document) {
        return nullptr;
    }
    for (IElement* element :
         document->GetElementsByCategory(BuiltInCategoryUniIdentities::BICU_PRESET_PARAMETERS)) {
        // The category does not prove the type of an element, so others found under it are
        // skipped.
        if (auto* store = dynamic_cast<PresetStore*>(element)) {
            return store;
        }
    }
    return nullptr;
}

// Null stands for no document, no store or no entry alike. A non-null result therefore also proves
// that document is not null, which is why the getters may dereference it right after testing the
// preset.
const Preset* FindPreset(IDocument* document, const UniIdentity& category, int index)
{
    const PresetStore* store = FindStore(document);
    return store ? store->Find({category, index}) : nullptr;
}

// Inside a started transaction: the store is made on first use.
Preset* EditPreset(IDocument* document, const UniIdentity& category, int index)
{
    PresetStore* store = FindStore(document);
    if (!store) {
        // Creating elements is a matter of the host's Document, not of the interface. A document
        // of another implementation gives null here, and the whole call then returns null.
        Document* hostDocument = HostDocumentOf(document);
        store = hostDocument ? hostDocument->CreateElement<PresetStore>(ElementClass::Model) : nullptr;
    }
    return store ? store->Edit({category, index}) : nullptr;
}

} // namespace

} // namespace rask::host

namespace tolv {

using rask::host::EditPreset;
using rask::host::FindPreset;

bool TolvElementPresetParameterUtils::GetPresetInstanceType(rask::IDocument* document,
                                                            const rask::UniIdentity& category,
                                                            int presetIndex, rask::ElementId& typeId)
{
    const auto* preset = FindPreset(document, category, presetIndex);
    // A preset whose type no longer exists counts as not set, and typeId is left as the caller
    // passed it.
    if (!preset || !rask::IInstanceType::Cast(document->GetElement(preset->typeId))) {
        return false;
    }
    typeId = preset->typeId;
    return true;
}

bool TolvElementPresetParameterUtils::GetPresetFamilyNameAndInstanceType(rask::IDocument* document,
                                                                         const rask::UniIdentity& category,
                                                                         int presetIndex,
                                                                         std::wstring& familyName,
                                                                         std::wstring& typeName)
{
    rask::ElementId typeId;
    if (!GetPresetInstanceType(document, category, presetIndex, typeId)) {
        return false;
    }
    // The cast needs no test: GetPresetInstanceType has just succeeded, so typeId names an
    // instance type. The family is a separate element and can still be missing.
    const rask::IInstanceType* type = rask::IInstanceType::Cast(document->GetElement(typeId));
    const rask::IElement* family = document->GetElement(type->GetFamilyId());
    if (!family) {
        return false;
    }
    // Both names are assigned after the last test, so a false result leaves both outputs
    // untouched.
    familyName = family->GetBasicInformation()->GetName();
    typeName = type->GetBasicInformation()->GetName();
    return true;
}

bool TolvElementPresetParameterUtils::SetPresetInstanceType(rask::IDocument* document,
                                                            const rask::UniIdentity& category,
                                                            int presetIndex, const rask::ElementId& typeId)
{
    // The id is tested before EditPreset, so that a refused call leaves no new store and no empty
    // entry behind.
    if (!document || !rask::IInstanceType::Cast(document->GetElement(typeId))) {
        return false;
    }
    auto* preset = EditPreset(document, category, presetIndex);
    if (!preset) {
        return false;
    }
    preset->typeId = typeId;
    return true;
}

bool TolvElementPresetParameterUtils::GetPresetBaseLevel(rask::IDocument* document,
                                                         const rask::UniIdentity& category, int presetIndex,
                                                         rask::ElementId& levelId)
{
    const auto* preset = FindPreset(document, category, presetIndex);
    // The level may have been deleted since it was set, so the stored id is judged on reading as
    // well.
    if (!preset || !vem::ILevel::Cast(document->GetElement(preset->baseLevelId))) {
        return false;
    }
    levelId = preset->baseLevelId;
    return true;
}

bool TolvElementPresetParameterUtils::SetPresetBaseLevel(rask::IDocument* document,
                                                         const rask::UniIdentity& category, int presetIndex,
                                                         const rask::ElementId& levelId)
{
    // As with the type, the level is tested before anything is created for it.
    if (!document || !vem::ILevel::Cast(document->GetElement(levelId))) {
        return false;
    }
    auto* preset = EditPreset(document, category, presetIndex);
    if (!preset) {
        return false;
    }
    preset->baseLevelId = levelId;
    return true;
}

bool TolvElementPresetParameterUtils::GetPresetBaseLevelOffset(rask::IDocument* document,
                                                               const rask::UniIdentity& category,
                                                               int presetIndex, double& offset)
{
    const auto* preset = FindPreset(document, category, presetIndex);
    // The flag tells an offset set to 0.0 from one that was not set: the first returns true with
    // 0.0, the second returns false.
    if (!preset || !preset->hasOffset) {
        return false;
    }
    offset = preset->baseLevelOffset;
    return true;
}

bool TolvElementPresetParameterUtils::SetPresetBaseLevelOffset(rask::IDocument* document,
                                                               const rask::UniIdentity& category,
                                                               int presetIndex, double offset)
{
    // The value is tested before a store or entry can be made. A null document needs no test of
    // its own, because EditPreset returns null for it.
    if (!rask::host::AcceptFinite(L"预设标高偏移", offset)) {
        return false;
    }
    auto* preset = EditPreset(document, category, presetIndex);
    if (!preset) {
        return false;
    }
    preset->hasOffset = true;
    preset->baseLevelOffset = offset;
    return true;
}

} // namespace tolv
