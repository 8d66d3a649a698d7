#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace rask {

// The checker of a journal validation point. Constructing one registers it with the host's journal
// service and destroying it unregisters it; a copy registers itself too. The service looks validators up
// by GetName() when it needs one: the first registered live validator of that name is used.
class RASK_EXPORT IJournalValidator
{
public:
    virtual ~IJournalValidator();
    virtual std::wstring GetName() const = 0;
    virtual std::wstring GetDescription() const = 0;
    virtual void SetValidatorInput(const std::wstring& input) = 0;
    virtual std::wstring GetValidatorInput() const = 0;
    // Writes what the point checks for this output name (a name ending in ".xml").
    virtual bool GenerateOutputResult(const std::wstring& outputFile) = 0;
    // True when the result matches the baseline; otherwise message says why.
    virtual bool Compare(const std::wstring& baselineFile, const std::wstring& resultFile,
                         std::wstring& message) = 0;

protected:
    IJournalValidator();
    IJournalValidator(const IJournalValidator& other);
    // The registration belongs to the object, so assignment leaves it as it is.
    IJournalValidator& operator=(const IJournalValidator& other);
};

} // namespace rask
