/*
 * Checks how a component file on disk becomes a family in a document, and what is left behind when
 * that fails. The usual path is to build a file with KefBuilder, write it to the temp folder, load
 * it with LoadTolvFamily inside an open transaction, and look the family and its configuration up
 * by name. Element counts, undo, redo and rollback show that a load takes effect as a whole or not
 * at all. A parameterized fixture sends malformed files through the parser and the loader and
 * expects the same cause from both. Another test opens, saves and rereads files to see that fields
 * the reader does not know survive.
 */
#include "FamilyTestSupport.h"

#include "rask/DebugMessageMgr.h"
#include "rask/IDocumentManager.h"
#include "rask/IFamily.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/ProductTestApi.h"
#include "tolv/IMepInstance.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <map>
#include <vector>

using familytest::FamilyTest;
using familytest::ParseJson;
using familytest::ReadBytes;
using familytest::Utf8;
using familytest::WriteBytes;
using rask::FamilyConnectorDefinition;
using rask::IFamily;
using rask::IFamilyConfigElement;
using rask::UniIdentity;
using rask::Vector3d;
using rask::testing::KefBuilder;
using tolv::TolvFamilyUtils;
using Category = tolv::TolvCategoryUniIdentities;
using Parameters = std::map<std::wstring, std::wstring>;

namespace {

// Fixed, so that the load test can compare the uid it reads back with the one put into the file.
// The second argument is the debug string, which that test expects to come back as well.
const UniIdentity kSmallUid = UniIdentity::Create(L"{6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B}", L"泵-小");

// The tests repeat these values as literals, so a change here has to be matched there: two
// instance types, one family type named explicitly, family id 900001, version 3 and two
// connectors.
KefBuilder Pump()
{
    return KefBuilder(L"水泵A")
        .Category(Category::BICU_PLUMBING_PUMP)
        .Type(L"DN50", {{L"DN", L"50"}, {L"流量", L"12.5"}})
        .Type(L"DN80", {{L"DN", L"80"}})
        .FamilyType(L"小", kSmallUid)
        .FamilyId(900001)
        .Version(3)
        .Connectors(
            {{Vector3d(-100.0, 0.0, 0.0), -Vector3d::UnitX}, {Vector3d(0.0, 0.0, 50.0), Vector3d::UnitZ}});
}

// Keeps the order of GetInstanceTypes, so a comparison with the result also pins the order of the
// types. The family is dereferenced unchecked; callers assert that it is not null first.
std::vector<std::wstring> TypeNames(const IFamily* family)
{
    std::vector<std::wstring> names;
    for (const rask::IInstanceType* type : family->GetInstanceTypes()) {
        names.push_back(type->GetBasicInformation()->GetName());
    }
    return names;
}

class ComponentFileTest : public FamilyTest
{
protected:
    // Names the file after the family, so Pump() lands in product/水泵A.kef, the path that the
    // backslash test spells out by hand. A failed write is only an EXPECT and the path is returned
    // all the same, so the load that follows is likely to report a second failure.
    std::wstring Write(const KefBuilder& kef)
    {
        const std::wstring path = TempFile(L"product/" + kef.GetName() + L".kef");
        EXPECT_TRUE(kef.Write(path));
        return path;
    }
};

} // namespace

