// The statistics grid's view of the application-wide maps (analysis/AppMaps.h), reading a ticked
// QBroker log with the engine's scan.
#pragma once

#include "controls/model/StatsLogMaps.h"

// The one instance over g_mapLoadedLogs and the three statistics maps.
IStatsLogMaps& AppStatsLogMaps();
