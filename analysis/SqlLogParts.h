// A QServer log cut into parts that the SQL compile of a whole log reads apart, on two threads, and still
// records exactly what one reading from the top records: every part but the first begins right after an
// END line, where the compile's statement state is empty whatever came before it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/String.h"

struct SqlLogPart {
    uint64_t begin = 0;  // its first line's first byte
    uint64_t end = 0;    // the byte after its last line's line feed (the last part: the log's end)
};

// The parts of the first `size` bytes of the log: each but the first begins at the line after the first END
// line that starts at or after a multiple of partBytes. `term` is the line end's form the whole log's reader
// chose. A search for such a line reads at most kSearch bytes: none found, the part before goes on
// past it (the first search that finds none ends the plan with a single part, for a log whose SQL is
// sparse is read as fast from the top). Empty when the log cannot be read.
std::vector<SqlLogPart> PlanSqlLogParts(LPCTSTR path, const char* term, uint64_t size, uint64_t partBytes);
