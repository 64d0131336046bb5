// "catrun tool ...": support subcommands for the save file and the preference store.
#include "app/cli.h"
#include "app/game.h"
#include "app/settings.h"
#include "engine/base/log.h"
#include "persistence/persistence.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr int kFailed = 1;  // the file, key or store could not be used; one line says why
// Returned for a wrong command line, so a script can tell it from a failure of the file or store.
constexpr int kUsage = 2;

// Returns the exit status along with writing the reason, so a caller can report and leave in one
// return statement.
int fail(std::ostream& err, const std::string& why) {
    err << "catrun tool: " << why << "\n";
    return kFailed;
}

int usage_error(std::ostream& err, const std::string& why) {
    err << "catrun tool: " << why << "\n" << tool_usage();
    return kUsage;
}

// Converts a game data file to JSON on out, or a JSON file back to a game data file. Words that
// fit neither form fall through to the usage error at the end.
int gamedata(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
    if (a.size() == 2 && a[0] == "to-json") {
        game::GameData d;
        std::string reason;
        switch (game::read_game_data_file(a[1], d, reason)) {
            case game::ReadStatus::Ok: out << game::to_json_text(d) << "\n"; return 0;
            case game::ReadStatus::Missing: return fail(err, "'" + a[1] + "': no such file");
            case game::ReadStatus::Unreadable: return fail(err, "'" + a[1] + "' is not a game data record: " + reason);
        }
    }
    if (a.size() == 3 && a[0] == "from-json") {
        std::ifstream in(a[1], std::ios::binary);
        if (!in) return fail(err, "cannot open '" + a[1] + "'");
        std::stringstream text;
        text << in.rdbuf();
        std::string reason;
        // The JSON is checked before the output is touched, so a bad input file leaves an existing
        // OUT_FILE as it was.
        const auto d = game::from_json_text(text.str(), reason);
        if (!d) return fail(err, "'" + a[1] + "' is not the JSON form of a game data record: " + reason);
        // Settings are needed only for the library name written into the record. The empty data
        // folder keeps a player's own settings.json from changing it.
        const Settings settings = Settings::load(Game::default_assets_dir(), {});
        game::FileSink sink;
        if (!game::replace_file(a[2], game::encode_game_data(*d, settings.game_data_library), sink, reason)) {
            return fail(err, "cannot write '" + a[2] + "': " + reason);
        }
        return 0;
    }
    return usage_error(err, "gamedata needs to-json FILE or from-json JSON_FILE OUT_FILE");
}

