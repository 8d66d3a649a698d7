/*
 * Links other document files into a host document. A link type holds the path, stamp and content
 * of one file; link elements refer to it by id and show transformed copies of the shapes in that
 * content. Loading or unloading replaces the content first and then regenerates the link elements,
 * since their shapes are derived from it. The creation functions, the model element filter, the
 * shape copying and the moving of elements build on the same states.
 */
#include "link/LinkElements.h"

#include "file/DocumentFile.h"
#include "model/FiniteNumbers.h"
#include "model/GraphicsNodes.h"
#include "model/TransactionFaults.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/IDocumentManager.h"
#include "rask/IElementFilter.h"
#include "rask/IUserTransaction.h"
#include "rask/MoveUtils.h"
#include "rask/NotificationUtils.h"
#include "rask/StringUtil.h"

#include <algorithm>
#include <filesystem>

namespace rask::host {

namespace {

using Categories = BuiltInCategoryUniIdentities;

// Canonical where the file exists, so that two spellings of one file compare equal.
std::wstring CanonicalText(const std::wstring& path)
{
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and only normalizes the rest. If
    // it reports an error, the text is compared as it was given.
    const std::filesystem::path canonical =
        std::filesystem::weakly_canonical(FilePath::ToFsPath(path), error);
    return error ? path : FilePath::FromFsPath(canonical);
}

bool SameFile(const std::wstring& a, const std::wstring& b)
{
    // Two empty paths do not count as the same file, so a host document without a path matches no
    // link.
    return !a.empty() && !b.empty() && CanonicalText(a) == CanonicalText(b);
}

std::wstring LoadFailureReason(int status)
{
    switch (status) {
    case ILinkDocumentType::FileMissing:
        return L"文件不存在";
    case ILinkDocumentType::FileUnreadable:
        return L"文件无法读取";
    case ILinkDocumentType::OpenAsMainDocument:
        return L"文件已作为主文档打开";
    case ILinkDocumentType::FileHasLinks:
        return L"文件中含有链接";
    case ILinkDocumentType::FamilyFile:
        return L"文件是族文件";
    case ILinkDocumentType::AlreadyLinked:
        return L"文件已被本文档的另一个链接使用";
    default:
        return L"载入失败";
    }
}

} // namespace

// Loads the links that ask for it and were loaded at the last save, all in one transaction. A link
// that fails only posts a warning with its reason; the remaining links are still tried and the
// transaction is still committed.
void LoadLinksOnOpen(IDocument* document)
{
    std::vector<ElementId> ids = document->GetElementIdsByCategory(Categories::BICU_LINK_DOCUMENT_TYPE);
    // Sorting makes the order of loads and warnings independent of the order in which the category
    // query returns the ids.
    std::sort(ids.begin(), ids.end());
    std::vector<LinkDocumentType*> links;
    for (const ElementId& id : ids) {
        auto* link = dynamic_cast<LinkDocumentType*>(document->GetElement(id));
        if (link && link->GetLoadOnOpen() && link->WasLoadedWhenSaved()) {
            links.push_back(link);
        }
    }
    if (links.empty()) {
        return;
    }
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(document, L"载入链接");
    if (!transaction) {
        DBG_WARN(L"载入链接的事务未能开始", L"host", L"2026-12-27");
        return;
    }
    for (LinkDocumentType* link : links) {
        const int status = link->Load();
        if (status != ILinkDocumentType::Loaded) {
            std::wstring path;
            link->GetFilePath(path);
            NotificationUtils::PostNotification(NotificationType::Warning,
                                                L"链接文件未能载入：" + path + L"（" +
                                                    LoadFailureReason(status) + L"）");
        }
    }
    if (!transaction->CommitWithoutUndo()) {
        DBG_WARN(L"载入链接的事务未能提交", L"host", L"2026-12-27");
    }
}

std::wstring FileContentStamp(const std::wstring& path)
{
    // A linked file larger than a document file may be could not be read, and a FIFO put in its place
    // would never end.
    std::string bytes;
    if (!FileUtility::ReadAll(path, bytes, file::DocumentFile::MaxFileBytes)) {
        // Empty stands for a file that could not be read; GetUpdateState tests for it before it
        // compares stamps.
        return std::wstring();
    }
    return file::ContentStamp(bytes);
}

LinkDocumentType::LinkDocumentType(Document* document, ElementId id, ElementClass elementClass,
                                   std::unique_ptr<ElementState> state)
    : ElementImpl<ILinkDocumentType>(document, id, elementClass, std::move(state))
{}

void LinkDocumentType::OnStateRestored()
{
    // The link elements may still show shapes from content that the restored state no longer
    // holds, so they are rebuilt from the present one.
    RegenerateLinkElements();
}

bool LinkDocumentType::GetFilePath(std::wstring& path) const
{
    path = Data().path;
    return !path.empty();
}

IDocument* LinkDocumentType::GetLinkedDocument() const
{
    // The state keeps the content as const because transaction images may share it, while the
    // interface returns a non-const pointer. The result is null when nothing is loaded.
    return const_cast<IDocument*>(Data().content.get());
}

std::wstring LinkDocumentType::ReadFileStamp() const
{
    return FileContentStamp(Data().path);
}

// Gives 1 when the link is not loaded, 0 when the file still has the stamp kept at loading, and -1
// when the stamp differs or the file cannot be read. For a loaded link each call reads the file
// again, so it is not a cheap getter.
int LinkDocumentType::GetUpdateState() const
{
    if (!IsLoaded()) {
        return 1;
    }
    const std::wstring current = ReadFileStamp();
    return !current.empty() && current == Data().stamp ? 0 : -1;
}

std::vector<ElementId> LinkDocumentType::GetLinkDocumentElementIds() const
{
    // The type keeps no list of its link elements; they are found by scanning the host document,
    // so there is no second record to keep in step when elements come and go.
    std::vector<ElementId> ids;
    for (IElement* element :
         GetHostDocument()->GetElementsByCategory(Categories::BICU_LINK_DOCUMENT_ELEMENT)) {
        const ILinkDocumentElement* link = ILinkDocumentElement::Cast(element);
        if (link && link->GetLinkDocumentTypeId() == GetId()) {
            ids.push_back(link->GetElementId());
        }
    }
    return ids;
}

// Runs the checks that do not need the file's content; the first one that applies decides the
// status. A missing file that another link also names therefore gives FileMissing, not
// AlreadyLinked. Loaded here means only that no problem was found.
int LinkDocumentType::FindPathProblem() const
{
    const std::wstring& path = Data().path;
    std::error_code error;
    // With an error_code the call returns false on failure instead of throwing, so a directory or
    // a path that cannot be queried is reported as FileMissing too.
    if (!std::filesystem::is_regular_file(FilePath::ToFsPath(path), error)) {
        return FileMissing;
    }
    // The first half catches a link to the host document's own file, the second a file that is
    // open as a main document.
    if (SameFile(path, GetHostDocument()->GetFilePath()) ||
        IDocumentManager::Get()->IsOpenAsMainDocument(path)) {
        return OpenAsMainDocument;
    }
    for (IElement* element : GetHostDocument()->GetElementsByCategory(Categories::BICU_LINK_DOCUMENT_TYPE)) {
        const ILinkDocumentType* other = Cast(element);
        std::wstring otherPath;
        // This type is in the category list as well and would otherwise match its own path.
        if (other && other != this && other->GetFilePath(otherPath) && SameFile(path, otherPath)) {
            return AlreadyLinked;
        }
    }
    return Loaded;
}

// Changes the state only after the path, the kind of file and the absence of nested links have all
// been checked. A reload that fails on one of these leaves the earlier content, stamp and shapes
// in place.
int LinkDocumentType::Load()
{
    const int problem = FindPathProblem();
    if (problem != Loaded) {
        return problem;
    }
    // A loaded link whose bytes still hash to its stamp is not parsed again.
    file::LinkedFileRead read =
        file::DocumentFile::ReadLinked(Data().path, IsLoaded() ? Data().stamp : std::wstring());
    switch (read.result) {
    case file::LinkedFileRead::Result::Unreadable:
        DBG_WARN(L"链接文件读取失败：" + read.error, L"host", L"2026-12-26");
        return FileUnreadable;
    case file::LinkedFileRead::Result::Unchanged:
        // The content in memory already matches the file, so neither the state nor the link
        // elements are touched.
        return Loaded;
    case file::LinkedFileRead::Result::Family:
        return FamilyFile;
    case file::LinkedFileRead::Result::Project:
        break;
    }
    // Links inside the linked file are never followed.
    if (!read.document->GetElementIdsByCategory(Categories::BICU_LINK_DOCUMENT_TYPE).empty()) {
        return FileHasLinks;
    }
    auto* state = MutableStateAs<LinkTypeState>();
    if (!state) {
        return LoadFailed;
    }
    // Must come before the content is handed to the state, which holds it as a pointer to const.
    read.document->SetReadOnly(true);
    // A new content object: images of the old state taken by transactions keep the old one.
    state->content = std::shared_ptr<const IDocument>(read.document.release());
    // The stamp has to change together with the content: GetUpdateState compares the file with it,
    // and the next Load passes it on to avoid parsing the same bytes again.
    state->stamp = read.stamp;
    // Comes last because the link elements fetch the new content through GetLinkedDocument.
    RegenerateLinkElements();
    return Loaded;
}

bool LinkDocumentType::Unload(std::wstring& error)
{
    error.clear();
    // Asked before all other checks, so a refusal from here applies even to a link that is not
    // loaded or outside a transaction.
    if (TransactionFaults* faults = GetHostDocument()->GetTransactionFaults();
        faults && faults->NextUnloadRefused(error)) {
        return false;
    }
    if (!GetHostDocument()->IsInTransaction()) {
        error = Document::OutsideTransactionRefusal;
        DBG_WARN(error, L"host", L"2026-12-27");
        return false;
    }
    // Unloading twice succeeds without a change, but the transaction check above still applies to
    // the second call.
    if (!IsLoaded()) {
        return true;
    }
    auto* state = MutableStateAs<LinkTypeState>();
    if (!state) {
        error = Document::DeletedElementRefusal;
        return false;
    }
    // Drops only this state's reference; a transaction image that shares the content keeps it
    // alive. The path and stamp stay, so Load can be called again later.
    state->content.reset();
    // With the content gone, GetLinkedDocument returns null and each link element clears its
    // shape.
    RegenerateLinkElements();
    return true;
}

void LinkDocumentType::RegenerateLinkElements()
{
    for (const ElementId& id : GetLinkDocumentElementIds()) {
        if (ElementCore* core = GetHostDocument()->FindCore(id)) {
            core->Regenerate();
        }
    }
}

LinkDocumentElement::LinkDocumentElement(Document* document, ElementId id, ElementClass elementClass,
                                         std::unique_ptr<ElementState> state)
    : ElementImpl<ILinkDocumentElement>(document, id, elementClass, std::move(state))
{}

// Rebuilds the whole shape from the linked content and the transform instead of editing the old
// one. Without a link type or loaded content the shape is cleared, and GetBox then returns a
// default box.
void LinkDocumentElement::Regenerate()
{
    const LinkElementState& state = StateAs<LinkElementState>();
    const ILinkDocumentType* type = ILinkDocumentType::Cast(GetHostDocument()->GetElement(state.linkTypeId));
    IDocument* content = type ? type->GetLinkedDocument() : nullptr;
    if (!content) {
        SetDerivedShape(OwnerPtr<IGraphicsElementShape>());
        return;
    }
    OwnerPtr<IGraphicsElementShape> shape = IGraphicsElementShape::Create();
    for (const IElement* element : content->GetAllElements()) {
        const IGraphicsElementShape* source = element->GetElementModelShape()->GetGraphicsElementShape();
        if (source) {
            // Each linked element that has a shape becomes one child. The child is a transformed
            // copy, so the shapes in the linked document, which other link elements may use too,
            // stay unchanged.
            shape->AddChild(OwnerPtr<IGraphicsNode>(TransformedCopy(*source, state.transform)));
        }
    }
    SetDerivedShape(std::move(shape));
}

bool LinkDocumentElement::SetTransform(const Matrix4d& transform)
{
    // Checked before the state is touched, so a refused transform leaves the old one and its shape
    // in place.
    if (!AcceptFinite(L"链接变换", transform)) {
        return false;
    }
    auto* state = MutableStateAs<LinkElementState>();
    if (!state) {
        return false;
    }
    state->transform = transform;
    // The shape depends on the transform. Building it again from the source means the new
    // transform replaces the old one and is not applied on top of it.
    Regenerate();
    return true;
}

Box3d LinkDocumentElement::GetBox() const
{
    const IGraphicsElementShape* shape = State().shape.get();
    return shape ? shape->GetBox() : Box3d();
}

// Accepts elements of the Model class that have a shape and are not part of the link machinery.
// The core is tested first, before anything is read through the element pointer.
bool ModelElementFilter::IsElementIncluded(const IElement* element) const
{
    const ElementCore* core = CoreOf(element);
    if (!core || core->GetClass() != ElementClass::Model || ILinkDocumentType::Cast(element) ||
        ILinkDocumentElement::Cast(element)) {
        return false;
    }
    // The casts above recognize links by interface; this test also leaves out elements that merely
    // carry one of these link categories.
    const UniIdentity category = element->GetBasicInformation()->GetCategoryUid();
    if (category == Categories::BICU_LINK_PROXY || category == Categories::BICU_LINK_DOCUMENT_ELEMENT) {
        return false;
    }
    return element->GetElementModelShape()->GetGraphicsElementShape() != nullptr;
}

// Clones the direct children into a new group, copies the group's own attributes and then
// transforms the result. The source group is not modified. The result is null when the transform
// cannot be applied.
OwnerPtr<IGraphicsNodeGroup> TransformedCopy(const IGraphicsNodeGroup& group, const Matrix4d& transform)
{
    OwnerPtr<IGraphicsNodeGroup> copy = IGraphicsNodeGroup::Create();
    for (int i = 0; i < group.GetChildrenCount(); ++i) {
        copy->AddChild(group.GetChild(i)->Clone());
    }
    // The cloned children do not bring along the attributes of the group itself, so these are
    // copied separately.
    CopyNodeAttributes(group, *copy);
    if (!copy->Transform(transform)) {
        return OwnerPtr<IGraphicsNodeGroup>();
    }
    return copy;
}

} // namespace rask::host

