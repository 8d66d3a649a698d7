/*
 * Runs one table of values through each conversion of a command parameter, then checks equality
 * and lookup by name. The table ties the kind a value was built with to what it yields as int,
 * 64-bit integer and text, with 0 standing for any number that cannot be given exactly.
 */
#include "rask/CommandParameters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rask;

TEST(CommandParametersTest, ValuesConvertWhereLossless)
{
    using Kind = CommandParameterValue::Kind;
    struct Case
    {
        CommandParameterValue value;
        Kind kind;
        int asInt;
        std::int64_t asInt64;
        std::wstring asText;
    };
    const std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    // The C++ type of the initializer picks the kind, hence the int64_t casts. Text must be a
    // number from end to end, with an optional sign: "12abc" and " 5" give 0. Limits apply per
    // target: "2147483648" is one too many for an int, so AsInt gives 0 while AsInt64 gives the
    // number, and the text stays as written either way.
    const Case cases[] = {
        {42, Kind::Int, 42, 42, L"42"},
        {-7, Kind::Int, -7, -7, L"-7"},
        {std::int64_t(-7), Kind::Int64, -7, -7, L"-7"},
        // Does not fit an int: 0 rather than a truncated number.
        {std::int64_t(5000000000), Kind::Int64, 0, 5000000000, L"5000000000"},
        {L"123", Kind::WString, 123, 123, L"123"},
        {L"+5", Kind::WString, 5, 5, L"+5"},
        {L"-2147483648", Kind::WString, std::numeric_limits<int>::min(), -2147483648LL, L"-2147483648"},
        {L"2147483648", Kind::WString, 0, 2147483648LL, L"2147483648"},
        {L"9223372036854775807", Kind::WString, 0, int64Max, L"9223372036854775807"},
        {L"-9223372036854775808", Kind::WString, 0, std::numeric_limits<std::int64_t>::min(),
         L"-9223372036854775808"},
        {L"9223372036854775808", Kind::WString, 0, 0, L"9223372036854775808"},
        {L"12abc", Kind::WString, 0, 0, L"12abc"},
        {L" 5", Kind::WString, 0, 0, L" 5"},
        {L"1.5", Kind::WString, 0, 0, L"1.5"},
        {L"-", Kind::WString, 0, 0, L"-"},
        {L"", Kind::WString, 0, 0, L""},
        {CommandParameterValue(), Kind::Int, 0, 0, L"0"},
    };
    for (const Case& c : cases) {
        // Narrowing character by character is enough because the texts are all ASCII.
        const std::string label(c.asText.begin(), c.asText.end());
        EXPECT_EQ(c.kind, c.value.GetKind()) << label;
        EXPECT_EQ(c.asInt, c.value.AsInt()) << label;
        EXPECT_EQ(c.asInt64, c.value.AsInt64()) << label;
        EXPECT_EQ(c.asText, c.value.AsWString()) << label;
    }
}

TEST(CommandParametersTest, EqualityComparesKindAndValue)
{
    EXPECT_EQ(CommandParameterValue(5), CommandParameterValue(5));
    // The same number in another kind is a different value, even though both convert to 5.
    EXPECT_NE(CommandParameterValue(5), CommandParameterValue(std::int64_t(5)));
    EXPECT_NE(CommandParameterValue(5), CommandParameterValue(L"5"));

    CommandParameters parameters;
    parameters[L"FamilyPath"] = L"/data/阀门.kef";
    parameters[L"Count"] = 3;
    EXPECT_EQ(L"/data/阀门.kef", parameters.at(L"FamilyPath").AsWString());
    EXPECT_EQ(3, parameters.at(L"Count").AsInt());
}
