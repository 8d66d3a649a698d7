/*
 * Checks that what the public creators make survives saving and reopening. A fixture builds a
 * project with the level, families and link type that creators need, and a table of named cases
 * each runs one creator against it. The single parameterised test runs a case inside a
 * transaction, commits, takes a snapshot of the document, saves and closes it, opens the file and
 * compares a second snapshot with the first. A new creator is covered by adding a case to the
 * table; the test body stays as it is.
 */
#include "FileTestSupport.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IGraphicsStyle.h"
#include "rask/IGraphicsStyleData.h"
#include "rask/IInstance.h"
#include "rask/IReferencePlane.h"
#include "rask/ILinkDocumentType.h"
#include "rask/ILinkElementProxy.h"
#include "rask/IModelView.h"
#include "rask/IPureGraphicsElement.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/Matrix4d.h"
#include "rask/testing/DocumentComparison.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/MepInstanceInput.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace filetest;
using rask::BuiltInCategoryUniIdentities;
using rask::ElementCreationOptions;
using rask::OwnerPtr;
using rask::Vector3d;
using tolv::TolvCategoryUniIdentities;

namespace {

// A project with a level, a fitting family, a device family and a link type, saved as it is made.
class CreatedElementRoundTripTest : public HostTest
{
public:
    using HostTest::TempFile;

    // The scene comes first, since Doc() reads the document from it. The level, families and link
    // type exist before the test opens its own transaction, so a case can refer to them by id.
    void SetUp() override
    {
        HostTest::SetUp();
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"全部类型");
        m_level = m_scene->AddLevel(L"一层", 0.0);
        // The type names matter: the one-point cases look up "DN100" and "K80" by name, and the
        // presets case takes the first type of this family.
        m_fittings = m_scene->AddFamily(L"弯头", TolvCategoryUniIdentities::BICU_PIPE_FITTING, {L"DN100"});
        m_devices = m_scene->AddFamily(L"喷头", TolvCategoryUniIdentities::BICU_PLUMBING_SPRINKLER, {L"K80"});
        // The link type is created directly, not through the scene, so it needs a transaction
        // here, committed before the test begins its own.
        auto transaction = rask::IUserTransaction::Create(Doc(), L"链接");
        // Just the path is given; the fixture does not write a file there.
        m_linkType = rask::ILinkDocumentType::Create(Doc(), TempFile(L"外部.tolv"), 2, L"一层平面", false);
        ASSERT_TRUE(transaction->Commit());
    }
    void TearDown() override
    {
        // By now a test that ran to its end has closed the scene's document itself, so the builder
        // is destroyed after the document it made.
        HostTest::TearDown();
        m_scene.reset();
    }

    // Good until the test closes the document; from then on the test works with the pointer that
    // OpenDocument returned.
    rask::IDocument* Doc() const { return m_scene->GetDocument(); }
    // One placement for all instance cases. The fractions, such as 250.125, would show a save that
    // rounds to whole numbers. The category is passed apart from the family, so m_fittings, filed
    // under pipe fittings, also serves the cable tray, conduit and duct cases.
    tolv::MepInstanceInput Input(const rask::IFamily* family, const rask::UniIdentity& category,
                                 ElementCreationOptions option = ElementCreationOptions::Normal) const
    {
        return m_scene->InstanceInput(family, m_level, Vector3d(1200.5, -800.25, 0.0), 250.125, category,
                                      option);
    }
    // Placed by one point on the plane (a level or a reference plane), of the family's type of that name.
    bool OnePoint(const rask::IElement* plane, const rask::IFamily* family,
                  const std::wstring& typeName) const
    {
        // A null plane or family gives false before either is used, so a caller can pass the
        // result of a creator straight in.
        return plane && family &&
               rask::IInstance::CreateByOnePoint(
                   *rask::IOnePointInstanceInput::Create(Doc(), plane->GetElementId(), family->GetElementId(),
                                                         typeName),
                   true, true);
    }
    // Adds a new plane to the document on each call, so it has to run inside the case's
    // transaction. The two direction vectors are perpendicular (1*0 + 0*1 + 1*0 = 0), and the
    // first is not of unit length.
    rask::IReferencePlane* TiltedPlane() const
    {
        return rask::IReferencePlane::Create(Doc(), L"斜面", Vector3d(10.5, -20.25, 300), Vector3d(1, 0, 1),
                                             Vector3d(0, 1, 0));
    }
    // Builds a new shape on each call because the element it is given to takes it over. Its one
    // child, at index 0, is a line; the style case relies on that index. Coordinates such as 0.1
    // have no exact binary form, so digits lost in saving would show in the comparison.
    static OwnerPtr<rask::IGraphicsElementShape> Shape()
    {
        OwnerPtr<rask::IGraphicsElementShape> shape = rask::IGraphicsElementShape::Create(2);
        shape->AddChild(OwnerPtr<rask::IGraphicsNode>(
            rask::IGraphicsLine::Create(Vector3d(0.1, 0.2, 0.3), Vector3d(7, 8, 9))));
        return shape;
    }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    // This and the pointers below refer to elements of the scene's document and do not own them;
    // they must not be used once the document is closed.
    vem::ILevel* m_level = nullptr;
    rask::IFamily* m_fittings = nullptr;
    rask::IFamily* m_devices = nullptr;
    rask::ILinkDocumentType* m_linkType = nullptr;
};

