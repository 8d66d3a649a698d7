/*
 * Defines the category identity constants of three classes by including one table, whose
 * CATEGORY_IDENTITY entries each expand to a UniIdentity made from a GUID and the constant's own
 * name.
 */
#include "rask/BuiltInCategoryUniIdentities.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/BuiltInCategoryUniIdentities.h"

// The ending after the last underscore must equal the table's ns argument, which is pasted on to
// choose the class.
#define RASK_CATEGORY_CLASS_rask rask::BuiltInCategoryUniIdentities
#define RASK_CATEGORY_CLASS_vem vem::BuiltInCategoryUniIdentities
#define RASK_CATEGORY_CLASS_tolv tolv::TolvCategoryUniIdentities
#define RASK_WIDE_TEXT(text) L##text
// Makes the name a string first and then pastes L in front: Abc gives L"Abc".
#define RASK_WIDE_NAME(NAME) RASK_WIDE_TEXT(#NAME)

// Constructed before the library's other static objects, which may refer to categories.
#define CATEGORY_IDENTITY(ns, NAME, guid)                                                                    \
    const rask::UniIdentity RASK_CATEGORY_CLASS_##ns::NAME __attribute__((init_priority(201))) =             \
        rask::UniIdentity::Create(RASK_WIDE_TEXT(guid), RASK_WIDE_NAME(NAME));
#include "foundation/CategoryIdentityTable.inc"
#undef CATEGORY_IDENTITY
