#pragma once

#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <string>

namespace rask {

class IDocument;

// A category as documents see it: its identity and its name in the category library.
class RASK_EXPORT ICategory
{
public:
    virtual ~ICategory();
    virtual std::wstring GetName() const = 0;
    virtual const UniIdentity& GetUniIdentity() const = 0;
};

// The categories a document may use. This host has one category library at a time (the one
// tolv::TolvCategoryInfoUtilsHandler hands out), and every document sees that same library; the names are
// the library's category names. Pointers stay valid while that library is current.
class RASK_EXPORT ICategoryLibrary
{
public:
    virtual ~ICategoryLibrary();
    // Null for a null document and while the host has no category library.
    static ICategoryLibrary* Get(const IDocument* document);
    // Null when the library has no such category.
    virtual const ICategory* GetCategory(const UniIdentity& identity) const = 0;
};

} // namespace rask