TEST_F(ComponentFileTest, LoadingPutsTheFamilyItsTypesAndItsConfigurationIntoTheProject)
{
    const std::wstring path = Write(Pump());
    // Counted before the load, so the checks below hold whatever a fresh document already
    // contains.
    const std::size_t before = Doc()->GetModelElementCount();
    // Declared outside the block because the checks run after the transaction object is gone.
    IFamily* family = nullptr;
    {
        auto transaction = Start();
        family = TolvFamilyUtils::LoadTolvFamily(Doc(), path, false);
        ASSERT_NE(family, nullptr);
        ASSERT_TRUE(transaction->Commit());
    }
    // The lookup has to give the very object the load returned, not just a family with the same
    // name.
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵A"), family);
    EXPECT_EQ(family->GetInstanceCategory(), Category::BICU_PLUMBING_PUMP);
    EXPECT_EQ(family->GetBasicInformation()->GetCategoryUid(), Category::BICU_PLUMBING_PUMP);
    EXPECT_EQ(TypeNames(family), (std::vector<std::wstring>{L"DN50", L"DN80"}));
    EXPECT_EQ(family->GetInstanceTypes()[0]->GetParameters(),
              (Parameters{{L"DN", L"50"}, {L"流量", L"12.5"}}));
    EXPECT_EQ(family->GetInstanceTypeByName(L"DN80")->GetParameter(L"DN"), L"80");
    EXPECT_EQ(family->GetInstanceTypeByName(L"DN80")->GetFamilyId(), family->GetElementId());

    // Family types are a list apart from the instance types. Pump() has two instance types but
    // names one family type, so one record is expected and none is made up for DN50 or DN80.
    const std::vector<rask::FamilyTypeRecord> familyTypes = family->GetFamilyTypes();
    ASSERT_EQ(familyTypes.size(), 1u);
    EXPECT_EQ(familyTypes[0].name, L"小");
    EXPECT_EQ(familyTypes[0].uid, kSmallUid);
    EXPECT_EQ(familyTypes[0].uid.GetDebugString(), L"泵-小");

    const std::vector<FamilyConnectorDefinition> connectors = family->GetConnectorDefinitions();
    // An ASSERT, because connectors[1] is read next and must exist.
    ASSERT_EQ(connectors.size(), 2u);
    EXPECT_EQ(connectors[1].offset, Vector3d(0.0, 0.0, 50.0));
    EXPECT_EQ(connectors[1].direction, Vector3d::UnitZ);

    // The configuration is an element of its own, tied to the family here by the shared name. It
    // carries the id and version that the builder was given.
    IFamilyConfigElement* config = IFamilyConfigElement::GetFamilyConfigElementByName(Doc(), L"水泵A");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetFamilyId(), 900001);
    EXPECT_EQ(config->GetVersion(), 3);
    // Family, two types, configuration.
    EXPECT_EQ(Doc()->GetModelElementCount(), before + 4);
    EXPECT_EQ(Doc()->GetUndoStepNames().back(), L"载入族");

    // One undo has to remove the family, both types and the configuration together, bringing the
    // count back to its starting value.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵A"), nullptr);
    EXPECT_EQ(IFamilyConfigElement::GetFamilyConfigElementByName(Doc(), L"水泵A"), nullptr);
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
    ASSERT_TRUE(Doc()->Redo());
    // Looked up afresh: the undo took the element out of the document, so the pointer from before
    // it is not used again.
    ASSERT_NE(IFamily::GetFamilyByName(Doc(), L"水泵A"), nullptr);
    EXPECT_EQ(TypeNames(IFamily::GetFamilyByName(Doc(), L"水泵A")),
              (std::vector<std::wstring>{L"DN50", L"DN80"}));
}

// Without calls to FamilyType, FamilyId, Version or Connectors the builder fills in one family
// type for each instance type, a positive id, version 1 and two connectors.
TEST_F(ComponentFileTest, TheBuilderGivesFamilyTypesAndAnIdByDefault)
{
    const KefBuilder kef =
        KefBuilder(L"弯头").Category(Category::BICU_PIPE_FITTING).Type(L"DN100").Type(L"DN150");
    // Never committed. The checks see the pending state, and releasing the transaction at the end
    // of the test drops the load.
    auto transaction = Start();
    IFamily* family = TolvFamilyUtils::LoadTolvFamily(Doc(), Write(kef), false);
    ASSERT_NE(family, nullptr);
    const std::vector<rask::FamilyTypeRecord> familyTypes = family->GetFamilyTypes();
    ASSERT_EQ(familyTypes.size(), 2u);
    EXPECT_EQ(familyTypes[1].name, L"DN150");
    // MakeUid has to give the same uid for the same family and type name, which lets the test
    // compute the expected value instead of storing it.
    EXPECT_EQ(familyTypes[1].uid, KefBuilder::MakeUid(L"弯头", L"DN150"));
    EXPECT_NE(familyTypes[0].uid, familyTypes[1].uid);
    EXPECT_EQ(family->GetConnectorDefinitions().size(), 2u);
    const IFamilyConfigElement* config = IFamilyConfigElement::GetFamilyConfigElementByName(Doc(), L"弯头");
    ASSERT_NE(config, nullptr);
    // Compared with the builder's own answer, since the test fixes no number for a default id and
    // only requires it to be positive.
    EXPECT_EQ(config->GetFamilyId(), kef.GetFamilyId());
    EXPECT_GT(config->GetFamilyId(), 0);
    EXPECT_EQ(config->GetVersion(), 1);
}

