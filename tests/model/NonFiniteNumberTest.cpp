#include "ModelTestSupport.h"

#include "rask/ICamera.h"
#include "rask/ICanvas.h"
#include "rask/IFamily.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsStyle.h"
#include "rask/IGraphicsStyleData.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IModelView.h"
#include "rask/IUiView.h"
#include "rask/Matrix4d.h"
#include "rask/MoveUtils.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "tolv/MepInstanceInput.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"
#include "vem/ILevel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

using rask::Vector3d;

namespace {

std::string Text(const Vector3d& v)
{
    std::ostringstream text;
    text.precision(17);
    text << v.X() << "," << v.Y() << "," << v.Z();
    return text.str();
}

std::string Text(double value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

} // namespace

// Every kind of element that holds a number, with one of each.
class NonFiniteNumberTest : public ModelTest
{
public:
    using ModelTest::Doc;

protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_level = m_scene->AddLevel(L"F1", 3000.0);
        m_pipe = m_scene->AddPipe(Vector3d(0.0, 0.0, 0.0), Vector3d(1000.0, 0.0, 0.0), 80.0);
        m_family = m_scene->AddFamily(L"弯头", tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING, {L"标准"});
        m_box =
            m_scene->AddBoxElement(L"盒", Category(), Vector3d(0.0, 0.0, 0.0), Vector3d(10.0, 10.0, 10.0));
        auto transaction = Begin(L"准备");
        m_fitting = tolv::IPipeFitting::Create(FittingInput(Vector3d(500.0, 0.0, 0.0), 0.0));
        auto* type = rask::ILinkDocumentType::Create(Doc(), TempFile(L"链接.tolv"), 0, L"", false);
        m_link = rask::ILinkDocumentElement::Create(Doc(), type->GetElementId());
        m_style = rask::IGraphicsStyle::Create(Doc(), 0);
        ASSERT_TRUE(tolv::TolvElementPresetParameterUtils::SetPresetBaseLevelOffset(Doc(), PresetCategory(),
                                                                                    0, 120.0));
        ASSERT_TRUE(transaction->Commit());
        ASSERT_NE(m_fitting, nullptr);
        ASSERT_NE(m_link, nullptr);
        ASSERT_NE(m_style, nullptr);
    }

public:
    static const rask::UniIdentity& PresetCategory()
    {
        return tolv::TolvCategoryUniIdentities::BICU_PIPE_CURVE;
    }
    tolv::PipeFittingInput FittingInput(const Vector3d& position, double levelOffset) const
    {
        return m_scene->InstanceInput(m_family, m_level, position, levelOffset);
    }
    rask::ICamera* Camera() const { return m_scene->GetView()->GetCanvas()->GetCamera(); }
    rask::IModelView* View() const { return m_scene->GetView()->GetModelView(); }

    vem::ILevel* m_level = nullptr;
    tolv::IPipe* m_pipe = nullptr;
    rask::IFamily* m_family = nullptr;
    rask::IGenericElement* m_box = nullptr;
    tolv::IPipeFitting* m_fitting = nullptr;
    rask::ILinkDocumentElement* m_link = nullptr;
    rask::IGraphicsStyle* m_style = nullptr;
};

