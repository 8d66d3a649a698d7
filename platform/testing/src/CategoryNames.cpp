/*
 * Translates between category identities and the names of their constants, over one table made
 * from an include list. The lookups scan it from the start, so the first match wins; without a
 * match they give a default identity or an empty name.
 */
#include "rask/testing/CategoryNames.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/BuiltInCategoryUniIdentities.h"

#include <vector>

namespace rask::testing {

namespace {

using rask_categories = rask::BuiltInCategoryUniIdentities;
using vem_categories = vem::BuiltInCategoryUniIdentities;
using tolv_categories = tolv::TolvCategoryUniIdentities;

struct NamedCategory
{
    const wchar_t* name;
    const UniIdentity* identity;
};

const std::vector<NamedCategory>& Table()
{
// Each line of the list becomes one entry: NAME as a wide literal and the address of that constant
// in the class the alias picks, so ns rask reads rask_categories. The guid argument is not used.
#define CATEGORY_IDENTITY(ns, NAME, guid) {L## #NAME, &ns##_categories::NAME},
    static const std::vector<NamedCategory> table = {
#include "foundation/CategoryIdentityTable.inc"
    };
#undef CATEGORY_IDENTITY
    return table;
}

} // namespace

UniIdentity FindCategoryByName(const std::wstring& name)
{
    for (const NamedCategory& entry : Table()) {
        if (name == entry.name) {
            return *entry.identity;
        }
    }
    return UniIdentity();
}

std::wstring GetCategoryName(const UniIdentity& category)
{
    for (const NamedCategory& entry : Table()) {
        if (*entry.identity == category) {
            return entry.name;
        }
    }
    return std::wstring();
}

std::vector<UniIdentity> AllCategoryIdentities()
{
    std::vector<UniIdentity> identities;
    for (const NamedCategory& entry : Table()) {
        identities.push_back(*entry.identity);
    }
    return identities;
}

} // namespace rask::testing
