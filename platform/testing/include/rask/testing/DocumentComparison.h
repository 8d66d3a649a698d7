#pragma once

#include "rask/testing/TestingExport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rask {
class IDocument;
}

namespace rask::testing {

// What a user of the host sees of a document's model: every model element and recorded host element
// (model views, the pipe settings), in id order, with its kind, name, category, type, visibility,
// parameters, numbers (exact), segment sizes in order, slopes, part types, pipe types with their rules,
// connections and shape (graphics styles of a category by their category, so that documents whose styles
// were made in another order compare equal). Temporary elements and the host's own data are left out.
class RASK_TESTING_EXPORT DocumentSnapshot
{
public:
    static DocumentSnapshot Of(IDocument* document);

    // The first difference from other in words: the element, the field and both values ("element 12
    // (pipe "管道"): end: (1000 0 0) here, (900 0 0) in the other"); empty when both hold the same.
    std::wstring FirstDifference(const DocumentSnapshot& other) const;
    // One line per element.
    std::wstring ToText() const;
    std::size_t GetElementCount() const { return m_elements.size(); }

    struct Element
    {
        std::int64_t id = -1;
        std::wstring kind;
        std::wstring name;
        // Field and value, in a fixed order for each kind.
        std::vector<std::pair<std::wstring, std::wstring>> fields;
    };

private:
    std::vector<Element> m_elements;
};

// The first difference between what the two documents hold; empty when they hold the same.
RASK_TESTING_EXPORT std::wstring FirstDocumentDifference(IDocument* first, IDocument* second);

} // namespace rask::testing
