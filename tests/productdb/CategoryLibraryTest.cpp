// The host's category library: the built-in library over the identity table, and libraries read from
// category-library files.
#include "HostTest.h"
#include "TestFiles.h"
#include "rask/ICategoryLibrary.h"
#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/CategoryNames.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/ITolvCategoryInfo.h"
#include "tolv/ITolvCategoryInfoUtils.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using rask::testing::CategoryLibraryControl;
using tolv::ITolvCategoryInfo;
using tolv::ITolvCategoryInfoUtils;
using tolv::ITolvDisciplineInfo;
using tolv::ITolvPropertyInfo;
using tolv::TolvCategoryInfoUtilsHandler;

// The component categories of the batch family load: each is found by its folder name.
const std::vector<std::wstring> kComponentCategories = {
    L"BICU_PLUMBING_PUMP",
    L"BICU_PLUMBING_COMBINED_WATER_SUPPLY_UNIT",
    L"BICU_PLUMBING_WATER_STORAGE_EQUIPMENT",
    L"BICU_PLUMBING_PRESSURE_STABILIZER",
    L"BICU_PLUMBING_WATER_SUPPLY_TREATMENT_EQUIPMENT",
    L"BICU_PLUMBING_WATER_DRAINAGE_TREATMENT_EQUIPMENT",
    L"BICU_PLUMBING_HEATING_AND_THERMAL_STORAGE_EQUIPMENT",
    L"BICU_PLUMBING_PLUMBING_FIXTURE",
    L"BICU_PLUMBING_COLLECTING_HOIST",
    L"BICU_PLUMBING_SPRINKLER",
    L"BICU_PLUMBING_FIRE_HYDRANT",
    L"BICU_PLUMBING_FIRE_MONITOR",
    L"BICU_PLUMBING_GAS_EXTINGUISHING",
    L"BICU_PLUMBING_EXTINGUISHER",
    L"BICU_PLUMBING_FIRE_PUMP_ADAPTER",
    L"BICU_PLUMBING_PIPE_VALVE",
    L"BICU_PLUMBING_FLOOR_DRAIN",
    L"BICU_PLUMBING_ROOF_DRAIN",
    L"BICU_PLUMBING_OTHER_ACCESSORY",
    L"BICU_HVAC_CHILLER",
    L"BICU_HVAC_COOLING_TOWER",
    L"BICU_HVAC_HEAT_PUMP",
    L"BICU_HVAC_BOILER",
    L"BICU_HVAC_HEAT_EXCHANGE",
    L"BICU_HVAC_AIR_CONDITIONING_WATER_TREATMENT_EQUIPMENT",
    L"BICU_HVAC_CHSE_OTHER_EQUIPMENT",
    L"BICU_HVAC_PUMP",
    L"BICU_HVAC_WATER_STORAGE_EQUIPMENT",
    L"BICU_HVAC_PRESSURE_STABILIZER_EQUIPMENT",
    L"BICU_HVAC_AIR_HANDLING_UNIT",
    L"BICU_HVAC_FAN_COIL",
    L"BICU_HVAC_INDOOR_AIR_HANDLING_EQUIPMENT",
    L"BICU_HVAC_MULTI_CONNECTED_SPLIT_AIR_CONDITIONING_UNIT",
    L"BICU_HVAC_SPLIT_AIR_CONDITIONER",
    L"BICU_HVAC_FAN",
    L"BICU_HVAC_ASE_OTHER_EQUIPMENT",
    L"BICU_HVAC_RADIATOR",
    L"BICU_HVAC_MANIFOLD",
    L"BICU_HVAC_GAS_EQUIPMENT",
    L"BICU_HVAC_PIPE_VALVE",
    L"BICU_HVAC_PIPE_OTHER_ACCESSORY",
    L"BICU_HVAC_DUCT_VALVE",
    L"BICU_HVAC_DUCT_OTHER_ACCESSORY",
    L"BICU_HVAC_SILENCER",
    L"BICU_HVAC_PLENUM",
    L"BICU_ELECTRICAL_LIGHTING_FIXTURE",
    L"BICU_ELECTRICAL_SWITCH",
    L"BICU_ELECTRICAL_SOCKET",
    L"BICU_ELECTRICAL_DISTRIBUTION_BOARD",
    L"BICU_ELECTRICAL_TRANSFORMER_EQUIPMENT",
    L"BICU_ELECTRICAL_DETECTION",
    L"BICU_ELECTRICAL_ALARM_BUTTON",
    L"BICU_ELECTRICAL_AUDION_VISUAL_FIRE_ALARM",
    L"BICU_ELECTRICAL_FIRE_ALARM_CONTROLLER",
    L"BICU_ELECTRICAL_FIRE_ALARM_BOARD",
    L"BICU_ELECTRICAL_MODULE_BOX",
    L"BICU_ELECTRICAL_LOUDSPEAKER",
    L"BICU_ELECTRICAL_PREMISES_DISTRIBUTION_SYSTEM",
    L"BICU_ELECTRICAL_SECURITY_SYSTEM",
    L"BICU_ELECTRICAL_CABLE_TELEVISION_SYSTEM",
    L"BICU_ELECTRICAL_BUILDING_AUTOMATION_CONTROL_SYSTEM",
    L"BICU_ELECTRICAL_PARKING_MANAGEMENT_SYSTEM",
    L"BICU_ELECTRICAL_AIR_TERMINATION_SYSTEM",
    L"BICU_ELECTRICAL_EQUIPOTENTIAL_BONDING",
    L"BICU_ELECTRICAL_CIRCUITBREAKER",
    L"BICU_ELECTRICAL_SWITCHWITHFUSE",
    L"BICU_ELECTRICAL_CIRCUITBREAKERWITHPROTECTION",
    L"BICU_ELECTRICAL_DUALPOWERSWITCH",
    L"BICU_ELECTRICAL_ISOLATINGSWITCH",
    L"BICU_ELECTRICAL_FUSE",
    L"BICU_ELECTRICAL_CONTACTOR",
    L"BICU_ELECTRICAL_THERMALRELAY",
    L"BICU_ELECTRICAL_CURRENTTRANSFORMER",
    L"BICU_ELECTRICAL_VOLTMETER",
    L"BICU_ELECTRICAL_AMMETER",
    L"BICU_ELECTRICAL_INTELL_LIGHTMODULE",
    L"BICU_PIPING_SYSTEM",
    L"BICU_HVAC_MECHANICAL_SYSTEM",
    L"BICU_WIRE_AND_CONDUIT_SYSTEM",
    L"BICU_CABLE_TRAY_SYSTEM",
    L"BICU_PIPE_CURVE",
    L"BICU_PIPE_FLEX_CURVR",
    L"BICU_PIPE_FITTING",
    L"BICU_PIPE_INSULATION",
    L"BICU_PLUMBING_PRESSURIZATION_AND_WATER_STORAGE_EQUIPMENT",
    L"BICU_PLUMBING_WATER_TREATMENT_EQUIPMENT",
    L"BICU_PLUMBING_WATER_SUPPLY_AND_DRAINAGE_EQUIPMENT",
    L"BICU_PLUMBING_FIRE_FIGHTING_EQUIPMENT",
    L"BICU_PLUMBING_VALVE_AND_ACCESSORY",
    L"BICU_HVAC_DUCT",
    L"BICU_HVAC_FLEX_DUCTS",
    L"BICU_HVAC_DUCT_FITTING",
    L"BICU_HVAC_DUCT_LINING",
    L"BICU_HVAC_DUCT_INSULATION",
    L"BICU_COILPIPE_CURVE",
    L"BICU_HVAC_AIR_TERMINAL",
    L"BICU_HVAC_COLD_AND_HEAT_SOURCE_EQUIPMENT",
    L"BICU_HVAC_PRESSURIZATION_AND_WATER_STORAGE_EQUIPMENT",
    L"BICU_HVAC_AIR_CONDITIONING_AND_VENTILATION_EQUIPMENT",
    L"BICU_HVAC_HEATING_EQUIPMENT",
    L"BICU_HVAC_GAS",
    L"BICU_HVAC_VALVE_AND_ACCESSORY",
    L"BICU_CABLETRAY_CURVE",
    L"BICU_CABLETRAY_FITTING",
    L"BICU_CONDUIT_CURVE",
    L"BICU_CONDUIT_FITTING",
    L"BICU_ELECTRICAL_WIRE",
    L"BICU_ELECTRICAL_LIGHTING_SYSTEM",
    L"BICU_ELECTRICAL_SWITCH_AND_SOCKET",
    L"BICU_ELECTRICAL_ELECTRIC_POWER",
    L"BICU_ELECTRICAL_FIRE_ALARM",
    L"BICU_ELECTRICAL_WEAK_CURRENT",
    L"BICU_ELECTRICAL_LIGHTNING_PROTECTION_GROUNDING_SYSTEM",
    L"BICU_ELECTRICAL_BUSWAY",
    L"BICU_ELECTRICAL_BUSWAY_FITTINGS",
    L"BICU_ELECTRICAL_COMPONENT",
    L"BICU_UNIVERSAL_EQUIPMENT_FOUNDATION",
    L"BICU_PROVISION_CASING_OPENING",
    L"BICU_PROVISION_VOID_OPENING",
    L"BICU_3D_COORDINATE",
    L"BICU_UNIVERSAL_SUPPORT_HANGER",
    L"BICU_SPACE",
    L"BICU_SPACESEPARATOR",
    L"BICU_MODEL_GROUP",
    L"BICU_DETAIL_GROUP",
    L"BICU_SYSTEMATIC_FIGURES",
    L"BICU_SYSTEM",
    L"BICU_PIPE_SEGMENT",
    L"BICU_ELEMENT_JOIN",
    L"BICU_LINK_VIEW_WRAPPER",
    L"BICU_COMMON_CURVE_TEXT_NOTES",
    L"BICU_PIPE_ACCESSORY"};

