/*
 * Fills a host document with the elements, levels, families, pipes and links a test needs. The
 * adding methods share one pattern: open a user transaction on GetDocument(), create the object,
 * commit, then call ClearUndoHistory so the test starts without undo steps from its own setup. The
 * document is reached through m_pUiDocument, set once from either a newly opened project or the
 * current UI document. Results are raw pointers that this class neither stores nor deletes, and
 * null or false tells the caller that a step was refused.
 */
#include "rask/testing/SceneBuilder.h"

#include "model/Document.h"
#include "model/ProjectContent.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IModelView.h"
#include "rask/IReferencePlane.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IUserTransaction.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "tolv/IPipeSettings.h"
#include "tolv/IPipeType.h"
#include "vem/ILevel.h"
#include "ui/UiDocument.h"
#include "ui/UiDocumentViewManager.h"
#include "ui/UiView.h"

namespace rask::testing {

// Opening through the view manager yields a UI document, which GetView and SetWorkPlane need as
// well as the database document beneath it.
SceneBuilder::SceneBuilder(const std::wstring& documentName)
{
    m_pUiDocument =
        host::UiDocumentViewManager::Instance().OpenDocument(host::NewProjectDocument(documentName));
}

// Wraps the document that is already current instead of opening one. Without a current UI document
// the builder holds null, and the other methods must not be called on it, because GetDocument and
// GetView dereference that pointer.
SceneBuilder SceneBuilder::ForCurrentDocument()
{
    return SceneBuilder(Existing{}, host::UiDocumentViewManager::Instance().GetCurrentUiDocument()
                                        ? static_cast<IUiDocument*>(
                                              host::UiDocumentViewManager::Instance().GetCurrentUiDocument())
                                        : nullptr);
}

IDocument* SceneBuilder::GetDocument() const
{
    return m_pUiDocument->GetDbDocument();
}

// Picks the first view in the UI document's list, or null when the list is empty; the active view
// plays no part.
IUiView* SceneBuilder::GetView() const
{
    auto views = m_pUiDocument->GetAllUiViews();
    return views.empty() ? nullptr : views.front();
}

IGenericElement* SceneBuilder::AddElement(const std::wstring& name, const UniIdentity& category)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    IGenericElement* element = IGenericElement::Create(GetDocument(), name, category);
    // The commit has to come before the history is cleared, as the entry to be dropped belongs to
    // this transaction.
    transaction->Commit();
    ClearUndoHistory();
    return element;
}

// Works like AddElement, but attaches a box as the element's model shape within the same
// transaction, so element and geometry arrive in one commit.
IGenericElement* SceneBuilder::AddBoxElement(const std::wstring& name, const UniIdentity& category,
                                             const Vector3d& minPoint, const Vector3d& maxPoint)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    IGenericElement* element = IGenericElement::Create(GetDocument(), name, category);
    OwnerPtr<IGraphicsElementShape> shape = IGraphicsElementShape::Create();
    // The box goes under a shape node, and the shape itself is moved into the element on the next
    // line. The local shape pointer must not be used after that.
    shape->AddChild(OwnerPtr<IGraphicsNode>(IGraphicsBox::Create(minPoint, maxPoint)));
    element->GetElementModelShape()->SetGraphicsElementShape(std::move(shape));
    transaction->Commit();
    ClearUndoHistory();
    return element;
}

// loadOnOpen is handed to the new link as a setting, while load decides whether the link is loaded
// right now. The two are independent: with loadOnOpen true and load false, the link is created but
// not loaded by this call.
ILinkDocumentType* SceneBuilder::AddLinkType(const std::wstring& path, bool loadOnOpen, bool load)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    ILinkDocumentType* link = ILinkDocumentType::Create(GetDocument(), path, -1, std::wstring(), loadOnOpen);
    // The order of the tests matters: the link is checked before it is used, Load runs just when
    // asked for, and Commit comes last so that a failed load is never committed.
    if (!link || (load && link->Load() != ILinkDocumentType::Loaded) || !transaction->Commit()) {
        return nullptr;
    }
    ClearUndoHistory();
    return link;
}

vem::ILevel* SceneBuilder::AddLevel(const std::wstring& name, double elevation)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    vem::ILevel* level = vem::ILevel::Create(GetDocument(), name, elevation);
    transaction->Commit();
    ClearUndoHistory();
    return level;
}

IReferencePlane* SceneBuilder::AddReferencePlane(const std::wstring& name, const Vector3d& origin,
                                                 const Vector3d& u, const Vector3d& v)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    IReferencePlane* plane = IReferencePlane::Create(GetDocument(), name, origin, u, v);
    transaction->Commit();
    ClearUndoHistory();
    return plane;
}

