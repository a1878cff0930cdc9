#pragma once
// The think-progress window's messages and the main-window messages its thread posts; the main
// window and the window share these numbers.

#include <cstdint>

namespace BRPCMsg {
// Messages of the think-progress window.
constexpr uint32_t ThinkProgress = 1129;
constexpr uint32_t ThinkShowRunning = 1130;
constexpr uint32_t ThinkShowPaused = 1131;
constexpr uint32_t ThinkResumePressed = 1132;
constexpr uint32_t ThinkStopPressed = 1133;
// Main-window messages the window's thread posts.
constexpr uint32_t MainResume = 1176;
constexpr uint32_t MainCancelDelegation = 1183;
}  // namespace BRPCMsg