using testfiles::Utf8;

// Asks the handler anew on every call instead of keeping the pointer, because the tests swap the
// library while they run. The result is null between RemoveLibrary and RestoreBuiltIn, so a test
// that may run in that state must check it before use.
ITolvCategoryInfoUtils* Utils()
{
    return TolvCategoryInfoUtilsHandler::Get()->GetUtils();
}

// Takes its argument by value, so the caller's string stays as it was. It serves two purposes:
// giving a GUID in capitals to a lookup, and folding table names so that two that differ only in
// case compare equal.
std::wstring Upper(std::wstring text)
{
    // The lambda fixes the argument type at wchar_t. Characters are mapped one for one, so the
    // length never changes.
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towupper(c); });
    return text;
}

// Every category of the library, parents before children.
std::vector<const ITolvCategoryInfo*> AllCategories(const ITolvCategoryInfoUtils& utils)
{
    // Gathers the top categories of each discipline first, then walks down through their children.
    // The pointers in the result still belong to the library, so the list must not be used after
    // the library is replaced or removed.
    std::vector<const ITolvCategoryInfo*> categories;
    std::vector<const ITolvCategoryInfo*> pending;
    std::map<std::wstring, const ITolvDisciplineInfo*> disciplines;
    utils.GetDisciplines(disciplines);
    // Disciplines and categories are dereferenced without a null check, so this walk is meant for
    // the built-in library. A library read from a file can hold null entries, as kLibraryFile does
    // with "D2" and "k2".
    for (const auto& discipline : disciplines) {
        std::map<std::wstring, const ITolvCategoryInfo*> top;
        discipline.second->GetCategories(top);
        for (const auto& category : top) {
            pending.push_back(category.second);
        }
    }
    // A stack replaces recursion. A category is listed before its children are pushed, which keeps
    // parents ahead of children. With top categories A and B, where B has a child C, the stack
    // goes from [A, B] to [A, C] to [A], and the list becomes B, C, A.
    while (!pending.empty()) {
        const ITolvCategoryInfo* category = pending.back();
        pending.pop_back();
        categories.push_back(category);
        for (const auto& child : category->GetChildren()) {
            pending.push_back(child.second);
        }
    }
    return categories;
}

