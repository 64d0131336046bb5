#pragma once
// Writing a whole file and knowing whether it arrived.
#include <string>
#include <string_view>

namespace engine {

/// Writes bytes to path (created or truncated), checking the open, every write, the flush
/// and the close: a full disk or a missing folder is an error, never a short file that
/// looks fine. False with error set to the cause ("No space left on device").
bool write_file(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine
