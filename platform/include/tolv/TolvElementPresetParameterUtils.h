#pragma once

#include "rask/ElementId.h"
#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <string>

namespace rask {
class IDocument;
}

namespace tolv {

// Placement presets of a document, by (category, preset index). They are document data: setting one is a
// model change, made inside a transaction and undone with it.
class RASK_EXPORT TolvElementPresetParameterUtils
{
public:
    // True with both names when the preset names an instance type that still exists.
    static bool GetPresetFamilyNameAndInstanceType(rask::IDocument* document,
                                                   const rask::UniIdentity& category, int presetIndex,
                                                   std::wstring& familyName, std::wstring& typeName);
    static bool SetPresetInstanceType(rask::IDocument* document, const rask::UniIdentity& category,
                                      int presetIndex, const rask::ElementId& typeId);
    static bool GetPresetInstanceType(rask::IDocument* document, const rask::UniIdentity& category,
                                      int presetIndex, rask::ElementId& typeId);
    // True when the preset names a level that still exists.
    static bool GetPresetBaseLevel(rask::IDocument* document, const rask::UniIdentity& category,
                                   int presetIndex, rask::ElementId& levelId);
    static bool SetPresetBaseLevel(rask::IDocument* document, const rask::UniIdentity& category,
                                   int presetIndex, const rask::ElementId& levelId);
    static bool GetPresetBaseLevelOffset(rask::IDocument* document, const rask::UniIdentity& category,
                                         int presetIndex, double& offset);
    static bool SetPresetBaseLevelOffset(rask::IDocument* document, const rask::UniIdentity& category,
                                         int presetIndex, double offset);
};

} // namespace tolv