bool SceneBuilder::SetWorkPlane(const ElementId& elementId)
{
    // The current view when it shows this document, else the document's first view.
    IUiView* view = host::UiDocumentViewManager::Instance().GetCurrentUiView();
    // A current view belonging to another document is passed over, otherwise the work plane would
    // be set in the wrong document.
    if (!view || view->GetUiDocument() != m_pUiDocument) {
        view = GetView();
    }
    IModelView* modelView = view ? view->GetModelView() : nullptr;
    if (!modelView) {
        return false;
    }
    // The transaction is opened on the model view's own document, since that is where the work
    // plane id is changed.
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(modelView->GetDocument(), L"工作平面");
    // Commit is reached just when the view accepts the id, so true means that both steps
    // succeeded.
    const bool set = modelView->SetWorkPlaneId(elementId) && transaction->Commit();
    ClearUndoHistory();
    return set;
}

// Two connectors at the origin facing opposite ways along X, the -X one first. The overload taking
// a part type starts its list with the same pair.
std::vector<FamilyConnectorDefinition> SceneBuilder::DefaultConnectors()
{
    return {{Vector3d(), -Vector3d::UnitX}, {Vector3d(), Vector3d::UnitX}};
}

IFamily* SceneBuilder::AddFamily(const std::wstring& name, const UniIdentity& instanceCategory,
                                 const std::vector<std::wstring>& typeNames,
                                 const std::vector<FamilyConnectorDefinition>& connectors)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    IFamily* family = IFamily::Create(GetDocument(), name, instanceCategory);
    // A null family skips the setup, but control still passes through the commit and the caller
    // receives null.
    if (family) {
        family->SetConnectorDefinitions(connectors);
        for (const std::wstring& typeName : typeNames) {
            family->AddInstanceType(typeName);
        }
    }
    transaction->Commit();
    ClearUndoHistory();
    return family;
}

// Derives the connectors from the part type and leaves the rest to the overload below.
IFamily* SceneBuilder::AddFittingFamily(const std::wstring& name, tolv::FittingPartType partType,
                                        const std::vector<std::wstring>& typeNames,
                                        const UniIdentity& instanceCategory)
{
    return AddFittingFamily(name, partType, typeNames, instanceCategory, DefaultConnectors(partType));
}

IFamily* SceneBuilder::AddFittingFamily(const std::wstring& name, tolv::FittingPartType partType,
                                        const std::vector<std::wstring>& typeNames,
                                        const UniIdentity& instanceCategory,
                                        const std::vector<FamilyConnectorDefinition>& connectors)
{
    // AddFamily runs and finishes its own transaction, so the part type is set in a second one. If
    // that is refused this method returns null, yet the family created in the first step is not
    // taken back here.
    IFamily* family = AddFamily(name, instanceCategory, typeNames, connectors);
    if (!family) {
        return nullptr;
    }
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    const bool set = tolv::TolvFamilyUtils::SetFittingPartType(family, partType);
    transaction->Commit();
    ClearUndoHistory();
    return set ? family : nullptr;
}

// Returns the first count entries of one fixed list, so the order of the list decides which
// directions a part gets. A Cap has just -X, a Tee has -X, +X and +Y, and a Cross adds -Y.
// Reordering the list would change the shape of each of these.
std::vector<FamilyConnectorDefinition> SceneBuilder::DefaultConnectors(tolv::FittingPartType partType)
{
    const std::vector<FamilyConnectorDefinition> all = {{Vector3d(), -Vector3d::UnitX},
                                                        {Vector3d(), Vector3d::UnitX},
                                                        {Vector3d(), Vector3d::UnitY},
                                                        {Vector3d(), -Vector3d::UnitY}};
    // Part types without a case below keep this value and get the opposite pair on the X axis.
    std::size_t count = 2;
    switch (partType) {
    case tolv::FittingPartType::Cap:
        count = 1;
        break;
    case tolv::FittingPartType::Tee:
    case tolv::FittingPartType::Wye:
    case tolv::FittingPartType::Tap:
        count = 3;
        break;
    case tolv::FittingPartType::Cross:
        count = 4;
        break;
    default:
        break;
    }
    return std::vector<FamilyConnectorDefinition>(all.begin(),
                                                  all.begin() + static_cast<std::ptrdiff_t>(count));
}

