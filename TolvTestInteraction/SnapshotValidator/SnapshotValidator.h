#pragma once

#include "TolvTestInteractionExport.h"
#include "rask/IJournalValidator.h"

#include <string>

namespace tolv {

// The journal validator "机电截图验证器": saves an image of the current view's canvas at a validation
// point and compares a result image with its baseline through the ImageMagick compare tool.
//
// Its input: "Scope={x1,y1,x2,y2} Tolerance=<fraction> OffScreen=<0|1>", the scope in screen pixels of
// the view with the origin at the upper left.
//
// The tool is, in this order: the program named by the environment variable TOLV_IMAGE_TOOL (a name
// starting with "magick" is run as ImageMagick 7, with "compare" as its first argument), "magick" in the
// host executable directory (ImageMagick 7), or ImageMagick 6's "compare" on the PATH. Each run may take
// TOLV_IMAGE_TOOL_TIMEOUT_MS milliseconds (default 120000); a run that takes longer fails the comparison.
class TOLVTESTINTERACTION_EXPORT SnapshotValidator : public rask::IJournalValidator
{
public:
    SnapshotValidator();
    SnapshotValidator(const SnapshotValidator& other);
    SnapshotValidator& operator=(const SnapshotValidator& other);
    virtual ~SnapshotValidator();

    std::wstring GetName() const override;
    std::wstring GetDescription() const override;
    void SetValidatorInput(const std::wstring& input) override;
    std::wstring GetValidatorInput() const override;
    bool GenerateOutputResult(const std::wstring& outputFile) override;
    bool Compare(const std::wstring& baselineFile, const std::wstring& resultFile,
                 std::wstring& message) override;

private:
    bool CompareTwoImagesWithTolerance(const std::wstring& baselineImage, const std::wstring& resultImage,
                                       double tolerance) const;
    // As above; toolFailure receives the reason when the tool could not give both metrics.
    bool CompareTwoImagesWithTolerance(const std::wstring& baselineImage, const std::wstring& resultImage,
                                       double tolerance, std::wstring& toolFailure) const;
    bool GetCompareResultFromFile(const std::wstring& phashFile, const std::wstring& rmseFile,
                                  double tolerance) const;
    bool ParsePHASHFile(const std::wstring& file) const;
    bool ParseRMSEFile(const std::wstring& file, double tolerance) const;
    void GetSnapshotScope(int& x1, int& y1, int& x2, int& y2) const;
    double GetSnapshotTolerance() const;
    bool IsOffScreenSnapshot() const;
    int ConvertStringToInt(const std::wstring& text) const;

    std::wstring m_validatorInput;
};

} // namespace tolv
