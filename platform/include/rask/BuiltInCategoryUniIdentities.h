/*
 * Declares shared category identities that callers refer to by name, so that no GUID has to be
 * repeated at the place of use.
 */
#pragma once

#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <vector>

namespace rask {

// Built-in category identities; the GUIDs are fixed in one table of the host.
struct RASK_EXPORT BuiltInCategoryUniIdentities
{
    // These are declared without a value, so a constant expression cannot use them, and the
    // initialiser of another global object should not rely on them being set already.
    static const rask::UniIdentity BICU_TEMP_STYLE;
    static const rask::UniIdentity BICU_LINK_DOCUMENT_TYPE;
    static const rask::UniIdentity BICU_LINK_DOCUMENT_ELEMENT;
    static const rask::UniIdentity BICU_LINK_PROXY;
    static const rask::UniIdentity BICU_GENERIC_MODEL;
    static const rask::UniIdentity BICU_WORK_PLANE;
    static const rask::UniIdentity BICU_REFERENCE_PLANE;
    static const rask::UniIdentity BICU_MODEL_VIEW;
    static const rask::UniIdentity BICU_FAMILY;
    static const rask::UniIdentity BICU_INSTANCE_TYPE;
    static const rask::UniIdentity BICU_GRAPHICS_STYLE;
    static const rask::UniIdentity BICU_PURE_GRAPHICS;
    static const rask::UniIdentity BICU_PRESET_PARAMETERS;
};

} // namespace rask