// The current library is state shared by all tests in the process, so this fixture puts the
// built-in one back after each test, whatever that test loaded or removed.
class CategoryLibraryTest : public HostTest
{
protected:
    void TearDown() override
    {
        // GoogleTest runs TearDown even when a failed ASSERT ends the test body early, so
        // restoring here is more dependable than at the end of a test. It comes before the base
        // class clean-up.
        CategoryLibraryControl::RestoreBuiltIn();
        HostTest::TearDown();
    }
};

// Goes from folder name to identity to GUID to category, and checks at the end of that chain that
// the category has the same identity and has a name, a code and a table name of its own.
TEST_F(CategoryLibraryTest, EveryComponentCategoryHasANameAUniqueCodeAndATableName)
{
    ASSERT_NE(Utils(), nullptr);
    // Pins the length of the list, so that an entry lost or added by accident fails here instead
    // of silently changing what the loop covers.
    ASSERT_EQ(kComponentCategories.size(), 132u);
    std::set<std::wstring> codes;
    std::set<std::wstring> tableNames;
    for (const std::wstring& name : kComponentCategories) {
        // Adds the category name to each failure message of this round; without it a failure among
        // 132 rounds would not say which one it was.
        SCOPED_TRACE(Utf8(name));
        const rask::UniIdentity identity = rask::testing::FindCategoryByName(name);
        // An assertion, not an expectation: the GUID of an invalid identity would make the lookups
        // below meaningless.
        ASSERT_TRUE(identity.IsValid());
        rask::OwnerPtr<ITolvCategoryInfo> category;
        // The GUID is passed in capitals on purpose, so the lookup has to accept that form too.
        // Other tests pass it as GetGuidString gives it, and in braces.
        Utils()->GetCategoryInfo(Upper(identity.GetGuidString()), category);
        ASSERT_TRUE(category);
        EXPECT_EQ(category->GetUniIdentity(), identity);
        EXPECT_FALSE(category->GetName().empty());
        EXPECT_FALSE(category->GetCode().empty());
        EXPECT_FALSE(category->GetTableName().empty());
        // insert returns false in second when the value is already in the set, so the category
        // that repeats an earlier code is the one reported.
        EXPECT_TRUE(codes.insert(category->GetCode()).second) << Utf8(category->GetCode());
        // Table names are unique as SQLite compares them, without case.
        EXPECT_TRUE(tableNames.insert(Upper(category->GetTableName())).second)
            << Utf8(category->GetTableName());
    }
}

