/*
 * Plays the part of an online game service on the desktop: sign-in, achievements, a leaderboard
 * and saved games, kept in a local folder, or in memory if no folder is set. Authenticate sets the
 * signed-in flag that the screens, the reports and the opening of a saved game depend on. Reports
 * update maps in the shared Core and rewrite the progress file, and each screen is drawn afresh
 * from those same maps. Saved games go through an open step whose metadata must be handed to the
 * later read or commit. Callbacks run before the call that took them returns.
 */
#include "platform/game_services/desktop_game_services.h"

#include "engine/base/log.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "platform/overlay_kit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

namespace game {

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Above the game's canvases, below the stand-in ads' card.
constexpr int kOverlaySortOrder = 29000;
constexpr std::size_t kMaxSavedBytes = 4u << 20;  // a larger file is not a save of ours
// Rows are placed 66 apart and are 60 high, so the sixth ends at 5 * 66 + 60 = 390, inside the
// 400-high list. A seventh would run past it.
constexpr std::size_t kMaxRows = 6;

const Color kInk = Color::rgb(0x2A1E3A);

// Names that are safe as one file name: letters, digits, '_', '-', '.', not starting with '.'.
bool safe_name(const std::string& name) {
    // The name is joined straight onto the saves folder, so it must stay a single path component:
    // ".." and "a/b" are refused, "slot-1.sav" passes.
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

using overlay::box;
using overlay::centred;
using overlay::outlined;
using overlay::picture;

engine::UiText* label(GameObject* o, const std::string& text, float size, Color color,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool bold = true) {
    engine::UiText* t = overlay::text(o, text, size, color, bold);
    t->alignment = align;
    t->wrap = false;
    return t;
}

std::string thousands(std::int64_t n) {
    // The sign is set aside so that only digits are grouped, and is put back at the end: -1234
    // becomes "-1,234".
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three. For 48200 that is at i
        // = 2, with three left, giving "48,200". The test on i keeps a comma from leading a number
        // such as 750.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace

struct DesktopGameServices::Core {
    engine::World& world;
    Config config;
    // Used only when no folder is configured; these saves end with the object.
    std::map<std::string, std::vector<std::uint8_t>> memory_saves;
    std::map<std::string, double> progress;
    std::map<std::string, std::int64_t> scores;
    // Name of the screen being shown, empty when none is. hide relies on it to tell whether there
    // was anything to close.
    std::string screen;
    engine::Ref<GameObject> root;
    engine::Ref<engine::Canvas> canvas;
    // Replaced each time a screen is shown, unlike the other refs, which build_overlay sets once.
    engine::Ref<GameObject> rows;
    engine::Ref<engine::UiText> title;
    engine::Ref<engine::UiText> subtitle;
    engine::Ref<engine::UiImage> header_icon;
    engine::Subscription close_clicked;
    std::function<void(bool)> listener;

    Core(engine::World& w, Config c) : world(w), config(std::move(c)) {}

    fs::path saves_dir() const { return config.folder / "saved-games"; }
    fs::path progress_file() const { return config.folder / "progress.json"; }

    // Fills the two maps from the progress file and tolerates damage: a missing file is silent, a
    // broken one leaves the maps empty, and a bad entry costs only itself.
    void load_progress() {
        if (config.folder.empty()) return;
        std::error_code ec;
        if (!fs::exists(progress_file(), ec)) return;
        std::ifstream in(progress_file(), std::ios::binary);
        // With exceptions turned off, text that does not parse, including an empty file, comes
        // back as a discarded value, which the next test catches.
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            engine::log::warn("game services: {} is not a JSON object; starting with no progress",
                              progress_file().string());
            return;
        }
        // One reader serves both maps: the map's own value type picks the conversion, and is_ok
        // decides which JSON numbers fit.
        auto take = [&](const char* key, auto& into, auto is_ok) {
            auto it = j.find(key);
            if (it == j.end()) return;
            if (!it->is_object()) {
                engine::log::warn("game services: '{}' in {} is not an object; skipped", key, progress_file().string());
                return;
            }
            for (const auto& [id, v] : it->items()) {
                if (is_ok(v)) {
                    into[id] = v.template get<typename std::decay_t<decltype(into)>::mapped_type>();
                } else {
                    engine::log::warn("game services: '{}.{}' in {} has the wrong type; skipped", key, id,
                                      progress_file().string());
                }
            }
        };
        // A whole number is accepted here, so 50 loads as 50.0, while a score of 12.5 is skipped
        // because scores must be integers. Ranges are not checked on loading.
        take("achievements", progress, [](const nlohmann::json& v) { return v.is_number(); });
        take("scores", scores, [](const nlohmann::json& v) { return v.is_number_integer(); });
    }

    // Writes both maps in full to a temporary file and then renames it over the old one, so
    // readers do not meet a half-written progress.json under its real name.
    void save_progress() const {
        if (config.folder.empty()) return;
        // Each pair becomes a key and its value, so this is an object with two members. An empty
        // map is written as {}, which load_progress accepts.
        nlohmann::ordered_json j{{"achievements", progress}, {"scores", scores}};
        std::error_code ec;
        fs::create_directories(config.folder, ec);
        const fs::path tmp = progress_file().string() + ".tmp";
        {
            // The inner block closes the stream before the rename: that flushes the buffered text,
            // and Windows does not let a file opened this way be renamed. If the temporary file
            // cannot be opened, the return leaves the earlier progress.json in place.
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << j.dump(2) << '\n';
            if (!out) {
                engine::log::warn("game services: cannot write {}; progress kept for this run", tmp.string());
                return;
            }
        }
        fs::rename(tmp, progress_file(), ec);
        if (ec) engine::log::warn("game services: cannot replace {} ({})", progress_file().string(), ec.message());
    }

    // Two kinds of nothing are told apart: no value means the game was never saved, while an empty
    // vector means an empty save or one that could not be accepted.
    std::optional<std::vector<std::uint8_t>> read_save(const std::string& name) const {
        if (config.folder.empty()) {
            auto it = memory_saves.find(name);
            if (it == memory_saves.end()) return std::nullopt;
            return it->second;
        }
        const fs::path p = saves_dir() / name;
        std::error_code ec;
        if (!fs::exists(p, ec)) return std::nullopt;
        const auto size = fs::file_size(p, ec);
        // The limit is 4 * 1,048,576 = 4,194,304 bytes, and a file of exactly that size is still
        // read. Checking the size first avoids loading a huge file into memory.
        if (ec || size > kMaxSavedBytes) {
            engine::log::warn("game services: saved game {} is unreadable or too large; read as empty", p.string());
            return std::vector<std::uint8_t>{};
        }
        std::ifstream in(p, std::ios::binary);
        // Stream-buffer iterators copy every byte, whereas formatted reading would skip bytes that
        // look like white space.
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Replaces a save by the same temporary-file-and-rename steps as save_progress, but reports
    // the outcome, which CommitUpdate turns into its status.
    bool write_save(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (config.folder.empty()) {
            memory_saves[name] = bytes;
            return true;
        }
        std::error_code ec;
        fs::create_directories(saves_dir(), ec);
        const fs::path p = saves_dir() / name;
        const fs::path tmp = p.string() + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            // Empty data is valid and leaves an empty file, so the game then reads as saved but
            // empty rather than as never saved.
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                engine::log::warn("game services: cannot write {}", tmp.string());
                return false;
            }
        }
        fs::rename(tmp, p, ec);
        if (ec) {
            engine::log::warn("game services: cannot replace {} ({})", p.string(), ec.message());
            return false;
        }
        return true;
    }

    // --- the screens ---

    void build_overlay() {
        // Builds the frame that both screens share, with blank title and subtitle; the show
        // methods fill those in and add the rows. It ends disabled, so nothing appears until open
        // is called.
        engine::Canvas* cv = overlay::screen_root(world, kOverlayName, kOverlaySortOrder);
        GameObject* r = &cv->game_object();
        root = r->ref();
        canvas = cv->ref<engine::Canvas>();

        overlay::veil(world, r, Color::rgb(0x12203A, 0.80f));

        GameObject* glow = centred(world, "Glow", r, {0, 0}, {1000, 760});
        picture(glow, "ui_rays", Color::rgb(0x7FD1FF, 0.20f));

        GameObject* card = centred(world, "Card", r, {0, 6}, {740, 560});
        picture(card, "ui_panel", Color::rgb(0xF7FBFF), true);

        GameObject* header = box(world, "Header", card, {30, 26, 680, 92});
        picture(header, "ui_button", Color::rgb(0x2F9E6E));
        GameObject* icon = box(world, "Icon", header, {22, 12, 68, 68});
        header_icon = picture(icon, "icon_trophy", Color::rgb(0xFFFFFF))->ref<engine::UiImage>();
        header_icon->preserveAspect = true;
        GameObject* title_box = box(world, "Title", header, {100, 4, 480, 56});
        title = outlined(label(title_box, "", 40, Color::rgb(0xFFFFFF), engine::TextAnchor::MiddleLeft),
                         Color::rgb(0x145C3C))
                    ->ref<engine::UiText>();
        GameObject* sub_box = box(world, "Subtitle", header, {102, 56, 560, 30});
        subtitle = label(sub_box, "", 19, Color::rgb(0xDDF7EA), engine::TextAnchor::MiddleLeft, false)
                       ->ref<engine::UiText>();

        GameObject* close_obj = centred(world, kCloseName, r, {352, -262}, {80, 80});
        picture(close_obj, "ui_button_round", Color::rgb(0xFF5A5A), true);
        auto* button = close_obj->add_component<engine::Button>();
        picture(centred(world, "Icon", close_obj, {0, -3}, {42, 42}), "icon_close", Color::rgb(0xFFFFFF));
        // The button goes through hide, just as SignOut and close_screen do, so the listener hears
        // of the closing whichever way it happens.
        close_clicked = button->onClick.subscribe([this] { hide(); });
        cv->set_enabled(false);
    }

    GameObject* fresh_rows() {
        // The rows of the last screen are destroyed first, or the new ones would be drawn on top
        // of them.
        if (GameObject* old = rows.get()) world.destroy(*old);
        // Found by the name build_overlay gives it, so the two must stay the same, and the overlay
        // must exist before this is called.
        GameObject* card = root->find_child("Card");
        // The header ends at 26 + 92 = 118, so the list starts just below it and ends at 532 of
        // the card's 560.
        GameObject* list = box(world, "Rows", card, {30, 132, 680, 400});
        rows = list->ref();
        return list;
    }

    void show_achievements() {
        if (!root.get()) build_overlay();
        screen = "achievements";
        const auto& list = config.achievements;
        int unlocked = 0;
        // The count covers the whole list, although only the first kMaxRows achievements get a
        // row.
        for (const Achievement& a : list) unlocked += progress_of(a.id) >= 100.0 ? 1 : 0;
        title->text = "Achievements";
        subtitle->text = std::to_string(unlocked) + " of " + std::to_string(list.size()) + " unlocked";
        header_icon->sprite = "icon_star";
        GameObject* rows_obj = fresh_rows();
        if (list.empty()) {
            label(box(world, "Empty", rows_obj, {0, 150, 680, 60}), "No achievements in this game yet", 28, kInk);
        }
        for (std::size_t i = 0; i < list.size() && i < kMaxRows; ++i) {
            const Achievement& a = list[i];
            // Stored values are not range-checked when loaded, so they are limited here: 130 in
            // the file shows as done, and -5 as 0%.
            const double pct = std::clamp(progress_of(a.id), 0.0, 100.0);
            const bool done = pct >= 100.0;
            GameObject* row = box(world, "Row" + std::to_string(i + 1), rows_obj,
                                  {0, static_cast<float>(i) * 66.0f, 680, 60});
            picture(row, "ui_button", done ? Color::rgb(0xFFF2C4) : Color::rgb(0xE8EEF6));
            GameObject* badge = box(world, "Badge", row, {10, 6, 48, 48});
            picture(badge, "ui_button_round", done ? Color::rgb(0xFFB72B) : Color::rgb(0xB5BFCC));
            picture(box(world, "Icon", badge, {8, 8, 32, 32}), done ? "icon_trophy" : "icon_lock",
                    Color::rgb(0xFFFFFF))
                ->preserveAspect = true;
            label(box(world, "Name", row, {70, 4, 340, 30}), a.name, 23, kInk, engine::TextAnchor::MiddleLeft);
            label(box(world, "Description", row, {70, 32, 360, 24}), a.description, 16, Color::rgb(0x5A6478),
                  engine::TextAnchor::MiddleLeft, false);
            GameObject* track = box(world, "Track", row, {440, 20, 160, 20});
            picture(track, "ui_slider_track", Color::rgb(0xC9D3E0));
            auto* fill = picture(box(world, "Fill", track, {0, 0, 160, 20}), "ui_slider_fill",
                                 done ? Color::rgb(0xFFB72B) : Color::rgb(0x3DBE85));
            // The bar takes a share from 0 to 1, so 45 percent becomes 0.45.
            fill->set_fill_amount(static_cast<float>(pct / 100.0));
            // The cast cuts the fraction off instead of rounding, so 99.9 shows as "99%" and a
            // full bar's label is kept for "Done".
            label(box(world, "Percent", row, {606, 10, 66, 40}), done ? "Done" : std::to_string(static_cast<int>(pct)) + "%",
                  19, done ? Color::rgb(0xC27A00) : kInk);
        }
        // Opened last, so the rows and titles are in place when the listener is told.
        open();
    }

    void show_leaderboard() {
        if (!root.get()) build_overlay();
        screen = "leaderboard";
        // Only the first configured board is drawn. The test keeps front() from being called on an
        // empty list.
        const Leaderboard board = config.leaderboards.empty() ? Leaderboard{"", "Leaderboard"} : config.leaderboards.front();
        title->text = board.name;
        header_icon->sprite = "icon_leaderboard";
        struct Entry {
            std::string who;
            std::optional<std::int64_t> score;  // none: the player has no score yet
            bool you;
        };
        // Rivals so the board reads like one; the player's own best comes from the reports.
        std::vector<Entry> entries{{"Whiskers", 48200, false}, {"Mittens", 31750, false}, {"Pumpkin", 22400, false},
                                   {"Shadow", 12900, false},   {"Biscuit", 6300, false}};
        auto mine = scores.find(board.id);
        // The player is added last, which matters for ties in the sort below.
        entries.push_back({"You", mine != scores.end() ? std::optional<std::int64_t>(mine->second) : std::nullopt, true});
        // A missing score counts as -1 and so falls below the rivals. With 20000 the player ranks
        // fourth, between 22400 and 12900. The sort is stable, so a score equal to a rival's
        // leaves the rival ahead.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.score.value_or(-1) > b.score.value_or(-1); });
        subtitle->text = mine != scores.end() ? "Your best: " + thousands(mine->second) : "Play a level to get on the board";
        GameObject* rows_obj = fresh_rows();
        // Five rivals and the player make exactly kMaxRows entries. One more rival could push a
        // player with a low score or none off the board.
        for (std::size_t i = 0; i < entries.size() && i < kMaxRows; ++i) {
            const Entry& e = entries[i];
            GameObject* row = box(world, "Row" + std::to_string(i + 1), rows_obj,
                                  {0, static_cast<float>(i) * 66.0f, 680, 60});
            picture(row, "ui_button", e.you ? Color::rgb(0xD8F5E6) : Color::rgb(0xE8EEF6));
            static const Color medals[] = {Color::rgb(0xFFC83D), Color::rgb(0xC7D0DA), Color::rgb(0xE09A5B)};
            GameObject* rank = box(world, "Rank", row, {10, 6, 48, 48});
            // The missing score is tested first, so such a row gets the green badge and a dash;
            // only then are the first three ranks given medals, which also keeps the index within
            // the array.
            picture(rank, "ui_button_round", !e.score ? Color::rgb(0x3DBE85) : i < 3 ? medals[i] : Color::rgb(0x8C97A8));
            outlined(label(rank, e.score ? std::to_string(i + 1) : "-", 24, Color::rgb(0xFFFFFF)), Color::rgb(0x3A3046));
            label(box(world, "Name", row, {74, 0, 380, 60}), e.who, 26, e.you ? Color::rgb(0x1E7A50) : kInk,
                  engine::TextAnchor::MiddleLeft);
            if (e.score) {
                picture(box(world, "Coin", row, {470, 16, 28, 28}), "icon_coin", Color::rgb(0xFFFFFF))->preserveAspect =
                    true;
                label(box(world, "Score", row, {504, 0, 160, 60}), thousands(*e.score), 26, kInk,
                      engine::TextAnchor::MiddleRight);
            } else {
                label(box(world, "Score", row, {404, 0, 260, 60}), "No score yet", 22, Color::rgb(0x5A6478),
                      engine::TextAnchor::MiddleRight, false);
            }
        }
        open();
    }

    double progress_of(const std::string& id) const {
        // A lookup with find adds nothing, whereas indexing the map would create zero entries that
        // the next save writes out.
        auto it = progress.find(id);
        return it == progress.end() ? 0.0 : it->second;
    }

    // Going from one screen straight to the other calls the listener with true again, without a
    // false in between.
    void open() {
        if (auto* c = canvas.get()) c->set_enabled(true);
        engine::RectTransform::mark_dirty(world);
        if (listener) listener(true);
    }

    void hide() {
        // Noted before the name is cleared, so that closing with no screen up does not call the
        // listener. When it is called, screen() is already empty. This also works before the
        // overlay was ever built.
        const bool was_shown = !screen.empty();
        screen.clear();
        if (auto* c = canvas.get()) c->set_enabled(false);
        engine::RectTransform::mark_dirty(world);
        if (was_shown && listener) listener(false);
    }
};

DesktopGameServices::DesktopGameServices(engine::World& world, Config config)
    : core_(std::make_shared<Core>(world, std::move(config))) {
    // An empty list means the defaults, so a caller cannot ask for no achievements or no boards
    // this way.
    if (core_->config.achievements.empty()) core_->config.achievements = default_achievements();
    if (core_->config.leaderboards.empty()) core_->config.leaderboards = default_leaderboards();
    core_->load_progress();
}

DesktopGameServices::~DesktopGameServices() = default;

std::vector<DesktopGameServices::Achievement> DesktopGameServices::default_achievements() {
    // The ids are the keys used in the progress file. If one is renamed, progress stored under the
    // old id no longer shows.
    return {{"first_steps", "First Steps", "Finish your first level"},
            {"coin_collector", "Coin Collector", "Bank 1,000 coins"},
            {"gem_hunter", "Gem Hunter", "Find 50 diamonds"},
            {"upside_down", "Upside Down", "Run a whole ceiling stretch"},
            {"forest_friend", "Forest Friend", "Finish every Forest level"},
            {"hot_paws", "Hot Paws", "Reach the Lava levels"}};
}

std::vector<DesktopGameServices::Leaderboard> DesktopGameServices::default_leaderboards() {
    return {{"best_coins", "Top Coin Runners"}};
}

// This call and the two after it have no effect, and Authenticate works whether or not they were
// made.
void DesktopGameServices::InitializeInstance(const gpg::ClientConfiguration&) {}

void DesktopGameServices::SetDebugLogEnabled(bool) {}

void DesktopGameServices::Activate() {}

void DesktopGameServices::Authenticate(std::function<void(bool, const std::string&)> done) {
    // Refused attempts are counted too, and a refusal also ends an earlier sign-in. The flag is
    // set before the callback, so the callback can open a saved game straight away.
    ++authentications_;
    const bool ok = !core_->config.fail_authentication;
    signed_in_ = ok;
    if (done) done(ok, ok ? "" : " (the desktop game services were told to refuse sign-in)");
}

void DesktopGameServices::SignOut() {
    signed_in_ = false;
    // The screens are for signed-in players only, so one that is open is closed with the session.
    core_->hide();
}

void DesktopGameServices::ShowAchievementsUI() {
    // When signed out nothing is shown, and the caller is not told.
    if (signed_in_) core_->show_achievements();
}

void DesktopGameServices::ShowLeaderboardUI() {
    if (signed_in_) core_->show_leaderboard();
}

void DesktopGameServices::ReportScore(const std::string& leaderboard_id, std::int64_t score,
                                      std::function<void(bool)> done) {
    if (!signed_in_) {
        if (done) done(false);
        return;
    }
    // The first score for a board is stored as it is; after that only a better one replaces it, so
    // 500 followed by 300 stays 500. The callback gets true even if the file could not be written,
    // since the score still counts for this run.
    auto [it, fresh] = core_->scores.emplace(leaderboard_id, score);
    if (!fresh) it->second = std::max(it->second, score);
    core_->save_progress();
    if (done) done(true);
}

void DesktopGameServices::ReportProgress(const std::string& achievement_id, double progress,
                                         std::function<void(bool)> done) {
    // NaN and infinities are refused before they reach the comparisons below, where NaN would not
    // order sensibly and could end up stored.
    if (!signed_in_ || !std::isfinite(progress)) {
        if (done) done(false);
        return;
    }
    double& p = core_->progress[achievement_id];
    // Progress only goes up and stops at 100: a report of 40 followed by 25 leaves 40, and a
    // report of 250 is stored as 100.
    p = std::max(p, std::clamp(progress, 0.0, 100.0));
    core_->save_progress();
    if (done) done(true);
}

void DesktopGameServices::IncrementAchievement(const std::string& achievement_id, int steps,
                                               std::function<void(bool)> done) {
    // Zero or negative steps are refused, since they would leave progress unchanged or lower it.
    if (!signed_in_ || steps <= 0) {
        if (done) done(false);
        return;
    }
    // The stand-in's incremental achievements take ten steps.
    double& p = core_->progress[achievement_id];
    // Each step adds 10 points: three steps take 0 to 30, and from 75 they reach 105, which is cut
    // to 100.
    p = std::min(100.0, p + 10.0 * steps);
    core_->save_progress();
    if (done) done(true);
}

void DesktopGameServices::OpenWithAutomaticConflictResolution(
    const std::string& filename, gpg::DataSource, gpg::ConflictResolutionStrategy,
    std::function<void(gpg::SavedGameRequestStatus, const gpg::SavedGameMetadata&)> done) {
    // Opening checks the request but does not touch the disk, so a name that was never saved opens
    // as well. The file name is filled in even when the request fails.
    gpg::SavedGameMetadata meta;
    meta.Filename = filename;
    gpg::SavedGameRequestStatus status = gpg::SavedGameRequestStatus::Success;
    if (!signed_in_) {
        status = gpg::SavedGameRequestStatus::AuthenticationError;
    } else if (!safe_name(filename)) {
        status = gpg::SavedGameRequestStatus::BadInputError;
    } else if (core_->config.fail_open) {
        status = gpg::SavedGameRequestStatus::InternalError;
    } else {
        // Set only on success. Reading and committing go by this flag and do not look at the
        // sign-in state again.
        meta.IsOpen = true;
    }
    if (done) done(status, meta);
}

void DesktopGameServices::ReadBinaryData(
    const gpg::SavedGameMetadata& game,
    std::function<void(gpg::SavedGameRequestStatus, const std::vector<std::uint8_t>&)> done) {
    if (!done) return;
    // The name is checked again because the metadata comes from the caller and need not be what
    // opening returned.
    if (!game.IsOpen || !safe_name(game.Filename)) {
        done(gpg::SavedGameRequestStatus::BadInputError, {});
        return;
    }
    if (core_->config.fail_reading) {
        done(gpg::SavedGameRequestStatus::InternalError, {});
        return;
    }
    // A saved game that was never written reads as empty.
    done(gpg::SavedGameRequestStatus::Success, core_->read_save(game.Filename).value_or(std::vector<std::uint8_t>{}));
}

void DesktopGameServices::CommitUpdate(
    const gpg::SavedGameMetadata& game, const gpg::SavedGameMetadataUpdate&, const std::vector<std::uint8_t>& data,
    std::function<void(gpg::SavedGameRequestStatus, const gpg::SavedGameMetadata&)> done) {
    gpg::SavedGameRequestStatus status = gpg::SavedGameRequestStatus::Success;
    if (!game.IsOpen || !safe_name(game.Filename)) {
        status = gpg::SavedGameRequestStatus::BadInputError;
    } else if (!core_->write_save(game.Filename, data)) {
        // Reached when the bytes could not be stored; commits_ counts only updates that were.
        status = gpg::SavedGameRequestStatus::InternalError;
    } else {
        ++commits_;
    }
    // The metadata goes back unchanged and still open, so the same one can be used for another
    // commit.
    if (done) done(status, game);
}

std::string DesktopGameServices::screen() const { return core_->screen; }

std::optional<std::vector<std::uint8_t>> DesktopGameServices::saved(const std::string& filename) const {
    // Bypasses sign-in and the open step, and keeps the difference between never saved (no value)
    // and saved but empty, which ReadBinaryData drops.
    return core_->read_save(filename);
}

void DesktopGameServices::put_saved(const std::string& filename, const std::vector<std::uint8_t>& bytes) {
    // Not counted as a commit, and a failed write shows only in the log.
    core_->write_save(filename, bytes);
}

double DesktopGameServices::progress(const std::string& achievement_id) const {
    return core_->progress_of(achievement_id);
}

std::optional<std::int64_t> DesktopGameServices::best_score(const std::string& leaderboard_id) const {
    auto it = core_->scores.find(leaderboard_id);
    // No value means nothing was reported for this board, which a score of 0 could not express.
    if (it == core_->scores.end()) return std::nullopt;
    return it->second;
}

// Null until the first screen has been shown, because the overlay is built on demand.
engine::GameObject* DesktopGameServices::overlay() const { return core_->root.get(); }

void DesktopGameServices::close_screen() { core_->hide(); }

void DesktopGameServices::set_screen_listener(std::function<void(bool)> listener) {
    // Replaces the earlier listener. The new one is not told about a screen that is already open;
    // it hears of the next change.
    core_->listener = std::move(listener);
}

}  // namespace game
