/*
 * Turns SceneResult values into JSON and back, and renders lists of them as text for people.
 * to_json and result_from_json are tied together only by their key strings, so a key renamed on
 * one side silently reads back as its default on the other. summary_json nests the to_json form of
 * each scene. The list functions keep the order of the vector they are given, and nothing here
 * holds state between calls.
 */
#include "report.h"

#include "replay.h"

#include <cstdio>

namespace levelcheck {

using nlohmann::json;

// The scene counts are flattened to the top level, while the naive run and the race get nested
// objects. "tap_every" and "hold" are compile-time constants recorded for the reader of the JSON;
// result_from_json does not read them back.
json to_json(const SceneResult& r) {
    return json{{"scene", r.scene},
                {"theme", r.theme},
                {"passed", r.passed},
                {"failures", r.failures},
                {"loaded", r.loaded},
                {"length_s", r.length_s},
                {"frames_to_lc", r.frames_to_lc},
                {"coins", r.counts.coins},
                {"diamonds", r.counts.diamonds},
                {"checkpoints", r.counts.checkpoints},
                {"hazards", r.counts.hazards},
                {"platforms", r.counts.platforms},
                {"naive", {{"deaths", r.naive_deaths}, {"finished", r.naive_finished}, {"frames", r.naive_frames},
                           {"furthest_x", r.naive_furthest_x},
                           {"tap_every", kNaiveTapEvery}, {"hold", kNaiveHold}}},
                {"held", r.held},
                {"race", {{"present", r.race}, {"bot_alone_s", r.bot_alone_s}, {"cat_s", r.race_cat_s},
                          {"bot_s", r.race_bot_s}, {"margin", r.race_margin}}},
                {"run_warnings", r.run_warnings},
                {"run_warning_samples", r.run_warning_samples},
                {"overview", r.overview}};
}

SceneResult result_from_json(const json& j) {
    SceneResult r;
    // value() throws on anything but an object, so other input, null included, ends here as a
    // default-constructed result.
    if (!j.is_object()) return r;
    r.scene = j.value("scene", "");
    r.theme = j.value("theme", "");
    // A default applies only to a missing key: a member that is present with a type that does not
    // convert makes value() throw.
    r.passed = j.value("passed", false);
    r.failures = j.value("failures", std::vector<std::string>{});
    r.loaded = j.value("loaded", false);
    r.length_s = j.value("length_s", 0.0);
    // The type of the default decides the type read, so a plain 0 here would pass the frame count
    // through int.
    r.frames_to_lc = j.value("frames_to_lc", std::uint64_t{0});
    r.counts.coins = j.value("coins", 0);
    r.counts.diamonds = j.value("diamonds", 0);
    r.counts.checkpoints = j.value("checkpoints", 0);
    r.counts.hazards = j.value("hazards", 0);
    r.counts.platforms = j.value("platforms", 0);
    // Guarded separately because value() would throw on a "naive" that is not an object; without
    // the group its fields keep their initial values.
    if (const auto n = j.find("naive"); n != j.end() && n->is_object()) {
        r.naive_deaths = n->value("deaths", 0);
        r.naive_finished = n->value("finished", false);
        r.naive_frames = n->value("frames", std::uint64_t{0});
        r.naive_furthest_x = n->value("furthest_x", 0.0f);
    }
    r.held = j.value("held", "");
    if (const auto race = j.find("race"); race != j.end() && race->is_object()) {
        r.race = race->value("present", false);
        r.bot_alone_s = race->value("bot_alone_s", 0.0);
        r.race_cat_s = race->value("cat_s", 0.0);
        r.race_bot_s = race->value("bot_s", 0.0);
        r.race_margin = race->value("margin", 0.0);
    }
    r.run_warnings = j.value("run_warnings", 0);
    r.run_warning_samples = j.value("run_warning_samples", std::vector<std::string>{});
    r.overview = j.value("overview", "");
    return r;
}

namespace {

// The bot's time alone, its time against the solution, and the solution's lead over it.
std::string race_cells(const SceneResult& r) {
    // Three cells in one string, without outer bars, since markdown_table adds those. Each return
    // must yield exactly three to stay aligned with the last three header columns.
    if (!r.race) return "- | - | -";
    const auto seconds = [](double v) {
        // A time of zero or less stands for not arriving.
        if (v <= 0.0) return std::string("never");
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", v);
        return std::string(buf);
    };
    char margin[32];
    // The margin is a fraction, and the plus flag keeps the sign on leads as well: 0.125 prints as
    // "+12.5 %", -0.04 as "-4.0 %".
    std::snprintf(margin, sizeof margin, "%+.1f %%", r.race_margin * 100.0);
    // The order matters: without a time for the cat there is no lead to speak of, even if the bot
    // has none either. The percentage appears only when both times are positive.
    const std::string lead = r.race_cat_s <= 0.0 ? "-" : r.race_bot_s <= 0.0 ? "won, the bot never arrives" : margin;
    return seconds(r.bot_alone_s) + " | " + seconds(r.race_bot_s) + " | " + lead;
}

}  // namespace

// Header, alignment row and each data row must all have thirteen columns, the last three of them
// coming from race_cells.
std::string markdown_table(const std::vector<SceneResult>& results) {
    std::string s =
        "| scene | check | length (s) | coins | diamonds | checkpoints | hazards | platforms | naive deaths | naive finished "
        "| bot alone (s) | race: bot (s) | race margin |\n"
        "|---|---|--:|--:|--:|--:|--:|--:|--:|---|--:|--:|--:|\n";
    for (const SceneResult& r : results) {
        char length[32];
        if (r.length_s > 0.0) {
            std::snprintf(length, sizeof length, "%.1f", r.length_s);
        } else {
            std::snprintf(length, sizeof length, "-");
        }
        // A scene that did not load shows dashes, so its counts are not mistaken for a real zero.
        const auto n = [&](int v) { return r.loaded ? std::to_string(v) : std::string("-"); };
        // The distance of an unfinished naive run is cut to whole metres, not rounded: 412.9 gives
        // "no, got to 412 m".
        s += "| " + r.scene + " | " + (r.passed ? "pass" : "FAIL") + " | " + length + " | " + n(r.counts.coins) + " | " +
             n(r.counts.diamonds) + " | " + n(r.counts.checkpoints) + " | " + n(r.counts.hazards) + " | " +
             n(r.counts.platforms) + " | " + n(r.naive_deaths) + " | " +
             (r.loaded ? (r.naive_finished ? std::string("yes") : "no, got to " + std::to_string(static_cast<int>(r.naive_furthest_x)) + " m")
                       : std::string("-")) +
             " | " + race_cells(r) + " |\n";
    }
    return s;
}

std::vector<std::string> failure_lines(const std::vector<SceneResult>& results) {
    std::vector<std::string> lines;
    for (const SceneResult& r : results) {
        for (const std::string& f : r.failures) lines.push_back(r.scene + ": " + f);
        // A scene that failed without recording a cause still gets a line, so it cannot drop out
        // of the list.
        if (!r.passed && r.failures.empty()) lines.push_back(r.scene + ": failed");
    }
    return lines;
}

std::vector<std::string> note_lines(const std::vector<SceneResult>& results) {
    std::vector<std::string> lines;
    for (const SceneResult& r : results) {
        if (r.run_warnings == 0) continue;
        std::string l = r.scene + ": note: " + std::to_string(r.run_warnings) +
                        (r.run_warnings == 1 ? " warning or error" : " warnings or errors") + " while playing";
        // The count and the samples are separate fields, so the samples may be empty while the
        // count is not; the line then ends after "while playing".
        if (!r.run_warning_samples.empty()) l += ", first: " + r.run_warning_samples.front();
        lines.push_back(l);
    }
    return lines;
}

json summary_json(const std::vector<SceneResult>& results) {
    json scenes = json::array();
    int failed = 0;
    for (const SceneResult& r : results) {
        scenes.push_back(to_json(r));
        failed += r.passed ? 0 : 1;
    }
    // An empty list counts as passed, since nothing failed. Three results with one failure give
    // passed false, checked 3, failed 1.
    return json{{"passed", failed == 0},
                {"checked", results.size()},
                {"failed", failed},
                {"frame_time", kFrameTime},
                {"scenes", scenes}};
}

// Copies only what the chart entry takes. The loaded flag is not passed on, so zeros from a scene
// that did not load look like real ones there.
ChartEntry chart_entry(const SceneResult& r) {
    ChartEntry e;
    e.scene = r.scene;
    e.theme = r.theme;
    e.length_s = r.length_s;
    e.hazards = r.counts.hazards;
    e.platforms = r.counts.platforms;
    e.naive_deaths = r.naive_deaths;
    e.naive_finished = r.naive_finished;
    e.passed = r.passed;
    return e;
}

}  // namespace levelcheck
