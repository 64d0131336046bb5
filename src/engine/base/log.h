#pragma once
// The engine's log. Game code writes the exact texts its behaviours name; the sink is
// the console, plus a file when one is configured.
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace engine::log {

/// Sets up the console sink and, when path is not empty, a file sink: an existing file is
/// first renamed to previous_log_path (one previous run is kept), and warnings and errors
/// flush the file at once, so a crash keeps the lines before it. Safe to call again (each
/// call starts a new file).
void init(const std::string& file_path = {}, bool quiet = false);
/// "dir/catrun.log" -> "dir/catrun.previous.log".
std::string previous_log_path(const std::string& file_path);

template <typename... Args>
void info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::info(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::warn(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::error(fmt, std::forward<Args>(args)...);
}

/// Captures every line logged while alive (tests assert on log texts through this).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& lines() const;
    bool contains(const std::string& fragment) const;
    void clear();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace engine::log
