/*
 * Prints a component registry as plain text, a block for each type and a line of totals at the
 * end. Each type's longest field name is measured before its lines are built, so columns line up
 * within a type but can shift between types.
 */
#include "field_tables.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace levelcheck {

namespace {

std::string pad(std::string s, std::size_t width) {
    // Text longer than the width is kept whole and pushes the rest of its line to the right.
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Floats as written in scene files (0.4, not 0.4000000059604645).
engine::Json as_written(engine::Json j) {
    if (j.is_number_float()) {
        char buf[32];
        // to_chars writes the fewest digits that read back as the same float, and stod turns those
        // into the nearest double, which then dumps just as short. It writes no terminating zero,
        // hence the string built up to end.
        const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<float>(j.get<double>())).ptr;
        return std::stod(std::string(buf, end));
    }
    if (j.is_array()) {
        for (auto& e : j) e = as_written(e);
    }
    return j;
}

}  // namespace

std::string field_tables_text(const engine::ComponentRegistry& registry) {
    std::string out;
    std::size_t fields = 0;
    std::size_t ranged = 0;
    for (const auto& [name, type] : registry.types()) {
        out += name + "\n";
        if (type.fields.empty()) out += "  (no fields)\n";
        const engine::Json defaults = engine::ComponentRegistry::defaults(type);
        std::size_t width = 0;
        for (const engine::FieldInfo& f : type.fields) width = std::max(width, f.name.size());
        for (const engine::FieldInfo& f : type.fields) {
            ++fields;
            ranged += f.range.bounded() ? 1 : 0;
            std::string line = "  " + pad(f.name, width) + "  " + pad(f.kind, 9);
            std::string range = f.range.text();
            if (!range.empty() && !f.unit.empty()) range += " " + f.unit;
            // A field with a unit but no range shows the unit alone.
            if (range.empty() && !f.unit.empty()) range = f.unit;
            line += "  " + pad(range.empty() ? "-" : range, 22);
            line += "  default " + (defaults.contains(f.name) ? as_written(defaults[f.name]).dump() : std::string("?"));
            if (f.required) line += "  required";
            if (!f.doc.empty()) line += "  -- " + f.doc;
            out += line + "\n";
        }
    }
    out += std::to_string(registry.types().size()) + " component types, " + std::to_string(fields) + " fields, " +
           std::to_string(ranged) + " with a range\n";
    return out;
}

}  // namespace levelcheck
