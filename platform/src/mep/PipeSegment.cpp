/*
 * Keeps pipe segments: named elements with a roughness, a description and a list of sizes. The
 * list is sorted by nominal diameter and no two entries lie within NOMINAL_TOLERANCE of each
 * other; FindSizePlace upholds both rules for Create and AddMepSize, and the binary searches
 * depend on the order. Names are unique among segments, which Create and AcceptsName check through
 * the same lookup. Changes are checked first and write access to the state is requested last, so a
 * refused call alters nothing.
 */
#include "mep/PipeSegment.h"

#include "model/Document.h"
#include "model/FiniteNumbers.h"
#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <algorithm>
#include <cmath>

namespace tolv {

IMepSize::~IMepSize() = default;

rask::OwnerPtr<IMepSize> IMepSize::Create(const MepCurveSizeInput& input)
{
    const rask::host::SizeRuleBreak broken = rask::host::CheckSizeRules(input);
    // A null field means that no rule was broken.
    if (broken.field) {
        DBG_WARN(L"管道尺寸无效：\"" + rask::StringUtil::ToWString(broken.field) + L"\" " + broken.rule,
                 L"host", L"2026-12-26");
        return rask::OwnerPtr<IMepSize>();
    }
    return rask::OwnerPtr<IMepSize>(rask::MakeOwner<rask::host::MepSize>(input));
}

IMepCurveSegment* IMepCurveSegment::Cast(rask::IElement* element)
{
    return dynamic_cast<IMepCurveSegment*>(element);
}

// The state is filled completely before the document sees it, so one bad size or a repeated
// diameter drops the whole segment and leaves no half-made element behind.
IMepCurveSegment* IMepCurveSegment::Create(const MepCurveSegmentInput& input)
{
    using namespace rask::host;
    Document* document = HostDocumentOf(input.document);
    if (!document) {
        DBG_WARN(L"document为空", L"host", L"2026-12-26");
        return nullptr;
    }
    if (input.name.empty()) {
        DBG_WARN(L"管段名称不能为空", L"host", L"2026-12-26");
        return nullptr;
    }
    if (FindOtherSegmentNamed(*document, input.name)) {
        DBG_WARN(L"已有同名管段：" + input.name, L"host", L"2026-12-26");
        return nullptr;
    }
    if (!AcceptFinite(L"管段粗糙度", input.roughness)) {
        return nullptr;
    }
    // Needs the finite check above, since NaN is not less than 0 and would pass.
    if (input.roughness < 0.0) {
        DBG_WARN(L"管段粗糙度不能小于0", L"host", L"2026-12-26");
        return nullptr;
    }
    auto state = std::make_unique<PipeSegmentState>();
    state->name = input.name;
    state->category = TolvCategoryUniIdentities::BICU_PIPE_SEGMENT;
    state->description = input.description;
    state->roughness = input.roughness;
    for (const MepCurveSizeInput& sizeInput : input.sizes) {
        rask::OwnerPtr<IMepSize> size = IMepSize::Create(sizeInput);
        if (!size) {
            return nullptr;
        }
        std::size_t place = 0;
        // The input sizes may come in any order. With 50, 20 and 32 the places found are 0, 0 and
        // 1, which leaves 20, 32, 50.
        if (!FindSizePlace(state->sizes, sizeInput.nominalDiameter, place)) {
            DBG_WARN(L"管段的两个尺寸的公称直径相同", L"host", L"2026-12-26");
            return nullptr;
        }
        state->sizes.insert(state->sizes.begin() + static_cast<std::ptrdiff_t>(place), std::move(size));
    }
    return document->CreateElement<PipeSegment>(ElementClass::Model, std::move(state));
}

} // namespace tolv

