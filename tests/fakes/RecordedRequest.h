#pragma once
// One request as a fake server received it: what arrived on the wire (method, target,
// headers, body) and the form fields read from it.
#include <map>
#include <string>
#include <vector>

namespace httplib {
struct Request;
}

namespace vellumar::test {

struct RecordedRequest {
    std::string method;
    std::string path;   // decoded path, without query
    std::string target; // the request target as it arrived: path and query, nothing decoded
    std::string query;  // the part of target after its first "?", as it arrived
    std::multimap<std::string, std::string> headers;
    std::string body;
    std::multimap<std::string, std::string> fields; // query and form fields, decoded

    std::string header(const std::string &name) const; // first value, case-insensitive; "" when absent
    bool hasHeader(const std::string &name) const;
    std::string field(const std::string &name) const; // first value; "" when absent
    bool has(const std::string &name) const { return fields.count(name) > 0; }

    static RecordedRequest of(const httplib::Request &request);
};

// "POST /xmlrpc.php; GET /x; " for a failure message.
std::string listed(const std::vector<RecordedRequest> &requests);

} // namespace vellumar::test
