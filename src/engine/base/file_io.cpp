#include "engine/base/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

bool write_file(const std::string& path, std::string_view bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    // Buffered writes fail late: the flush and the close are where a full disk shows.
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int err = wrote ? 0 : errno;
    if (std::fflush(f) != 0 && err == 0) err = errno;
    if (std::fclose(f) != 0 && err == 0) err = errno;
    if (!wrote && err == 0) err = EIO;
    if (err != 0) {
        error = std::strerror(err);
        return false;
    }
    return true;
}

}  // namespace engine
