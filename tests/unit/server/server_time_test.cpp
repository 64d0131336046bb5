// The server-time text, the launch's clock and HitServer's fallbacks to the device clock.
#include "server_fixture.h"

namespace {

using namespace server_test;
using game::DateTime;
using game::StringToDateTime;

TEST(StringToDateTime, ReadsDayMonthYearAndTimeOfDay) {
    // The text puts the day first while DateTime lists the year first: "1-2-2027" is 1 February,
    // so {2027, 2, 1, ...}. A month-first reader would give 2 January and fail here.
    EXPECT_EQ(StringToDateTime("1-2-2027#3:04:05"), (DateTime{2027, 2, 1, 3, 4, 5}));
    EXPECT_EQ(StringToDateTime("17-12-2026#17:45:09"), (DateTime{2026, 12, 17, 17, 45, 9}));
    EXPECT_EQ(StringToDateTime("29-2-2028#0:0:0\n"), (DateTime{2028, 2, 29, 0, 0, 0}));  // a line end after it
}

TEST(StringToDateTime, RefusesAnyOtherText) {
    // Each text breaks the form or a range: a missing or extra part, a stray letter, a sign before
    // a number, day 32, 29 February in the common year 2026, month 13, hour 24, minute 60, year 0,
    // and a seconds figure too large for a 32-bit int.
    for (const char* text : {"", "garbage", "1-2-2027", "1-2-2027 3:04:05", "1-2-2027#3:04", "1-2-2027#3:04:05#6",
                             "1-2-2027#3:04:5x", "-1-2-2027#3:04:05", "1-+2-2027#3:04:05", "32-1-2026#1:1:1",
                             "29-2-2026#1:1:1", "1-13-2026#1:1:1", "1-2-2027#24:00:00", "1-2-2027#3:60:05",
                             "1-2-0#3:04:05", "1-2-2027#3:04:99999999999", "<html>500</html>"}) {
        EXPECT_FALSE(StringToDateTime(text)) << text;
    }
}

TEST(DateTimeArithmetic, RunsOnAcrossDaysMonthsAndYears) {
    // 23:59:50 plus 15.9 s is 00:00:05.9 of the next year. The expected second is 5, so the
    // fraction is cut off and not rounded.
    EXPECT_EQ((DateTime{2026, 12, 31, 23, 59, 50}.plus_seconds(15.9)), (DateTime{2027, 1, 1, 0, 0, 5}));
    EXPECT_EQ((DateTime{2028, 2, 28, 12, 0, 0}.plus_seconds(86400.0)), (DateTime{2028, 2, 29, 12, 0, 0}));
}

class HitServer : public ServerTest {
protected:
    // The device clock is fixed in 2030 and the server's text is in 2026, so a test can tell from
    // the date alone which source was used. Both fields are set before the caller runs HitServer.
    game::ServerTime& timer(const game::ServerSettings& s) {
        auto* t = world_.create_object("ServerTime")->add_component<game::ServerTime>();
        t->settings = s;
        t->device_clock = [] { return DateTime{2030, 6, 15, 8, 30, 0}; };
        return *t;
    }
};

TEST_F(HitServer, OnlineTakesTheServersTimeAndRunsOnByRealTime) {
    maker::MakerServer& server = serve();
    game::ServerTime& t = timer(settings_for(server.base_url()));
    EXPECT_EQ(t.currentDateTime, DateTime{});  // the zero date until an answer
    int done = 0;
    t.HitServer(true, [&] { ++done; });
    // The answer comes through the callback while frames run, and an ASSERT stops the test here if
    // it never does.
    ASSERT_TRUE(pump([&] { return done > 0; }));
    EXPECT_EQ(t.currentDateTime, (DateTime{2026, 12, 17, 17, 45, 9}));
    // The expected time adds the clock's realtime() reading itself; no arrival time of the answer
    // is subtracted.
    const double elapsed = world_.clock().realtime();
    EXPECT_EQ(t.CurrentDateTime(), t.currentDateTime.plus_seconds(elapsed));
}

TEST_F(HitServer, OfflineAndEveryBadAnswerUseTheDeviceClock) {
    maker::MakerServer& server = serve();
    struct Case {
        const char* name;
        bool online;
        maker::Mode mode;
        const char* body;  // the time answer when the mode is normal
        const char* said;  // the log line's words; null: no line
    };
    const Case cases[] = {
        {"offline", false, maker::Mode::Normal, nullptr, nullptr},
        {"malformed time", true, maker::Mode::Normal, "17/12/2026 17:45", "not a day-month-year"},
        {"error status", true, maker::Mode::Fail, nullptr, "status 500"},
        {"no answer in time", true, maker::Mode::Hang, nullptr, "no answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.set_mode(c.mode);
        if (c.body != nullptr) server.set_body("/time.php", c.body);
        game::ServerSettings s = settings_for(server.base_url());
        // This replaces the fixture's 2 s so that the Hang row ends soon. It fits well inside
        // pump(), whose 2000 frames sleep at least 4 s in total.
        s.request_timeout = 0.3f;
        // A new component for each row starts without a date, so the result of an earlier row
        // cannot satisfy this one.
        game::ServerTime& t = timer(s);
        engine::log::Capture log;
        int done = 0;
        t.HitServer(c.online, [&] { ++done; });
        ASSERT_TRUE(pump([&] { return done > 0; }));
        // The callback runs after a failure too, and by then the fallback date is already in
        // place.
        EXPECT_EQ(t.currentDateTime, (DateTime{2030, 6, 15, 8, 30, 0}));
        if (c.said != nullptr) EXPECT_TRUE(log.contains(c.said));
        if (c.said == nullptr) EXPECT_TRUE(log.lines().empty());
    }
}

}  // namespace
