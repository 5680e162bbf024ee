/*
 * Reads QBroker and QServer logs and pulls out what the tree and the statistics grid show:
 * transactions, client and server ids, clocks and the servers a broker sends to. ReadBrokerLogKeys
 * splits the file into lines itself from fixed blocks, feeds each to ScanBrokerLogLine, and keeps
 * each key once through hash sets. ScanBrokerLog and HoldsQServerLine read through LogLineReader
 * instead. ParseLogClock is shared by ServerLineClock and ScanBrokerLog's clock search, while
 * ScanBrokerRequestSent and ForwardingBroker match their markers as written on a request's lines
 * joined into one text.
 */
#include "analysis/BrokerLogScan.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "analysis/LogLineReader.h"

namespace {
// Bytes per fread; a line longer than this simply spans several blocks in the carry string.
constexpr size_t kBlock = 8192;

// The text after the last blank of a line.
CString AfterLastBlank(const CString& line) {
    int blank = line.ReverseFind(' ');
    // With no blank the whole line comes back; "QBROKER | 10:01:02" gives "10:01:02".
    return blank < 0 ? line : line.Mid(blank + 1);
}

// The text after `key` (found in the upper-cased line) up to, not including, `stop`; empty when absent.
CString Between(const CString& line, const CString& upper, LPCTSTR key, LPCTSTR stop) {
    // The index found in the upper-cased copy is used on the original line; upper-casing keeps
    // every character in place, so both indexes match.
    int at = upper.Find(key);
    if (at < 0)
        return CString();
    CString rest = line.Mid(at + (int)strlen(key));
    int end = rest.Find(stop);
    return end < 0 ? rest : rest.Left(end);
}

// The text before the first occurrence of part (the whole text when it has none).
CString UpTo(const CString& text, const char* part) {
    int at = text.Find(part);
    return at < 0 ? text : text.Left(at);
}

// Adds a key not seen before.
void AddNew(std::vector<CString>& keys, std::unordered_set<std::string>& seen, const CString& key) {
    // Empty keys are dropped; the set only remembers what was seen, and the vector alone keeps the
    // first-met order.
    if (!key.IsEmpty() && seen.insert(key.str()).second)
        keys.push_back(key);
}
}  // namespace

void ScanBrokerLogLine(const CString& line, BrokerLogFinds& finds) {
    // Only the three ids are reset per line; stamp and request carry over from earlier lines until
    // a later line replaces them.
    finds.transaction.Empty();
    finds.clientId.Empty();
    finds.serverId.Empty();
    CString upper = line;
    upper.MakeUpper();
    if (upper.Find("QBROKER | ") >= 0)
        finds.stamp = AfterLastBlank(line);
    if (upper.Find(": ON REQUEST -") >= 0)
        finds.request = AfterLastBlank(line);
    // The else-if chain lets a line set at most one of transaction, client id and server id; a
    // "TYPE:" line wins over any later marker on it.
    if (upper.Find("TYPE:") >= 0) {
        finds.transaction = AfterLastBlank(line);
    } else if (upper.Find("ID  : /PT_QCLIENT:") >= 0) {
        // The id starts three characters past the last ':', skipping that colon and the two
        // characters after it, and ends before its last '/'; the length check keeps Mid's start
        // inside the line.
        int colon = line.ReverseFind(':');
        if (colon >= 0 && colon + 3 <= line.GetLength()) {
            CString id = line.Mid(colon + 3);
            int slash = id.ReverseFind('/');
            finds.clientId = slash < 0 ? id : id.Left(slash);
        }
    } else if (upper.Find("ACTION : SENT TO /PT_QSERVER:") >= 0) {
        int slash = line.ReverseFind('/');
        finds.serverId = slash < 0 ? CString() : line.Mid(slash + 1);
    } else if (upper.Find("ON CLIENT UNREGISTER") >= 0) {
        finds.transaction = Between(line, upper, ": ", " -");
    } else if (upper.Find("ON PROCESS DIES") >= 0) {
        finds.transaction = Between(line, upper, "- ", " -");
    }
}

