#pragma once
// The rule window's messages; the main window and the window share these numbers.

#include <cstdint>

namespace BRPCMsg {
// To the rule window: reload and show the running rules.
constexpr uint32_t RuleWindowRefresh = 1129;
// To the main window: the rule window asks to be closed (ShowRuleInfo off, destroy, forget).
constexpr uint32_t MainCloseRuleWindow = 1139;
}  // namespace BRPCMsg
