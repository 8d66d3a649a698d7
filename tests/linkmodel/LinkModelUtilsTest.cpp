// vem::SvLinkModelUtils on real documents: the selection helpers, and the placement edge cases that no
// command reaches.
#include "LinkModelTestSupport.h"
#include "Link/VemLinkModelUtils.h"
#include "Link/VemLinkTypes.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/ILinkDocumentType.h"
#include "rask/ILinkElementProxy.h"
#include "rask/ISelection.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/Recorders.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace linkmodel;
using rask::ElementId;
using rask::Vector3d;
using vem::SvLinkModelUtils;

// Checks how the selection helpers and the placement helper of SvLinkModelUtils behave when called
// directly on a live host document. SetUp builds a host with a box, two link types, two link
// elements of type A and one of type B, and one proxy for each type. The selection tests fill the
// selection through Select, call a helper and compare Selected with Ids, so both membership and
// order count. The placement tests compare the box of a link element with its expected place,
// inside a transaction they leave uncommitted.
class LinkModelUtilsTest : public LinkModelTest
{
protected:
    void SetUp() override
    {
        LinkModelTest::SetUp();
        BuildHost();
        const std::wstring otherPath = TempFile(L"models/other.vem");
        WriteModelFile(otherPath, {0, 0, 0}, {10, 10, 10});
        m_typeA = m_host->AddLinkType(m_sourcePath);
        m_typeB = m_host->AddLinkType(otherPath);
        // A failed ASSERT returns from SetUp, and GoogleTest then skips the test body, so the
        // tests use these pointers unchecked.
        ASSERT_NE(m_typeA, nullptr);
        ASSERT_NE(m_typeB, nullptr);
        {
            rask::OwnerPtr<rask::IUserTransaction> transaction =
                rask::IUserTransaction::Create(Doc(), L"放置链接");
            m_a1 = rask::ILinkDocumentElement::Create(Doc(), m_typeA->GetElementId());
            m_a2 = rask::ILinkDocumentElement::Create(Doc(), m_typeA->GetElementId());
            m_b1 = rask::ILinkDocumentElement::Create(Doc(), m_typeB->GetElementId());
            ASSERT_TRUE(m_a1 && m_a2 && m_b1);
            ASSERT_TRUE(transaction->Commit());
        }
        const ElementId linkedBox = m_typeA->GetLinkedDocument()->GetAllElements().back()->GetElementId();
        m_proxyA1 = rask::ILinkElementProxy::Create(Doc(), m_a1->GetElementId(), linkedBox);
        m_proxyB1 = rask::ILinkElementProxy::Create(Doc(), m_b1->GetElementId(), linkedBox);
        ASSERT_TRUE(m_proxyA1 && m_proxyB1);
        // Leaves the undo stack empty, so a step name found there later comes from the test's own
        // calls.
        m_host->ClearUndoHistory();
    }

    // Clears first, so several calls in one test do not add up. The ids go in one by one in the
    // given order, which the tests expect back from Selected. A failed ASSERT leaves only this
    // helper; the calling test runs on.
    void Select(const std::vector<const rask::IElement*>& elements)
    {
        rask::ISelection::Get()->Clear(Doc());
        for (const rask::IElement* element : elements) {
            ASSERT_TRUE(rask::ISelection::Get()->AddElement(Doc(), element->GetElementId()));
        }
    }
    std::vector<ElementId> Selected() const { return rask::ISelection::Get()->GetSelectedElements(Doc()); }
    static std::vector<ElementId> Ids(const std::vector<const rask::IElement*>& elements)
    {
        std::vector<ElementId> ids;
        for (const rask::IElement* element : elements) {
            ids.push_back(element->GetElementId());
        }
        return ids;
    }
    // Every kind, in a mixed order.
    std::vector<const rask::IElement*> Everything() const
    {
        // The entries of type B sit between the two link elements of type A, so clearing type A
        // has to remove entries on both sides of ones that stay.
        return {m_hostBox, m_a1, m_proxyA1, m_b1, m_proxyB1, m_a2};
    }

    rask::ILinkDocumentType* m_typeA = nullptr;
    rask::ILinkDocumentType* m_typeB = nullptr;
    rask::ILinkDocumentElement* m_a1 = nullptr;
    rask::ILinkDocumentElement* m_a2 = nullptr;
    rask::ILinkDocumentElement* m_b1 = nullptr;
    rask::ILinkElementProxy* m_proxyA1 = nullptr;
    rask::ILinkElementProxy* m_proxyB1 = nullptr;
};

TEST_F(LinkModelUtilsTest, ClearingEveryLinkKeepsOtherElementsInOrder)
{
    // Of six entries only the host box is left: link elements and proxies both go, whatever their
    // type.
    Select(Everything());
    SvLinkModelUtils::ClearLinkDocumentElementsSelection(Doc());
    EXPECT_EQ(Selected(), Ids({m_hostBox}));

    Select({m_proxyB1, m_hostBox, m_a2});
    SvLinkModelUtils::ClearLinkDocumentElementsSelection(Doc());
    EXPECT_EQ(Selected(), Ids({m_hostBox}));
    EXPECT_TRUE(m_warnings->Texts().empty());
    // The selection is no model change.
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
}

