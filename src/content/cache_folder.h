#pragma once

#include <string>
#include <string_view>

namespace game {

/// The folder `root/version` of one build's cache, made if missing; the other builds'
/// folders beside it are removed, since only the build that wrote a folder can read it.
/// Empty (with one log line naming `what` and `without_it`) when the folder cannot be used.
std::string open_cache_folder(const std::string& root, const std::string& version, std::string_view what,
                              std::string_view without_it);

}  // namespace game