namespace rask {

IElementFilter::~IElementFilter() = default;

// The new link type is not loaded: the file is neither opened nor checked here, and its content
// and stamp stay unset until Load succeeds.
ILinkDocumentType* ILinkDocumentType::Create(IDocument* document, const std::wstring& path, int viewId,
                                             const std::wstring& viewName, bool loadOnOpen)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    if (!hostDocument || path.empty()) {
        DBG_WARN(L"文档为空或链接路径为空", L"host", L"2026-12-26");
        return nullptr;
    }
    auto state = std::make_unique<host::LinkTypeState>();
    // A path ending in "plan.dat" gives the name "plan".
    state->name = FilePath::GetFileNameWithoutExtension(path);
    state->category = BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_TYPE;
    state->path = path;
    state->viewId = viewId;
    state->viewName = viewName;
    state->loadOnOpen = loadOnOpen;
    return hostDocument->CreateElement<host::LinkDocumentType>(host::ElementClass::Model, std::move(state));
}

ILinkDocumentType* ILinkDocumentType::Cast(IElement* element)
{
    return dynamic_cast<ILinkDocumentType*>(element);
}

const ILinkDocumentType* ILinkDocumentType::Cast(const IElement* element)
{
    return dynamic_cast<const ILinkDocumentType*>(element);
}

