#pragma once

#include "rask/RaskExport.h"

namespace rask {
class IDocument;
class IElementBasicInformation;
} // namespace rask

namespace wyrn {

// The family a component-file document holds.
class RASK_EXPORT IFamilyManager
{
public:
    virtual ~IFamilyManager();
    // The manager of a document of kind "family" that holds its family; null for a null document, a
    // project document or a family document without a family. Valid while the document lives.
    static IFamilyManager* Get(const rask::IDocument* document);
    // The family element's basic information: its category is the family's category.
    virtual rask::IElementBasicInformation* GetBasicInformation() = 0;
};

} // namespace wyrn