// A family with empty type lists is valid and loads, unlike a file that holds no family, which the
// NoFamily case below expects to be refused. NoConfig leaves the configuration out, so its lookup
// gives null.
TEST_F(ComponentFileTest, AFamilyWithoutTypesOrConfigurationStillLoads)
{
    const std::wstring path = Write(KefBuilder(L"空族").Category(Category::BICU_HVAC_FAN).NoConfig());
    auto transaction = Start();
    IFamily* family = TolvFamilyUtils::LoadTolvFamily(Doc(), path, false);
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(family->GetInstanceTypes().empty());
    EXPECT_TRUE(family->GetFamilyTypes().empty());
    EXPECT_EQ(IFamilyConfigElement::GetFamilyConfigElementByName(Doc(), L"空族"), nullptr);
}

// One malformed file and the cause that has to be reported for it. Empty bytes mean that no file
// is written at all, which is why the Empty case holds a single space.
struct BrokenFile
{
    const char* name;
    std::string bytes;
    // A fragment searched for within the message, so the wording around it may change without
    // breaking the case.
    const wchar_t* error;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct. It has to stay in the namespace of BrokenFile for that.
void PrintTo(const BrokenFile& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the fixture's document, temp folder and warnings with GetParam(), so TEST_P bodies can use
// both.
class BrokenComponentFileTest : public ComponentFileTest, public ::testing::WithParamInterface<BrokenFile>
{};

// Runs each case through the parser alone and then through the loader. The loader has to return
// null, give exactly one warning with the same cause, and add no element.
TEST_P(BrokenComponentFileTest, GivesNoFamilyAndLeavesTheDocumentAlone)
{
    const BrokenFile& c = GetParam();
    const std::wstring path = TempFile(L"broken.kef");
    // Skipped for the Missing case, so that the path leads to nothing.
    if (!c.bytes.empty()) {
        WriteBytes(path, c.bytes);
    }
    std::wstring error;
    EXPECT_FALSE(rask::testing::ProductTestApi::ParseComponentFile(path, error));
    EXPECT_NE(error.find(c.error), std::wstring::npos) << Utf8(error);

    const std::size_t before = Doc()->GetModelElementCount();
    auto transaction = Start();
    // Cleared right before the load, so that the single warning expected below can only come from
    // it.
    m_warnings->Clear();
    EXPECT_EQ(TolvFamilyUtils::LoadTolvFamily(Doc(), path, false), nullptr);
    ASSERT_EQ(m_warnings->Messages().size(), 1u);
    EXPECT_NE(m_warnings->Messages()[0].text.find(c.error), std::wstring::npos);
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
    // A refused file must not spoil the transaction around it: the commit still succeeds, and it
    // brings no leftover elements with it.
    ASSERT_TRUE(transaction->Commit());
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
}

// The start of a family document, deliberately left open: each case that uses it adds its elements
// member and the closing brace. The nextId of 9 lies above the ids 1 to 3 used in those cases.
const std::string kHeader =
    R"({"format": "tolv-document", "version": 1, "kind": "family", "name": "坏", "nextId": 9, )";

// The cases move from the outside in: no file, no JSON, another format, a project, no family, then
// faults inside the records. A new case should be valid up to the level it tests, or an earlier
// check reports a different cause. In TwoTypesOfOneName, for example, ids 2 and 3 are both listed
// in typeIds and both point back to family 1, which leaves the shared name A to be reported. The
// lambda turns each name into a part of the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenComponentFileTest,
    ::testing::Values(
        BrokenFile{"Missing", "", L"no such file"}, BrokenFile{"Empty", " ", L"valid JSON"},
        BrokenFile{"NotJson", "{\"format\": ", L"valid JSON"},
        BrokenFile{"OtherFormat", R"({"format": "zip", "version": 1})", L"not a document file"},
        BrokenFile{"Project",
                   R"({"format": "tolv-document", "version": 1, "kind": "project", "name": "p", "nextId": 1,
                       "elements": []})",
                   L"not a component file"},
        BrokenFile{"NoFamily", kHeader + R"("elements": []})", L"holds no family"},
        BrokenFile{"WrongType",
                   kHeader +
                       R"("elements": [{"id": 1, "kind": "family", "category": "", "name": "坏", "typeId": -1,
                       "visible": true, "instanceCategory": "", "typeIds": [], "connectors": "x"}]})",
                   L"\"connectors\""},
        BrokenFile{"TwoTypesOfOneName", kHeader + R"("elements": [
                       {"id": 1, "kind": "family", "category": "", "name": "坏", "typeId": -1, "visible": true,
                        "instanceCategory": "", "typeIds": [2, 3], "connectors": []},
                       {"id": 2, "kind": "instanceType", "category": "", "name": "A", "typeId": -1, "visible": true,
                        "familyId": 1, "parameters": {}},
                       {"id": 3, "kind": "instanceType", "category": "", "name": "A", "typeId": -1, "visible": true,
                        "familyId": 1, "parameters": {}}]})",
                   L"two instance types named \"A\""},
        BrokenFile{
            "FamilyFiledAsItsInstances",
            kHeader + R"("elements": [{"id": 1, "kind": "family", "name": "坏", "typeId": -1, "visible": true,
                       "category": "8f2b0a3c-1d4e-4f5a-9b6c-7d8e9f0a1b2c", "instanceCategory": "", "typeIds": [],
                       "connectors": []}]})",
            L"\"instanceCategory\""}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