ILinkDocumentElement* ILinkDocumentElement::Create(IDocument* document, const ElementId& linkTypeId)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    // A null document and an id that is not a link type both end as a null type, so one test
    // covers them.
    const ILinkDocumentType* type =
        hostDocument ? ILinkDocumentType::Cast(hostDocument->GetElement(linkTypeId)) : nullptr;
    if (!type) {
        DBG_WARN(L"链接类型无效", L"host", L"2026-12-26");
        return nullptr;
    }
    auto state = std::make_unique<host::LinkElementState>();
    state->name = type->GetBasicInformation()->GetName();
    state->category = BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_ELEMENT;
    // The link type is the element's type.
    state->typeId = linkTypeId;
    state->linkTypeId = linkTypeId;
    auto* element =
        hostDocument->CreateElement<host::LinkDocumentElement>(host::ElementClass::Model, std::move(state));
    if (element) {
        // If the type is already loaded, the new element gets its shape at once. Otherwise the
        // shape stays empty until Load regenerates the elements of that type.
        element->Regenerate();
    }
    return element;
}

ILinkDocumentElement* ILinkDocumentElement::Cast(IElement* element)
{
    return dynamic_cast<ILinkDocumentElement*>(element);
}

const ILinkDocumentElement* ILinkDocumentElement::Cast(const IElement* element)
{
    return dynamic_cast<const ILinkDocumentElement*>(element);
}