// A setter or creator given one bad number (the others stay good), and what it could change.
struct NumberCase
{
    const char* name;
    std::function<bool(NonFiniteNumberTest&, double)> accepted;
    std::function<std::string(NonFiniteNumberTest&)> state;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class NonFiniteSetterTest : public NonFiniteNumberTest, public ::testing::WithParamInterface<NumberCase>
{};

TEST_P(NonFiniteSetterTest, IsRefusedWithAWarningAndChangesNothing)
{
    const NumberCase& c = GetParam();
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        m_warnings->Clear();
        const std::string before = c.state(*this);
        const std::size_t elements = Doc()->GetModelElementCount();
        auto transaction = Begin(L"改数");
        EXPECT_FALSE(c.accepted(*this, bad));
        EXPECT_EQ(c.state(*this), before);
        EXPECT_EQ(Doc()->GetModelElementCount(), elements);
        const auto texts = m_warnings->Texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::wstring& text) {
            return text.rfind(L"数值不是有限数", 0) == 0;
        }));
        transaction->Rollback();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NonFiniteSetterTest,
    ::testing::Values(
        NumberCase{"LevelElevation", [](auto& t, double v) { return t.m_level->SetElevation(v); },
                   [](auto& t) { return Text(t.m_level->GetElevation()); }},
        NumberCase{"LevelCreated",
                   [](auto& t, double v) { return vem::ILevel::Create(t.Doc(), L"F9", v) != nullptr; },
                   [](auto&) { return std::string(); }},
        NumberCase{
            "PipeStartPoint",
            [](auto& t, double v) { return t.m_pipe->SetEndPoints(Vector3d(v, 0, 0), Vector3d(9, 0, 0)); },
            [](auto& t) { return Text(t.m_pipe->GetStartPoint()) + Text(t.m_pipe->GetEndPoint()); }},
        NumberCase{
            "PipeEndPoint",
            [](auto& t, double v) { return t.m_pipe->SetEndPoints(Vector3d(0, 0, 0), Vector3d(9, v, 0)); },
            [](auto& t) { return Text(t.m_pipe->GetStartPoint()) + Text(t.m_pipe->GetEndPoint()); }},
        NumberCase{"PipeCreatedPoint",
                   [](auto& t, double v) {
                       return tolv::IPipe::Create(t.Doc(), Vector3d(0, 0, v), Vector3d(9, 0, 0), 50.0) !=
                              nullptr;
                   },
                   [](auto&) { return std::string(); }},
        NumberCase{"PipeCreatedDiameter",
                   [](auto& t, double v) {
                       return tolv::IPipe::Create(t.Doc(), Vector3d(0, 0, 0), Vector3d(9, 0, 0), v) !=
                              nullptr;
                   },
                   [](auto&) { return std::string(); }},
        NumberCase{"InstancePosition",
                   [](auto& t, double v) { return t.m_fitting->SetPosition(Vector3d(0, v, 0)); },
                   [](auto& t) { return Text(t.m_fitting->GetPosition()); }},
        NumberCase{"InstanceCreatedPosition",
                   [](auto& t, double v) {
                       return tolv::IPipeFitting::Create(t.FittingInput(Vector3d(v, 0, 0), 0.0)) != nullptr;
                   },
                   [](auto&) { return std::string(); }},
        NumberCase{"InstanceCreatedLevelOffset",
                   [](auto& t, double v) {
                       return tolv::IPipeFitting::Create(t.FittingInput(Vector3d(0, 0, 0), v)) != nullptr;
                   },
                   [](auto&) { return std::string(); }},
        NumberCase{"FamilyConnector",
                   [](auto& t, double v) {
                       return t.m_family->SetConnectorDefinitions({{Vector3d(v, 0, 0), Vector3d::UnitX}});
                   },
                   [](auto& t) {
                       std::string text;
                       for (const auto& connector : t.m_family->GetConnectorDefinitions()) {
                           text += Text(connector.offset) + Text(connector.direction);
                       }
                       return text;
                   }},
        NumberCase{"PresetBaseLevelOffset",
                   [](auto& t, double v) {
                       return tolv::TolvElementPresetParameterUtils::SetPresetBaseLevelOffset(
                           t.Doc(), t.PresetCategory(), 0, v);
                   },
                   [](auto& t) {
                       double offset = 0.0;
                       tolv::TolvElementPresetParameterUtils::GetPresetBaseLevelOffset(
                           t.Doc(), t.PresetCategory(), 0, offset);
                       return Text(offset);
                   }},
        NumberCase{"LinkTransform",
                   [](auto& t, double v) {
                       rask::Matrix4d transform;
                       transform.Set(1, 3, v);
                       return t.m_link->SetTransform(transform);
                   },
                   [](auto& t) { return Text(t.m_link->GetTransform().GetTranslation()); }},
        NumberCase{"MoveOffset",
                   [](auto& t, double v) {
                       return rask::MoveUtils::MoveElement(t.m_box, Vector3d(0, 0, v), nullptr);
                   },
                   [](auto& t) {
                       const rask::Box3d box =
                           t.m_box->GetElementModelShape()->GetGraphicsElementShape()->GetBox();
                       return Text(box.GetMinPoint()) + Text(box.GetMaxPoint());
                   }},
        NumberCase{"StyleLineWidth",
                   [](auto& t, double v) {
                       rask::OwnerPtr<rask::IGraphicsStyleData> data = t.m_style->GetGraphicsStyleData();
                       data->SetLineWidth(v);
                       return t.m_style->SetGraphicsStyleData(*data);
                   },
                   [](auto& t) { return Text(t.m_style->GetGraphicsStyleData()->GetLineWidth()); }},
        NumberCase{
            "ViewWorkPlaneOrigin",
            [](auto& t, double v) { return t.View()->SetWorkPlane(Vector3d(0, 0, v), Vector3d::UnitZ); },
            [](auto& t) {
                return Text(t.View()->GetWorkPlaneOrigin()) + Text(t.View()->GetWorkPlaneNormal());
            }},
        NumberCase{"ViewWorkPlaneNormal",
                   [](auto& t, double v) { return t.View()->SetWorkPlane(Vector3d(), Vector3d(v, 0, 1)); },
                   [](auto& t) {
                       return Text(t.View()->GetWorkPlaneOrigin()) + Text(t.View()->GetWorkPlaneNormal());
                   }},
        NumberCase{"LineNode",
                   [](auto&, double v) {
                       return static_cast<bool>(rask::IGraphicsLine::Create(Vector3d(), Vector3d(v, 1, 1)));
                   },
                   [](auto&) { return std::string(); }},
        NumberCase{"BoxNode",
                   [](auto&, double v) {
                       return static_cast<bool>(rask::IGraphicsBox::Create(Vector3d(), Vector3d(1, 1, v)));
                   },
                   [](auto&) { return std::string(); }},
        NumberCase{"CameraPosition",
                   [](auto& t, double v) {
                       t.Camera()->SetPosition(Vector3d(v, 0, 0));
                       return !t.Camera()->GetPosition().IsValid();
                   },
                   [](auto& t) { return Text(t.Camera()->GetPosition()); }},
        NumberCase{"CameraScale",
                   [](auto& t, double v) {
                       t.Camera()->SetScale(v);
                       return !std::isfinite(t.Camera()->GetScale());
                   },
                   [](auto& t) { return Text(t.Camera()->GetScale()); }},
        NumberCase{
            "CameraDirection",
            [](auto& t, double v) { return t.Camera()->SetOrientation(Vector3d(0, v, -1), Vector3d::UnitY); },
            [](auto& t) { return Text(t.Camera()->GetDirection()) + Text(t.Camera()->GetUpDirection()); }}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });
