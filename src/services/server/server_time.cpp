/*
 * Keeps a calendar time for the launch and moves it on by elapsed seconds. HitServer either
 * finishes at once with the device clock or sends a web request, whose answer is queued to the
 * main thread before finish looks at it. There the text is parsed strictly, and an unusable answer
 * leads back to the device clock, so a time is stored before the caller's callback runs.
 * CurrentDateTime then derives the present time from the stored one without changing it.
 */
#include "services/server/server_time.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/hub/main_thread.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace game {

namespace {

namespace chr = std::chrono;

// The pieces are views into the given text, which must outlive them. Empty pieces are kept:
// "17--2026" gives three, the middle one empty, and decimal then refuses it.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// Nine digits at most, since 999999999 still fits a 32-bit int. The whole piece must be used up,
// so "7x" is refused, as are an empty piece and a negative number.
std::optional<int> decimal(std::string_view s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

// Trailing line ends and spaces are how such endpoints often finish their text.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

}  // namespace

// Goes through a count of seconds so that carries cross days, months and years: 2026-12-31
// 23:59:50 plus 15.7 adds 15 and gives 2027-01-01 00:00:05. The date must be a real one for the
// conversion to hold.
DateTime DateTime::plus_seconds(double seconds) const {
    const chr::sys_days days = chr::year_month_day{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                                   chr::day{static_cast<unsigned>(day)}};
    const auto whole = static_cast<long long>(std::floor(seconds));
    const chr::sys_seconds t = days + chr::hours{hour} + chr::minutes{minute} + chr::seconds{second} +
                               chr::seconds{whole};
    // Rounds down rather than towards zero, because times before 1970 are negative counts: one
    // second before 1970 belongs to 1969-12-31 and leaves 23:59:59, not a negative time of day.
    const chr::sys_days d = chr::floor<chr::days>(t);
    const chr::year_month_day ymd{d};
    const chr::hh_mm_ss hms{t - d};
    return DateTime{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                    static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
                    static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

// A four-digit year gives 19 characters; snprintf cuts anything that would overrun the buffer.
std::string DateTime::to_string() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<DateTime> StringToDateTime(std::string_view text) {
    const std::vector<std::string_view> halves = split(trimmed(text), '#');
    if (halves.size() != 2) return std::nullopt;
    const std::vector<std::string_view> date = split(halves[0], '-');
    const std::vector<std::string_view> time = split(halves[1], ':');
    if (date.size() != 3 || time.size() != 3) return std::nullopt;
    std::optional<int> v[6] = {decimal(date[0]), decimal(date[1]), decimal(date[2]),
                               decimal(time[0]), decimal(time[1]), decimal(time[2])};
    for (const auto& x : v) {
        if (!x) return std::nullopt;
    }
    // The text puts the day first and the struct the year, so the first three values are swapped:
    // "17-12-2026" becomes year 2026, month 12, day 17.
    DateTime dt{*v[2], *v[1], *v[0], *v[3], *v[4], *v[5]};
    const chr::year_month_day ymd{chr::year{dt.year}, chr::month{static_cast<unsigned>(dt.month)},
                                  chr::day{static_cast<unsigned>(dt.day)}};
    // The calendar check knows month lengths and leap years, so 30-02-2026 is refused. Year 0
    // needs its own test because chrono accepts it.
    if (dt.year < 1 || dt.year > 9999 || !ymd.ok()) return std::nullopt;
    // Upper bounds are enough, as decimal has already refused negatives. A leap second written as
    // 60 is refused too.
    if (dt.hour > 23 || dt.minute > 59 || dt.second > 59) return std::nullopt;
    return dt;
}

// The C library counts years from 1900 and months from 0, so 126 and 11 mean December 2026.
DateTime device_local_time() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

ServerTime* ServerTime::Instance(const engine::World& world) { return world.instance<ServerTime>(); }

// The first component to wake stays the world's instance; a later one does not replace it.
void ServerTime::awake() {
    if (Instance(world()) == nullptr) world().set_instance(this);
}

void ServerTime::on_destroy() {
    request_.reset();  // cut a request still waiting; its answer is never delivered
    world().drop_instance(this);
}

void ServerTime::HitServer(bool online, std::function<void()> done) {
    done_ = std::move(done);
    finished_ = false;
    // Here `done` runs before HitServer returns, so callers must have their state ready
    // beforehand.
    if (!online || !settings.use_network) {
        finish(nullptr);
        return;
    }
    // The request's callback holds the queue itself and does not touch the world. The component is
    // looked up only inside the queued call, and the answer is dropped if it has been destroyed
    // meanwhile.
    std::shared_ptr<MainThread::Queues> queue = MainThread::ensure(world()).queues();
    engine::Ref<ServerTime> self = ref<ServerTime>();
    net::WebOptions options{settings.request_timeout, settings.max_body_bytes};
    request_ = std::make_unique<net::WebRequest>(settings.server_base_url + "/time.php", options,
                                                 [queue, self](net::WebResult r) {
                                                     queue->Call([self, r = std::move(r)] {
                                                         if (ServerTime* t = self.get()) t->finish(&r);
                                                     });
                                                 });
}

void ServerTime::finish(const net::WebResult* answer) {
    std::string why;
    if (answer == nullptr) {
        currentDateTime = device_clock();  // offline: no message, as a failed request
    } else if (const net::WebResult& r = *answer; r.network_error) {
        why = "no answer (" + r.error + ")";
    } else if (!r.ok()) {
        why = "the server answered status " + std::to_string(r.status);
    } else if (std::optional<DateTime> t = StringToDateTime(r.body)) {
        currentDateTime = *t;
    } else {
        why = "the answer is not a day-month-year#hour:minute:second time";
    }
    // An empty reason means the time was stored above, from the server or, when offline, from the
    // device clock.
    if (!why.empty()) {
        currentDateTime = device_clock();
        if (on_fallback) {
            on_fallback(why);
        } else {
            engine::log::warn("server time: {}; using the device clock", why);
        }
    }
    finished_ = true;
    // The callback is moved out and the member cleared before the call, so that it can start
    // another HitServer without its new callback being wiped. finished_ is already true by then.
    std::function<void()> done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

DateTime ServerTime::CurrentDateTime() const { return currentDateTime.plus_seconds(clock().realtime()); }

}  // namespace game
