#pragma once
// Music tracks made once and kept on disk, like the art: a folder per build (its version
// key), a raw 16-bit file per track. Reading a track back costs a file read where making it
// costs a synthesis and its working buffers, several times the track's size. A file that
// does not hold exactly the track (cut short, another shape) is logged and made again.
#include "engine/audio/clip.h"

#include <string>

namespace game {

class ClipCache {
public:
    ClipCache() = default;  ///< caches nothing
    /// Files live in <root>/<version>/; folders of other versions under root are removed.
    ClipCache(std::string root, std::string version);

    bool enabled() const { return !dir_.empty(); }
    std::string path_of(const std::string& clip_name) const;

    /// A deferred clip that reads its samples from the file, or makes them through `clip`
    /// and writes the file; other clips (and every clip without a cache) come back as given.
    engine::ClipPtr cached(engine::ClipPtr clip) const;

private:
    std::string dir_;
};

}  // namespace game
