// The facts a log's name tells, each decided here once: whether it is a QBroker log's, and whether it is
// the tree's name of a QServer log that a QBroker log sent requests to but that was not found.
#pragma once

#include <string_view>

#include "platform/base/String.h"

// TRUE when a log's name (or path) says it is a QBroker log: "QBROKER" in any case.
bool NamesQBroker(std::string_view name);
bool NamesQBroker(const CString& name);
bool NamesQBroker(const char* name);

// The mark the tree puts after the name of a QServer log it could not find.
inline constexpr const char kMissingServerMark[] = " - N/A";
// TRUE when a name (or a path, a list key) carries that mark.
bool MarksMissingServer(const CString& name);
bool MarksMissingServer(const char* name);
// A server log's name marked as not found ("20230502QServer3 - N/A").
CString MissingServerName(const CString& name);
