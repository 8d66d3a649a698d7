/*
 * Checks the selection and the property panel, two services reached through static Get() calls,
 * against documents whose elements are created and deleted by the tests. Elements are passed to
 * both services by id, and the tests then change the document in a transaction to see what each
 * service still reports. The two differ on purpose in the expectations: a deleted element leaves
 * the selection, while the panel goes on showing an element whose creation was rolled back.
 */
#include "UiTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IGenericElement.h"
#include "rask/IPropertyPanel.h"
#include "rask/ISelection.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUserTransaction.h"

using rask::ElementId;
using Ids = std::vector<ElementId>;

namespace {
const rask::UniIdentity& Category()
{
    return rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL;
}
} // namespace

class HostUiServicesTest : public UiTest
{
protected:
    // Hands back the id instead of the pointer, so tests can go on comparing it after the element
    // is deleted.
    ElementId Add(const std::wstring& name) { return m_scene->AddElement(name, Category())->GetElementId(); }
};

TEST_F(HostUiServicesTest, SelectionKeepsOrderRefusesUnknownIdsAndIsPerDocument)
{
    rask::ISelection* selection = rask::ISelection::Get();
    const ElementId a = Add(L"甲");
    const ElementId b = Add(L"乙");
    const ElementId c = Add(L"丙");

    // c is added before a, so the expected order {c, a} differs from the order of creation. Adding
    // c again succeeds but neither duplicates nor moves it.
    EXPECT_TRUE(selection->AddElement(Doc(), c));
    EXPECT_TRUE(selection->AddElement(Doc(), a));
    EXPECT_TRUE(selection->AddElement(Doc(), c));
    EXPECT_FALSE(selection->AddElement(Doc(), ElementId(987654)));
    EXPECT_FALSE(selection->AddElement(nullptr, a));
    EXPECT_EQ(selection->GetSelectedElements(Doc()), (Ids{c, a}));
    EXPECT_TRUE(selection->IsSelected(Doc(), a));
    EXPECT_FALSE(selection->IsSelected(Doc(), b));

    EXPECT_TRUE(selection->RemoveElement(Doc(), c));
    // Removing reports whether something was taken out: c is already gone, and b exists in the
    // document but was never selected.
    EXPECT_FALSE(selection->RemoveElement(Doc(), c));
    EXPECT_FALSE(selection->RemoveElement(Doc(), b));
    EXPECT_EQ(selection->GetSelectedElements(Doc()), (Ids{a}));

    // A second document has a selection of its own.
    rask::testing::SceneBuilder other(L"另一个");
    const ElementId otherElement = other.AddElement(L"丁", Category())->GetElementId();
    EXPECT_TRUE(selection->GetSelectedElements(other.GetDocument()).empty());
    EXPECT_TRUE(selection->AddElement(other.GetDocument(), otherElement));
    // Clearing one document's selection must leave the other's untouched, although both go through
    // the same service object.
    selection->Clear(Doc());
    EXPECT_TRUE(selection->GetSelectedElements(Doc()).empty());
    EXPECT_EQ(selection->GetSelectedElements(other.GetDocument()), (Ids{otherElement}));
}

TEST_F(HostUiServicesTest, DeletedElementDropsOutOfTheSelection)
{
    rask::ISelection* selection = rask::ISelection::Get();
    const ElementId a = Add(L"甲");
    const ElementId b = Add(L"乙");
    selection->AddElement(Doc(), a);
    selection->AddElement(Doc(), b);
    {
        // The deletion is committed before the selection is read; no call tells the selection
        // about it, so it has to drop the id by itself.
        auto transaction = rask::IUserTransaction::Create(Doc(), L"删除");
        ASSERT_TRUE(Doc()->DeleteElement(a));
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(selection->GetSelectedElements(Doc()), (Ids{b}));
    EXPECT_FALSE(selection->IsSelected(Doc(), a));
    // Selecting is no model change.
    EXPECT_EQ(Doc()->GetUndoStepNames(), (std::vector<std::wstring>{L"删除"}));
}

TEST_F(HostUiServicesTest, PropertyPanelStillShowsAnElementWhoseTransactionWasRolledBack)
{
    rask::IPropertyPanel* panel = rask::IPropertyPanel::Get();
    // Different from the category that Add() uses, so the later check on the kept element proves
    // that the panel's category was replaced too.
    const rask::UniIdentity& category = rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE;
    ElementId shownId;
    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"临时");
        rask::IGenericElement* element = rask::IGenericElement::Create(Doc(), L"回滚的元素", category);
        ASSERT_NE(element, nullptr);
        // The id is taken while the element still exists, because the pointer must not be used
        // after the rollback.
        shownId = element->GetElementId();
        ASSERT_TRUE(panel->ShowElement(shownId));
        ASSERT_TRUE(transaction->Rollback());
    }
    // Confirms that the document no longer has the element, so the name and category below can
    // only come from data kept outside it.
    ASSERT_EQ(Doc()->GetElement(shownId), nullptr);
    EXPECT_EQ(panel->GetShownElementId(), shownId);
    EXPECT_EQ(panel->GetShownName(), L"回滚的元素");
    EXPECT_EQ(panel->GetShownCategory(), category);

    // Shown for the first time right after the rollback (the rolled-back element's id read before it):
    // the panel still gets its copy.
    panel->Clear();
    EXPECT_TRUE(panel->ShowElement(shownId));
    EXPECT_EQ(panel->GetShownName(), L"回滚的元素");

    // An id the document never had does not replace what is shown.
    EXPECT_FALSE(panel->ShowElement(ElementId(987654321)));
    EXPECT_EQ(panel->GetShownName(), L"回滚的元素");

    const ElementId kept = Add(L"保留");
    EXPECT_TRUE(panel->ShowElement(kept));
    EXPECT_EQ(panel->GetShownName(), L"保留");
    EXPECT_EQ(panel->GetShownCategory(), Category());
    panel->Clear();
    // A cleared panel reports an empty name and an invalid id.
    EXPECT_EQ(panel->GetShownName(), L"");
    EXPECT_FALSE(panel->GetShownElementId().IsValid());
}
