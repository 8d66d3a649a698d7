/*
 * Keeps a project's list of allowed pipe slopes in one settings element that is found through its
 * category. A registered content function creates the element for a document that has none, and
 * lookups then return the first match in that category. Slopes live in a tolerance-based set
 * inside the element's state. Both edits validate and search through the read-only state first,
 * and ask for the writable state last, so a refused edit changes nothing.
 */
#include "mep/PipeSettings.h"

#include "model/Document.h"
#include "model/FiniteNumbers.h"
#include "model/ProjectContent.h"
#include "rask/DebugMessageMgr.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <cmath>

namespace tolv {

IPipeSettings* IPipeSettings::GetPipeSettings(const rask::IDocument* document)
{
    if (!document) {
        return nullptr;
    }
    for (rask::IElement* element :
         document->GetElementsByCategory(TolvCategoryUniIdentities::BICU_PIPE_SETTINGS)) {
        if (auto* settings = dynamic_cast<IPipeSettings*>(element)) {
            return settings;
        }
    }
    return nullptr;
}

} // namespace tolv

namespace rask::host {

namespace {

// The category set here is the one GetPipeSettings searches by, so the element is found again only
// while the two agree.
std::unique_ptr<ElementState> MakeState()
{
    auto state = std::make_unique<PipeSettingsState>();
    state->name = L"管道设置";
    state->category = tolv::TolvCategoryUniIdentities::BICU_PIPE_SETTINGS;
    return state;
}

void AddPipeSettings(Document& document)
{
    // Looking first keeps a document that already has settings from getting a second element,
    // which the lookup could return instead.
    if (!tolv::IPipeSettings::GetPipeSettings(&document)) {
        document.CreateElement<PipeSettings>(ElementClass::View);
    }
}

const ProjectContentRegistration s_pipeSettings{AddPipeSettings};

} // namespace

// Same two conditions as AddSlope, but without warnings, for callers that report a bad value
// themselves.
bool IsSlopeValue(double slope)
{
    return IsFinite(slope) && slope > 0.0;
}

PipeSettings::PipeSettings(Document* document, ElementId id, ElementClass elementClass)
    : ElementImpl<tolv::IPipeSettings>(document, id, elementClass, MakeState())
{}

bool PipeSettings::AddSlope(double slope)
{
    // Finiteness has to come first: NaN would pass the test below, because NaN <= 0.0 is false.
    if (!AcceptFinite(L"坡度", slope)) {
        return false;
    }
    if (slope <= 0.0) {
        DBG_WARN(L"坡度必须大于0", L"host", L"2026-12-26");
        return false;
    }
    // The set's comparer carries SLOPE_TOLERANCE, so a slope it treats as equivalent to a stored
    // one counts as a duplicate even when the bits differ.
    if (GetSlopes().count(slope) != 0) {
        DBG_WARN(L"已有此坡度", L"host", L"2026-12-26");
        return false;
    }
    auto* state = MutableStateAs<PipeSettingsState>();
    if (!state) {
        return false;
    }
    state->slopes.insert(slope);
    return true;
}

bool PipeSettings::DeleteSlope(double slope)
{
    if (!AcceptFinite(L"坡度", slope)) {
        return false;
    }
    const SlopeSet& slopes = GetSlopes();
    const double tolerance = tolv::IPipeSettings::SLOPE_TOLERANCE;
    // The first slope not below the value's tolerance band, and the next one: stored slopes lie further
    // apart than the tolerance, so no third one can be within it.
    auto nearest = slopes.end();
    // The strict comparison means that of two equally near slopes the lower one, met first, is
    // kept.
    for (auto it = slopes.lower_bound(slope); it != slopes.end() && *it <= slope + tolerance; ++it) {
        if (nearest == slopes.end() || std::abs(*it - slope) < std::abs(*nearest - slope)) {
            nearest = it;
        }
    }
    if (nearest == slopes.end()) {
        DBG_WARN(L"没有此坡度", L"host", L"2026-12-26");
        return false;
    }
    // Stored slopes are further apart than the tolerance: erasing by value takes this one only.
    const double stored = *nearest;
    // The value, not the iterator, is carried past this call: the iterator belongs to the set read
    // through GetSlopes, and erasing by value does not depend on the writable state holding that
    // same set.
    auto* state = MutableStateAs<PipeSettingsState>();
    if (!state) {
        return false;
    }
    state->slopes.erase(stored);
    return true;
}

} // namespace rask::host
