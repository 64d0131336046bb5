/*
 * Makes the folder for one version of a cache and clears its root of everything else.
 */
#include "content/cache_folder.h"

#include "engine/base/log.h"

#include <filesystem>

namespace game {

namespace fs = std::filesystem;

std::string open_cache_folder(const std::string& root, const std::string& version, std::string_view what,
                              std::string_view without_it) {
    if (root.empty() || version.empty()) return {};
    std::error_code ec;
    const fs::path dir = fs::path(root) / version;
    fs::create_directories(dir, ec);
    if (ec) {
        engine::log::warn("{}: folder '{}' cannot be used ({}); {}", what, dir.string(), ec.message(), without_it);
        return {};
    }
    // Reached only once the new folder exists. Plain files go too, so root must hold nothing but
    // this cache. A failed removal is ignored, since rm is not read.
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
        if (e.path().filename() == version) continue;
        std::error_code rm;
        fs::remove_all(e.path(), rm);
    }
    return dir.string();
}

}  // namespace game
