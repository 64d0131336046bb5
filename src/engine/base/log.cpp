#include "engine/base/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace engine::log {
namespace {

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
};

}  // namespace

void init(const std::string& file_path, bool quiet) {
    std::vector<spdlog::sink_ptr> sinks;
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(quiet ? spdlog::level::warn : spdlog::level::info);
    sinks.push_back(console);
    if (!file_path.empty()) {
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file_path, true));
        } catch (const spdlog::spdlog_ex& e) {
            console->log(spdlog::details::log_msg("catrun", spdlog::level::err, e.what()));
        }
    }
    auto logger = std::make_shared<spdlog::logger>("catrun", sinks.begin(), sinks.end());
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger->set_level(spdlog::level::info);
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
    sinks.erase(std::remove(sinks.begin(), sinks.end(), impl_->sink), sinks.end());
    delete impl_;
}

const std::vector<std::string>& Capture::lines() const { return impl_->sink->lines; }

bool Capture::contains(const std::string& fragment) const {
    return std::any_of(lines().begin(), lines().end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

void Capture::clear() { impl_->sink->lines.clear(); }

}  // namespace engine::log
