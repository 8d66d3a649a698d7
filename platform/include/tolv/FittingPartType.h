#pragma once

namespace tolv {

// What a fitting family makes. Files store the values: new values are appended, none is renumbered.
// Tee and Wye are the two kinds of tee.
enum class FittingPartType : int
{
    Undefined = -1,
    Elbow = 0,
    Transition = 1,
    Tee = 2,
    Wye = 3,
    Cross = 4,
    Cap = 5,
    Union = 6,
    Tap = 7
};

} // namespace tolv
