// Under libFuzzer every input is one run: the game's log lines would cost more than the run
// and bury the fuzzer's own report. CATRUN_FUZZ_LOGS=1 keeps them for a replay of one input.
#include <spdlog/spdlog.h>

#include <cstdlib>

namespace {
const bool quiet = [] {
    const char* keep = std::getenv("CATRUN_FUZZ_LOGS");
    if (keep == nullptr || *keep != '1') spdlog::set_level(spdlog::level::off);
    return true;
}();
}  // namespace
