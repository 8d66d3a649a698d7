/*
 * Gives the settings pages checked access to a document's pipe segments, sizes and slopes. The
 * slope methods fetch the document's IPipeSettings on each call and forward to it, so nothing is
 * cached here. The methods that add sizes pass them on through owning pointers. A null document or
 * segment, or missing settings, ends a call with a warning and a false or null result, while a
 * null item inside a list is only skipped.
 */
#include "Dialog/MechanicalSettingUtils.h"

#include "rask/DebugMessageMgr.h"
#include "rask/IElement.h"
#include "rask/OwnerPtr.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IPipeSettings.h"
#include "tolv/TolvAndRaskElementConverter.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocumentUtils.h"

#include <utility>

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-07-08";

} // namespace

// The result is false only for a null document. Elements that are null or do not convert are
// skipped with a warning: three elements of which one does not convert append two segments and
// still return true. True with nothing appended is therefore possible.
bool MechanicalSettingUtils::GetAllPipeSegments(const rask::IDocument* document,
                                                std::vector<IMepCurveSegment*>& pipeSegments)
{
    const rask::IDocument* pDocument = document;
    DBG_WARN_AND_RETURN_UNLESS(pDocument, false, L"pDocument为空", kAuthor, kDate);
    const std::vector<rask::IElement*> elements =
        TolvDocumentUtils::GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(
            pDocument, TolvCategoryUniIdentities::BICU_PIPE_SEGMENT);
    for (rask::IElement* pElementItem : elements) {
        if (!pElementItem) {
            DBG_WARN(L"pElementItem为空", kAuthor, kDate);
            continue;
        }
        IMepCurveSegment* pItemPipeSegment = TolvAndRaskElementConverter::ToMepCurveSegment(pElementItem);
        if (!pItemPipeSegment) {
            DBG_WARN(L"pItemPipeSegment为空", kAuthor, kDate);
            continue;
        }
        pipeSegments.push_back(pItemPipeSegment);
    }
    return true;
}

bool MechanicalSettingUtils::GetPipeSettingsSlopes(const rask::IDocument* document,
                                                   std::set<double, MepDoubleCompare>& slopes)
{
    const rask::IDocument* pDocument = document;
    DBG_WARN_AND_RETURN_UNLESS(pDocument, false, L"pDocument为空", kAuthor, kDate);
    const IPipeSettings* pPipeSettings = IPipeSettings::GetPipeSettings(pDocument);
    DBG_WARN_AND_RETURN_UNLESS(pPipeSettings, false, L"pPipeSettings为空", kAuthor, kDate);
    // Reached only after both checks, so on failure the caller's set keeps its old contents.
    slopes = pPipeSettings->GetSlopes();
    return true;
}

bool MechanicalSettingUtils::AddNewPipeSlope(rask::IDocument* document, double slope)
{
    rask::IDocument* pDocument = document;
    DBG_WARN_AND_RETURN_UNLESS(pDocument, false, L"pDocument为空", kAuthor, kDate);
    IPipeSettings* pPipeSettings = IPipeSettings::GetPipeSettings(pDocument);
    DBG_WARN_AND_RETURN_UNLESS(pPipeSettings, false, L"pPipeSettings为空", kAuthor, kDate);
    // False can mean a failed lookup or a slope that AddSlope did not accept; this method itself
    // warns only about the first.
    return pPipeSettings->AddSlope(slope);
}

bool MechanicalSettingUtils::DeletePipeSlope(rask::IDocument* document, double slope)
{
    rask::IDocument* pDocument = document;
    DBG_WARN_AND_RETURN_UNLESS(pDocument, false, L"pDocument为空", kAuthor, kDate);
    IPipeSettings* pPipeSettings = IPipeSettings::GetPipeSettings(pDocument);
    DBG_WARN_AND_RETURN_UNLESS(pPipeSettings, false, L"pPipeSettings为空", kAuthor, kDate);
    // The slope is named by its value, not by a position in the list; GetPipeSettingsSlopes
    // supplies the values.
    return pPipeSettings->DeleteSlope(slope);
}

IMepCurveSegment*
MechanicalSettingUtils::CreatePipeSegmentByInputAndOtherMepSize(const MepCurveSegmentInput& input,
                                                                const IMepCurveSegment* otherSegment)
{
    const IMepCurveSegment* pPipeSegment = otherSegment;
    // Checked before Create, so a missing source ends the call without a new segment having been
    // made.
    DBG_WARN_AND_RETURN_UNLESS(pPipeSegment, nullptr, L"pPipeSegment为空", kAuthor, kDate);
    IMepCurveSegment* pNewPipeSegment = IMepCurveSegment::Create(input);
    DBG_WARN_AND_RETURN_UNLESS(pNewPipeSegment, nullptr, L"pNewPipeSegment为空", kAuthor, kDate);
    // The source segment owns its sizes through these pointers, so each one is cloned and the
    // source keeps its own.
    for (const rask::OwnerPtr<IMepSize>& opItem : pPipeSegment->GetMepSizes()) {
        if (!opItem) {
            DBG_WARN(L"opItem为空", kAuthor, kDate);
            continue;
        }
        // A clone the segment does not take over is freed here.
        rask::OwnerPtr<IMepSize> opClone = opItem->Clone();
        // A refused size does not stop the loop: with five sizes and one refused, the caller gets
        // a segment with four, not null.
        pNewPipeSegment->AddMepSize(std::move(opClone));
    }
    return pNewPipeSegment;
}

bool MechanicalSettingUtils::AddNewMepSizeToPipeSegment(const MepCurveSizeInput& input,
                                                        IMepCurveSegment* pipeSegment)
{
    IMepCurveSegment* pPipeSegment = pipeSegment;
    DBG_WARN_AND_RETURN_UNLESS(pPipeSegment, false, L"pPipeSegment为空", kAuthor, kDate);
    rask::OwnerPtr<IMepSize> opNewMepSize = IMepSize::Create(input);
    DBG_WARN_AND_RETURN_UNLESS(opNewMepSize, false, L"opNewMepSize为空", kAuthor, kDate);
    // Ownership moves into the call, so opNewMepSize must not be used after this line.
    return pPipeSegment->AddMepSize(std::move(opNewMepSize));
}

} // namespace tolv
