// What the statistics grid reads and fills of the program's shared maps: the loaded logs it lists and
// marks for statistics, and the statistics collections that a ticked log's keys go into. The grid knows
// the maps only through this; the engine implements it over them (analysis/StatsLogMaps.h).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/Types.h"

class IStatsLogMaps {
public:
    // A loaded log as the grid needs it: its record's name, folder and log type.
    struct Log {
        CString name;
        CString folder;
        CString type;
    };

    virtual ~IStatsLogMaps() = default;
    // Empties the client-machine, QServer-id and transaction collections.
    virtual void ClearStatsMaps() = 0;
    // Every loaded log in the map's order, each one's chosen flag cleared first.
    virtual std::vector<Log> UnmarkLoadedLogs() = 0;
    // The loaded log of that name, none when it is not loaded.
    virtual std::optional<Log> FindLoadedLog(const CString& name) = 0;
    // Sets or clears the chosen flag of a loaded log (nothing when it is not loaded).
    virtual void MarkLoadedLog(const CString& name, bool chosen) = 0;
    // Reads a QBroker log at `path` while *go stays TRUE, calling `block` after each block read, and adds
    // its request types, client machines and QServer ids to the collections, each key once, naming the
    // log it was first found in. Returns the number of lines read.
    virtual long AddLogKeys(const Log& log, LPCTSTR path, const BOOL* go,
                            const std::function<void()>& block) = 0;
};
