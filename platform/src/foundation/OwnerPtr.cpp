#include "rask/OwnerPtr.h"

namespace rask {

// Out of line so that the vtable of the deleter base lives in the host library only.
DeleterBase::~DeleterBase() = default;

} // namespace rask
