#include "ModelTestSupport.h"

#include "rask/IFamily.h"
#include "rask/IGraphicsNode.h"
#include "rask/testing/Recorders.h"
#include "tolv/IPipe.h"

#include <functional>

using rask::ElementId;
using rask::Vector3d;
using Events = std::vector<std::wstring>;

namespace {

std::wstring Event(const wchar_t* what, const ElementId& id)
{
    return std::wstring(what) + L" " + id.AsWString();
}

rask::OwnerPtr<rask::IGraphicsElementShape> BoxShape(double size)
{
    rask::OwnerPtr<rask::IGraphicsElementShape> shape = rask::IGraphicsElementShape::Create();
    shape->AddChild(rask::OwnerPtr<rask::IGraphicsNode>(
        rask::IGraphicsBox::Create(Vector3d(), Vector3d(size, size, size))));
    return shape;
}

} // namespace

// Every path that changes what an index over the elements sees (the elements there, their category and
// name, their shape) tells the indexes, and tells them once.
TEST_F(ModelTest, EveryChangeAnIndexFollowsIsTold)
{
    tolv::IPipe* pipe = m_scene->AddPipe(Vector3d(0, 0, 0), Vector3d(1000, 0, 0));
    const ElementId p = pipe->GetElementId();
    rask::testing::IndexEventRecorder recorder(Doc());
    ElementId x;
    rask::IGenericElement* element = nullptr;
    const auto inStep = [this](const std::function<void()>& change, bool commit = true) {
        auto transaction = Begin(L"步骤");
        change();
        ASSERT_TRUE(commit ? transaction->Commit() : transaction->Rollback());
    };
    struct Step
    {
        const char* name;
        std::function<void()> run;
        std::function<Events()> expected;
    };
    const Step steps[] = {
        {"created",
         [&] {
             inStep([&] {
                 element = Create(L"新");
                 x = element->GetElementId();
             });
         },
         [&] { return Events{Event(L"attached", x)}; }},
        {"renamed", [&] { inStep([&] { element->GetBasicInformation()->SetName(L"新名"); }); },
         [&] { return Events{Event(L"category or name", x)}; }},
        {"rename undone", [&] { ASSERT_TRUE(Doc()->Undo()); },
         [&] { return Events{Event(L"state replaced", x)}; }},
        {"rename redone", [&] { ASSERT_TRUE(Doc()->Redo()); },
         [&] { return Events{Event(L"state replaced", x)}; }},
        {"category changed and rolled back",
         [&] {
             inStep(
                 [&] {
                     element->GetBasicInformation()->SetCategoryUid(
                         rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE);
                 },
                 false);
         },
         [&] {
             return Events{Event(L"category or name", x), Event(L"state replaced", x)};
         }},
        {"shape set",
         [&] { inStep([&] { element->GetElementModelShape()->SetGraphicsElementShape(BoxShape(5)); }); },
         [&] { return Events{Event(L"shape", x)}; }},
        {"derived shape of a change",
         [&] { inStep([&] { ASSERT_TRUE(pipe->SetEndPoints(Vector3d(0, 0, 0), Vector3d(0, 500, 0))); }); },
         [&] { return Events{Event(L"shape", p)}; }},
        {"change undone and its shape derived again", [&] { ASSERT_TRUE(Doc()->Undo()); },
         [&] {
             return Events{Event(L"state replaced", p), Event(L"shape", p)};
         }},
        {"regenerated", [&] { ASSERT_TRUE(Doc()->GetRegenerator()->RegenerateElement(p)); },
         [&] { return Events{Event(L"shape", p)}; }},
        {"deleted and rolled back", [&] { inStep([&] { ASSERT_TRUE(Doc()->DeleteElement(x)); }, false); },
         [&] {
             return Events{Event(L"detaching", x), Event(L"attached", x), Event(L"state replaced", x)};
         }},
        {"deleted", [&] { inStep([&] { ASSERT_TRUE(Doc()->DeleteElement(x)); }); },
         [&] { return Events{Event(L"detaching", x)}; }},
        {"deletion undone", [&] { ASSERT_TRUE(Doc()->Undo()); },
         [&] { return Events{Event(L"attached", x)}; }},
        {"deletion redone", [&] { ASSERT_TRUE(Doc()->Redo()); },
         [&] { return Events{Event(L"detaching", x)}; }},
        {"created and rolled back",
         [&] {
             inStep(
                 [&] {
                     element = Create(L"又一个");
                     x = element->GetElementId();
                 },
                 false);
         },
         [&] {
             return Events{Event(L"attached", x), Event(L"detaching", x)};
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        recorder.Clear();
        step.run();
        EXPECT_EQ(recorder.Events(), step.expected());
    }
}

// A category's name index is made on its first lookup and follows every later change.
TEST_F(ModelTest, FamiliesAreFoundByTheNameTheyHaveNow)
{
    rask::IFamily* family = m_scene->AddFamily(L"阀门", Category(), {L"标准"});
    ASSERT_EQ(rask::IFamily::GetFamilyByName(Doc(), L"阀门"), family);
    const auto found = [this](const wchar_t* name) { return rask::IFamily::GetFamilyByName(Doc(), name); };
    {
        auto transaction = Begin(L"改名");
        ASSERT_TRUE(family->GetBasicInformation()->SetName(L"闸阀"));
        EXPECT_EQ(found(L"闸阀"), family);
        EXPECT_EQ(found(L"阀门"), nullptr);
        ASSERT_TRUE(transaction->Rollback());
    }
    EXPECT_EQ(found(L"阀门"), family);
    EXPECT_EQ(found(L"闸阀"), nullptr);
    {
        auto transaction = Begin(L"改名");
        ASSERT_TRUE(family->GetBasicInformation()->SetName(L"闸阀"));
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(found(L"阀门"), family);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(found(L"闸阀"), family);
    {
        auto transaction = Begin(L"删除");
        ASSERT_TRUE(Doc()->DeleteElement(family->GetElementId()));
        EXPECT_EQ(found(L"闸阀"), nullptr);
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(found(L"闸阀"), family);
}