// Walks the library from its disciplines down, where the test above starts from names. Together
// they show that the names lead into the library and that the library holds nothing without a
// matching identity name.
TEST_F(CategoryLibraryTest, BuiltInLibraryHoldsEveryIdentityOnceAsALeafWithProperties)
{
    ASSERT_NE(Utils(), nullptr);
    const std::vector<const ITolvCategoryInfo*> categories = AllCategories(*Utils());
    std::set<std::wstring> codes;
    for (const ITolvCategoryInfo* category : categories) {
        ASSERT_NE(category, nullptr);
        SCOPED_TRACE(Utf8(category->GetCode()));
        const std::wstring name = rask::testing::GetCategoryName(category->GetUniIdentity());
        // The code is the identity name without its prefix: "BICU_PIPE_FITTING" has the code
        // "PIPE_FITTING".
        EXPECT_EQ(L"BICU_" + category->GetCode(), name);
        // Uniqueness is checked per category here, because the set's size alone would hide a
        // category listed twice.
        EXPECT_TRUE(codes.insert(category->GetCode()).second);
        // The built-in library is flat: with no children anywhere, the top level of the
        // disciplines already holds every category.
        EXPECT_TRUE(category->GetChildren().empty());
        std::map<std::wstring, const ITolvPropertyInfo*> properties;
        category->GetProperties(properties);
        EXPECT_GE(properties.size(), 4u);
        for (const auto& property : properties) {
            ASSERT_NE(property.second, nullptr);
            // In the built-in library a property's map key equals its name. Files are free to
            // differ: kLibraryFile has the key "p1" for the property "DN".
            EXPECT_EQ(property.first, property.second->GetName());
        }
    }
    // Every built-in identity, whatever its namespace, and the ones of the batch load among them.
    EXPECT_EQ(codes.size(), 149u);
    // The 149 codes counted above are 17 more than the 132 names of the list, so the list is a
    // true subset and each of its names has to be looked up. substr(5) drops the five characters
    // of "BICU_", which turns "BICU_PIPE_CURVE" into "PIPE_CURVE".
    for (const std::wstring& name : kComponentCategories) {
        EXPECT_TRUE(codes.count(name.substr(5))) << Utf8(name);
    }
}

