// Which QServer log lines open a transaction, as every pass that follows transactions reads them.
#pragma once

#include <string_view>

// A stored procedure's trace ("... PEC_TRACE | Start CalcOrderTotal") runs inside a transaction: its
// "| Start" opens none.
inline bool HoldsProcedureTrace(std::string_view line) {
    return line.find("PEC_TRACE") != std::string_view::npos;
}

// A transaction start: the line holds "| Start" and is no procedure trace.
inline bool OpensTransaction(std::string_view line) {
    return line.find("| Start") != std::string_view::npos && !HoldsProcedureTrace(line);
}