// A path that exists but is a folder has to give null just as a missing file does, although its
// name ends in .kef.
TEST_F(ComponentFileTest, AFolderIsNoComponentFile)
{
    std::filesystem::create_directories(TempPath() / "folder.kef");
    auto transaction = Start();
    EXPECT_EQ(TolvFamilyUtils::LoadTolvFamily(Doc(), TempFile(L"folder.kef"), false), nullptr);
    // The file is one that loads elsewhere, so the null document is the reason for the null
    // result.
    EXPECT_EQ(TolvFamilyUtils::LoadTolvFamily(nullptr, Write(Pump()), false), nullptr);
}

// LoadTolvFamily opens no transaction of its own; the caller must have one running. The same file
// loads in other tests, so the missing transaction is the only difference here.
TEST_F(ComponentFileTest, OutsideATransactionNothingIsLoaded)
{
    const std::size_t before = Doc()->GetModelElementCount();
    EXPECT_EQ(TolvFamilyUtils::LoadTolvFamily(Doc(), Write(Pump()), false), nullptr);
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
}

// An explicit rollback and a transaction merely released must have the same effect. The checks
// come after both, so a family, configuration or undo step left by either one would show.
TEST_F(ComponentFileTest, ARollbackTakesTheLoadedFamilyAway)
{
    const std::wstring path = Write(Pump());
    const std::size_t before = Doc()->GetModelElementCount();
    {
        auto transaction = Start();
        ASSERT_NE(TolvFamilyUtils::LoadTolvFamily(Doc(), path, false), nullptr);
        ASSERT_TRUE(transaction->Rollback());
    }
    {
        // Released without a commit.
        auto transaction = Start();
        ASSERT_NE(TolvFamilyUtils::LoadTolvFamily(Doc(), path, false), nullptr);
    }
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵A"), nullptr);
    EXPECT_EQ(IFamilyConfigElement::GetFamilyConfigElementByName(Doc(), L"水泵A"), nullptr);
    EXPECT_FALSE(Doc()->CanUndo());
}

// The third argument decides what happens when the name is taken. With false the existing family
// is returned and the changed file has no effect; with true the family is updated in place, so
// pointers to it stay usable.
TEST_F(ComponentFileTest, AFamilyOfTheSameNameIsReturnedAsItIsUnlessOverwritten)
{
    const std::wstring path = Write(Pump());
    auto transaction = Start();
    IFamily* first = TolvFamilyUtils::LoadTolvFamily(Doc(), path, false);
    ASSERT_NE(first, nullptr);
    // Taken after the first load, so it already includes the family, its two types and the
    // configuration.
    const std::size_t count = Doc()->GetModelElementCount();

    // The file changes: another parameter, a new type, a new version.
    ASSERT_TRUE(KefBuilder(L"水泵A")
                    .Category(Category::BICU_PLUMBING_PUMP)
                    .Type(L"DN50", {{L"DN", L"55"}})
                    .Type(L"DN100")
                    .FamilyId(900001)
                    .Version(4)
                    .Write(path));
    // The file now says DN 55, yet the type keeps 50 because the load was not told to overwrite.
    EXPECT_EQ(TolvFamilyUtils::LoadTolvFamily(Doc(), path, false), first);
    EXPECT_EQ(Doc()->GetModelElementCount(), count);
    EXPECT_EQ(first->GetInstanceTypeByName(L"DN50")->GetParameter(L"DN"), L"50");

    // Overwriting merges by type name. DN50 takes over the file's parameters as a whole, so 流量
    // disappears; DN80 stays although the file no longer has it; DN100 is appended at the end. The
    // configuration moves to version 4 without a second one being added, so DN100 accounts for the
    // one extra element.
    EXPECT_EQ(TolvFamilyUtils::LoadTolvFamily(Doc(), path, true), first);
    EXPECT_EQ(TypeNames(first), (std::vector<std::wstring>{L"DN50", L"DN80", L"DN100"}));
    EXPECT_EQ(first->GetInstanceTypeByName(L"DN50")->GetParameters(), (Parameters{{L"DN", L"55"}}));
    EXPECT_EQ(IFamilyConfigElement::GetFamilyConfigElementByName(Doc(), L"水泵A")->GetVersion(), 4);
    EXPECT_EQ(Doc()->GetModelElementCount(), count + 1);
}