// True only when the whole text is a number that fits 32 bits. from_chars takes no leading space
// or plus sign, stops at the x in "12x", and reports 2147483648 as out of range.
bool parse_int(const std::string& s, std::int32_t& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parse_float(const std::string& s, float& v) {
    // strtof would skip leading white space by itself, so it is refused here to keep the rule the
    // same as for whole numbers.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    // The end pointer rejects trailing characters, and isfinite rejects "inf" and "nan" as well as
    // figures too large for a float, which strtof returns as infinity.
    return end == s.c_str() + s.size() && std::isfinite(v);
}

// Takes its words by value because the --data-dir pair is cut out of them, which lets the option
// stand anywhere on the line. After that only the verb and its operands remain, and their number
// can be checked.
int prefs(std::vector<std::string> a, std::ostream& out, std::ostream& err) {
    std::string dir;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != "--data-dir") continue;
        if (i + 1 >= a.size()) return usage_error(err, "--data-dir needs a value");
        dir = a[i + 1];
        a.erase(a.begin() + static_cast<std::ptrdiff_t>(i), a.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        // Only the first --data-dir is removed. A second one stays among the words, makes the
        // count wrong and ends in the usage error.
        break;
    }
    if (dir.empty()) dir = Game::default_data_dir();
    const std::string verb = a.empty() ? std::string() : a[0];
    // The number of words includes the verb: "set KEY int 5" is 4. An unknown or missing verb
    // gives 0, which the next line refuses.
    const std::size_t want = verb == "list" ? 1 : verb == "get" || verb == "delete" ? 2 : verb == "set" ? 4 : 0;
    if (want == 0 || a.size() != want) {
        return usage_error(err, "prefs needs list, get KEY, set KEY TYPE VALUE or delete KEY");
    }
    // A value is checked before the store is opened, so a wrong command line changes nothing.
    engine::PreferenceStore::Value value;
    if (verb == "set") {
        const std::string& type = a[2];
        const std::string& text = a[3];
        if (type == "int") {
            std::int32_t v = 0;
            if (!parse_int(text, v)) return usage_error(err, "'" + text + "' is not a 32-bit whole number");
            value = v;
        } else if (type == "float") {
            float v = 0.0f;
            if (!parse_float(text, v)) return usage_error(err, "'" + text + "' is not a finite number");
            value = v;
        } else if (type == "string") {
            value = text;
        } else {
            return usage_error(err, "TYPE is int, float or string, not '" + type + "'");
        }
    }

    const fs::path file = fs::path(dir) / "prefs.sqlite";
    std::error_code ec;
    const bool writes = verb == "set" || verb == "delete";
    // Reading must not bring a store into being, so a missing file is reported before the store
    // object is made.
    if (!writes && !fs::exists(file, ec)) return fail(err, "no preference store at '" + file.string() + "'");
    // The error code is not looked at here, because a folder that could not be made shows up as a
    // store that is not persistent just below.
    if (writes) fs::create_directories(dir, ec);
    engine::PreferenceStore store(file);
    // The store falls back to memory when the file cannot be written: a change would be lost.
    if (writes && !store.persistent()) return fail(err, "'" + file.string() + "' cannot be written; nothing changed");

    if (verb == "list") {
        for (const auto& e : store.entries()) {
            out << e.key << "\t" << engine::PreferenceStore::type_name(e.type()) << "\t" << e.value_text() << "\n";
        }
        return 0;
    }
    const std::string& key = a[1];
    if (verb == "get") {
        // Walking the entries gives the value as text whatever its type, so the caller of get need
        // not know how the key was stored.
        for (const auto& e : store.entries()) {
            if (e.key == key) {
                out << e.value_text() << "\n";
                return 0;
            }
        }
        return fail(err, "no key '" + key + "' in '" + file.string() + "'");
    }
    if (verb == "delete") {
        if (!store.has(key)) return fail(err, "no key '" + key + "' in '" + file.string() + "'");
        store.remove(key);
        // The key is looked up again because this check, and not the call to remove, decides the
        // exit status.
        if (store.has(key)) return fail(err, "'" + key + "' could not be deleted");
        return 0;
    }
    // Only a note on err: the key is stored all the same and the exit status does not change.
    if (game::keys::find(key) == nullptr) err << "catrun tool: note: '" << key << "' is not one of the game's keys\n";
    bool stored = false;
    // The alternative chosen from TYPE picks the setter, so "set KEY string 5" stores the text "5"
    // and not the number.
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        stored = store.set_int(key, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        stored = store.set_float(key, *f);
    } else {
        stored = store.set_string(key, std::get<std::string>(value));
    }
    return stored ? 0 : fail(err, "'" + key + "' could not be stored");
}

}  // namespace

// The forms listed here mirror the word counts checked in gamedata and prefs, and the exit
// statuses mirror kFailed and kUsage, so they have to change together.
const char* tool_usage() {
    return "usage: catrun tool gamedata to-json FILE\n"
           "       catrun tool gamedata from-json JSON_FILE OUT_FILE\n"
           "       catrun tool prefs list [--data-dir DIR]\n"
           "       catrun tool prefs get KEY [--data-dir DIR]\n"
           "       catrun tool prefs set KEY int|float|string VALUE [--data-dir DIR]\n"
           "       catrun tool prefs delete KEY [--data-dir DIR]\n"
           "  exit status: 0 done, 1 the file, key or store could not be used (one line says why),\n"
           "  2 a wrong command line\n";
}

int run_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    engine::log::init({}, true);  // the store's and the settings' warnings, on stderr
    if (args.empty()) return usage_error(err, "tool needs gamedata or prefs");
    // Needs the check for empty args above it, since begin() + 1 is not valid on an empty vector.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "gamedata") return gamedata(rest, out, err);
    if (args[0] == "prefs") return prefs(rest, out, err);
    // Help that was asked for goes to out with status 0, whereas the same text after a mistake
    // goes to err with status 2.
    if (args[0] == "--help" || args[0] == "-h") {
        out << tool_usage();
        return 0;
    }
    return usage_error(err, "unknown tool '" + args[0] + "'");
}

}  // namespace app