namespace rask::host {

// Reports only the first broken rule, as the field's name and the text of the rule. The nominal
// diameter is not compared with the other two, and an inner diameter equal to the outer one is
// accepted.
SizeRuleBreak CheckSizeRules(const tolv::MepCurveSizeInput& size)
{
    const std::pair<const char*, double> diameters[] = {
        {"nominal", size.nominalDiameter}, {"inner", size.innerDiameter}, {"outer", size.outerDiameter}};
    for (const auto& [field, value] : diameters) {
        if (!IsFinite(value) || value <= 0.0) {
            return {field, L"must be a finite number greater than 0"};
        }
    }
    if (size.innerDiameter > size.outerDiameter) {
        return {"inner", L"must not be greater than \"outer\""};
    }
    // Unlike the diameters, the bend radius and the pressure rating may be 0.
    if (!IsFinite(size.minimumBendRadius) || size.minimumBendRadius < 0.0) {
        return {"minimumBendRadius", L"must be a finite number of at least 0"};
    }
    if (!IsFinite(size.pressureRating) || size.pressureRating < 0.0) {
        return {"pressureRating", L"must be a finite number of at least 0"};
    }
    if (size.usage != 0 && size.usage != 1) {
        return {"usage", L"must be 0 or 1"};
    }
    return {};
}

OwnerPtr<tolv::IMepSize> MepSize::Clone() const
{
    return OwnerPtr<tolv::IMepSize>(MakeOwner<MepSize>(m_data));
}

// Written by hand because the sizes are held by owning pointers: each one is cloned, so the two
// states share no size object. A new field of the state must be added here too, or copies will
// lose it.
PipeSegmentState::PipeSegmentState(const PipeSegmentState& other)
    : MepState(other), description(other.description), roughness(other.roughness)
{
    sizes.reserve(other.sizes.size());
    for (const OwnerPtr<tolv::IMepSize>& size : other.sizes) {
        sizes.push_back(size->Clone());
    }
}

// Finds the index at which a nominal diameter keeps the list sorted. Returns false, leaving place
// untouched, when an entry already lies within the tolerance. The list must be in ascending order.
bool FindSizePlace(const std::vector<OwnerPtr<tolv::IMepSize>>& sizes, double nominal, std::size_t& place)
{
    const auto first =
        std::lower_bound(sizes.begin(), sizes.end(), nominal - tolv::IMepCurveSegment::NOMINAL_TOLERANCE,
                         [](const OwnerPtr<tolv::IMepSize>& size, double value) {
                             return size->GetNominalDiameter() < value;
                         });
    // The search began at the lower edge of the tolerance range, so this is the first entry that
    // could clash; if it lies beyond the upper edge, no other can. For 32 in a list of 20 and 50,
    // with a tolerance below 12, it is 50, and the place is 1.
    if (first != sizes.end() &&
        (*first)->GetNominalDiameter() <= nominal + tolv::IMepCurveSegment::NOMINAL_TOLERANCE) {
        return false;
    }
    place = static_cast<std::size_t>(first - sizes.begin());
    return true;
}

const PipeSegment* FindOtherSegmentNamed(const Document& document, const std::wstring& name,
                                         const ElementId& self)
{
    return FindOtherNamed<PipeSegment>(document, tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT, name,
                                       self);
}

bool PipeSegment::AcceptsName(const std::wstring& name) const
{
    if (name.empty()) {
        DBG_WARN(L"管段名称不能为空", L"host", L"2026-12-26");
        return false;
    }
    // The segment's own id is left out of the search, so keeping its present name is no clash.
    if (FindOtherSegmentNamed(*GetHostDocument(), name, GetId())) {
        DBG_WARN(L"已有同名管段：" + name, L"host", L"2026-12-26");
        return false;
    }
    return true;
}

bool PipeSegment::SetRoughness(double roughness)
{
    if (!AcceptFinite(L"管段粗糙度", roughness)) {
        return false;
    }
    if (roughness < 0.0) {
        DBG_WARN(L"管段粗糙度不能小于0", L"host", L"2026-12-26");
        return false;
    }
    auto* state = MutableStateAs<PipeSegmentState>();
    if (!state) {
        return false;
    }
    state->roughness = roughness;
    return true;
}

bool PipeSegment::SetDescription(const std::wstring& description)
{
    auto* state = MutableStateAs<PipeSegmentState>();
    if (!state) {
        return false;
    }
    state->description = description;
    return true;
}

// The size is moved only in the insertion at the end, so after a refusal the caller's pointer
// still owns it.
bool PipeSegment::AddMepSize(OwnerPtr<tolv::IMepSize>&& size)
{
    if (!size) {
        DBG_WARN(L"管道尺寸为空", L"host", L"2026-12-26");
        return false;
    }
    std::size_t place = 0;
    // The place is an index, not an iterator, so it can be found on the read-only state and used
    // on the writable one.
    if (!FindSizePlace(Data().sizes, size->GetNominalDiameter(), place)) {
        DBG_WARN(L"管段已有此公称直径的尺寸", L"host", L"2026-12-26");
        return false;
    }
    auto* state = MutableStateAs<PipeSegmentState>();
    if (!state) {
        return false;
    }
    state->sizes.insert(state->sizes.begin() + static_cast<std::ptrdiff_t>(place), std::move(size));
    return true;
}

// Removes at most one size, the one nearest to the given diameter within the tolerance, and
// returns false when there is none.
bool PipeSegment::RemoveMepSize(double nominal)
{
    if (!AcceptFinite(L"管道公称直径", nominal)) {
        return false;
    }
    const auto& sizes = Data().sizes;
    const double tolerance = tolv::IMepCurveSegment::NOMINAL_TOLERANCE;
    auto it = std::lower_bound(sizes.begin(), sizes.end(), nominal - tolerance,
                               [](const OwnerPtr<tolv::IMepSize>& size, double value) {
                                   return size->GetNominalDiameter() < value;
                               });
    // Of the sizes within the tolerance, the nearest; the lower one of two at the same distance.
    auto nearest = sizes.end();
    // More than one entry can be in range, as the tolerance reaches both ways: entries 0.6 of it
    // below and 0.6 above the value are 1.2 apart, far enough for both to be in the list.
    for (; it != sizes.end() && (*it)->GetNominalDiameter() <= nominal + tolerance; ++it) {
        if (nearest == sizes.end() || std::abs((*it)->GetNominalDiameter() - nominal) <
                                          std::abs((*nearest)->GetNominalDiameter() - nominal)) {
            nearest = it;
        }
    }
    if (nearest == sizes.end()) {
        DBG_WARN(L"管段没有此公称直径的尺寸", L"host", L"2026-12-26");
        return false;
    }
    // The iterator belongs to the vector read above, so it is turned into an index before the
    // writable state's vector is used.
    const auto index = nearest - sizes.begin();
    auto* state = MutableStateAs<PipeSegmentState>();
    if (!state) {
        return false;
    }
    state->sizes.erase(state->sizes.begin() + index);
    return true;
}

} // namespace rask::host
