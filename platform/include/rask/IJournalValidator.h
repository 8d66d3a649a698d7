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
    // Writes what the point checks for this output name: a name ending in ".xml", its only ".xml",
    // relative to the working folder (the journal's folder while the host calls). Its file name has at
    // most 223 bytes, so that the names a validator derives from it may be 32 bytes longer. The host
    // refuses the point when no file named after it (the name up to ".xml", then "." or "_") was written.
    virtual bool GenerateOutputResult(const std::wstring& outputFile) = 0;
    // True when the result matches the baseline (names as for GenerateOutputResult); otherwise message
    // says why.
    virtual bool Compare(const std::wstring& baselineFile, const std::wstring& resultFile,
                         std::wstring& message) = 0;

protected:
    IJournalValidator();
    IJournalValidator(const IJournalValidator& other);
    // The registration belongs to the object, so assignment leaves it as it is.
    IJournalValidator& operator=(const IJournalValidator& other);
};

} // namespace rask
