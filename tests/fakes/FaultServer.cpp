#include "fakes/FaultServer.h"

#include <QDir>
#include <algorithm>
#include <chrono>
#include <httplib.h>
#include <string>
#include <thread>

namespace vellumar::test {
namespace {

constexpr size_t kBigBytes = 10 * 1024 * 1024;

std::string bigXml()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>big</title>\n";
    const std::string item = "<item><title>Item title</title><link>http://127.0.0.1/item</link>"
                             "<description>A description of the item, long enough to fill the answer.</description></item>\n";
    while (xml.size() + item.size() < kBigBytes)
        xml += item;
    xml += "</channel></rss>\n";
    return xml;
}

} // namespace

const QString &FaultServer::faultString()
{
    static const QString text = QStringLiteral("Incorrect username or password.");
    return text;
}

FaultServer::FaultServer()
{
    static const std::string big = bigXml();
    static const std::string junk(kBigBytes, 'A');
    auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        ++m_requests;
        // The fault is named by the first segment of the path, so that a service whose
        // pages lie below one address ("/noform/www/pages/login") meets it on every page.
        const size_t second = req.path.find('/', 1);
        const std::string path = second == std::string::npos ? req.path : req.path.substr(0, second);
        if (path == "/slow") {
            // Longer than any test's time-out, short enough for the connection to close soon
            // after the client gave up.
            m_server.pause(2500);
            res.set_content("too late", "text/plain");
        } else if (path == "/500") {
            res.status = 500;
            res.set_content("<html><body><h1>Internal Server Error</h1></body></html>", "text/html");
        } else if (path == "/notxml") {
            res.set_content("<html><body>Service unavailable & <b>back soon</body>", "text/xml");
        } else if (path == "/fault") {
            res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<methodResponse><fault><value><struct>"
                            "<member><name>faultCode</name><value><int>403</int></value></member>"
                            "<member><name>faultString</name><value><string>"
                                + faultString().toStdString()
                                + "</string></value></member></struct></value></fault></methodResponse>\n",
                            "text/xml; charset=UTF-8");
        } else if (path == "/big") {
            res.set_content(big, "text/xml; charset=UTF-8");
        } else if (path == "/bigjunk") {
            res.set_content(junk, "text/html");
        } else if (path == "/huge") {
            // 80 MB in 1 MB chunks, made as they are sent.
            res.set_content_provider(80 * 1024 * 1024, "text/plain", [](size_t offset, size_t length, httplib::DataSink &sink) {
                static const std::string chunk(1024 * 1024, 'B');
                (void)offset;
                return sink.write(chunk.data(), std::min(length, chunk.size()));
            });
        } else if (path == "/noform") {
            res.set_content("<!DOCTYPE html><html><head><title>Maintenance</title></head>"
                            "<body><p>This page has no form.</p></body></html>",
                            "text/html; charset=UTF-8");
        } else if (path == "/bigheader") {
            // One header past libcurl's limit for a single header (100 KB).
            res.set_header("X-Filler", std::string(200 * 1024, 'h'));
            res.set_content("ok", "text/plain");
        } else if (path == "/bigheaders") {
            // Headers of 1 KB each, 400 KB in all: past libcurl's limit for all of them (300 KB).
            for (int i = 0; i < 400; ++i)
                res.set_header("X-Filler-" + std::to_string(i), std::string(1024, 'h'));
            res.set_content("ok", "text/plain");
        } else if (path == "/empty") {
            res.set_content("", "text/plain");
        } else {
            res.status = 404;
            res.set_content("not found", "text/plain");
        }
    };
    m_server.http().Get(".*", handler);
    m_server.http().Post(".*", handler);
    m_server.start();
}

FaultServer::~FaultServer() = default;

int openFileCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size()) - 1; // less the listing's own
}

int settledOpenFileCount(int baseline)
{
    int count = openFileCount();
    for (int i = 0; i < 400 && count > baseline; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = openFileCount();
    }
    return count;
}

} // namespace vellumar::test