ILinkElementProxy* ILinkElementProxy::Create(IDocument* document, const ElementId& linkElementId,
                                             const ElementId& linkedElementId)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    const ILinkDocumentElement* owner =
        hostDocument ? ILinkDocumentElement::Cast(hostDocument->GetElement(linkElementId)) : nullptr;
    if (!owner) {
        DBG_WARN(L"链接对象无效", L"host", L"2026-12-26");
        return nullptr;
    }
    auto state = std::make_unique<host::LinkProxyState>();
    state->category = BuiltInCategoryUniIdentities::BICU_LINK_PROXY;
    // The proxy takes its type from the link element that owns it, so both refer to the same link
    // type.
    state->typeId = owner->GetLinkDocumentTypeId();
    state->ownerId = linkElementId;
    state->linkedElementId = linkedElementId;
    // Created as Transient, so ModelElementFilter, which requires the Model class, leaves proxies
    // out.
    return hostDocument->CreateElement<host::LinkElementProxy>(host::ElementClass::Transient,
                                                               std::move(state));
}

ILinkElementProxy* ILinkElementProxy::Cast(IElement* element)
{
    return dynamic_cast<ILinkElementProxy*>(element);
}

const ILinkElementProxy* ILinkElementProxy::Cast(const IElement* element)
{
    return dynamic_cast<const ILinkElementProxy*>(element);
}

