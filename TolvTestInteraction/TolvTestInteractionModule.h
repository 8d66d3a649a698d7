#pragma once

namespace tolv {

// The module's name: the key of its command list, the module name of every command handed to the host
// and the translation context of its texts.
constexpr const wchar_t* TOLV_TEST_INTERACTION_MODULE_NAME = L"TolvTestInteraction";

} // namespace tolv
