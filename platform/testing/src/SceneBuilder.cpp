#include "rask/testing/SceneBuilder.h"

#include "model/Document.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "vem/BuiltInCategoryUniIdentities.h"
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

IGenericElement* SceneBuilder::AddLevel(const std::wstring& name, double elevation)
{
    OwnerPtr<IUserTransaction> transaction = IUserTransaction::Create(GetDocument(), L"添加元素");
    IGenericElement* level =
        IGenericElement::Create(GetDocument(), name, vem::BuiltInCategoryUniIdentities::BICU_NEW_ELEVATION);
    level->SetParameter(L"Elevation", StringUtil::ToWString(elevation));
    transaction->Commit();
    ClearUndoHistory();
    return level;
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
