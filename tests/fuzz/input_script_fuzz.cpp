// Fuzz target of the input-script reader: any text either parses to a script that writes
// back to text which parses to the same events, or is refused with a line-numbered reason.
#include "engine/input/input_script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
bool same(const engine::ScriptEvent& a, const engine::ScriptEvent& b) {
    if (a.frame != b.frame || a.kind != b.kind || a.key != b.key || a.path != b.path) return false;
    if (a.position.has_value() != b.position.has_value()) return false;
    return !a.position || (a.position->x == b.position->x && a.position->y == b.position->y);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto s = engine::InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!s) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto again = engine::InputScript::parse(s->to_text(), error);
    if (!again || again->size() != s->size()) std::abort();
    for (std::size_t i = 0; i < s->size(); ++i) {
        if (!same(s->event(i), again->event(i))) std::abort();
    }
    return 0;
}
