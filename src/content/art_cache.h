#pragma once
// Pictures drawn once and kept on disk: a folder per build of the drawing code (its version
// key), a file per art group holding the group's pieces as raw RGBA. Loading a group from
// its file takes a few milliseconds where drawing it takes tens. A file that cannot be read
// back exactly (cut short, another layout, names that do not belong to the group) is logged
// and drawn again, and the new drawing replaces it.
#include "content/art.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class ArtCache {
public:
    ArtCache() = default;  ///< caches nothing
    /// Files live in <root>/<version>/; folders of other versions under root are removed
    /// (they can never be read again). An empty root or version caches nothing.
    ArtCache(std::string root, std::string version);

    bool enabled() const { return !dir_.empty(); }
    const std::string& dir() const { return dir_; }
    /// The file of group `index` (whose first name is `first_name`).
    std::string path_of(std::size_t index, const std::string& first_name) const;

    /// The group has a file (not read: it may still turn out damaged).
    bool has(std::size_t index, const ArtGroup& group) const;
    /// The group's pieces from its file, in the group's order; nothing when there is no
    /// file or it does not hold exactly the group's names (logged then).
    std::optional<std::vector<ArtPiece>> load(std::size_t index, const ArtGroup& group) const;
    /// Writes the pieces as the group's file (through a temporary, so a reader never sees
    /// half a file); a failure is logged and only costs the next start the drawing.
    void store(std::size_t index, const ArtGroup& group, const std::vector<ArtPiece>& pieces) const;

private:
    std::string dir_;
};

}  // namespace game
