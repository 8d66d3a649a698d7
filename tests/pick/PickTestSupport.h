#pragma once

#include "HostTest.h"
#include "rask/ActionBase.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ElementId.h"
#include "rask/ICamera.h"
#include "rask/ICanvas.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/IHighlights.h"
#include "rask/ILine3d.h"
#include "rask/IPickFilter.h"
#include "rask/IPickNodeReferenceAction.h"
#include "rask/IPickResult.h"
#include "rask/IPickTarget.h"
#include "rask/IPicker.h"
#include "rask/IPointPickContext.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"
#include "rask/Vector3d.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/SceneBuilder.h"

#include <QImage>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace rask {
inline void PrintTo(const Vector3d& v, std::ostream* os)
{
    *os << "(" << v.X() << ", " << v.Y() << ", " << v.Z() << ")";
}
inline void PrintTo(const ElementId& id, std::ostream* os)
{
    *os << "#" << id.AsInt64();
}
} // namespace rask

namespace picktest {

inline const rask::UniIdentity& Generic()
{
    return rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL;
}

// The cases of the parameterised suites print and name their tests by their names.
template <typename Case>
auto operator<<(std::ostream& os, const Case& c) -> decltype(os << c.name)
{
    return os << c.name;
}
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// A filter whose answers and target options are the test's. It remembers the target it was given.
class TestFilter final : public rask::IPickFilter
{
public:
    std::function<bool(const rask::ElementId&)> allowElement;
    std::function<bool(const rask::IGraphicsNodeReference&)> allowNode;
    std::function<void(rask::IPickTarget&)> setOptions;
    // What the target enabled when the filter got it: shapes, curves, faces.
    struct Seen
    {
        bool given = false;
        bool shapes = false;
        bool curves = false;
        bool faces = false;
    };
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();

