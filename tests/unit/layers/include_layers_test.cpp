// The layers as drawn in the README: every include line under src/ goes downward, and a game
// folder reaches another game folder only through that folder's chief header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder -> the folders it may include from. The engine is one layer; inside it any
// subsystem may use another (its own CMake targets keep that graph).
const std::map<std::string, std::set<std::string>> kAllowed{
    {"engine", {"engine"}},
    {"persistence", {"engine"}},
    {"services", {"engine", "persistence"}},
    {"game_core", {"engine", "persistence", "services"}},
    {"content", {"engine"}},
    {"gameplay", {"engine", "persistence", "services", "game_core"}},
    {"level_objects", {"engine", "persistence", "services", "game_core", "gameplay"}},
    {"results", {"engine", "persistence", "services", "game_core", "gameplay"}},
    {"menus", {"engine", "persistence", "services", "game_core", "gameplay"}},
    {"platform", {"engine", "persistence", "services"}},
    {"app", {"engine", "persistence", "services", "game_core", "content", "gameplay", "level_objects", "results",
             "menus", "platform"}},
};

struct Violation {
    std::string where;  // file:line
    std::string what;
};

// Returns what it finds instead of failing the test, so the same check can run on the real tree
// and on a made-up one.
std::vector<Violation> check_tree(const fs::path& src) {
    std::vector<Violation> out;
    // Matches quoted includes, with blanks allowed around the #. Lines with angle brackets do not
    // match and are skipped.
    const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const fs::path rel = fs::relative(entry.path(), src);
        // The first part of the path names the layer: gameplay/cat/cat.cpp belongs to gameplay. A
        // file directly under the root yields its own file name, which the table does not hold.
        const std::string from = rel.begin()->string();
        const auto allowed = kAllowed.find(from);
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string target = m[1].str();
            // Without a slash, find gives npos and substr returns the whole name, so "cat.h" ends
            // up equal to target and is skipped below.
            const std::string to = target.substr(0, target.find('/'));
            if (to == target || !kAllowed.contains(to)) continue;  // a local or library header
            const std::string where = rel.generic_string() + ":" + std::to_string(n);
            // Reached just for includes of a known layer, so a folder missing from the table is
            // reported here once per such line.
            if (allowed == kAllowed.end()) {
                out.push_back({where, "folder '" + from + "' is not in the layer table"});
                continue;
            }
            // Within its own folder a file may include any header, so a folder need not list
            // itself in the table.
            if (to == from) continue;
            // Two rules in turn: the layer must be allowed, and then, except for the engine, the
            // header must be the chief one. From menus, "gameplay/cat/cat.h" passes the first and
            // fails the second; "gameplay/gameplay.h" passes both.
            if (!allowed->second.contains(to)) {
                out.push_back({where, "'" + from + "' may not include '" + target + "' (layer '" + to + "')"});
            } else if (to != "engine" && target != to + "/" + to + ".h") {
                out.push_back({where, "'" + target + "' is inside '" + to + "'; use its chief header '" + to + "/" +
                                          to + ".h'"});
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const Violation& a, const Violation& b) { return a.where < b.where; });
    return out;
}

TEST(IncludeLayers, EveryIncludeUnderSrcIsAllowedByTheLayerTable) {
    const fs::path src = fs::path(CATRUN_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    for (const auto& folder : fs::directory_iterator(src)) {
        if (folder.is_directory()) {
            // Catches a new folder even when none of its files includes another layer, which
            // check_tree would not report.
            EXPECT_TRUE(kAllowed.contains(folder.path().filename().string()))
                << "src/" << folder.path().filename().string() << " is not in the layer table";
        }
    }
    for (const Violation& v : check_tree(src)) ADD_FAILURE() << "src/" << v.where << ": " << v.what;
}

TEST(IncludeLayers, TheCheckCatchesAnUpwardAndASideInclude) {
    const fs::path root = fs::temp_directory_path() / "catrun_include_layers";
    fs::remove_all(root);
    fs::create_directories(root / "gameplay/cat");
    fs::create_directories(root / "menus/shop");
    std::ofstream(root / "gameplay/cat/cat.cpp") << "#include \"menus/menus.h\"\n#include <vector>\n";
    std::ofstream(root / "menus/shop/shop.cpp") << "\n#include \"gameplay/cat/cat.h\"\n#include \"gameplay/gameplay.h\"\n";
    const std::vector<Violation> found = check_tree(root);
    // Cleared before the checks, since a failed ASSERT leaves the test at once.
    fs::remove_all(root);
    ASSERT_EQ(found.size(), 2u);
    // The fixed indexes rely on the sorted order: "gameplay" comes before "menus".
    EXPECT_EQ(found[0].where, "gameplay/cat/cat.cpp:1");
    EXPECT_NE(found[0].what.find("may not include"), std::string::npos);
    EXPECT_EQ(found[1].where, "menus/shop/shop.cpp:2");
    EXPECT_NE(found[1].what.find("chief header"), std::string::npos);
}

}  // namespace