// Checks the texts derived from an identity name on a few chosen cases, and that three ways to a
// category agree: by GUID, through a document's library, and through the discipline that lists it.
TEST_F(CategoryLibraryTest, NamesAndDisciplinesFollowTheIdentityName)
{
    struct Case
    {
        // Held by reference, not copied, so it must name an identity that outlives the table, as
        // the members of TolvCategoryUniIdentities do here.
        const rask::UniIdentity& identity;
        const wchar_t* code;
        const wchar_t* name;
        const wchar_t* tableName;
        const wchar_t* discipline;
    };
    using Ids = tolv::TolvCategoryUniIdentities;
    // Words are split at the underscores, with the first character in upper case and the rest in
    // lower: "CABLE_TRAY_SYSTEM" gives the name "Cable Tray System" and, without spaces, the table
    // "CableTraySystem". In "3D_COORDINATE" the first character is a digit, so the D becomes
    // small: "3d Coordinate". The discipline cannot always be read from the first word: both pipe
    // fittings and pumps are Plumbing, yet COILPIPE_CURVE is HVAC.
    const Case cases[] = {
        {Ids::BICU_PLUMBING_PUMP, L"PLUMBING_PUMP", L"Plumbing Pump", L"PlumbingPump", L"Plumbing"},
        {Ids::BICU_PIPE_FITTING, L"PIPE_FITTING", L"Pipe Fitting", L"PipeFitting", L"Plumbing"},
        {Ids::BICU_COILPIPE_CURVE, L"COILPIPE_CURVE", L"Coilpipe Curve", L"CoilpipeCurve", L"HVAC"},
        {Ids::BICU_CABLE_TRAY_SYSTEM, L"CABLE_TRAY_SYSTEM", L"Cable Tray System", L"CableTraySystem",
         L"Electrical"},
        {Ids::BICU_3D_COORDINATE, L"3D_COORDINATE", L"3d Coordinate", L"3dCoordinate", L"General"},
    };
    // The documents' view of the same library: the library's name for the identity.
    rask::testing::SceneBuilder scene;
    // The library is reached through a document, so the scene that owns the document is declared
    // first and stays alive for the whole loop.
    rask::ICategoryLibrary* library = rask::ICategoryLibrary::Get(scene.GetDocument());
    ASSERT_NE(library, nullptr);
    std::map<std::wstring, const ITolvDisciplineInfo*> disciplines;
    ASSERT_TRUE(Utils()->GetDisciplines(disciplines));
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.code));
        rask::OwnerPtr<ITolvCategoryInfo> category;
        // Braces around the GUID are accepted as well as the bare form.
        Utils()->GetCategoryInfo(L"{" + c.identity.GetGuidString() + L"}", category);
        ASSERT_TRUE(category);
        EXPECT_EQ(category->GetCode(), c.code);
        EXPECT_EQ(category->GetName(), c.name);
        EXPECT_EQ(category->GetTableName(), c.tableName);
        // The secondary text is the full identity name, prefix included, so it can be rebuilt from
        // the code.
        EXPECT_EQ(category->GetSecondaryText(), L"BICU_" + std::wstring(c.code));
        const rask::ICategory* seen = library->GetCategory(c.identity);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->GetName(), c.name);
        EXPECT_EQ(seen->GetUniIdentity(), c.identity);
        // The key is checked before the map is indexed, because operator[] would insert a null
        // pointer for a missing discipline and the next call would go through it.
        ASSERT_TRUE(disciplines.count(c.discipline));
        std::map<std::wstring, const ITolvCategoryInfo*> top;
        disciplines[c.discipline]->GetCategories(top);
        // Same precaution as above. It also shows that a built-in discipline keys its categories
        // by code.
        ASSERT_TRUE(top.count(c.code));
        EXPECT_EQ(top[c.code]->GetUniIdentity(), c.identity);
    }
}

// Covers a well-formed GUID that no category has, an empty text, a category code where a GUID
// belongs, and a GUID cut off after its opening brace. Each must leave the owner empty instead of
// failing in some other way.
TEST_F(CategoryLibraryTest, UnknownOrMalformedGuidGivesNoCategory)
{
    for (const std::wstring& guid : {std::wstring(L"00000000-0000-0000-0000-000000000001"), std::wstring(L""),
                                     std::wstring(L"PLUMBING_PUMP"), std::wstring(L"{E527E581-A3D7-50ED")}) {
        SCOPED_TRACE(Utf8(guid));
        // Declared inside the loop, so each round starts with an empty owner and cannot pass or
        // fail on what an earlier one left.
        rask::OwnerPtr<ITolvCategoryInfo> category;
        Utils()->GetCategoryInfo(guid, category);
        EXPECT_FALSE(category);
    }
}

