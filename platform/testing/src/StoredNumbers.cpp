/*
 * Overwrites one number inside an element's stored state, found by a textual place such as
 * "connectors[0].offset[2]". The place is split into named steps, the state is cloned, and the
 * number is written into the clone by the branch that fits the state's type and the first step.
 * The clone replaces the element's state only when a number was set, so a refused place leaves the
 * element as it was. Graphics nodes, pipe sizes and the slope set are rebuilt around the new
 * number instead of being edited in place.
 */
#include "rask/testing/HostTestApi.h"

#include "family/Family.h"
#include "link/LinkElements.h"
#include "mep/MepInstance.h"
#include "mep/Presets.h"
#include "mep/Pipe.h"
#include "mep/PipeSegment.h"
#include "mep/PipeSettings.h"
#include "model/ElementCore.h"
#include "model/GraphicsNodes.h"
#include "model/Level.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace rask::testing {

namespace {

// One part of a field's place as the file writes it: "connectors[0]" is {"connectors", 0}.
struct PlaceStep
{
    std::string name;
    // Stays -1 for a step without brackets. The setters rely on that: SetComponent refuses it, and
    // fields that take no index test for a negative one.
    int index = -1;
};

// Cuts the place at each '.' and '['. "shape.children[1].start[0]" becomes {"shape", -1},
// {"children", 1}, {"start", 0}; an empty place gives no steps, which the caller has to check.
std::vector<PlaceStep> SplitPlace(const std::string& place)
{
    std::vector<PlaceStep> steps;
    std::size_t pos = 0;
    while (pos < place.size()) {
        const std::size_t end = place.find_first_of(".[", pos);
        // When no separator is left, end is npos and the length exceeds what remains, so substr
        // takes the rest of the text.
        PlaceStep step{place.substr(pos, end - pos)};
        pos = end;
        if (pos != std::string::npos && place[pos] == '[') {
            // atoi stops at the first character that is not a digit, so the closing ']' ends the
            // number by itself.
            step.index = std::atoi(place.c_str() + pos + 1);
            pos = place.find(']', pos);
            pos = pos == std::string::npos ? pos : pos + 1;
        }
        steps.push_back(step);
        if (pos == std::string::npos) {
            break;
        }
        // After a final ']' pos equals place.size(). Reading place[pos] is defined there and gives
        // the null character, so nothing is skipped and the loop ends.
        pos += place[pos] == '.' ? 1 : 0;
    }
    return steps;
}

// Indices 0, 1 and 2 stand for X, Y and Z. Any other index, including the -1 of a step without
// brackets, returns false and leaves the vector unchanged.
bool SetComponent(Vector3d& vector, int index, double value)
{
    switch (index) {
    case 0:
        vector.SetX(value);
        return true;
    case 1:
        vector.SetY(value);
        return true;
    case 2:
        vector.SetZ(value);
        return true;
    default:
        return false;
    }
}

// Takes the whole place, with "connectors" as steps[0], and needs exactly two steps:
// "connectors[1].direction[2]" sets Z of the second connector's direction. Instances and families
// share it.
bool SetConnector(std::vector<FamilyConnectorDefinition>& connectors, const std::vector<PlaceStep>& steps,
                  double value)
{
    if (steps.size() != 2 || steps[0].index < 0 || steps[0].index >= static_cast<int>(connectors.size())) {
        return false;
    }
    FamilyConnectorDefinition& connector = connectors[static_cast<std::size_t>(steps[0].index)];
    if (steps[1].name == "offset") {
        return SetComponent(connector.offset, steps[1].index, value);
    }
    return steps[1].name == "direction" && SetComponent(connector.direction, steps[1].index, value);
}

// A newly created node doesn't carry these attributes over from the one it replaces, so each
// rebuilt group and changed leaf goes through here.
void CopyAttributes(const IGraphicsNode& from, IGraphicsNode& to)
{
    to.SetVisible(from.IsVisible());
    to.SetRenderPriority(from.GetRenderPriority());
    to.SetIsSnappable(from.IsSnappable());
    to.SetGraphicsStyleId(from.GetGraphicsStyleId());
}

// A copy of the node with the number changed; null when the place names none.
OwnerPtr<IGraphicsNode> NodeWithNumber(const IGraphicsNode& node, const std::vector<PlaceStep>& steps,
                                       std::size_t at, double value)
{
    // The place ended on a node and not on a number, as with "shape" or "shape.children[0]".
    if (at >= steps.size()) {
        return OwnerPtr<IGraphicsNode>();
    }
    const PlaceStep& step = steps[at];
    if (const auto* group = dynamic_cast<const IGraphicsNodeGroup*>(&node)) {
        if (step.name != "children" || step.index < 0 || step.index >= group->GetChildrenCount()) {
            return OwnerPtr<IGraphicsNode>();
        }
        // Descends one step per level. A null from below means that the place names no number, and
        // it is passed up before anything is rebuilt.
        OwnerPtr<IGraphicsNode> child = NodeWithNumber(*group->GetChild(step.index), steps, at + 1, value);
        if (!child) {
            return child;
        }
        // A shape is also a group, so it is told apart here and recreated as a shape with its
        // render layer. SetNumber casts the rebuilt root back to IGraphicsElementShape, which a
        // plain group would not satisfy.
        const auto* shape = dynamic_cast<const IGraphicsElementShape*>(&node);
        OwnerPtr<IGraphicsNodeGroup> rebuilt =
            shape ? OwnerPtr<IGraphicsNodeGroup>(IGraphicsElementShape::Create(shape->GetRenderLayer()))
                  : IGraphicsNodeGroup::Create();
        // Children keep their order, so the same indices name the same nodes afterwards. The
        // changed child is moved in once, at its own index, and its siblings are cloned.
        for (int i = 0; i < group->GetChildrenCount(); ++i) {
            rebuilt->AddChild(i == step.index ? std::move(child) : group->GetChild(i)->Clone());
        }
        CopyAttributes(node, *rebuilt);
        return OwnerPtr<IGraphicsNode>(std::move(rebuilt));
    }
    // Lines and boxes hold their numbers directly, so the step that names the point must be the
    // last one.
    if (at + 1 != steps.size()) {
        return OwnerPtr<IGraphicsNode>();
    }
    OwnerPtr<IGraphicsNode> changed;
    if (const auto* line = dynamic_cast<const IGraphicsLine*>(&node)) {
        Vector3d start = line->GetStartPoint();
        Vector3d end = line->GetEndPoint();
        if ((step.name == "start" && SetComponent(start, step.index, value)) ||
            (step.name == "end" && SetComponent(end, step.index, value))) {
            changed = OwnerPtr<IGraphicsNode>(MakeOwner<host::GraphicsLine>(start, end));
        }
    } else if (const auto* box = dynamic_cast<const IGraphicsBox*>(&node)) {
        // A box keeps its corners as the bounds of the two points, so the changed corner goes first.
        Vector3d corner = step.name == "min" ? box->GetMinPoint() : box->GetMaxPoint();
        // A name other than "min" or "max" also gets the maximum corner here, but the test below
        // refuses it before a box is made.
        const Vector3d other = step.name == "min" ? box->GetMaxPoint() : box->GetMinPoint();
        if ((step.name == "min" || step.name == "max") && SetComponent(corner, step.index, value)) {
            changed = OwnerPtr<IGraphicsNode>(MakeOwner<host::GraphicsBox>(corner, other));
        }
    }
    // Still null for an unknown name, a component index outside 0 to 2, or a node that is neither
    // a line nor a box.
    if (changed) {
        CopyAttributes(node, *changed);
    }
    return changed;
}

// Works on the caller's clone and needs at least one step, because it reads steps.front() at once.
// The shape is handled first as it belongs to the common state; after that a branch that doesn't
// recognise the name falls through to the final false.
bool SetNumber(host::ElementState& state, const std::vector<PlaceStep>& steps, double value)
{
    const PlaceStep& top = steps.front();
    const std::vector<PlaceStep> rest(steps.begin() + 1, steps.end());
    if (top.name == "shape") {
        if (!state.shape) {
            return false;
        }
        // Starts at step 1, since step 0 is the word "shape" itself.
        OwnerPtr<IGraphicsNode> shape = NodeWithNumber(*state.shape, steps, 1, value);
        if (!shape) {
            return false;
        }
        state.shape = TransferOwnershipCast<IGraphicsElementShape>(shape);
        return true;
    }
    if (auto* level = dynamic_cast<host::LevelState*>(&state)) {
        if (top.name == "elevation" && rest.empty()) {
            level->elevation = value;
            return true;
        }
    }
    if (auto* pipe = dynamic_cast<host::PipeState*>(&state)) {
        if (top.name == "diameter" && rest.empty()) {
            pipe->diameter = value;
            return true;
        }
        if (rest.empty() && (top.name == "start" || top.name == "end")) {
            return SetComponent(top.name == "start" ? pipe->start : pipe->end, top.index, value);
        }
    }
    if (auto* instance = dynamic_cast<host::MepInstanceState*>(&state)) {
        if (rest.empty() && top.name == "levelOffset") {
            instance->levelOffset = value;
            return true;
        }
        if (rest.empty() && top.name == "size") {
            instance->size = value;
            return true;
        }
        if (rest.empty() && top.name == "position") {
            return SetComponent(instance->position, top.index, value);
        }
        // Passes all steps and not rest, because SetConnector reads the connector's index from the
        // first one.
        if (top.name == "connectors") {
            return SetConnector(instance->connectors, steps, value);
        }
    }
    if (auto* family = dynamic_cast<host::FamilyState*>(&state)) {
        if (top.name == "connectors") {
            return SetConnector(family->connectors, steps, value);
        }
    }
    if (auto* presets = dynamic_cast<host::PresetState*>(&state)) {
        if (top.name == "presets" && top.index >= 0 &&
            top.index < static_cast<int>(presets->presets.size()) && rest.size() == 1 &&
            rest[0].name == "baseLevelOffset" && rest[0].index < 0) {
            // The index is a position in iteration order, not a key, so the entry is reached by
            // stepping from the beginning.
            auto preset = std::next(presets->presets.begin(), top.index);
            // Set together with the value, so a preset that had no offset gains one.
            preset->second.hasOffset = true;
            preset->second.baseLevelOffset = value;
            return true;
        }
    }
    if (auto* segment = dynamic_cast<host::PipeSegmentState*>(&state)) {
        if (rest.empty() && top.name == "roughness") {
            segment->roughness = value;
            return true;
        }
        // A size is immutable: it is replaced by one with the number changed.
        if (top.name == "sizes" && top.index >= 0 && top.index < static_cast<int>(segment->sizes.size()) &&
            rest.size() == 1 && rest[0].index < 0) {
            // A reference to the slot in the vector: assigning to it below swaps the size in place
            // and keeps the order of the others.
            OwnerPtr<tolv::IMepSize>& size = segment->sizes[static_cast<std::size_t>(top.index)];
            tolv::MepCurveSizeInput data{size->GetNominalDiameter(), size->GetInnerDiameter(),
                                         size->GetOuterDiameter(),   size->GetMinimumBendRadius(),
                                         size->GetPressureRating(),  size->GetUsage()};
            // Runs parallel to names: "outer" is names[2] and fields[2] points to
            // data.outerDiameter. A new entry must go to the same position in both arrays.
            double* fields[] = {&data.nominalDiameter, &data.innerDiameter, &data.outerDiameter,
                                &data.minimumBendRadius, &data.pressureRating};
            const char* names[] = {"nominal", "inner", "outer", "minimumBendRadius", "pressureRating"};
            for (std::size_t i = 0; i < std::size(names); ++i) {
                if (rest[0].name == names[i]) {
                    *fields[i] = value;
                    size = OwnerPtr<tolv::IMepSize>(MakeOwner<host::MepSize>(data));
                    return true;
                }
            }
        }
    }
    if (auto* settings = dynamic_cast<host::PipeSettingsState*>(&state)) {
        // The tolerant set holds a NaN only alone: false when the changed number would not be kept.
        if (rest.empty() && top.name == "slopes" && top.index >= 0 &&
            top.index < static_cast<int>(settings->slopes.size())) {
            // Elements of a set can't be changed in place, so the numbers go through a vector and
            // into a new set with the same comparator.
            std::vector<double> slopes(settings->slopes.begin(), settings->slopes.end());
            slopes[static_cast<std::size_t>(top.index)] = value;
            host::SlopeSet changed(settings->slopes.key_comp());
            changed.insert(slopes.begin(), slopes.end());
            // A number that the comparator treats as equal to another is dropped on insertion.
            // With 1, 2, 3 stored, setting slopes[0] to 2 leaves two entries out of three, so the
            // change is refused.
            if (changed.size() != slopes.size()) {
                return false;
            }
            settings->slopes = std::move(changed);
            return true;
        }
    }
    if (auto* link = dynamic_cast<host::LinkElementState*>(&state)) {
        if (rest.empty() && top.name == "transform" && top.index >= 0 && top.index < 16) {
            // Splits the flat index into two of 0 to 3: transform[7] becomes Set(1, 3).
            link->transform.Set(top.index / 4, top.index % 4, value);
            return true;
        }
    }
    return false;
}

} // namespace

bool HostTestApi::SetStoredNumber(IElement* element, const std::string& place, double value)
{
    host::ElementCore* core = host::CoreOf(element);
    const std::vector<PlaceStep> steps = SplitPlace(place);
    // The check for empty steps must come before SetNumber, which reads the first step without
    // looking.
    if (!core || steps.empty()) {
        return false;
    }
    std::unique_ptr<host::ElementState> state = core->State().Clone();
    if (!SetNumber(*state, steps, value)) {
        return false;
    }
    core->SwapState(std::move(state));
    return true;
}

} // namespace rask::testing
