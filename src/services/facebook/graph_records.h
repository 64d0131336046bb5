#pragma once
// The Graph answers the sign-in and friends screens work on, as plain records named after
// their JSON, and their tolerant readers: an answer that is not JSON, or lacks a member,
// gives nullopt (why says it) or an empty field, never an exception.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct User {
    std::string name;
    std::string id;
};

struct FacebookFriends {
    std::vector<User> data;
};

struct FacebookApplication {
    std::string id, name, category, link;
};

struct AppRequest {
    FacebookApplication application;
    std::string created_time;
    std::optional<std::string> data;  ///< "ask", "give", empty or absent
    User from;
    User to;
    std::string id;
    std::string message;
};

struct AppRequests {
    std::vector<AppRequest> data;
};

struct AppRequestsAskGet {
    std::vector<AppRequest> asks, gives, empty;
};

struct AppRequestUser {
    std::string id;
    std::vector<FacebookFriends> apprequests;
};

struct AppRequestsByFriend {
    std::vector<AppRequestUser> friends;
};

/// The member "url" of the member "data"; empty when the answer is not JSON, "data" is not an
/// object or has no string "url" (why says which, when given).
std::string picture_url_of(std::string_view json, std::string* why = nullptr);
/// The member "name" (a string) of a "me?fields=name" answer.
std::optional<std::string> name_of(std::string_view json, std::string& why);
/// "data": [{"name", "id"}, ...]; entries without an id are skipped.
std::optional<FacebookFriends> parse_friends(std::string_view json, std::string& why);
/// "data": [AppRequest, ...]; entries without an id or sender id are skipped.
std::optional<AppRequests> parse_app_requests(std::string_view json, std::string& why);
/// Percent-encodes everything but letters, digits and "-_.~" (a value inside a query).
std::string url_encode(std::string_view value);

/// The Graph error message of an answer ("error": {"message"}), empty when there is none.
std::string graph_error_of(std::string_view json);

}  // namespace game
