#pragma once

#include "rask/IElement.h"
#include "rask/RaskExport.h"

#include <string>
#include <vector>

namespace rask {
class IDocument;
}

namespace vem {

// A level (category BICU_NEW_ELEVATION) at an elevation in mm.
class RASK_EXPORT ILevel : public rask::IElement
{
public:
    // Inside a started transaction; null on failure.
    static ILevel* Create(rask::IDocument* document, const std::wstring& name, double elevation);
    static ILevel* Cast(rask::IElement* element);
    static const ILevel* Cast(const rask::IElement* element);
    virtual double GetElevation() const = 0;
    virtual bool SetElevation(double elevation) = 0;
};

class RASK_EXPORT LevelUtils
{
public:
    // The document's levels, lowest first.
    static std::vector<ILevel*> GetLevels(rask::IDocument* document);
    // The same levels, lowest first and equal elevations in id order.
    static std::vector<ILevel*> GetLevelsFromLowToHigh(rask::IDocument* document);
    static ILevel* GetLevelByName(rask::IDocument* document, const std::wstring& name);
    // The id of the lowest level of that name; the invalid id when there is none.
    static rask::ElementId GetLevelIdByName(rask::IDocument* document, const std::wstring& name);
};

} // namespace vem