// The file is written with a forward slash and has to be found through a backslash too, even on
// platforms where a backslash is an ordinary character in a file name.
TEST_F(ComponentFileTest, ABackslashInThePathSeparatesFolders)
{
    Write(Pump());
    auto transaction = Start();
    EXPECT_NE(TolvFamilyUtils::LoadTolvFamily(Doc(), TempFile(L"product\\水泵A.kef"), false), nullptr);
}

// Follows the file through two round trips: opened as a document, edited and saved over itself,
// then loaded into a project that is saved and read back.
TEST_F(ComponentFileTest, AFamilyDocumentKeepsUnknownFieldsAndCategoryElementsThroughOpenAndSave)
{
    // ExtraField adds to the root of the document and ExtraFamilyField to the family's record, so
    // unknown data is tested at both levels.
    const std::wstring path = Write(Pump()
                                        .CategoryElement(Category::BICU_PLUMBING_PUMP, L"水泵")
                                        .ExtraField("vendor", R"({"code": "X-1", "tags": [1, 2]})")
                                        .ExtraFamilyField("material", R"("铸铁")"));
    std::wstring error;
    rask::IDocument* document = rask::IDocumentManager::Get()->OpenDocument(path, error);
    ASSERT_NE(document, nullptr) << Utf8(error);
    rask::CategoryElement* categoryElement = nullptr;
    // The builder was given one category element, so the last hit is the one wanted.
    for (rask::IElement* element : document->GetElementsByCategory(Category::BICU_CATEGORY_ELEMENT)) {
        categoryElement = rask::CategoryElement::Cast(element);
    }
    ASSERT_NE(categoryElement, nullptr);
    EXPECT_EQ(categoryElement->GetDefinedCategoryUid(), Category::BICU_PLUMBING_PUMP);
    EXPECT_EQ(categoryElement->GetBasicInformation()->GetName(), L"水泵");
    IFamily* family = IFamily::GetFamilyByName(document, L"水泵A");
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->GetBasicInformation()->GetCategoryUid(), Category::BICU_PLUMBING_PUMP);
    {
        // The opened document is not Doc(), so its transaction is created on it directly.
        auto transaction = rask::IUserTransaction::Create(document, L"改名", true);
        // Gives the save something new to write. The check for 给水泵 further down then tells a real
        // save from a file that was left as it was.
        ASSERT_TRUE(categoryElement->GetBasicInformation()->SetName(L"给水泵"));
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(document, error)) << Utf8(error);
    // Neither the document nor the elements taken from it are used past this point.
    ASSERT_TRUE(rask::IDocumentManager::Get()->CloseDocument(document));

    const Json::Value saved = ParseJson(ReadBytes(path));
    EXPECT_EQ(saved["kind"].asString(), "family");
    EXPECT_EQ(saved["vendor"]["code"].asString(), "X-1");
    EXPECT_EQ(saved["vendor"]["tags"].size(), 2u);
    // Without these flags a missing record would just skip the checks in the loop, and the test
    // would pass.
    bool sawFamily = false;
    bool sawCategory = false;
    for (const Json::Value& record : saved["elements"]) {
        if (record["kind"].asString() == "family") {
            sawFamily = true;
            EXPECT_EQ(record["material"].asString(), "铸铁");
        }
        if (record["kind"].asString() == "categoryElement") {
            sawCategory = true;
            EXPECT_EQ(record["name"].asString(), "给水泵");
        }
    }
    EXPECT_TRUE(sawFamily);
    EXPECT_TRUE(sawCategory);

    // Still a component file; the family's unknown field goes with it into a project and its file.
    auto transaction = Start();
    IFamily* loaded = TolvFamilyUtils::LoadTolvFamily(Doc(), path, false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(TypeNames(loaded), (std::vector<std::wstring>{L"DN50", L"DN80"}));
    ASSERT_TRUE(transaction->Commit());
    const std::wstring project = TempFile(L"项目.tolv");
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), project, error)) << Utf8(error);
    // Set only by a family record that still has its material, which shows that the field went
    // through the project's memory and not just from file to file.
    bool carried = false;
    const Json::Value savedProject = ParseJson(ReadBytes(project));
    for (const Json::Value& record : savedProject["elements"]) {
        carried =
            carried || (record["kind"].asString() == "family" && record["material"].asString() == "铸铁");
    }
    EXPECT_TRUE(carried);
    // Read into a separate document, so the checks below concern what the project file holds and
    // not what Doc() still has in memory.
    rask::OwnerPtr<rask::IDocument> reread = rask::IDocumentManager::ReadDocumentFile(project, error);
    ASSERT_NE(reread, nullptr) << Utf8(error);
    const IFamilyConfigElement* config =
        IFamilyConfigElement::GetFamilyConfigElementByName(reread.get(), L"水泵A");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetFamilyId(), 900001);
    EXPECT_EQ(IFamily::GetFamilyByName(reread.get(), L"水泵A")->GetFamilyTypes().size(), 1u);
}

