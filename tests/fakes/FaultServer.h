#pragma once
// A loopback server that answers every path with one of the faults a web service can
// show, for the fault tables (tests/*/Faults_*_test.cpp), and the helpers those tables
// share: a dead address (fakes/LoopbackServer.h), the count of open file descriptors.
//   /slow      answers nothing for 2.5 s (longer than a fault test's time-out of 1 s)
//   /500       HTTP 500 with an HTML error page
//   /notxml    200, Content-Type text/xml, a body that is not XML
//   /fault     200, an XML-RPC fault (faultCode 403, faultString "Incorrect username or password.")
//   /big       200, a well-formed XML document of about 10 MB (rss items)
//   /bigjunk   200, 10 MB of letters with no markup at all
//   /huge      200, 80 MB streamed (beyond what the HTTP facility takes)
//   /noform    200, an HTML page with no form and no element of interest
//   /empty     200, an empty body
// GET and POST alike; a path may be given a query string, and the fault is named by the
// first segment only ("/noform/any/page" is "/noform").
#include "fakes/LoopbackServer.h"

#include <QString>
#include <atomic>

namespace vellumar::test {

class FaultServer {
public:
    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer &) = delete;
    FaultServer &operator=(const FaultServer &) = delete;

    // http://127.0.0.1:PORT + path
    QString url(const QString &path) const { return m_server.url(path); }
    int port() const { return m_server.port(); }
    // Requests answered or begun so far.
    int requests() const { return m_requests; }

    static const QString &faultString();

private:
    std::atomic_int m_requests{0};
    LoopbackServer m_server; // last: stopped before what its handlers use
};

// The number of this process's open file descriptors (/proc/self/fd).
int openFileCount();
// Waits up to four seconds for the count to come back to at most baseline (servers close
// their side of a connection on their own threads, a slow answer only when it is done),
// and returns the last count.
int settledOpenFileCount(int baseline);

} // namespace vellumar::test
