#include "rask/testing/SceneBuilder.h"

#include "model/Document.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IUserTransaction.h"
#include "tolv/IPipe.h"
#include "vem/ILevel.h"
#include "ui/UiDocument.h"
#include "ui/UiDocumentViewManager.h"
#include "ui/UiView.h"

namespace rask::testing {

SceneBuilder::SceneBuilder(const std::wstring& documentName)
{
    m_pUiDocument =
        host::UiDocumentViewManager::Instance().OpenDocument(std::make_unique<host::Document>(documentName));
}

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

IUiView* SceneBuilder::GetView() const
{
    auto views = m_pUiDocument->GetAllUiViews();
    return views.empty() ? nullptr : views.front();
}

IGenericElement* SceneBuilder::AddElement(const std::wstring& name, const UniIdentity& category)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    IGenericElement* element = IGenericElement::Create(GetDocument(), name, category);
    transaction->Commit();
    ClearUndoHistory();
    return element;
}

IGenericElement* SceneBuilder::AddBoxElement(const std::wstring& name, const UniIdentity& category,
                                             const Vector3d& minPoint, const Vector3d& maxPoint)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    IGenericElement* element = IGenericElement::Create(GetDocument(), name, category);
    OwnerPtr<IGraphicsElementShape> shape = IGraphicsElementShape::Create();
    shape->AddChild(OwnerPtr<IGraphicsNode>(IGraphicsBox::Create(minPoint, maxPoint)));
    element->GetElementModelShape()->SetGraphicsElementShape(std::move(shape));
    transaction->Commit();
    ClearUndoHistory();
    return element;
}

vem::ILevel* SceneBuilder::AddLevel(const std::wstring& name, double elevation)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    vem::ILevel* level = vem::ILevel::Create(GetDocument(), name, elevation);
    transaction->Commit();
    ClearUndoHistory();
    return level;
}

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

tolv::IPipe* SceneBuilder::AddPipe(const Vector3d& start, const Vector3d& end, double diameter,
                                   const ElementId& levelId)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    tolv::IPipe* pipe = tolv::IPipe::Create(GetDocument(), start, end, diameter, levelId);
    transaction->Commit();
    ClearUndoHistory();
    return pipe;
}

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
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    for (int i = 0; i < count; ++i) {
        IGenericElement::Create(GetDocument(), L"元素" + std::to_wstring(i), category);
    }
    transaction->Commit();
    ClearUndoHistory();
}

void SceneBuilder::ClearUndoHistory()
{
    host::HostDocumentOf(GetDocument())->ClearUndoHistory();
}

} // namespace rask::testing