std::optional<BrokerRequestSent> ScanBrokerRequestSent(const CString& text) {
    static const char kSentTo[] = "Action : sent to /pt_QServer:";
    const int marker = text.Find(kSentTo);
    if (marker < 0)
        return std::nullopt;
    BrokerRequestSent sent;
    // sizeof counts the terminating NUL, hence the -1; with no '/' in the address, ReverseFind
    // gives -1 and Mid(0) keeps it whole.
    CString address = UpTo(text.Mid(marker + (int)sizeof(kSentTo) - 1), " ");
    sent.serverId = address.Mid(address.ReverseFind('/') + 1);
    int at = text.Find("Type: ");
    // 6 skips "Type: "; the type ends at the next blank or at the end of the text.
    if (at >= 0)
        sent.clientType = UpTo(text.Mid(at + 6), " ");
    // The requester the server log names its transaction after: the broker that forwarded a request (a
    // "From" line then names the client behind it), else the first client.
    sent.clientMachine = ForwardingBroker(text);
    if (sent.clientMachine.IsEmpty() && (at = text.Find("/pt_QClient:")) >= 0) {
        // 12 is the length of "/pt_QClient:"; a '#' ends the machine name when present, otherwise
        // the next blank does.
        CString rest = text.Mid(at + 12);
        sent.clientMachine = rest.Find('#') >= 0 ? UpTo(rest, "#") : UpTo(rest, " ");
    }
    at = text.Find(" ID ");
    // at >= 8 keeps the eight-character window inside the text; nearer the start the time stays
    // empty.
    if (at >= 8)
        sent.time = text.Mid(at - 8, 8);
    return sent;
}

CString ForwardingBroker(const CString& text) {
    static const char kBroker[] = "/pt_QBroker:";
    const int id = text.Find(" ID ");
    // Only the first "/pt_Q" after " ID " counts: when it names anything but a broker, the result
    // is empty.
    const int at = id >= 0 ? text.Find("/pt_Q", id) : -1;
    if (at < 0 || text.Mid(at, (int)sizeof(kBroker) - 1) != kBroker)
        return CString();
    return UpTo(UpTo(text.Mid(at + (int)sizeof(kBroker) - 1), " "), "#");
}