// A small library shared by two tests. Map keys, codes and names all differ ("k1", "G" and "组" for
// the group), so a loader that mixed them up would be noticed. Each level has a null entry, one
// GUID is bare and the other braced in capitals, and several fields are left out to show their
// defaults. The json delimiter lets the text contain quotes and brackets freely.
constexpr const char* kLibraryFile = R"json({
  "format": "tolv-category-library", "version": 1,
  "disciplines": {
    "D1": {"code": "D1", "name": "给排水", "categories": {
      "k1": {"guid": "11111111-2222-3333-4444-555555555555", "code": "G", "name": "组", "tableName": "GroupTable",
             "children": {
        "a": {"guid": "{AAAAAAAA-2222-3333-4444-555555555555}", "code": "L1", "name": "叶", "tableName": "Leaf1",
              "secondaryText": "叶子",
              "properties": {
          "p1": {"name": "DN", "valueType": 4, "inputKind": 16, "valueList": {"25": "DN25", "-1": "无"}},
          "p2": null,
          "p3": {"name": "Secret", "excluded": true}
        }},
        "b": null
      }},
      "k2": null
    }},
    "D2": null
  }
})json";

// Reads kLibraryFile from disk and compares the tree level by level, then takes copies by GUID and
// checks that they survive the return to the built-in library.
TEST_F(CategoryLibraryTest, FileReplacesTheLibraryWithItsTreeAndNullEntries)
{
    const std::wstring path = TempFile(L"library.json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read. Binary mode keeps line ends and UTF-8 bytes as they are in the literal.
    std::ofstream(Utf8(path), std::ios::binary) << kLibraryFile;
    std::wstring error;
    ASSERT_TRUE(CategoryLibraryControl::LoadFromFile(path, error)) << Utf8(error);

    std::map<std::wstring, const ITolvDisciplineInfo*> disciplines;
    ASSERT_TRUE(Utils()->GetDisciplines(disciplines));
    // The size has to be checked before indexing: operator[] also yields null for a missing key,
    // so only the count of 2 shows that "D2" was kept as a null entry and not dropped.
    ASSERT_EQ(disciplines.size(), 2u);
    EXPECT_EQ(disciplines[L"D2"], nullptr);
    ASSERT_NE(disciplines[L"D1"], nullptr);
    EXPECT_EQ(disciplines[L"D1"]->GetName(), L"给排水");
    std::map<std::wstring, const ITolvCategoryInfo*> top;
    disciplines[L"D1"]->GetCategories(top);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[L"k2"], nullptr);
    const ITolvCategoryInfo* group = top[L"k1"];
    ASSERT_NE(group, nullptr);
    // Held as a const map, so entries are read with at(), which throws for a missing key instead
    // of inserting one.
    const std::map<std::wstring, const ITolvCategoryInfo*> children = group->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.at(L"b"), nullptr);
    const ITolvCategoryInfo* leaf = children.at(L"a");
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(leaf->GetChildren().empty());
    EXPECT_EQ(leaf->GetTableName(), L"Leaf1");
    EXPECT_EQ(leaf->GetSecondaryText(), L"叶子");
    // The group has no "secondaryText" in the file, and a missing text reads as empty.
    EXPECT_EQ(group->GetSecondaryText(), L"");

    std::map<std::wstring, const ITolvPropertyInfo*> properties;
    leaf->GetProperties(properties);
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[L"p2"], nullptr);
    const ITolvPropertyInfo* dn = properties[L"p1"];
    ASSERT_NE(dn, nullptr);
    EXPECT_EQ(dn->GetName(), L"DN");
    // "p1" does not mention "excluded", so the default is false; "p3" below sets it to true.
    EXPECT_FALSE(dn->IsExcluded());
    EXPECT_EQ(dn->GetValueType(), 4);
    EXPECT_EQ(dn->GetInputKind(), 16);
    // JSON keys are texts, but the list is keyed by int: "25" becomes 25 and "-1" becomes -1, so
    // negative values are allowed.
    EXPECT_EQ(dn->GetValueList(), (std::map<int, std::wstring>{{-1, L"无"}, {25, L"DN25"}}));
    ASSERT_NE(properties[L"p3"], nullptr);
    EXPECT_TRUE(properties[L"p3"]->IsExcluded());
    // "p3" gives no "valueType", which reads as 0.
    EXPECT_EQ(properties[L"p3"]->GetValueType(), 0);

    // By GUID, in the module's form and braced; a copy with its subtree, which outlives the library.
    rask::OwnerPtr<ITolvCategoryInfo> copy;
    Utils()->GetCategoryInfo(L"11111111-2222-3333-4444-555555555555", copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetCode(), L"G");
    rask::OwnerPtr<ITolvCategoryInfo> leafCopy;
    // The file writes this GUID in capitals and the lookup uses small letters, so case does not
    // matter for loaded libraries either. The leaf is found directly, though it sits below a
    // group.
    Utils()->GetCategoryInfo(L"{aaaaaaaa-2222-3333-4444-555555555555}", leafCopy);
    ASSERT_TRUE(leafCopy);
    EXPECT_EQ(leafCopy->GetName(), L"叶");
    EXPECT_EQ(leafCopy->GetSecondaryText(), L"叶子");
    // From here on the pointers taken from the loaded library (group, leaf, dn) must not be used;
    // only the two copies are owned by this test.
    CategoryLibraryControl::RestoreBuiltIn();
    ASSERT_EQ(copy->GetChildren().size(), 2u);
    EXPECT_EQ(copy->GetChildren().at(L"a")->GetTableName(), L"Leaf1");

    rask::OwnerPtr<ITolvCategoryInfo> builtIn;
    // The loaded library was replaced, not merged: its GUID is unknown once the built-in library
    // is back, while a built-in identity is found again.
    Utils()->GetCategoryInfo(L"11111111-2222-3333-4444-555555555555", builtIn);
    EXPECT_FALSE(builtIn);
    Utils()->GetCategoryInfo(tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING.GetGuidString(), builtIn);
    EXPECT_TRUE(builtIn);
}

