/*
 * Builds the process-wide spdlog logger and lets callers record what passes through it. Setup
 * collects a console sink and an optional file sink, wraps them in one logger and installs that as
 * the default, which the header's logging templates write to. A capture adds its own sink to
 * whichever logger is the default at that moment and takes it out again when destroyed.
 */
#include "engine/base/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace engine::log {
namespace {

// Stores the bare message text, without the time and level the pattern adds.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload is only a view that ends with the call, so the text is copied.
        lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
};

}  // namespace

// The extension is cut off and put back after the suffix; a name without one, such as "run",
// becomes "run.previous".
std::string previous_log_path(const std::string& file_path) {
    std::filesystem::path p(file_path);
    const std::string ext = p.extension().string();
    p.replace_extension();
    return p.string() + ".previous" + ext;
}

void init(const std::string& file_path, bool quiet) {
    std::vector<spdlog::sink_ptr> sinks;
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(quiet ? spdlog::level::warn : spdlog::level::info);
    sinks.push_back(console);
    if (!file_path.empty()) {
        // The last run's log is what a crash report needs: keep it beside the new one.
        std::error_code ec;
        // The error_code overloads report failure through ec instead of throwing, so a file system
        // problem cannot stop start-up.
        if (std::filesystem::exists(file_path, ec)) {
            // Renaming replaces an older file of that name, which is why one previous run is kept.
            std::filesystem::rename(file_path, previous_log_path(file_path), ec);
            if (ec) {
                const std::string text = "cannot keep the previous log " + file_path + " (" + ec.message() + ")";
                // Sent straight to the console sink, because the new logger does not exist yet.
                console->log(spdlog::details::log_msg("catrun", spdlog::level::warn, text));
            }
        }
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file_path, true));
        } catch (const spdlog::spdlog_ex& e) {
            // Without the file sink, logging carries on with the console alone.
            console->log(spdlog::details::log_msg("catrun", spdlog::level::err, e.what()));
        }
    }
    auto logger = std::make_shared<spdlog::logger>("catrun", sinks.begin(), sinks.end());
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    // The logger filters before its sinks do: with quiet set the console starts at warnings, while
    // the file still gets info lines.
    logger->set_level(spdlog::level::info);
    // The lines before an abort or a kill are the ones that explain it: a warning or an
    // error writes everything buffered so far through to the file.
    logger->flush_on(spdlog::level::warn);
    // A Capture made before this stays attached to the old logger, so do not call init during a
    // capture's life.
    spdlog::set_default_logger(logger);
}

struct Capture::Impl {
    std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
};

Capture::Capture() : impl_(new Impl) {
    spdlog::default_logger()->sinks().push_back(impl_->sink);
}

Capture::~Capture() {
    auto& sinks = spdlog::default_logger()->sinks();
    // Matches by pointer, so overlapping captures on one logger remove only their own sink.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), impl_->sink), sinks.end());
    delete impl_;
}

const std::vector<std::string>& Capture::lines() const { return impl_->sink->lines; }

// The fragment must lie within a single line; text spread over two messages is not found.
bool Capture::contains(const std::string& fragment) const {
    return std::any_of(lines().begin(), lines().end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

void Capture::clear() { impl_->sink->lines.clear(); }

}  // namespace engine::log
