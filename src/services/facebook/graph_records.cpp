/*
 * Reads Graph answers into plain records and percent-encodes query values. A reader parses its
 * text into a local JSON tree with exceptions off, checks the shape and copies the strings out, so
 * no result refers to the tree. The two list readers share data_array for the outer shape: a wrong
 * shape fails the whole answer, while a bad entry is only left out.
 */
#include "services/facebook/graph_records.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace game {

namespace {

using Json = nlohmann::json;

// The last argument turns parse exceptions off. Broken text gives a discarded value instead, which
// also fails every is_object test.
Json parse(std::string_view text) { return Json::parse(text.begin(), text.end(), nullptr, false); }

// Takes strings only: {"id": 42} reads as empty, just like a missing id.
std::string str(const Json& obj, const char* key) {
    if (!obj.is_object()) return {};
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

User user_of(const Json& obj) { return User{str(obj, "name"), str(obj, "id")}; }

/// The "data" array of an answer, or null with why.
const Json* data_array(const Json& j, std::string& why) {
    if (j.is_discarded()) {
        why = "the answer is not JSON";
        return nullptr;
    }
    // The order counts: on a const value, operator[] needs the key to exist, so contains comes
    // first.
    if (!j.is_object() || !j.contains("data") || !j["data"].is_array()) {
        why = "the answer has no \"data\" list";
        return nullptr;
    }
    // Points into the caller's tree, which must outlive its use.
    return &j["data"];
}

}  // namespace

std::string picture_url_of(std::string_view json, std::string* why) {
    auto say = [why](const char* w) {
        if (why != nullptr) *why = w;
        return std::string();
    };
    const Json j = parse(json);
    if (j.is_discarded()) return say("the answer is not JSON");
    if (!j.is_object() || !j.contains("data") || !j["data"].is_object()) return say("\"data\" is not an object");
    std::string url = str(j["data"], "url");
    if (url.empty()) return say("\"data\" has no \"url\"");
    return url;
}

std::optional<std::string> name_of(std::string_view json, std::string& why) {
    const Json j = parse(json);
    if (j.is_discarded()) {
        why = "the answer is not JSON";
        return std::nullopt;
    }
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        why = "the answer has no \"name\"";
        return std::nullopt;
    }
    return j["name"].get<std::string>();
}

std::optional<FacebookFriends> parse_friends(std::string_view json, std::string& why) {
    const Json j = parse(json);
    const Json* list = data_array(j, why);
    if (list == nullptr) return std::nullopt;
    FacebookFriends out;
    for (const Json& e : *list) {
        User u = user_of(e);
        if (!u.id.empty()) out.data.push_back(std::move(u));
    }
    return out;
}

std::optional<AppRequests> parse_app_requests(std::string_view json, std::string& why) {
    const Json j = parse(json);
    const Json* list = data_array(j, why);
    if (list == nullptr) return std::nullopt;
    AppRequests out;
    for (const Json& e : *list) {
        if (!e.is_object()) continue;
        AppRequest r;
        r.id = str(e, "id");
        if (e.contains("from")) r.from = user_of(e["from"]);
        // Tested before the other members are read, as a request without its own id or a sender id
        // is dropped whole.
        if (r.id.empty() || r.from.id.empty()) continue;
        if (e.contains("to")) r.to = user_of(e["to"]);
        if (e.contains("application") && e["application"].is_object()) {
            const Json& a = e["application"];
            r.application = {str(a, "id"), str(a, "name"), str(a, "category"), str(a, "link")};
        }
        r.created_time = str(e, "created_time");
        r.message = str(e, "message");
        // Keeps absent apart from empty: "data": "" gives an empty string, a missing or non-string
        // member gives nullopt.
        if (auto it = e.find("data"); it != e.end() && it->is_string()) r.data = it->get<std::string>();
        out.data.push_back(std::move(r));
    }
    return out;
}

std::string url_encode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because isalnum and the shift below need a value from 0 to 255. A space (0x20)
    // becomes "%20".
    for (unsigned char c : value) {
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string graph_error_of(std::string_view json) {
    const Json j = parse(json);
    // Text that is not JSON ends here too, so an empty result does not prove a good answer.
    if (!j.is_object() || !j.contains("error")) return {};
    const Json& e = j["error"];
    if (e.is_string()) return e.get<std::string>();
    std::string m = str(e, "message");
    // An error object without a message must not look like no error, hence the fixed text.
    return m.empty() ? std::string("an error without a message") : m;
}

}  // namespace game
