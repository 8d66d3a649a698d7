#pragma once

#include "rask/Color.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

// How graphics draw: colour, line width in pixels and a line type by name ("DASHED", "Overhead" and
// "CENTER" draw dashed; any other name, or none, solid).
class RASK_EXPORT IGraphicsStyleData
{
public:
    static OwnerPtr<IGraphicsStyleData> Create();
    virtual ~IGraphicsStyleData();

    // Black, width 1, solid.
    virtual void Reset() = 0;
    virtual void SetColor(int red, int green, int blue, int alpha = 255) = 0;
    void SetColor(const Color& color) { SetColor(color.r, color.g, color.b, color.a); }
    virtual Color GetColor() const = 0;
    // Pixels; values below 1 draw one pixel wide.
    virtual void SetLineWidth(double width) = 0;
    virtual double GetLineWidth() const = 0;
    virtual void SetLineTypeName(const std::wstring& name) = 0;
    virtual std::wstring GetLineTypeName() const = 0;

    virtual OwnerPtr<IGraphicsStyleData> Clone() const = 0;
};

} // namespace rask