// Loading is all or nothing. After every refused text there must be an error message, and a
// built-in category must still be found.
TEST_F(CategoryLibraryTest, RefusedFileLeavesTheLibraryAsItWas)
{
    // Each text breaks one rule: incomplete JSON, another format or version, an unknown key (also
    // the misspelt "secondaryTxt"), a value of the wrong type, a malformed GUID, a valueType that
    // is too large, a valueList key that is not a number. The text with "D" twice matters because
    // many JSON readers quietly keep just one of two equal keys.
    const char* const refused[] = {
        "",
        "{",
        R"({"format": "other", "version": 1})",
        R"({"format": "tolv-category-library", "version": 2})",
        R"({"format": "tolv-category-library", "version": 1, "extra": 1})",
        R"({"format": "tolv-category-library", "version": 1, "disciplines": []})",
        R"({"format": "tolv-category-library", "version": 1, "disciplines": {"D": 3}})",
        R"({"format": "tolv-category-library", "version": 1, "disciplines": {"D": {"categories": {"c": {"code": 5}}}}})",
        R"({"format": "tolv-category-library", "version": 1, "disciplines": {"D": {"categories": {"c": {"guid": "x"}}}}})",
        R"({"format": "tolv-category-library", "version": 1, "disciplines": {"D": {"categories": {"c": {"properties": {"p": {"valueType": 70000}}}}}}})",
        R"({"format": "tolv-category-library", "version": 1, "disciplines": {"D": {"categories": {"c": {"properties": {"p": {"valueList": {"x": "y"}}}}}}}})",
        R"({"format": "tolv-category-library", "version": 1, "disciplines": {"D": null, "D": null}})",
        R"({"format": "tolv-category-library", "version": 1, "disciplines": {"D": {"categories": {"c": {"secondaryTxt": "x"}}}}})",
        R"({"format": "tolv-category-library", "version": 1, "disciplines": {"D": {"categories": {"c": {"secondaryText": 5}}}}})",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // Fresh in each round, so a message left by an earlier text cannot satisfy the check
        // below.
        std::wstring error;
        EXPECT_FALSE(CategoryLibraryControl::LoadFromText(text, error));
        EXPECT_FALSE(error.empty());
        rask::OwnerPtr<ITolvCategoryInfo> category;
        ASSERT_NE(Utils(), nullptr);
        // Finding a built-in category proves that the refused text neither cleared nor replaced
        // the library.
        Utils()->GetCategoryInfo(tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING.GetGuidString(),
                                 category);
        EXPECT_TRUE(category);
    }
    std::wstring error;
    // A file that cannot be read is reported in the same way as bad content: false and a message.
    EXPECT_FALSE(CategoryLibraryControl::LoadFromFile(TempFile(L"missing.json"), error));
    EXPECT_FALSE(error.empty());
}

