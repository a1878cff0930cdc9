// Between the waits and the thread objects.
#pragma once

#include "w32/sys/kernel_internal.h"

namespace w32::kernel {

// Under SyncLock: whether the thread object's start routine has returned.
bool ThreadFinished(Object& thread);

}  // namespace w32::kernel