tolv::IMepCurveSegment* SceneBuilder::AddPipeSegment(const std::wstring& name, double roughness,
                                                     const std::wstring& description,
                                                     const std::vector<tolv::MepCurveSizeInput>& sizes)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    // The braced input takes the description before the roughness, the reverse of this method's
    // parameters.
    tolv::IMepCurveSegment* segment =
        tolv::IMepCurveSegment::Create({GetDocument(), name, description, roughness, sizes});
    transaction->Commit();
    ClearUndoHistory();
    return segment;
}

bool SceneBuilder::AddPipeSize(tolv::IMepCurveSegment* segment, const tolv::MepCurveSizeInput& size)
{
    // Tested before the transaction is opened, so a null segment leaves both the document and its
    // undo history untouched.
    if (!segment) {
        return false;
    }
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    const bool added = segment->AddMepSize(tolv::IMepSize::Create(size));
    transaction->Commit();
    ClearUndoHistory();
    return added;
}

bool SceneBuilder::AddPipeSlopes(const std::vector<double>& slopes)
{
    tolv::IPipeSettings* settings = tolv::IPipeSettings::GetPipeSettings(GetDocument());
    if (!settings) {
        return false;
    }
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    bool added = true;
    for (double slope : slopes) {
        // AddSlope stands on the left of && so that it still runs after an earlier refusal. If the
        // second of three slopes is refused, the third is tried as well, added stays false and
        // nothing is committed. An empty list leaves added true.
        added = settings->AddSlope(slope) && added;
    }
    if (added) {
        transaction->Commit();
    }
    // After a refusal the transaction is still open here. Releasing it explicitly ends it before
    // the history is cleared, rather than at the end of the method.
    transaction.Reset();
    ClearUndoHistory();
    return added;
}

tolv::IPipe* SceneBuilder::AddPipe(const Vector3d& start, const Vector3d& end, double diameter,
                                   const ElementId& levelId, const ElementId& pipeTypeId)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    tolv::IPipe* pipe = tolv::IPipe::Create(GetDocument(), start, end, diameter, levelId);
    // An invalid pipeTypeId means that the pipe keeps the type it was created with. A valid one
    // that the pipe refuses ends the method before the commit.
    if (pipe && pipeTypeId.IsValid() && !pipe->GetBasicInformation()->SetTypeId(pipeTypeId)) {
        return nullptr;
    }
    transaction->Commit();
    ClearUndoHistory();
    return pipe;
}

// Creates the type, sets its junction preference and then its rules, one group at a time in the
// map's key order. The first refusal returns null before the commit, so a type with half of its
// rules is not committed.
tolv::IPipeType*
SceneBuilder::AddPipeType(const std::wstring& name, int preferredJunctionType,
                          const std::map<tolv::RoutingPreferenceRuleGroupType,
                                         std::vector<tolv::RoutingPreferenceRuleInput>>& rules)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    tolv::IPipeType* pipeType = tolv::IPipeType::Create(GetDocument(), name);
    if (!pipeType ||
        !pipeType->GetRoutingPreferenceManager()->SetPreferredJunctionType(preferredJunctionType)) {
        return nullptr;
    }
    for (const auto& [group, groupRules] : rules) {
        if (!pipeType->GetRoutingPreferenceManager()->SetRules(group, groupRules)) {
            return nullptr;
        }
    }
    transaction->Commit();
    ClearUndoHistory();
    return pipeType;
}

// Prepares the input for a MEP instance without creating one, so no transaction is needed. The
// family and level must not be null, and the family needs at least one instance type because the
// first in its list is taken.
tolv::MepInstanceInput SceneBuilder::InstanceInput(const IFamily* family, const vem::ILevel* level,
                                                   const Vector3d& position, double levelOffset,
                                                   const UniIdentity& category,
                                                   ElementCreationOptions option) const
{
    tolv::MepInstanceInput input;
    input.Document = GetDocument();
    input.InstanceTypeId = family->GetInstanceTypes().front()->GetElementId();
    input.LevelId = level->GetElementId();
    input.CategoryUid = category;
    input.Position = position;
    input.LevelOffset = levelOffset;
    input.CreationOption = option;
    return input;
}

void SceneBuilder::AddManyElements(int count, const UniIdentity& category)
{
    // One transaction spans the whole loop, so a large count costs one commit instead of one per
    // element. Names run from 0 to count - 1; with a count of 3 the last is 元素2.
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    for (int i = 0; i < count; ++i) {
        IGenericElement::Create(GetDocument(), L"元素" + std::to_wstring(i), category);
    }
    transaction->Commit();
    ClearUndoHistory();
}

// Undo history belongs to the host's document class rather than to IDocument, hence the
// conversion.
void SceneBuilder::ClearUndoHistory()
{
    host::HostDocumentOf(GetDocument())->ClearUndoHistory();
}

} // namespace rask::testing
