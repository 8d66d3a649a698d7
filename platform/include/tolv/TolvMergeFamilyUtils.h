#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace tolv {

// The 2D symbol files of a family by view; an empty path means none in that view.
struct RASK_EXPORT Tolv2DFamilyInfo
{
    std::wstring Plan;
    std::wstring RightLeftElevation;
    std::wstring FrontBackElevation;
};

class RASK_EXPORT TolvMergeFamilyUtils
{
public:
    // Writes the component file source3D to target with exactly the named 2D symbols (each 2D file's whole
    // document embedded in the family record; a symbol the source had is replaced, views not named have
    // none), through a temporary file and a rename. Every file is read strictly and bounded. Returns target,
    // or the empty text with a debug warning naming name and the reason: a null info or one with no path, a
    // missing or unreadable file, a file that is not a component file, a result the reader would refuse, a
    // failed write. Nothing is written on failure; source3D is changed only when target names it.
    static std::wstring Insert2DFamilyTo3DFamily(const std::wstring& name, const std::wstring& source3D,
                                                 const Tolv2DFamilyInfo* info, const std::wstring& target);
};

} // namespace tolv
