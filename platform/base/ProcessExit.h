// Ending the calling process at once, with an exit status: buffered output is flushed, no destructor
// of a static object and no exit handler runs (the state they would tear down may still be in use).
#pragma once

#include "platform/base/Types.h"

[[noreturn]] void ExitProcess(UINT exitCode);

// Registers a step that ExitProcess runs before the process ends, last registered first: for what would
// outlive the process otherwise (a file or socket by its name). The step must touch no state that other
// threads may still use. At most 8 steps; more are refused (false).
bool RunAtExitProcess(void (*step)());