// A link element is moved through its transform because its shape is derived: a shift of the shape
// alone would be lost at the next Regenerate. Other elements have their shape replaced by a
// shifted clone. The move context is not used.
bool MoveUtils::MoveElement(IElement* element, const Vector3d& offset, IMoveContext*)
{
    if (!host::AcceptFinite(L"移动距离", offset)) {
        return false;
    }
    if (ILinkDocumentElement* link = ILinkDocumentElement::Cast(element)) {
        Matrix4d move;
        move.MakeTranslate(offset);
        // Combined with the current transform instead of replacing it, so an earlier rotation or
        // move is kept.
        return link->SetTransform(move * link->GetTransform());
    }
    // A null element passes through the cast above as null and ends here without a shape, so the
    // result is false.
    const IGraphicsElementShape* shape =
        element ? element->GetElementModelShape()->GetGraphicsElementShape() : nullptr;
    if (!shape) {
        return false;
    }
    Matrix4d move;
    move.MakeTranslate(offset);
    // The clone takes the change, so a failed Transform leaves the element with its old shape.
    OwnerPtr<IGraphicsElementShape> moved = shape->CloneShape();
    if (!moved->Transform(move)) {
        return false;
    }
    return element->GetElementModelShape()->SetGraphicsElementShape(std::move(moved));
}

} // namespace rask