BrokerLogKeys ReadBrokerLogKeys(LPCTSTR path, const BOOL* go, const std::function<void()>& block) {
    BrokerLogKeys keys;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return keys;
    std::unordered_set<std::string> transactions, clients, servers;
    BrokerLogFinds finds;
    auto scan = [&](const std::string& raw) {
        std::string text = raw;
        while (!text.empty() && text.back() == '\r')  // CR LF, or CR CR LF
            text.pop_back();
        // Every LF-ended piece is counted, empty ones too.
        ++keys.lines;
        ScanBrokerLogLine(CString(text.c_str()), finds);
        AddNew(keys.transactions, transactions, finds.transaction);
        AddNew(keys.clientIds, clients, finds.clientId);
        AddNew(keys.serverIds, servers, finds.serverId);
    };
    std::string carry;
    std::vector<char> buffer(kBlock);
    size_t got = 0;
    // A null go reads to the end; otherwise *go is checked before each block, so a stop takes
    // effect between blocks.
    while ((!go || *go) && (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        carry.append(buffer.data(), got);
        size_t start = 0, nl = 0;
        while ((nl = carry.find('\n', start)) != std::string::npos) {
            scan(carry.substr(start, nl - start));
            start = nl + 1;
        }
        // The unfinished tail after the last LF stays in carry for the next block; "ab\ncd" scans
        // "ab" and keeps "cd".
        carry.erase(0, start);
        if (block)
            block();
    }
    // A last line without LF is scanned here; a file ending in LF leaves carry empty and adds no
    // line.
    if (!carry.empty())
        scan(carry);
    std::fclose(file);
    return keys;
}

bool ParseLogClock(std::string_view text, CString& hhmmss) {
    size_t colon = text.find(':');
    // For "at 12:34:56" the first ':' is at 5 and position 8 is ':' too, so it passes; colon < 2
    // would leave no room for the hours.
    if (colon == std::string_view::npos || colon < 2 || colon + 3 >= text.size() || text[colon + 3] != ':')
        return false;
    std::string_view t = text.substr(colon - 2);
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    size_t first = t.find(':');
    if (first == std::string_view::npos || first + 3 > t.size())
        return false;
    size_t second = t.find(':', first + 1);
    if (second == std::string_view::npos || second + 3 > t.size() || t.size() < 2)
        return false;
    std::string out;
    // For "at 12:34:56", t is "12:34:56", first 2 and second 5, giving "123456".
    out.append(t.substr(0, 2)).append(t.substr(first + 1, 2)).append(t.substr(second + 1, 2));
    hhmmss = out.c_str();
    return true;
}

std::optional<CString> ServerLineClock(std::string_view line) {
    if (line.empty())
        return std::nullopt;
    std::string_view text;
    size_t at;
    // A " | " line is parsed whole; a tag line is parsed after its tag, 9 and 7 characters long.
    if (line.find(" | ") != std::string_view::npos)
        text = line;
    else if ((at = line.find("-- START:")) != std::string_view::npos)
        text = line.substr(at + 9);
    else if ((at = line.find("-- END:")) != std::string_view::npos)
        text = line.substr(at + 7);
    else
        return std::nullopt;
    CString clock;
    if (!ParseLogClock(text, clock))
        return std::nullopt;
    return clock;
}

bool HoldsQServerLine(LPCTSTR path) {
    LogLineReader reader;
    if (!reader.Open(path))
        return false;
    std::string_view line;
    // Returns at the first matching line, so a QServer log is recognised without reading all of
    // it.
    while (reader.NextLine(line))
        if (line.starts_with("-- ") || line.find(" | ") != std::string_view::npos)
            return true;
    return false;
}

BrokerLogScan ScanBrokerLog(LPCTSTR path, const BOOL* go, const std::function<void(long, ULONGLONG)>& line,
                            const std::function<void(const CString&)>& server) {
    BrokerLogScan scan;
    LogLineReader reader(go);
    if (!reader.Open(path)) {
        scan.openFailed = true;
        return scan;
    }
    // Matched as written; only the first marker found in a line is tried, and the +1 below skips
    // the character after it.
    static const char* const kMarkers[] = {"equest -", "egister -", "ies -", " | "};
    static const char kSentTo[] = "ACTION : SENT TO /PT_QSERVER:";
    ULONGLONG done = 0;
    bool haveClock = false;
    std::string_view text;
    std::string upper;
    while (reader.NextLine(text)) {
        ++scan.lines;
        done = reader.Position();
        // Lines keep being tried until one yields a clock; a marker whose text fails to parse
        // leaves later lines to try.
        if (!haveClock) {
            for (const char* marker : kMarkers) {
                size_t at = text.find(marker);
                if (at == std::string_view::npos)
                    continue;
                size_t from = at + std::string_view(marker).size() + 1;
                CString clock;
                if (from <= text.size() && ParseLogClock(text.substr(from), clock)) {
                    scan.clock = clock;
                    haveClock = true;
                }
                break;
            }
        }
        if (!scan.brokerLine && (text.starts_with("*** QBroker") || text.find("/pt_Q") != std::string_view::npos))
            scan.brokerLine = true;
        // Shorter lines cannot hold the marker and skip the upper-case copy, which folds ASCII
        // letters only.
        if (text.size() >= sizeof kSentTo - 1) {
            upper.assign(text);
            for (char& c : upper)
                if (c >= 'a' && c <= 'z')
                    c = (char)(c - 'a' + 'A');
            size_t slashAt = text.rfind('/');
            // The port comes from the original line after its last '/', reported each time such a
            // line appears.
            if (upper.find(kSentTo) != std::string::npos && slashAt != std::string_view::npos && server)
                server(CString(std::string(text.substr(slashAt + 1)).c_str()));
        }
        if (line)
            line(scan.lines, done);
    }
    // Only the reader's ReadFailed status sets this; any other ending leaves it false.
    scan.readFailed = reader.GetStatus() == LogLineReader::ReadFailed;
    return scan;
}