    bool AllowElement(const rask::ElementId& id) const override { return !allowElement || allowElement(id); }
    bool AllowGraphicsNode(const rask::IGraphicsNodeReference& reference) const override
    {
        return !allowNode || allowNode(reference);
    }
    bool SetPickTargetOption(rask::IPickTarget* target) override
    {
        if (!target) {
            return false;
        }
        *seen = {true, target->IsGraphicsElementShapeEnabled(), target->IsCurveEnabled(),
                 target->IsFaceEnabled()};
        if (setOptions) {
            setOptions(*target);
        }
        return true;
    }
};

// A test filter, as the child takes it over.
inline rask::OwnerPtr<rask::IPickFilter> MakeFilter(const std::function<void(TestFilter&)>& configure)
{
    rask::OwnerPtr<TestFilter> filter = rask::MakeOwner<TestFilter>();
    configure(*filter);
    return rask::OwnerPtr<rask::IPickFilter>(std::move(filter));
}

// Target options that enable only the kinds given.
inline std::function<void(rask::IPickTarget&)>
Only(std::initializer_list<void (rask::IPickTarget::*)()> enable)
{
    std::vector<void (rask::IPickTarget::*)()> kinds(enable);
    return [kinds](rask::IPickTarget& target) {
        target.DisableAll();
        for (auto kind : kinds) {
            (target.*kind)();
        }
    };
}

// What the picking parent saw when its element-pick child ended.
struct PickRecord
{
    int finished = 0;
    bool cancelled = false;
    std::vector<rask::OwnerPtr<rask::IGraphicsNodeReference>> references;
    rask::Vector3d point;
};

// Starts one element-pick child; when it ends with a reference, highlights what it picked, as a joining
// tool does, and ends.
class PickingParent final : public rask::ActionBase
{
public:
    PickingParent(PickRecord& record, std::function<rask::OwnerPtr<rask::IPickFilter>()> makeFilter,
                  bool endOnEmptyPick)
        : m_record(record), m_makeFilter(std::move(makeFilter)), m_endOnEmptyPick(endOnEmptyPick)
    {}
    void InitAction(rask::IUiView*) override
    {
        rask::PickNodeReferenceExchangeData data(true, &m_record.references, &m_record.cancelled,
                                                 &m_record.point, m_endOnEmptyPick, nullptr);
        rask::PickNodeReferenceOption option;
        option.prompt = L"选择对象";
        StartChildAction(rask::IPickNodeReferenceAction::Create(
            data, m_makeFilter ? m_makeFilter() : rask::OwnerPtr<rask::IPickFilter>(), option, false));
    }
    void OnChildActionFinished(rask::IUiView*, const rask::ActionOutput&) override
    {
        ++m_record.finished;
        if (!m_record.cancelled && !m_record.references.empty()) {
            rask::IHighlights::Get()->Add(m_record.references);
        }
        MarkFinishStatus(rask::ActionFinishStatus::Finished);
    }

private:
    PickRecord& m_record;
    std::function<rask::OwnerPtr<rask::IPickFilter>()> m_makeFilter;
    bool m_endOnEmptyPick;
};

class LambdaCommand final : public rask::CommandBase
{
public:
    using Body = std::function<rask::OwnerPtr<rask::IAction>()>;
    LambdaCommand(const std::wstring& id, Body body) : rask::CommandBase(id), m_body(std::move(body)) {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override { return m_body(); }

private:
    Body m_body;
};

inline QRgb Rgb(const rask::Color& c)
{
    return qRgb(c.r, c.g, c.b) & 0xFFFFFF;
}

// A document with one plan view: 800 x 600 pixels, 10 model units per pixel, centred on the origin, so
// the world point (X, Y, any Z) lies at the pixel (400 + X / 10, 300 - Y / 10).
class PickTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"拾取测试");
        m_driver = std::make_unique<rask::testing::EventDriver>(m_scene->GetView());
    }
    void TearDown() override
    {
        m_driver.reset();
        HostTest::TearDown();
        m_scene.reset();
    }

    rask::IDocument* Doc() const { return m_scene->GetDocument(); }
    rask::IUiView* View() const { return m_scene->GetView(); }

    // Runs a command that starts the picking parent, the way a user starts a tool.
    void StartElementPick(std::function<rask::OwnerPtr<rask::IPickFilter>()> makeFilter = {},
                          bool endOnEmptyPick = false)
    {
        static int counter = 0;
        const std::wstring id = L"PickTest.StartElementPick." + std::to_wstring(++counter);
        ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
            L"PickTests", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<LambdaCommand>(id, [=] {
                return rask::OwnerPtr<rask::IAction>(
                    rask::MakeOwner<PickingParent>(m_record, makeFilter, endOnEmptyPick));
            }))));
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(id));
        ASSERT_EQ(m_driver->GetActionDepth(), 2);
    }

    // A pick at the world point's pixel, as the view's camera sees it.
    rask::OwnerPtr<rask::IPickResult> PickAt(const rask::Vector3d& world, rask::IPickFilter* filter = nullptr,
                                             rask::OwnerPtr<rask::IPickTarget> target = {}) const
    {
        rask::OwnerPtr<rask::IPointPickContext> context = rask::IPointPickContext::Create();
        context->SetDocument(Doc());
        context->SetViewValue(View()->GetPickContextValue());
        context->SetViewItems(View()->GetPickContextItems());
        context->SetRay(rask::UiViewUtility::WorldPositionToWorldRay(View(), world));
        context->SetPickTolerance(rask::UiViewUtility::GetPickTolerance(View()));
        context->SetPickTarget(std::move(target));
        context->SetPickFilter(filter);
        return rask::IPicker::PickByPoint(*context);
    }

    // The elements of the result in order, each once.
    static std::vector<rask::ElementId> ElementsOf(const rask::IPickResult& result)
    {
        std::vector<rask::ElementId> ids;
        for (int i = 0; i < result.GetCount(); ++i) {
            const rask::ElementId id = result.GetAt(i)->GetElementId();
            if (ids.empty() || ids.back() != id) {
                ids.push_back(id);
            }
        }
        return ids;
    }

    QImage Frame() const
    {
        View()->Redraw();
        return View()->GetCanvas()->GetDisplayedImage();
    }
    // The colour at the world point's pixel.
    QRgb PixelOver(const rask::Vector3d& world) const
    {
        int x = 0;
        int y = 0;
        m_driver->WorldToScreen(world, x, y);
        return Frame().pixel(x, y) & 0xFFFFFF;
    }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    std::unique_ptr<rask::testing::EventDriver> m_driver;
    // Outlives the actions still running when the session is reset.
    PickRecord m_record;
};

} // namespace picktest
