#include "rask/ElementId.h"

namespace rask {

const ElementId ElementId::InvalidID{-1};

} // namespace rask
