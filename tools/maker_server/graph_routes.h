#pragma once
// The Graph-style endpoint under /graph: the player ("me"), the player's and friends'
// pictures (JSON with "data"."url", then the picture), the friends who play, the requests
// received, sending a request and deleting one. A request carries access_token; without the
// one the server was given (any non-empty one when none was given) it is refused with 401.
// POST and DELETE are asked for as GET with method=post / method=delete.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace maker {

struct GraphState {
    std::string token;  ///< the accepted access token; empty: any non-empty one
    mutable std::mutex mutex;
    std::vector<std::string> sent;     ///< "to|data|message" of each request sent
    std::vector<std::string> deleted;  ///< ids of deleted requests
    int refused = 0;                   ///< requests refused for their token
};

using Gate = std::function<bool(const httplib::Request&, httplib::Response&)>;
/// The body a test set for a path (set_body), or empty.
using BodyFor = std::function<std::string(const std::string& path)>;

void add_graph_routes(httplib::Server& http, GraphState& state, Gate gate, BodyFor body_for);

}  // namespace maker
