#include "ModelTestSupport.h"

#include <functional>

using rask::ElementId;
using rask::UserTransactionGroupUtils;
using Names = std::vector<std::wstring>;

namespace {
const Names kStart = {L"甲", L"乙", L"丙"};
}

class TransactionGroupTest : public ModelTest
{
protected:
    void Step(const std::wstring& name, const std::function<void()>& change)
    {
        auto transaction = Begin(name);
        change();
        ASSERT_TRUE(transaction->Commit());
    }
};

TEST_F(TransactionGroupTest, AbortUndoesTheGroupsCommittedTransactions)
{
    Step(L"组前", [&] { m_elements[2]->GetBasicInformation()->SetName(L"丙前"); });
    int group = 0;
    ASSERT_TRUE(UserTransactionGroupUtils::Start(Doc(), L"放置", group));
    Step(L"一", [&] { Create(L"新一"); });
    Step(L"二", [&] { m_elements[0]->GetBasicInformation()->SetName(L"甲改"); });
    // An open transaction goes too.
    auto open = Begin(L"未完");
    Create(L"新二");
    ASSERT_TRUE(UserTransactionGroupUtils::Abort(Doc(), group));
    EXPECT_FALSE(open->IsStarted());
    EXPECT_EQ(Content(), (Names{L"甲", L"乙", L"丙前"}));
    EXPECT_EQ(Doc()->GetUndoStepNames(), (Names{L"组前"}));
    EXPECT_TRUE(Doc()->GetRedoStepNames().empty());
    EXPECT_FALSE(UserTransactionGroupUtils::IsInGroup(Doc()));
    EXPECT_FALSE(UserTransactionGroupUtils::Abort(Doc(), group));
}

TEST_F(TransactionGroupTest, MergedCommitIsOneStepThatUndoesAndRedoesEverything)
{
    int group = 0;
    ASSERT_TRUE(UserTransactionGroupUtils::Start(Doc(), L"连接管道", group));
    rask::IGenericElement* link = nullptr;
    rask::IGenericElement* scratch = nullptr;
    Step(L"建", [&] {
        link = Create(L"连接");
        scratch = Create(L"临时副本");
        m_elements[0]->GetBasicInformation()->SetName(L"甲一");
    });
    const ElementId scratchId = scratch->GetElementId();
    Step(L"改", [&] {
        link->SetParameter(L"长度", L"500");
        m_elements[0]->GetBasicInformation()->SetName(L"甲二");
    });
    Step(L"删", [&] {
        // Created and deleted inside the group; modified then deleted.
        Doc()->DeleteElement(scratchId);
        Doc()->DeleteElement(m_elements[1]->GetElementId());
    });
    ASSERT_TRUE(UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(Doc()));
    const Names merged = {L"甲二", L"丙", L"连接"};
    EXPECT_EQ(Content(), merged);
    EXPECT_EQ(Doc()->GetUndoStepNames(), (Names{L"连接管道"}));

    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Content(), kStart);
    EXPECT_EQ(Doc()->GetElement(m_elements[1]->GetElementId()), m_elements[1]);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Content(), merged);
    EXPECT_EQ(link->GetParameter(L"长度"), L"500");
    EXPECT_EQ(Doc()->GetElement(scratchId), nullptr);
}

TEST_F(TransactionGroupTest, GroupsNestAndAnEmptyGroupLeavesNoStep)
{
    int outer = 0;
    int inner = 0;
    ASSERT_TRUE(UserTransactionGroupUtils::Start(Doc(), L"外组", outer));
    Step(L"一", [&] { Create(L"新一"); });
    ASSERT_TRUE(UserTransactionGroupUtils::Start(Doc(), L"内组", inner));
    ASSERT_TRUE(UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(Doc()));
    EXPECT_EQ(Doc()->GetUndoStepNames(), (Names{L"一"}));
    Step(L"二", [&] { Create(L"新二"); });
    ASSERT_TRUE(UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(Doc()));
    EXPECT_EQ(Doc()->GetUndoStepNames(), (Names{L"外组"}));
    EXPECT_FALSE(UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(Doc()));
}

TEST_F(TransactionGroupTest, MergedCommitIsRefusedWhileATransactionIsOpen)
{
    int group = 0;
    ASSERT_TRUE(UserTransactionGroupUtils::Start(Doc(), L"组", group));
    auto open = Begin();
    EXPECT_FALSE(UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(Doc()));
    EXPECT_TRUE(UserTransactionGroupUtils::IsInGroup(Doc()));
}
