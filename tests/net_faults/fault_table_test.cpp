// The whole start-up chain of a headless game against the maker's server misbehaving in
// every way a network can: for each fault the chain reaches a usable state within its
// time-outs, no frame waits on the network, and exactly one log line says what happened.
// The run prints the table of outcomes (fault, outcome, longest frame, log line).
#include "../hub/hub_fixture.h"

#include "engine/base/log.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

namespace {

using namespace hub_test;
using Source = game::ServerDataHandler::Source;
using Clock = std::chrono::steady_clock;

constexpr double kProbeTimeout = 1.0;    // s
constexpr double kRequestTimeout = 1.0;  // s
constexpr const char* kServerTime = "17-12-2026#17:45:09";

/// Every line logged while alive, with its level (the engine's capture keeps only texts).
class LevelLog {
public:
    LevelLog() : sink_(std::make_shared<Sink>()) { spdlog::default_logger()->sinks().push_back(sink_); }
    ~LevelLog() {
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    std::vector<std::pair<spdlog::level::level_enum, std::string>> lines() const { return sink_->snapshot(); }

private:
    class Sink final : public spdlog::sinks::base_sink<std::mutex> {
    public:
        std::vector<std::pair<spdlog::level::level_enum, std::string>> snapshot() {
            std::lock_guard<std::mutex> lock(mutex_);
            return lines_;
        }

    protected:
        void sink_it_(const spdlog::details::log_msg& m) override {
            lines_.emplace_back(m.level, std::string(m.payload.data(), m.payload.size()));
        }
        void flush_() override {}

    private:
        std::vector<std::pair<spdlog::level::level_enum, std::string>> lines_;
    };
    std::shared_ptr<Sink> sink_;
};

// A PNG whose header claims w x h pixels; no pixel data follows.
std::string png_claiming(std::uint32_t w, std::uint32_t h) {
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
    }
    b += std::string("\x08\x06\0\0\0", 5);
    b += std::string(4, '\0');  // the chunk's check value: never read that far
    return b;
}

const std::set<std::string> kRecordPaths{"/time.php", "/config/CommonData.txt", "/config/BaseData.txt"};

struct Fault {
    const char* name;
    /// Makes the fault on a running server (null: no listener at all).
    std::function<void(maker::MakerServer&)> make;
    /// The fragment of the one line that says what happened; null: no line (the control row).
    const char* said;
    bool online;          ///< the probe's answer
    Source records;       ///< where the configuration came from
    bool server_time;     ///< the server's time was taken (else the device clock)
    bool house_ad = false;  ///< the configuration asks for the house ad (picture rows)
};

struct Row {
    std::string fault, outcome, line;
    double longest_ms = 0.0;
};

void print_table(const std::vector<Row>& rows) {
    std::printf("\n| fault | outcome | longest frame (ms) | log line |\n|---|---|---|---|\n");
    for (const Row& r : rows) {
        std::printf("| %s | %s | %.1f | %s |\n", r.fault.c_str(), r.outcome.c_str(), r.longest_ms, r.line.c_str());
    }
    std::fflush(stdout);
}

class NetFaults : public HubTest {
protected:
    void settings_for(const std::string& base) {
        nlohmann::json s{{"online", true},
                         {"server",
                          {{"CommonDataURL", base + "/config/CommonData.txt"},
                           {"BaseDataURL", base + "/config/BaseData.txt"},
                           {"server_base_url", base},
                           {"probe_url", base + "/"},
                           {"probe_timeout", kProbeTimeout},
                           {"request_timeout", kRequestTimeout}}}};
        std::ofstream(dir_ / "settings.json") << s.dump();
    }

