// Lines of a QServer log whose transaction time stands wrapped under its End line, without a stamp, for
// the passes that close transactions.
#pragma once

#include <string>

namespace wrapped_log {
inline const std::string kStart = "2023/05/01 10:00:00.000 | Start A /pt_QClient://M1/1\r\n";
inline const std::string kEnd = "2023/05/01 10:00:00.015 | End A /pt_QClient://M1/1\r\n";  // no time of its own
inline const std::string kTime = "\tTRANSACTION TIME (msec): 15\r\n";
// The next transaction, whose End line holds its time.
inline const std::string kNext =
    "2023/05/01 10:00:05.000 | Start B /pt_QClient://M1/2\r\n"
    "2023/05/01 10:00:05.020 | End B /pt_QClient://M1/2 TRANSACTION TIME (msec): 20\r\n";
}  // namespace wrapped_log
