#include "fakes/RecordedRequest.h"

#include "fakes/QueryMarkProxy.h"

#include <QByteArray>
#include <httplib.h>

#include <strings.h>

namespace vellumar::test {

std::string RecordedRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const std::string &name) const
{
    for (const auto &[key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

std::string RecordedRequest::field(const std::string &name) const
{
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

RecordedRequest RecordedRequest::of(const httplib::Request &request)
{
    RecordedRequest r;
    r.method = request.method;
    r.path = request.path;
    // Behind a QueryMarkProxy the target was rewritten; the relay passes on the original.
    r.target = request.has_header(QueryMarkProxy::kWireTargetHeader)
        ? QByteArray::fromHex(QByteArray::fromStdString(request.get_header_value(QueryMarkProxy::kWireTargetHeader)))
              .toStdString()
        : request.target;
    const auto mark = r.target.find('?');
    r.query = mark == std::string::npos ? std::string() : r.target.substr(mark + 1);
    for (const auto &[key, value] : request.headers)
        if (strcasecmp(key.c_str(), QueryMarkProxy::kWireTargetHeader) != 0)
            r.headers.emplace(key, value);
    r.body = request.body;
    for (const auto &[key, value] : request.params)
        r.fields.emplace(key, value);
    return r;
}

std::string listed(const std::vector<RecordedRequest> &requests)
{
    std::string out;
    for (const RecordedRequest &r : requests)
        out += r.method + " " + r.target + "; ";
    return out;
}

} // namespace vellumar::test