    Row run(const Fault& f) {
        SCOPED_TRACE(f.name);
        Row row{f.name, "", "", 0.0};
        std::string base;
        if (f.make) {
            serve();
            common_["MiniMoreGames"]["isEnabled"] = false;  // the chain alone: no background set
            base_ = {{"MenuAds", {f.house_ad ? 0 : 2}}, {"version", {{"armv7", "0.1.0"}}}};
            publish();
            f.make(*server_);
            base = server_->base_url();
        } else {
            maker::MakerServer dead({});
            EXPECT_TRUE(dead.start());
            base = dead.base_url();
            dead.stop();
        }
        settings_for(base);

        LevelLog log;
        make();
        start();
        // Wall time of each frame while the chain runs: the network must never hold one up.
        double longest_ms = 0.0;
        const auto deadline = Clock::now() + std::chrono::duration<double>(kProbeTimeout + 3 * kRequestTimeout + 5.0);
        bool reached = false;
        while (Clock::now() < deadline) {
            if (game_->scenes().active_scene() == "MainMenu") {
                reached = true;
                break;
            }
            const auto t0 = Clock::now();
            game_->run_frames(1);
            longest_ms = std::max(longest_ms, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        game_->run_frames(30);  // late lines (a picture read on the hand-over scene) are in too
        EXPECT_TRUE(reached) << "stuck in " << game_->scenes().active_scene() << " at stage "
                             << static_cast<int>(hub().stage());
        EXPECT_EQ(game_->scenes().active_scene(), "MainMenu") << "the menu stays usable";
        EXPECT_LT(longest_ms, kRequestTimeout * 1000.0) << "a frame waited on the network";

        EXPECT_EQ(hub().isInternetAvailable, f.online);
        auto* data = game::ServerDataHandler::Instance(world());
        if (data == nullptr) {
            ADD_FAILURE() << "no server data handler";
            return row;
        }
        EXPECT_TRUE(data->isInitilized);
        EXPECT_EQ(data->common_source, f.records);
        EXPECT_EQ(data->base_source, f.records);
        const bool took_server_time = hub().currentDateTime == game::DateTime{2026, 12, 17, 17, 45, 9};
        EXPECT_EQ(took_server_time, f.server_time);

        // Exactly one line names the fault, and no other warning or error comes with it.
        std::vector<std::string> naming, others;
        for (const auto& [level, text] : log.lines()) {
            if (f.said != nullptr && text.find(f.said) != std::string::npos) {
                naming.push_back(text);
            } else if (level >= spdlog::level::warn) {
                others.push_back(text);
            }
        }
        if (f.said != nullptr) {
            EXPECT_EQ(naming.size(), 1u) << "one line says what happened: '" << f.said << "'";
        }
        for (const std::string& l : others) ADD_FAILURE() << "another warning: " << l;

        std::string outcome = reached ? "menu" : "STUCK in " + game_->scenes().active_scene();
        outcome += f.online ? ", online" : ", offline";
        outcome += std::string(", ") + game::source_name(data->base_source) + " records";
        outcome += took_server_time ? ", server time" : ", device clock";
        std::string line = naming.empty() ? "(none)" : naming.front();
        std::replace(line.begin(), line.end(), '|', '/');
        row = {f.name, outcome, line, longest_ms};

        game_.reset();
        if (server_) server_->stop();
        server_.reset();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        return row;
    }
};

TEST_F(NetFaults, EveryFaultEndsInAUsableMenuWithOneLineAndNoBlockedFrame) {
    auto records = [](maker::Mode m) {
        return [m](maker::MakerServer& s) {
            s.set_fault_paths(kRecordPaths);  // the page answers: the run is online
            s.set_mode(m);
        };
    };
    auto status = [](int code) {
        return [code](maker::MakerServer& s) {
            s.set_fault_paths(kRecordPaths);
            s.set_fail_status(code);
            s.set_mode(maker::Mode::Fail);
        };
    };
    auto picture = [](std::string body) {
        return [body](maker::MakerServer& s) { s.set_body("/pictures/house_ad.png", body); };
    };
    const std::vector<Fault> faults{
        {"none (control)", [](maker::MakerServer&) {}, nullptr, true, Source::Server, true},
        {"no listener (refused)", nullptr, "connectivity probe: ", false, Source::Packed, false},
        {"whole server accepts, never answers", [](maker::MakerServer& s) { s.set_mode(maker::Mode::Hang); },
         "connectivity probe: no answer within", false, Source::Packed, false},
        {"whole server one byte a second", [](maker::MakerServer& s) { s.set_mode(maker::Mode::Trickle); },
         "connectivity probe: no answer within", false, Source::Packed, false},
        {"whole server status 503",
         [](maker::MakerServer& s) {
             s.set_fail_status(503);
             s.set_mode(maker::Mode::Fail);
         },
         "connectivity probe: status 503", false, Source::Packed, false},
        {"whole server resets mid-answer", [](maker::MakerServer& s) { s.set_mode(maker::Mode::Reset); },
         "connectivity probe: Recv failure: Connection reset by peer", false, Source::Packed, false},
        {"records: connection reset mid-answer", records(maker::Mode::Reset), "reset by peer", true, Source::Packed,
         false},
        {"records: accept, never answer", records(maker::Mode::Hang), "no answer within", true, Source::Packed, false},
        {"records: one byte a second", records(maker::Mode::Trickle), "no answer within", true, Source::Packed, false},
        {"records: status 404", status(404), "status 404", true, Source::Packed, false},
        {"records: status 500", status(500), "status 500", true, Source::Packed, false},
        {"records: status 503", status(503), "status 503", true, Source::Packed, false},
        {"records: body of 8 MiB", records(maker::Mode::Huge), "larger than", true, Source::Packed, false},
        {"records: invalid UTF-8",
         [](maker::MakerServer& s) {
             s.set_body("/config/CommonData.txt", "{\"MoreGames\":\"Tam\xff\xfeVore\"}");
             s.set_body("/config/BaseData.txt", "{\"MenuAds\":[2],\"ExitGame\":{\"gameLink\":\"\xc3(\"}}");
         },
         "UTF-8", true, Source::Packed, true},
        {"house-ad picture that is not a picture", picture("<html>not found</html>"), "not a PNG or JPEG", true,
         Source::Server, true, true},
        {"house-ad picture never answers",
         [](maker::MakerServer& s) {
             s.set_fault_paths({"/pictures/house_ad.png"});
             s.set_mode(maker::Mode::Hang);
         },
         "house ad: download failed (no answer", true, Source::Server, true, true},
        {"house-ad picture claiming 100000 x 100000 px", picture(png_claiming(100000, 100000)), "claims 100000x100000",
         true, Source::Server, true, true},
    };
    std::vector<Row> rows;
    for (const Fault& f : faults) rows.push_back(run(f));
    print_table(rows);
}

}  // namespace
