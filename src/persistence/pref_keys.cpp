/*
 * Describes the preference keys in two constant tables, one of exact names and one of prefixes
 * that take an index, and answers lookups over them. Char and Theme build the indexed names, and
 * find takes such a name apart again, so both sides must agree on the spelling: prefix, then a
 * plain decimal number. The tables are never modified and live as long as the program, so the
 * spans, pointers and views handed out stay valid. No function here touches a preference store.
 */
#include "persistence/pref_keys.h"

#include <algorithm>
#include <array>

namespace game::keys {
namespace {

using enum KeyType;

// Value texts follow engine::PreferenceStore::Entry::value_text, so a report can tell a
// stored value that equals its default by comparing text.
constexpr KeyInfo kKeys[] = {
    {TotalCoins, Int, "0", "", "Coin balance; every change reads, adds and writes back"},
    {DIAMOND, Int, "0", "0", "Diamond balance; every change reads, adds and writes back"},
    {TotalKeys, Int, "0", "", "Key total on the level-complete screen; nothing writes it"},

    {Forest, Int, "0", "1", "Forest level its Play button starts (0 = locked; 51 after level 50)"},
    {Cave, Int, "0", "", "Cave level its Play button starts (0 = locked)"},
    {Snow, Int, "0", "", "Snow level its Play button starts (0 = locked)"},
    {Lava, Int, "0", "", "Lava level its Play button starts (0 = locked)"},
    {PE1, Int, "0", "0", "1 once the Cave unlock effect has played on the level map"},
    {PE2, Int, "0", "0", "1 once the Snow unlock effect has played on the level map"},
    {PE3, Int, "0", "0", "1 once the Lava unlock effect has played on the level map"},
    {MultiPlayerShown, Int, "0", "0", "1 once the race-mode unlock page has been shown"},

    {Percent, Float, "0", "0", "Gift-box progress of single-player completions: 0, 25, 50, 75 (100 reads as 0)"},
    {MultiPlayerPercent, Float, "0", "0", "Gift-box progress of race-mode wins: 0, 25, 50, 75 (100 reads as 0)"},
    {KeyIndex, Int, "0", "", "Gift reward table column of the regular boxes, 0..6"},
    {ExtraKeyIndex, Int, "0", "", "Gift reward table column of the extra boxes, 0..6"},

    {AIFINISHED, String, "", "", "\"true\" once the race bot reached the finish, \"false\" at level start"},
    {OneTimeFail, Int, "0", "", "Reset to 0 at every level start; nothing reads it"},

    {EndlessBest, Int, "0", "", "Best endless-run distance in whole metres; written only when a run beats it"},

    {SelChar, Int, "0", "", "Index of the selected character (the race bot's look follows it)"},
    {SelTheme, Int, "0", "", "Index of the last chosen theme-shop entry; nothing reads it"},

    {MusicVolume, Float, "0", "1", "Music volume, 0 to 1"},
    {SoundVolume, Float, "0", "1", "Sound-effect volume, 0 to 1 (effects play at half of it)"},
    {Sound, Int, "0", "1", "Sound switch on the settings page, 1 = on; nothing reads it"},
    {Music, Int, "0", "1", "Music switch on the settings page, 1 = on; nothing reads it"},
    {LanguageIndex, Int, "0", "", "Column of the interface language in the text table; written by the pickers or a device-language match"},
    {TUTOR, Int, "0", "0", "Tutorial pages shown so far; pages show while it is at most 4"},
    {OwnedCards, String, "", "", "Collected card pieces, each as \"*\" + name; repeats allowed"},
    {AD, Int, "0", "1", "Which advertisement the next revive costs: 1, 2, 3, then 1 again"},
    {Home, Int, "0", "", "1 after leaving the level-complete screen for the menu; nothing reads it"},

    {DEL, Int, "", "", "Store-reset marker: while absent at first scene, every key is deleted, then it is set to 1"},
    {RATED, Any, "", "", "Its presence alone means the game has been rated"},
    {PromoReward, String, "", "", "Journal of the promo code's coin payment: \"paying <balance before> <coins>\", then \"paid\"; present = the code was used"},
    {NotificationIds, String, "", "", "Scheduled local notification ids, each followed by \"#\""},
    {previous_pkg, String, "", "", "Package id of the last downloaded house ad"},
    {last_download_time, String, "", "", "Date of the last house-ad download, as text"},
    {CountIncreasedOnInstall, String, "", "", "\"Increased\" once the install was reported; while absent it is reported at start"},
    {login_page_authetication_type, Int, "0", "", "Sign-in kind: 0 guest, 1 Facebook, 2 Twitter; deleted at sign-out"},
    {player_name, String, "", "", "Display name of the signed-in player (readers default to \"Guest\"); deleted at sign-out"},
};

// Here name holds a prefix, which find matches at the start of a key. Neither prefix begins with
// the other, so the order of the entries does not affect a lookup.
constexpr KeyInfo kFamilies[] = {
    {CharPrefix, Int, "0", "", "Char + 0-based index: 1 = that character is owned"},
    {ThemePrefix, Int, "0", "", "Theme + 1-based index: 1 = that theme-shop entry is owned (Theme1 set at start)"},
};

// Decimal without leading zeros: "0", "7", "12" but not "", "07", "+1", "-1".
bool is_plain_decimal(std::string_view s) {
    // An empty suffix fails, so the bare prefix "Char" is not an item key. The size test lets "0"
    // through while "07" fails, which leaves one accepted spelling per index, the one
    // std::to_string produces.
    if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
    // No number is parsed, so a long run of digits passes without overflow.
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The index is not checked: -1 gives "Char-1", which find does not recognise.
std::string Char(int index) { return std::string(CharPrefix) + std::to_string(index); }

std::string Theme(int index) { return std::string(ThemePrefix) + std::to_string(index); }

// The returned view refers to a string constant, not to the local array, so it outlives the call.
std::string_view theme_key(int themetag) {
    // The order is the tag mapping: tag 1 is the first entry.
    constexpr std::array<std::string_view, 4> kThemes = {Forest, Cave, Snow, Lava};
    // Must come before the subtraction below: tag 0 would become -1 and, cast to size_t, a huge
    // index. Tag 3 passes and reads entry 2, "Snow".
    if (themetag < 1 || themetag > static_cast<int>(kThemes.size())) return {};
    return kThemes[static_cast<std::size_t>(themetag - 1)];
}

std::string_view type_name(KeyType type) {
    switch (type) {
        case Int: return "int";
        case Float: return "float";
        case String: return "string";
        case Any: return "any";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "any";
}

std::span<const KeyInfo> all() { return kKeys; }

std::span<const KeyInfo> families() { return kFamilies; }

// For an item key the result describes the family: "Char3" yields the entry whose name is "Char",
// so a caller that needs the full key must keep its own copy.
const KeyInfo* find(std::string_view key) {
    // Exact, case-sensitive names come first, so a fixed key would win over a family that also
    // matched it.
    for (const KeyInfo& k : kKeys)
        if (k.name == key) return &k;
    for (const KeyInfo& f : kFamilies) {
        // "Theme12" leaves "12" and matches; "ThemeX" leaves "X" and does not. starts_with has to
        // be tested first, since substr throws when the key is shorter than the prefix. There is
        // no upper bound, so an index beyond the existing items still matches.
        if (key.starts_with(f.name) && is_plain_decimal(key.substr(f.name.size()))) {
            // Theme indices start at 1.
            if (f.name == ThemePrefix && key.substr(f.name.size()) == "0") return nullptr;
            return &f;
        }
    }
    return nullptr;
}

}  // namespace game::keys
