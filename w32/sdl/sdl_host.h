// The SDL backend's own view for tests: how many frames it has presented.
#pragma once

#include <cstdint>

namespace w32::sdl {

// Frames presented since the process started.
uint64_t PresentCount();

}  // namespace w32::sdl
