// The cost of one reached-page report: the fan-out through the four adapters to SDKs that
// only count, against the raw baseline of the same four SDK calls made directly; and the
// desktop stand-ins writing their event logs.
#include "engine/core/world.h"
#include "platform/platform.h"
#include "services/services.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace a = game::analytics;

// Measures what one page report costs when it goes through the game's analytics handler, compared
// with calling the SDK interfaces directly. One object stands in for all four SDKs, and each event
// call adds its name length and parameter count to a shared total, so the calls have a result but
// do no I/O. The handler runs need a fixed order: SDKs provided to the world, analytics started,
// one frame run, and only then the handler fetched and timed.
struct Counting : a::FirebaseSdk, a::FacebookAppEventsSdk, a::EngineAnalyticsSdk, a::AppsFlyerSdk {
    std::size_t n = 0;
    void CheckAndFixDependenciesAsync(std::function<void(a::DependencyStatus)> done) override {
        // Answers inside the call itself, so the dependency check never leaves work pending for a
        // later frame.
        done(a::DependencyStatus::Available);
    }
    void SetAnalyticsCollectionEnabled(bool) override {}
    void DefaultInstance() override {}
    void LogEvent(const std::string& name, const a::Params& p) override { n += name.size() + p.size(); }
    bool IsInitialized() const override { return true; }
    void LogAppEvent(const std::string& name, float, const a::Params& p) override { n += name.size() + p.size(); }
    void CustomEvent(const std::string& name, const a::Params& p) override { n += name.size() + p.size(); }
    void setAppsFlyerKey(const std::string&) override {}
    void setAppID(const std::string&) override {}
    void initSDK(const std::string&, const std::string&) override {}
    void sendEvent(const std::string& name, const std::map<std::string, std::string>& v) override {
        n += name.size() + v.size();
    }
};

// Each call converts the same object to a different base, so the world holds four interface
// pointers into one counter. The caller keeps ownership.
void provide(engine::World& w, Counting& sdk) {
    w.provide<a::FirebaseSdk>(&sdk);
    w.provide<a::FacebookAppEventsSdk>(&sdk);
    w.provide<a::EngineAnalyticsSdk>(&sdk);
    w.provide<a::AppsFlyerSdk>(&sdk);
}

// At 26 characters this is longer than the inline buffer of the common std::string
// implementations, so parameters keyed by it cost an allocation, on the raw side too.
const std::string kPage = "LEVEL completed Level no12";

void BM_RawFourSdkCalls(benchmark::State& state) {
    Counting sdk;
    for (auto _ : state) {
        // Each of the four calls adds 26 + 1 = 27, so one iteration raises the total by 108.
        sdk.LogEvent(kPage, {{"level_no", std::int64_t{12}}});
        sdk.LogAppEvent(kPage, 1.0f, {{kPage, std::int64_t{12}}});
        sdk.CustomEvent(kPage, {{kPage, std::int64_t{12}}});
        sdk.sendEvent(kPage, {{kPage, std::to_string(12)}});
    }
    // Reading the total here keeps the optimizer from dropping the additions as unused.
    benchmark::DoNotOptimize(sdk.n);
}
BENCHMARK(BM_RawFourSdkCalls);

void BM_FanOutThroughTheAdapters(benchmark::State& state) {
    engine::World w;
    Counting sdk;
    provide(w, sdk);
    game::start_analytics(w, {}, "http://127.0.0.1:1", "com.tamvore.catrun");
    // Run before the loop, so start-up work done in this frame stays out of the timing.
    w.frame(1.0 / 60.0);
    auto& handler = *game::AnalyticsHandler_TamVore::Instance(w);
    for (auto _ : state) handler.SetReachedPage(kPage, 12);
    benchmark::DoNotOptimize(sdk.n);
}
BENCHMARK(BM_FanOutThroughTheAdapters);

void BM_FanOutToTheDesktopEventLogs(benchmark::State& state) {
    // The process id keeps two runs at the same time from sharing, or deleting, each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("catrun_bench_analytics_" + std::to_string(::getpid()));
    {
        engine::World w;
        game::DesktopAnalytics sdks({folder});
        sdks.provide_to(w);
        game::start_analytics(w, {}, "http://127.0.0.1:1", "com.tamvore.catrun");
        w.frame(1.0 / 60.0);
        auto& handler = *game::AnalyticsHandler_TamVore::Instance(w);
        for (auto _ : state) handler.SetReachedPage(kPage, 12);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FanOutToTheDesktopEventLogs);

}  // namespace

// The per-report info line is the console's business, not the fan-out's: it is off here.
int main(int argc, char** argv) {
    spdlog::set_level(spdlog::level::warn);
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows; anything left over, such as a mistyped
    // flag, ends the program with 1 before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