// Checks the document side of a loaded library, then that removing the library makes the
// document's lookup return null.
TEST_F(CategoryLibraryTest, DocumentsSeeTheCurrentLibraryAndNoneWhileItIsRemoved)
{
    std::wstring error;
    ASSERT_TRUE(CategoryLibraryControl::LoadFromText(kLibraryFile, error)) << Utf8(error);
    rask::testing::SceneBuilder scene;
    // Without a document there is no library, even though one is loaded at this point.
    EXPECT_EQ(rask::ICategoryLibrary::Get(nullptr), nullptr);
    const rask::ICategoryLibrary* library = rask::ICategoryLibrary::Get(scene.GetDocument());
    ASSERT_NE(library, nullptr);
    // Built from small letters without braces, while the file has capitals and braces; both must
    // give the same identity.
    const auto leafIdentity = rask::UniIdentity::Create(L"aaaaaaaa-2222-3333-4444-555555555555");
    const rask::ICategory* leaf = library->GetCategory(leafIdentity);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetName(), L"叶");
    EXPECT_EQ(leaf->GetUniIdentity(), leafIdentity);
    // A loaded library hides the built-in one completely, so a built-in identity gives null here.
    // The next line does the same for an identity that was never set.
    EXPECT_EQ(library->GetCategory(tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING), nullptr);
    EXPECT_EQ(library->GetCategory(rask::UniIdentity()), nullptr);

    CategoryLibraryControl::RemoveLibrary();
    // The library and leaf pointers fetched earlier are not touched after the removal; only a new
    // lookup is made.
    EXPECT_EQ(rask::ICategoryLibrary::Get(scene.GetDocument()), nullptr);
}

// Flattens a discipline into a map from code to leaf and checks which categories get in when codes
// repeat, are empty or belong to groups.
TEST_F(CategoryLibraryTest, LeavesAreListedByCodeFirstOneWinsEmptyCodesAndNullsSkipped)
{
    // Traced through discipline "A": "g" and "3" have children, so G and DEEP are not leaves. "1"
    // gives SHARED, "2" has an empty code and is skipped, and "x" below "3" gives X. "h" is SHARED
    // again but comes after "g", so "first" stays. The nulls "4", "y" and "n" are passed over.
    constexpr const char* kNested = R"json({
      "format": "tolv-category-library", "version": 1,
      "disciplines": {
        "A": {"categories": {
          "g": {"code": "G", "children": {
            "1": {"code": "SHARED", "name": "first", "tableName": "T1"},
            "2": {"code": "", "name": "no code", "tableName": "T2"},
            "3": {"code": "DEEP", "children": {"x": {"code": "X", "name": "deep", "tableName": "T3"}, "y": null}},
            "4": null
          }},
          "h": {"code": "SHARED", "name": "second", "tableName": "T4"},
          "n": null
        }},
        "B": null
      }
    })json";
    std::wstring error;
    ASSERT_TRUE(CategoryLibraryControl::LoadFromText(kNested, error)) << Utf8(error);
    std::map<std::wstring, const ITolvDisciplineInfo*> disciplines;
    ASSERT_TRUE(Utils()->GetDisciplines(disciplines));
    using Leaves = tolv::TolvCategoryLeafUtils;
    EXPECT_TRUE(Leaves::GetLeafCategories(disciplines[L"B"]).empty());
    // The cast selects the category version of the function, as a bare nullptr would fit the
    // discipline version equally well. Both treat null as having no leaves.
    EXPECT_TRUE(Leaves::GetLeafCategories(static_cast<const ITolvCategoryInfo*>(nullptr)).empty());
    // Copied into a plain map of texts, so one comparison covers both the keys and which category
    // won each of them.
    std::map<std::wstring, std::wstring> names;
    for (const auto& [code, leaf] : Leaves::GetLeafCategories(disciplines[L"A"])) {
        names[code] = leaf->GetName();
    }
    EXPECT_EQ(names, (std::map<std::wstring, std::wstring>{{L"SHARED", L"first"}, {L"X", L"deep"}}));
}

// Null is a state of its own, distinct from an empty library, and it lasts until the built-in
// library is restored.
TEST_F(CategoryLibraryTest, RemovedLibraryIsNullUntilRestored)
{
    CategoryLibraryControl::RemoveLibrary();
    EXPECT_EQ(Utils(), nullptr);
    CategoryLibraryControl::RestoreBuiltIn();
    ASSERT_NE(Utils(), nullptr);
    std::map<std::wstring, const ITolvDisciplineInfo*> disciplines;
    EXPECT_TRUE(Utils()->GetDisciplines(disciplines));
}

} // namespace