// One public creator with one creation option; true when it made what it should.
struct CreateCase
{
    // Also becomes the last part of the test's name, so it has to be unique in the table and made
    // of letters, digits or underscores.
    const char* name;
    // Runs with the test's transaction open. Returning false fails the test before anything is
    // committed or saved.
    std::function<bool(CreatedElementRoundTripTest&)> create;
};

// GoogleTest finds this through the namespace of CreateCase and prints the case name in reports
// instead of the raw bytes of the struct.
void PrintTo(const CreateCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to a fixture that already derives from the GoogleTest base class, which is
// what WithParamInterface is for; TestWithParam would bring in that base a second time.
class CreatorRoundTripTest : public CreatedElementRoundTripTest,
                             public ::testing::WithParamInterface<CreateCase>
{};

// Takes a pointer to any element type. It shows that the creator returned something; whether the
// content is right after saving is left to the snapshots.
bool Made(const void* element)
{
    return element != nullptr;
}

} // namespace

// Whatever a public creator makes, the document saves, and opens again holding the same.
TEST_P(CreatorRoundTripTest, SavesAndReopensEqual)
{
    {
        // The block ends the transaction's lifetime before the document is saved and closed.
        auto transaction = rask::IUserTransaction::Create(Doc(), L"新建");
        ASSERT_TRUE(GetParam().create(*this));
        ASSERT_TRUE(transaction->Commit());
    }
    // Taken while the document is still open. It is compared and printed after the close, so a
    // snapshot must hold its own data and not point into the document.
    const rask::testing::DocumentSnapshot before = rask::testing::DocumentSnapshot::Of(Doc());
    rask::IDocumentManager* manager = rask::IDocumentManager::Get();
    const std::wstring path = TempFile(L"全部类型.tolv");
    std::wstring error;
    ASSERT_TRUE(manager->SaveDocument(Doc(), path, error)) << Utf8(error);
    // Closed before it is opened again, so the second snapshot shows what the file holds and not
    // the document still in memory.
    ASSERT_TRUE(manager->CloseDocument(Doc()));
    rask::IDocument* reopened = manager->OpenDocument(path, error);
    ASSERT_NE(reopened, nullptr) << Utf8(error);
    const rask::testing::DocumentSnapshot after = rask::testing::DocumentSnapshot::Of(reopened);
    // An empty text means no difference. On failure the first difference is shown, followed by
    // both documents as text.
    EXPECT_EQ(Utf8(before.FirstDifference(after)), "") << Utf8(before.ToText()) << "\n"
                                                       << Utf8(after.ToText());
}

