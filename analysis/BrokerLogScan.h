// What the tree and the statistics grid read from QBroker and QServer logs: the markers of the log format
// stay here, the windows above only insert what these return.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/Types.h"

// What the lines of a QBroker log name, one line at a time.
struct BrokerLogFinds {
    CString stamp;    // the current stamp ("QBROKER | " lines)
    CString request;  // the current request (": ON REQUEST -" lines)
    CString transaction;
    CString clientId;
    CString serverId;
};
// Reads one line into `finds` (its markers matched upper-cased, its ids taken as written); the found
// transaction, client id or server id is set, the others are emptied.
void ScanBrokerLogLine(const CString& line, BrokerLogFinds& finds);

// What a QBroker itemize row's text (one request's lines as one text) tells of the QServer the request was
// sent to, its markers matched as written: the server's id (after "Action : sent to /pt_QServer:", up to
// a blank, its part after the last '/'), the transaction type (after "Type: ", up to a blank), the client
// machine (after "/pt_QClient:", or after the "ID" line's "/pt_QBroker:" of a request another broker
// forwarded, up to '#', or else up to a blank) and the time (the eight characters
// before " ID "); a part without its marker is empty. Nothing when the request was sent to no server.
struct BrokerRequestSent {
    CString serverId;
    CString clientType;
    CString clientMachine;
    CString time;
};
std::optional<BrokerRequestSent> ScanBrokerRequestSent(const CString& text);

// The broker that forwarded a request, from the request's lines as one text: the id ("//QBHUB/5100") on
// its "ID" line when that line names a "/pt_QBroker:", up to a blank or '#'; empty for a client's own
// request. The server log names a forwarded request's transaction after this broker, not after the client
// on its "From" line.
CString ForwardingBroker(const CString& text);

// The keys of a QBroker log for the statistics: its transactions, client ids and QServer ids, each once in
// the order first met, and the number of lines read.
struct BrokerLogKeys {
    std::vector<CString> transactions, clientIds, serverIds;
    long lines = 0;
};
// Reads the whole log (a line ends at every LF, the CRs before it left out) while *go stays TRUE; `block`
// is called after each block read.
BrokerLogKeys ReadBrokerLogKeys(LPCTSTR path, const BOOL* go, const std::function<void()>& block);

// "HHMMSS" from a clock in text: the first ':' must be followed three places later by another; the text
// from two characters before the first, without leading blanks, gives the hours (its first two
// characters), the minutes (the two after its first ':') and the seconds (the two after its second).
bool ParseLogClock(std::string_view text, CString& hhmmss);

// The clock ("HHMMSS") of a QServer log line that carries one: a " | " line, or the time after
// "-- START:" or "-- END:".
std::optional<CString> ServerLineClock(std::string_view line);

// What a QBroker log tells the tree: the clock of its first request, unregister or process-death line
// (or first " | " line), and each QServer it sends to, as the port after the last '/' of a
// "Action : sent to /pt_QServer:" line.
struct BrokerLogScan {
    CString clock;  // "HHMMSS", empty when no line carries one
    long lines = 0;
    bool openFailed = false;  // the log could not be opened
    bool readFailed = false;  // a read failed before the end
    bool brokerLine = false;  // a line only a QBroker log holds was met: its banner or a server's address
};
// Whether a file holds a line of a QServer log's shape (a "-- " tag line or a " | " line); FALSE when
// it cannot be read.
bool HoldsQServerLine(LPCTSTR path);

// Reads the whole log while *go stays TRUE; `line` is called after each line with the count of lines and
// bytes read so far, `server` with each port met (every time it is met).
BrokerLogScan ScanBrokerLog(LPCTSTR path, const BOOL* go, const std::function<void(long, ULONGLONG)>& line,
                            const std::function<void(const CString&)>& server);
