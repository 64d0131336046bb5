#pragma once
// The launch's date and time: taken once from the maker's server-time endpoint (or the
// device clock when offline or when the answer is unusable), then run on by real time.
#include "engine/core/component.h"
#include "services/net/web_request.h"
#include "services/server/server_settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

/// A calendar date and time of day with no time zone attached.
struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;  ///< the zero date by default

    /// This time plus a number of seconds (whole seconds; fractions dropped).
    DateTime plus_seconds(double seconds) const;
    /// "2026-12-17 17:45:09".
    std::string to_string() const;
    bool operator==(const DateTime&) const = default;
};

/// The server-time text: day "-" month "-" year "#" hour ":" minute ":" second, decimal
/// numbers ("17-12-2026#17:45:09"). nullopt for any other text or an impossible date.
std::optional<DateTime> StringToDateTime(std::string_view text);
/// The device's local date and time.
DateTime device_local_time();

class ServerTime : public engine::Component {
public:
    ENGINE_COMPONENT(ServerTime)

    /// The server time taken at start-up; the zero date until HitServer has stored one.
    DateTime currentDateTime;
    /// Where the endpoint is and how long to wait.
    ServerSettings settings;
    /// The device clock (tests give a fixed one).
    std::function<DateTime()> device_clock = device_local_time;
    /// When set, a failed request is reported here (why) instead of in its own log line: the
    /// start-up chain says in one line what failed of the server's answers.
    std::function<void(const std::string& why)> on_fallback;

    static ServerTime* Instance(const engine::World& world);

    void awake() override;
    void on_destroy() override;

    /// Fetches the server time into currentDateTime (device clock when offline, on a failed
    /// request, an error status or a malformed answer), then calls done on the main thread.
    void HitServer(bool online, std::function<void()> done = {});
    /// currentDateTime plus the real seconds since the application started.
    DateTime CurrentDateTime() const;
    /// Whether the last HitServer has finished.
    bool finished() const { return finished_; }

private:
    void finish(const net::WebResult* answer);  // null: offline

    std::unique_ptr<net::WebRequest> request_;
    std::function<void()> done_;
    bool finished_ = false;
};

}  // namespace game