// The lambdas take the fixture as auto&, which becomes CreatedElementRoundTripTest& through the
// signature in CreateCase. They reach its members from outside the class, so what they use there
// must be public. The Temporary cases go through the same comparison: however such elements are
// treated on saving, the document must read the same before and after.
INSTANTIATE_TEST_SUITE_P(
    Creators, CreatorRoundTripTest,
    ::testing::Values(
        CreateCase{"GenericElement",
                   [](auto& t) {
                       // The steps are chained, so a null element or a refused parameter ends the
                       // case as a failure before the next call.
                       auto* element = rask::IGenericElement::Create(
                           t.Doc(), L"设备", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
                       return element && element->SetParameter(L"材质", L"钢") &&
                              element->GetElementModelShape()->SetGraphicsElementShape(t.Shape());
                   }},
        CreateCase{"TemporaryGenericElement",
                   [](auto& t) {
                       return Made(rask::IGenericElement::Create(
                           t.Doc(), L"预览", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                           ElementCreationOptions::Transient));
                   }},
        CreateCase{"PureGraphics",
                   [](auto& t) {
                       // This creator takes a number where others take ElementCreationOptions: 0
                       // here and 1 in the Temporary case, as with IGraphicsStyle below.
                       auto* element = rask::IPureGraphicsElement::Create(t.Doc(), 0);
                       // Ties the element to the scene's existing view, so a reference to another
                       // element is saved along with the shape.
                       return element &&
                              element->SetModelViewId(t.m_scene->GetView()->GetModelView()->GetElementId()) &&
                              element->GetElementModelShape()->SetGraphicsElementShape(t.Shape());
                   }},
        CreateCase{"TemporaryPureGraphics",
                   [](auto& t) { return Made(rask::IPureGraphicsElement::Create(t.Doc(), 1)); }},
        CreateCase{"GraphicsStyle",
                   [](auto& t) {
                       // The style is created first because the shape needs its id.
                       auto* style = rask::IGraphicsStyle::Create(t.Doc(), 0);
                       OwnerPtr<rask::IGraphicsStyleData> data = rask::IGraphicsStyleData::Create();
                       // Four different values, so two channels swapped on saving or loading would
                       // be noticed.
                       data->SetColor(10, 20, 30, 40);
                       data->SetLineWidth(2.5);
                       data->SetLineTypeName(L"DASHED");
                       // A shape drawn in the style names it by its id.
                       OwnerPtr<rask::IGraphicsElementShape> shape = t.Shape();
                       // Has to happen before the shape is moved into the element below, after
                       // which this variable no longer holds it.
                       shape->GetChildFw(0)->SetGraphicsStyleId(style->GetElementId());
                       auto* element = rask::IGenericElement::Create(
                           t.Doc(), L"样式线", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
                       return style->SetGraphicsStyleData(*data) &&
                              element->GetElementModelShape()->SetGraphicsElementShape(std::move(shape));
                   }},
        CreateCase{"TemporaryGraphicsStyle",
                   [](auto& t) { return Made(rask::IGraphicsStyle::Create(t.Doc(), 1)); }},
        CreateCase{"Level", [](auto& t) { return Made(vem::ILevel::Create(t.Doc(), L"二层", 3000.125)); }},
        CreateCase{"Pipe",
                   [](auto& t) {
                       return Made(tolv::IPipe::Create(t.Doc(), Vector3d(0, 0, 100), Vector3d(5000.5, 0, 100),
                                                       65.5, t.m_level->GetElementId()));
                   }},
        CreateCase{"PipeFitting",
                   [](auto& t) {
                       // The normal counterpart of the next case, which differs in the creation
                       // option alone.
                       return Made(tolv::IPipeFitting::Create(
                           t.Input(t.m_fittings, TolvCategoryUniIdentities::BICU_PIPE_FITTING)));
                   }},
        CreateCase{"TemporaryPipeFitting",
                   [](auto& t) {
                       return Made(tolv::IPipeFitting::Create(
                           t.Input(t.m_fittings, TolvCategoryUniIdentities::BICU_PIPE_FITTING,
                                   ElementCreationOptions::Transient)));
                   }},
        CreateCase{"CableTrayFitting",
                   [](auto& t) {
                       // The category comes from the input while the family stays the pipe-fitting
                       // one; the conduit and duct cases below do the same.
                       return Made(tolv::ICableTrayFitting::Create(
                           t.Input(t.m_fittings, TolvCategoryUniIdentities::BICU_CABLETRAY_FITTING)));
                   }},
        CreateCase{"ConduitFitting",
                   [](auto& t) {
                       return Made(tolv::IConduitFitting::Create(
                           t.Input(t.m_fittings, TolvCategoryUniIdentities::BICU_CONDUIT_FITTING)));
                   }},
        CreateCase{"DuctFitting",
                   [](auto& t) {
                       return Made(tolv::IDuctFitting::Create(
                           t.Input(t.m_fittings, TolvCategoryUniIdentities::BICU_HVAC_DUCT_FITTING)));
                   }},
        CreateCase{"Device",
                   [](auto& t) {
                       return Made(tolv::IMepDevice::Create(
                           t.Input(t.m_devices, TolvCategoryUniIdentities::BICU_PLUMBING_SPRINKLER)));
                   }},
        CreateCase{"InstanceByCategory",
                   [](auto& t) {
                       // The same input as the Device case, but passed to the general creator
                       // instead of IMepDevice.
                       return Made(tolv::TolvFamilyUtils::CreateTolvInstance(
                           t.Input(t.m_devices, TolvCategoryUniIdentities::BICU_PLUMBING_SPRINKLER)));
                   }},
        CreateCase{"OnePointPlainInstance",
                   [](auto& t) {
                       // A family of a general category, made inside the case. Its one type is
                       // placed twice, on the level and on a tilted plane, so both kinds of host
                       // are saved for the same type.
                       rask::IFamily* family = rask::IFamily::Create(
                           t.Doc(), L"柱", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
                       // The order matters: the type must be added before it is looked up by name,
                       // since the result of the lookup is used at once.
                       return family && family->AddInstanceType(L"方柱") &&
                              family->GetInstanceTypeByName(L"方柱")->SetParameter(L"Size", L"420.5") &&
                              t.OnePoint(t.m_level, family, L"方柱") &&
                              t.OnePoint(t.TiltedPlane(), family, L"方柱");
                   }},
        CreateCase{"OnePointDeviceOnAReferencePlane",
                   [](auto& t) { return t.OnePoint(t.TiltedPlane(), t.m_devices, L"K80"); }},
        CreateCase{"OnePointFittingOnALevel",
                   [](auto& t) { return t.OnePoint(t.m_level, t.m_fittings, L"DN100"); }},
        CreateCase{
            "FamilyWithATypeAdded",
            [](auto& t) {
                rask::IFamily* family =
                    rask::IFamily::Create(t.Doc(), L"三通", TolvCategoryUniIdentities::BICU_PIPE_FITTING);
                // Checked on its own, since the statements up to the return use the family without
                // testing it again.
                if (!family) {
                    return false;
                }
                // One connector on the negative X side, pointing away from the origin.
                const std::vector<rask::FamilyConnectorDefinition> connectors{
                    {Vector3d(-50, 0, 0), -Vector3d::UnitX}};
                // A type record without an identity cannot be saved, so it is refused.
                const std::vector<rask::FamilyTypeRecord> withoutIdentity{{L"DN50", rask::UniIdentity()}};
                const std::vector<rask::FamilyTypeRecord> records{
                    {L"DN50",
                     rask::UniIdentity::Create(L"0b7e2c1a-3f4d-5e6a-8b9c-0d1e2f3a4b5c", L"弯头-DN50")}};
                // The list without an identity must be refused, and the good list is set after it,
                // so a refusal must not keep the family from taking valid records. The type added
                // then bears the name of the accepted record, DN50.
                return family->SetConnectorDefinitions(connectors) &&
                       !family->SetFamilyTypes(withoutIdentity) && family->SetFamilyTypes(records) &&
                       family->AddInstanceType(L"DN50") &&
                       family->GetInstanceTypeByName(L"DN50")->SetParameter(L"Size", L"50");
            }},
        CreateCase{
            "FamilyConfiguration",
            [](auto& t) { return Made(rask::IFamilyConfigElement::Create(t.Doc(), L"弯头", 4021, 3)); }},
        CreateCase{"CategoryElement",
                   [](auto& t) {
                       return Made(rask::CategoryElement::Create(
                           t.Doc(), TolvCategoryUniIdentities::BICU_PIPE_FITTING, L"管件"));
                   }},
        CreateCase{"LinkType",
                   [](auto& t) {
                       // The last three arguments all differ from those of the link type made in
                       // SetUp, so one saved document holds both sets of values.
                       return Made(rask::ILinkDocumentType::Create(t.Doc(), t.TempFile(L"另一个.tolv"), -1,
                                                                   L"", true));
                   }},
        CreateCase{"LinkElement",
                   [](auto& t) {
                       // Places the link type from SetUp and moves it by fractions of a unit, so
                       // the saved transform is not the identity.
                       auto* link = rask::ILinkDocumentElement::Create(t.Doc(), t.m_linkType->GetElementId());
                       rask::Matrix4d move;
                       move.MakeTranslate(Vector3d(100.5, -20.25, 3));
                       return link && link->SetTransform(move);
                   }},
        CreateCase{"LinkProxy",
                   [](auto& t) {
                       // The proxy names an element inside the linked document by id. The fixture
                       // writes no such document, so 7 is just a number that must come back
                       // unchanged.
                       auto* link = rask::ILinkDocumentElement::Create(t.Doc(), t.m_linkType->GetElementId());
                       return Made(rask::ILinkElementProxy::Create(t.Doc(), link->GetElementId(),
                                                                   rask::ElementId(7)));
                   }},
        CreateCase{"Presets",
                   [](auto& t) {
                       using Presets = tolv::TolvElementPresetParameterUtils;
                       // Presets are set on the document by category, not on a created element.
                       // One refers to a type by id and the other is a plain number, under two
                       // different categories. Taking the first type is possible because SetUp
                       // gave the family DN100.
                       return Presets::SetPresetInstanceType(
                                  t.Doc(), TolvCategoryUniIdentities::BICU_PIPE_FITTING, 1,
                                  t.m_fittings->GetInstanceTypes().front()->GetElementId()) &&
                              Presets::SetPresetBaseLevelOffset(
                                  t.Doc(), TolvCategoryUniIdentities::BICU_PIPE_CURVE, 0, 12.5);
                   }},
        CreateCase{"SecondView",
                   [](auto& t) {
                       // The second view is added through the host's test interface and is then
                       // saved next to the one the scene already has.
                       return Made(rask::testing::HostTestApi::AddView(t.m_scene->GetUiDocument(),
                                                                       L"第二视图", 400, 300));
                   }}),
    [](const ::testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.name); });