// By link type: its link elements and the proxies of its link elements go; the rest stays in order.
TEST_F(LinkModelUtilsTest, ClearingOneLinkType)
{
    struct Case
    {
        const char* name;
        ElementId linkTypeId;
        std::vector<const rask::IElement*> left;
    };
    // For type A, m_a1, m_proxyA1 and m_a2 go, while the host box, m_b1 and m_proxyB1 stay. The
    // last three ids name no link type, so all six entries must survive without a warning.
    const Case cases[] = {
        {"type A", m_typeA->GetElementId(), {m_hostBox, m_b1, m_proxyB1}},
        {"type B", m_typeB->GetElementId(), {m_hostBox, m_a1, m_proxyA1, m_a2}},
        {"negative id", ElementId::Create(-1), Everything()},
        {"id of a link element, not a type", m_a1->GetElementId(), Everything()},
        {"id of no element", ElementId::Create(999999), Everything()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(Everything());
        SvLinkModelUtils::ClearLinkDocumentElementsSelection(Doc(), c.linkTypeId);
        EXPECT_EQ(Selected(), Ids(c.left));
    }
    EXPECT_TRUE(m_warnings->Texts().empty());
}

// A proxy whose link element is gone belongs to no link type; it is still a link proxy.
TEST_F(LinkModelUtilsTest, ProxyWithoutItsLinkElement)
{
    // Owned by m_a2, so that deleting this owner below leaves m_proxyA1 with its own link element
    // for comparison.
    rask::ILinkElementProxy* orphan =
        rask::ILinkElementProxy::Create(Doc(), m_a2->GetElementId(), ElementId());
    ASSERT_NE(orphan, nullptr);
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(Doc(), L"删除");
        ASSERT_TRUE(Doc()->DeleteElement(m_a2->GetElementId()));
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_EQ(orphan->GetOwnerElement(), nullptr);

    Select({orphan, m_proxyA1, m_hostBox});
    // With its owner gone the orphan cannot be matched to type A, so only m_proxyA1 is dropped.
    // The call without a type takes the orphan too.
    SvLinkModelUtils::ClearLinkDocumentElementsSelection(Doc(), m_typeA->GetElementId());
    EXPECT_EQ(Selected(), Ids({orphan, m_hostBox}));
    SvLinkModelUtils::ClearLinkDocumentElementsSelection(Doc());
    EXPECT_EQ(Selected(), Ids({m_hostBox}));
}

TEST_F(LinkModelUtilsTest, NothingToClear)
{
    rask::ISelection::Get()->Clear(Doc());
    SvLinkModelUtils::ClearLinkDocumentElementsSelection(Doc());
    SvLinkModelUtils::ClearLinkDocumentElementsSelection(Doc(), m_typeA->GetElementId());
    EXPECT_TRUE(Selected().empty());

    Select(Everything());
    // Both overloads ignore a null document silently: the six entries stay selected and nothing is
    // warned.
    SvLinkModelUtils::ClearLinkDocumentElementsSelection(nullptr);
    SvLinkModelUtils::ClearLinkDocumentElementsSelection(nullptr, m_typeA->GetElementId());
    EXPECT_EQ(Selected(), Ids(Everything()));
    EXPECT_TRUE(m_warnings->Texts().empty());
}

// Placement inputs that leave the link where it is.
TEST_F(LinkModelUtilsTest, PlacementsThatDoNotMove)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        bool document;
        bool element;
        int type;
        Vector3d point;
        std::wstring warning;
    };
    // Only the missing element is reported; a missing document and non-finite points return
    // quietly. The last case passes the point (500, 500, 0) to show that the origin-to-origin type
    // ignores it, as the box would otherwise shift.
    const Case cases[] = {
        {"no document", false, true, vem::AutoCenterToCenter, {}, L""},
        {"no element", true, false, vem::AutoCenterToCenter, {}, L"pLinkDocElement为空"},
        {"origin at an invalid point", true, true, vem::ManualOriginAtPoint, {nan, 0, 0}, L""},
        {"centre at an invalid point", true, true, vem::ManualCenterAtPoint, {0, inf, 0}, L""},
        {"origin to origin", true, true, vem::AutoOriginToOrigin, {500, 500, 0}, L""},
    };
    const rask::Box3d before = m_a1->GetBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_warnings->Clear();
        rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(Doc(), L"放置");
        SvLinkModelUtils::PlaceLinkModelByType(c.document ? Doc() : nullptr, c.element ? m_a1 : nullptr,
                                               c.type, c.point);
        EXPECT_EQ(m_a1->GetBox().GetMinPoint(), before.GetMinPoint());
        EXPECT_EQ(m_a1->GetBox().GetMaxPoint(), before.GetMaxPoint());
        EXPECT_EQ(m_warnings->Texts(),
                  c.warning.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.warning});
    }
}

// A point off the work plane moves the link in X and Y only.
TEST_F(LinkModelUtilsTest, ManualPlacementIgnoresTheHeightOfThePoint)
{
    rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(Doc(), L"放置");
    SvLinkModelUtils::PlaceLinkModelByType(Doc(), m_a1, vem::ManualCenterAtPoint, {100, 200, 3000});
    // The source box has its centre at (2000, 3000, 250). The link moves by (-1900, -2800, 0), so
    // its centre stays at height 250 instead of going to 3000.
    EXPECT_EQ(m_a1->GetBox().GetCenter(), Vector3d(100, 200, (kSourceMin.Z() + kSourceMax.Z()) / 2));
    SvLinkModelUtils::PlaceLinkModelByType(Doc(), m_a2, vem::ManualOriginAtPoint, {100, 200, 3000});
    // Here the point is where the origin goes, so the box shifts by (100, 200, 0) and its minimum
    // changes from (1000, 2000, 0) to (1100, 2200, 0).
    EXPECT_EQ(m_a2->GetBox().GetMinPoint(), kSourceMin + Vector3d(100, 200, 0));
}
