/*
 * Adapts the application-wide maps to IStatsLogMaps through one function-local instance.
 * Loaded-log records are fetched by key, changed in a copy and stored back. The three statistics
 * maps gather the keys that a QBroker log scan yields, each key pointing at a record naming its
 * log.
 */
#include "analysis/StatsLogMaps.h"

#include "analysis/AppMaps.h"
#include "analysis/BrokerLogScan.h"

namespace {
template <class MAP, class RECORD>
void AddKey(MAP& map, const CString& key, const RECORD& record) {
    // Empty keys are skipped, and a key already present keeps its record, so the first log added
    // that names a key holds it.
    if (!key.IsEmpty() && !map.Contains(key))
        map.Add(key, record);
}

IStatsLogMaps::Log LogOf(const HObj& rec) {
    return {rec.m_csName, rec.m_csFolder, rec.m_csLogType};
}

class CAppStatsLogMaps : public IStatsLogMaps {
public:
    void ClearStatsMaps() override {
        g_mapStatsClientIds.RemoveAll();
        g_mapStatsServerIds.RemoveAll();
        g_mapStatsTransactions.RemoveAll();
    }

    std::vector<Log> UnmarkLoadedLogs() override {
        // Keys are gathered first, so that the map is written only after ForEach has finished
        // walking it.
        std::vector<CString> keys;
        g_mapLoadedLogs.ForEach([&](const CString& key, const HObj&) { keys.push_back(key); });
        std::vector<Log> logs;
        for (const CString& key : keys) {
            HObj rec;
            // A key no longer found is passed over and its log left out of the list.
            if (!g_mapLoadedLogs.Get(key, rec))
                continue;
            rec.m_bChosen = 0;
            g_mapLoadedLogs.Add(key, rec);
            logs.push_back(LogOf(rec));
        }
        return logs;
    }

    std::optional<Log> FindLoadedLog(const CString& name) override {
        HObj rec;
        if (!g_mapLoadedLogs.Get(name, rec))
            return std::nullopt;
        return LogOf(rec);
    }

    void MarkLoadedLog(const CString& name, bool chosen) override {
        const BYTE flag = chosen ? 1 : 0;
        g_mapLoadedLogs.Update(name, [flag](HObj& rec) { rec.m_bChosen = flag; });
    }

    long AddLogKeys(const Log& log, LPCTSTR path, const BOOL* go,
                    const std::function<void()>& block) override {
        const BrokerLogKeys keys = ReadBrokerLogKeys(path, go, block);
        // Transaction and client records carry only the log's name; server records also carry its
        // folder.
        TObj transaction;
        transaction.m_csText = log.name;
        CMObj client;
        client.m_csText = log.name;
        HObj server;
        server.m_csName = log.name;
        server.m_csFolder = log.folder;
        for (const CString& key : keys.transactions)
            AddKey(g_mapStatsTransactions, key, transaction);
        for (const CString& key : keys.clientIds)
            AddKey(g_mapStatsClientIds, key, client);
        for (const CString& key : keys.serverIds)
            AddKey(g_mapStatsServerIds, key, server);
        return keys.lines;
    }
};
}  // namespace

IStatsLogMaps& AppStatsLogMaps() {
    static CAppStatsLogMaps maps;
    return maps;
}
