/*
 * Checks how UniIdentity parses, prints and compares GUIDs, and that the category table agrees
 * with the identities declared in three namespaces. The GUID alone decides equality, while the
 * debug string is a label carried along. The last test includes the table under its own macro,
 * which turns each table entry into a row to check.
 */
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/UniIdentity.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/BuiltInCategoryUniIdentities.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

using namespace rask;

TEST(UniIdentityTest, ParsesAndPrintsCanonically)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* printed;
    };
    // Upper case and a matched pair of braces are accepted on input, but printing gives lower case
    // without braces.
    const Case cases[] = {
        {L"3618fe40-0a1c-5e0b-beed-a085a24f4a59", L"3618fe40-0a1c-5e0b-beed-a085a24f4a59"},
        {L"3618FE40-0A1C-5E0B-BEED-A085A24F4A59", L"3618fe40-0a1c-5e0b-beed-a085a24f4a59"},
        {L"{3618fe40-0a1c-5e0b-beed-a085a24f4a59}", L"3618fe40-0a1c-5e0b-beed-a085a24f4a59"},
        {L"00000000-0000-0000-0000-000000000001", L"00000000-0000-0000-0000-000000000001"},
    };
    for (const Case& c : cases) {
        const UniIdentity id = UniIdentity::Create(c.text, L"debug");
        EXPECT_TRUE(id.IsValid()) << c.text;
        EXPECT_EQ(c.printed, id.GetGuidString());
        EXPECT_EQ(L"debug", id.GetDebugString());
        // Parsing the printed form again gives an equal identity, although this one gets no debug
        // string.
        EXPECT_EQ(id, UniIdentity::Create(id.GetGuidString()));
    }
}

TEST(UniIdentityTest, InvalidTextGivesTheEmptyIdentity)
{
    // Among the rows are texts one digit short or long, a letter outside hex, spaces for hyphens
    // and a brace on one side only. The fourth keeps the right length but has a hyphen moved to
    // the end, so a length check alone would miss it.
    const wchar_t* texts[] = {
        L"",
        L"3618fe40-0a1c-5e0b-beed-a085a24f4a5",
        L"3618fe40-0a1c-5e0b-beed-a085a24f4a590",
        L"3618fe400a1c-5e0b-beed-a085a24f4a59-",
        L"3618fe40-0a1c-5e0b-beed-a085a24f4a5g",
        L"3618fe40 0a1c 5e0b beed a085a24f4a59",
        L"{3618fe40-0a1c-5e0b-beed-a085a24f4a59",
        L"3618fe40-0a1c-5e0b-beed-a085a24f4a59}",
        L" 3618fe40-0a1c-5e0b-beed-a085a24f4a59",
        L"00000000-0000-0000-0000-000000000000",
    };
    for (const wchar_t* text : texts) {
        const UniIdentity id = UniIdentity::Create(text, L"name");
        EXPECT_FALSE(id.IsValid()) << text;
        EXPECT_EQ(UniIdentity::InvalidUid, id) << text;
        // The label is dropped along with the failed GUID.
        EXPECT_TRUE(id.GetDebugString().empty()) << text;
    }
}

TEST(UniIdentityTest, IdentityIsTheGuidNotTheDebugString)
{
    const UniIdentity a = UniIdentity::Create(L"54464624-c5b8-57a1-bb07-8216a58daac3", L"one");
    const UniIdentity b = UniIdentity::Create(L"54464624-C5B8-57A1-BB07-8216A58DAAC3", L"two");
    const UniIdentity c = UniIdentity::Create(L"54464624-c5b8-57a1-bb07-8216a58daac4", L"one");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_NE(a, c);
    EXPECT_TRUE(a < c);
    // a and b differ only in letter case and label, and c in its last digit, so three insertions
    // leave two elements. This needs equal identities to have equal hashes.
    const std::unordered_set<UniIdentity> set{a, b, c};
    EXPECT_EQ(2u, set.size());
}

// These turn the namespace token of a table entry into its class, so tolv is pasted to
// RASK_CATEGORY_CLASS_tolv. An entry with another namespace needs one more such macro.
#define RASK_CATEGORY_CLASS_rask rask::BuiltInCategoryUniIdentities
#define RASK_CATEGORY_CLASS_vem vem::BuiltInCategoryUniIdentities
#define RASK_CATEGORY_CLASS_tolv tolv::TolvCategoryUniIdentities
#define WIDE_TEXT(text) L##text
// Works in two steps: the name first becomes a narrow literal, and WIDE_TEXT then pastes the L in
// front of it.
#define WIDE_NAME(NAME) WIDE_TEXT(#NAME)

TEST(UniIdentityTest, EveryTableCategoryHasItsOwnValidGuid)
{
    struct Entry
    {
        const wchar_t* name;
        const UniIdentity* identity;
        const wchar_t* guid;
    };
    // The included table is read as a list of CATEGORY_IDENTITY entries, each becoming one
    // initializer with the name, the identity's address and the expected GUID.
    const Entry entries[] = {
#define CATEGORY_IDENTITY(ns, NAME, guid) {WIDE_NAME(NAME), &RASK_CATEGORY_CLASS_##ns::NAME, WIDE_TEXT(guid)},
#include CATEGORY_IDENTITY_TABLE
#undef CATEGORY_IDENTITY
    };
    std::set<UniIdentity> distinct;
    for (const Entry& e : entries) {
        EXPECT_TRUE(e.identity->IsValid()) << e.name;
        EXPECT_EQ(e.guid, e.identity->GetGuidString()) << e.name;
        EXPECT_EQ(e.name, e.identity->GetDebugString());
        distinct.insert(*e.identity);
    }
    // Two entries sharing a GUID would make the set smaller than the table.
    EXPECT_EQ(std::size(entries), distinct.size());
    EXPECT_EQ(L"BICU_PIPE_CURVE", tolv::TolvCategoryUniIdentities::BICU_PIPE_CURVE.GetDebugString());
    EXPECT_EQ(L"61963dc6-c180-5620-a254-e808144730d1",
              vem::BuiltInCategoryUniIdentities::BICU_NEW_ELEVATION.GetGuidString());
}
