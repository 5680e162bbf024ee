// How a test publishes a request: through the publishing calls, as the tree, the frame and a list row do,
// never by writing the request strings. A test reads the request in force with PublishedRequest() and a
// series' record count with SeriesRecordCount().
#pragma once

#include <functional>

#include "core/RequestStrings.h"

// Changes fields of the request in force and publishes it whole, the other fields as they stand:
//   PublishTestRequest([&](ReportRequest& r) { r.command = MakeRequestLine(...); r.startsSeries = true; });
inline void PublishTestRequest(const std::function<void(ReportRequest&)>& change) {
    ChangePublishedRequest(change);
}

// A series' later request: the request in force no longer starts it.
inline void ContinueTestSeries() {
    ChangePublishedRequest([](ReportRequest& r) { r.startsSeries = false; });
}

// No series in force, its record count 0; the request strings kept.
inline void ResetTestSeries() {
    ChangePublishedRequest([](ReportRequest& r) { r.startsSeries = true; });  // a start sets the count to 0
    ContinueTestSeries();
}

// The request as the program starts: every string empty, no series, the series' record count 0.
inline void ClearTestRequest() {
    ChangePublishedRequest([](ReportRequest& r) { r = ReportRequest(); });
    ResetTestSeries();
}
