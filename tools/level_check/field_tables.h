#pragma once
// The field tables of every component type a scene may name, as text for level authors:
// one line per field with its kind, unit, range, default and whether it must be set.
#include "engine/scene/registry.h"

#include <string>

namespace levelcheck {

/// Types in name order; each type's fields in their declared order.
std::string field_tables_text(const engine::ComponentRegistry& registry);

}  // namespace levelcheck
