/*
 * Checks how preference keys are spelled and looked up, and how the helpers add to a stored
 * balance or fill in a missing value. The key tests work on strings and the key table alone. The
 * helper tests seed an in-memory PreferenceStore, call a helper, then read the same key back, so
 * both the returned and the stored value are checked. No store is shared between tests.
 */
#include "persistence/persistence.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <functional>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

namespace {

using engine::PreferenceStore;
namespace keys = game::keys;

TEST(PrefKeys, PerItemKeysAreDecimalWithoutLeadingZeros) {
    EXPECT_EQ(keys::Char(0), "Char0");
    EXPECT_EQ(keys::Char(7), "Char7");
    EXPECT_EQ(keys::Char(12), "Char12");
    EXPECT_EQ(keys::Theme(1), "Theme1");
    EXPECT_EQ(keys::Theme(10), "Theme10");
}

TEST(PrefKeys, ThemeKeyFollowsTheThemeTag) {
    // Tags 1 to 4 have a key; the tags on either side, 0, 5 and -1, give an empty one rather than
    // the nearest theme.
    const struct {
        int tag;
        std::string_view key;
    } cases[] = {{1, "Forest"}, {2, "Cave"}, {3, "Snow"}, {4, "Lava"}, {0, ""}, {5, ""}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(keys::theme_key(c.tag), c.key) << "tag " << c.tag;
}

TEST(PrefKeys, TableNamesAreUniqueAndFindable) {
    std::set<std::string_view> names;
    for (const keys::KeyInfo& k : keys::all()) {
        EXPECT_TRUE(names.insert(k.name).second) << "duplicate " << k.name;
        EXPECT_FALSE(k.meaning.empty()) << k.name;
        // Compares addresses, so all() and find() must hand out the same table entries and not
        // copies.
        EXPECT_EQ(keys::find(k.name), &k);
    }
    EXPECT_EQ(keys::find(keys::Char(3))->name, "Char");
    EXPECT_EQ(keys::find(keys::Theme(2))->name, "Theme");
    // The bare stem "Char" is no key, though Char3 finds an entry of that name. "Char03" fails
    // because the same item would otherwise have two spellings.
    for (std::string_view unknown : {"Char", "Char03", "Char-1", "Charx", "Theme0", "forest", "Coins"})
        EXPECT_EQ(keys::find(unknown), nullptr) << unknown;
}

TEST(PrefHelpers, AddIntStartsFromZeroAndWritesBack) {
    PreferenceStore s = PreferenceStore::in_memory();
    EXPECT_EQ(game::prefs::add_int(s, keys::TotalCoins, 100), 100);
    EXPECT_EQ(game::prefs::add_int(s, keys::TotalCoins, -30), 70);
    EXPECT_EQ(s.get_int(keys::TotalCoins), 70);
    // No bound on balances: the sum wraps instead of being undefined.
    s.set_int(keys::DIAMOND, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(game::prefs::add_int(s, keys::DIAMOND, 1), std::numeric_limits<std::int32_t>::min());
}

TEST(PrefHelpers, ABalanceStoredWithAnotherTypeKeepsWhatItCanAndBecomesAnInteger) {
    struct Case {
        std::string_view key;
        std::function<void(PreferenceStore&, std::string_view)> store;
        std::int32_t after_adding_5;
        bool told;
    };
    // The old value is converted before 5 is added: 120.4 counts as 120, "300" as 300 and "lots"
    // as 0. An integer 0 needs no conversion, so nothing is logged.
    const Case cases[] = {
        {keys::TotalCoins, [](PreferenceStore& s, std::string_view k) { s.set_float(k, 120.4f); }, 125, true},
        {keys::DIAMOND, [](PreferenceStore& s, std::string_view k) { s.set_string(k, "300"); }, 305, true},
        {keys::TotalKeys, [](PreferenceStore& s, std::string_view k) { s.set_string(k, "lots"); }, 5, true},
        {keys::AD, [](PreferenceStore& s, std::string_view k) { s.set_int(k, 0); }, 5, false},
    };
    for (const Case& c : cases) {
        PreferenceStore s = PreferenceStore::in_memory();
        c.store(s, c.key);
        engine::log::Capture log;
        EXPECT_EQ(game::prefs::add_int(s, c.key, 5), c.after_adding_5) << c.key;
        // The fallback -1 equals none of the expected sums, so a missing key cannot pass.
        EXPECT_EQ(s.get_int(c.key, -1), c.after_adding_5) << c.key << ": written back as an integer";
        EXPECT_EQ(log.contains("balance '" + std::string(c.key) + "'"), c.told) << c.key;
    }
}

TEST(PrefHelpers, EnsureWritesOnlyWhenMissing) {
    PreferenceStore s = PreferenceStore::in_memory();
    s.set_float(keys::MusicVolume, 0.3f);
    s.set_int(keys::AD, 3);
    EXPECT_EQ(game::prefs::ensure_float(s, keys::MusicVolume, 1.0f), 0.3f);
    EXPECT_EQ(game::prefs::ensure_int(s, keys::AD, 1), 3);
    EXPECT_EQ(s.get_float(keys::MusicVolume), 0.3f);
    EXPECT_EQ(s.get_int(keys::AD), 3);

    EXPECT_EQ(game::prefs::ensure_float(s, keys::SoundVolume, 1.0f), 1.0f);
    EXPECT_EQ(game::prefs::ensure_int(s, keys::Sound, 1), 1);
    EXPECT_EQ(s.get_float(keys::SoundVolume), 1.0f);
    EXPECT_EQ(s.get_int(keys::Sound), 1);

    // A stored 0 is present, not missing.
    s.set_int(keys::TUTOR, 0);
    EXPECT_EQ(game::prefs::ensure_int(s, keys::TUTOR, 4), 0);
}

}  // namespace
