// The host's built-in category library: one leaf category for every built-in category identity.
//
// Everything about a category comes from its identity's name in the identity table, so that the table stays
// the one place that lists categories. With W1 ... Wn the words of the name after "BICU_" (split at '_'):
// - code: W1_..._Wn, the name without its prefix ("BICU_PLUMBING_PUMP" -> "PLUMBING_PUMP");
// - table name (also the folder name of its component files): each word with its first letter upper case
//   and the rest lower case, joined ("PlumbingPump");
// - name: the same words joined by spaces ("Plumbing Pump");
// - secondary text: the identity's name itself ("BICU_PLUMBING_PUMP");
// - discipline: by the first word (see DisciplineOf); the category is a top-level leaf of it, under its
//   code;
// - properties: the common ones plus those of its discipline (kDisciplines), keyed by name.
#include "category/CategoryLibrary.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/BuiltInCategoryUniIdentities.h"

#include <cwctype>
#include <vector>

namespace rask::host::category {

namespace {

using rask_categories = rask::BuiltInCategoryUniIdentities;
using vem_categories = vem::BuiltInCategoryUniIdentities;
using tolv_categories = tolv::TolvCategoryUniIdentities;

struct NamedIdentity
{
    const wchar_t* name;
    const UniIdentity* identity;
};

const std::vector<NamedIdentity>& IdentityTable()
{
#define CATEGORY_IDENTITY(ns, NAME, guid) {L## #NAME, &ns##_categories::NAME},
    static const std::vector<NamedIdentity> table = {
#include "foundation/CategoryIdentityTable.inc"
    };
#undef CATEGORY_IDENTITY
    return table;
}

constexpr std::uint16_t kBool = 3;
constexpr std::uint16_t kInteger = 4;
constexpr std::uint16_t kDouble = 5;
constexpr std::uint16_t kText = 6;
constexpr std::uint16_t kChoice = 16;

struct DisciplineDefinition
{
    const wchar_t* code;
    const wchar_t* name;
    // First words of the identity names that belong to the discipline.
    std::vector<std::wstring> firstWords;
    std::vector<PropertyDefinition> properties;
};

const std::vector<PropertyDefinition>& CommonProperties()
{
    static const std::vector<PropertyDefinition> properties = {
        {L"Manufacturer", false, kText, 0, {}},
        {L"Model", false, kText, 0, {}},
        {L"Weight", false, kDouble, 0, {}},
        // Kept by the library for its own bookkeeping; no column in the product database.
        {L"LibraryRevision", true, kInteger, 0, {}},
    };
    return properties;
}

// The last entry takes every name that no other one claims.
const std::vector<DisciplineDefinition>& Disciplines()
{
    static const std::vector<DisciplineDefinition> disciplines = {
        {L"Plumbing",
         L"给排水",
         {L"PLUMBING", L"PIPE", L"PIPING"},
         {{L"NominalDiameter",
           false,
           kInteger,
           kChoice,
           {{15, L"DN15"}, {20, L"DN20"}, {25, L"DN25"}, {32, L"DN32"}, {40, L"DN40"}, {50, L"DN50"}}},
          {L"Insulated", false, kBool, 0, {}}}},
        {L"HVAC",
         L"暖通",
         {L"HVAC", L"COILPIPE"},
         {{L"AirFlow", false, kDouble, 0, {}}, {L"Insulated", false, kBool, 0, {}}}},
        {L"Electrical",
         L"电气",
         {L"ELECTRICAL", L"CABLETRAY", L"CABLE", L"CONDUIT", L"WIRE"},
         {{L"RatedPower", false, kDouble, 0, {}},
          {L"Voltage", false, kInteger, kChoice, {{220, L"220V"}, {380, L"380V"}}}}},
        {L"General", L"通用", {}, {{L"Remark", false, kText, 0, {}}}},
    };
    return disciplines;
}

std::vector<std::wstring> NameWords(const std::wstring& identityName)
{
    static const std::wstring prefix = L"BICU_";
    const std::wstring body = identityName.compare(0, prefix.size(), prefix) == 0
                                  ? identityName.substr(prefix.size())
                                  : identityName;
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : body) {
        if (c == L'_') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

std::wstring Capitalized(const std::wstring& word)
{
    std::wstring text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        text += static_cast<wchar_t>(i == 0 ? std::towupper(word[i]) : std::towlower(word[i]));
    }
    return text;
}

std::size_t DisciplineOf(const std::vector<std::wstring>& words)
{
    const std::vector<DisciplineDefinition>& disciplines = Disciplines();
    for (std::size_t i = 0; i + 1 < disciplines.size(); ++i) {
        for (const std::wstring& first : disciplines[i].firstWords) {
            if (!words.empty() && words.front() == first) {
                return i;
            }
        }
    }
    return disciplines.size() - 1;
}

std::unique_ptr<CategoryInfo> MakeCategory(const NamedIdentity& entry, const DisciplineDefinition& discipline)
{
    const std::vector<std::wstring> words = NameWords(entry.name);
    std::wstring code;
    std::wstring tableName;
    std::wstring name;
    for (const std::wstring& word : words) {
        code += (code.empty() ? L"" : L"_") + word;
        tableName += Capitalized(word);
        name += (name.empty() ? L"" : L" ") + Capitalized(word);
    }
    auto category = std::make_unique<CategoryInfo>(*entry.identity, code, name, tableName, entry.name);
    for (const std::vector<PropertyDefinition>* list : {&CommonProperties(), &discipline.properties}) {
        for (const PropertyDefinition& property : *list) {
            category->SetProperty(property.name, std::make_unique<PropertyInfo>(property));
        }
    }
    return category;
}

} // namespace

std::unique_ptr<CategoryLibrary> BuildBuiltInCategoryLibrary()
{
    const std::vector<DisciplineDefinition>& definitions = Disciplines();
    std::vector<std::unique_ptr<DisciplineInfo>> disciplines;
    for (const DisciplineDefinition& definition : definitions) {
        disciplines.push_back(std::make_unique<DisciplineInfo>(definition.code, definition.name));
    }
    for (const NamedIdentity& entry : IdentityTable()) {
        const std::size_t index = DisciplineOf(NameWords(entry.name));
        std::unique_ptr<CategoryInfo> category = MakeCategory(entry, definitions[index]);
        const std::wstring key = category->GetCode();
        disciplines[index]->SetCategory(key, std::move(category));
    }
    auto library = std::make_unique<CategoryLibrary>();
    for (std::unique_ptr<DisciplineInfo>& discipline : disciplines) {
        const std::wstring key = discipline->GetCode();
        library->SetDiscipline(key, std::move(discipline));
    }
    library->BuildIndex();
    return library;
}

} // namespace rask::host::category