// The counterpart to the broken cases: the parser accepts the file without a document or
// transaction and leaves the error empty.
TEST_F(ComponentFileTest, TheParserAloneAcceptsWhatLoads)
{
    std::wstring error;
    EXPECT_TRUE(rask::testing::ProductTestApi::ParseComponentFile(Write(Pump()), error)) << Utf8(error);
    EXPECT_TRUE(error.empty());
}

// Follows the lookup by name through a rename, its undo, a deletion and a rollback. The pointers
// are compared each time, so the same objects have to survive all of these.
TEST_F(ComponentFileTest, FamiliesAndConfigurationsAreFoundByTheirCurrentName)
{
    const std::wstring path = Write(Pump());
    IFamily* family = nullptr;
    {
        auto transaction = Start();
        family = TolvFamilyUtils::LoadTolvFamily(Doc(), path, false);
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_NE(family, nullptr);
    IFamilyConfigElement* config = IFamilyConfigElement::GetFamilyConfigElementByName(Doc(), L"水泵A");
    ASSERT_NE(config, nullptr);
    {
        // The family and its configuration each have a name of their own, so both are renamed.
        // Sharing a transaction lets the single undo below restore both.
        auto transaction = Start(L"改名");
        ASSERT_TRUE(family->GetBasicInformation()->SetName(L"水泵B"));
        ASSERT_TRUE(config->GetBasicInformation()->SetName(L"水泵B"));
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵A"), nullptr);
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵B"), family);
    EXPECT_EQ(IFamilyConfigElement::GetFamilyConfigElementByName(Doc(), L"水泵B"), config);
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵A"), family);
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵B"), nullptr);
    EXPECT_EQ(IFamilyConfigElement::GetFamilyConfigElementByName(Doc(), L"水泵A"), config);
    {
        auto transaction = Start(L"删除");
        // The lookup has to reflect the deletion at once, before any commit; otherwise the next
        // load would return the old family instead of creating one.
        ASSERT_TRUE(Doc()->DeleteElement(family->GetElementId()));
        EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵A"), nullptr);
        // With the name free again, the file loads anew.
        IFamily* again = TolvFamilyUtils::LoadTolvFamily(Doc(), path, false);
        ASSERT_NE(again, nullptr);
        // The deleted family must stay restorable until the transaction ends, so the new one has
        // to be a different object.
        EXPECT_NE(again, family);
        EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵A"), again);
        ASSERT_TRUE(transaction->Rollback());
    }
    // The rollback drops the newly loaded family and brings the deleted one back as the same
    // object. The count of one shows that the two do not end up side by side.
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵A"), family);
    EXPECT_EQ(IFamily::GetAllFamilies(Doc()).size(), 1u);
}
