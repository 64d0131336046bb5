#include "services/services.h"

#include "engine/scene/registry.h"

namespace game {

void register_service_components(engine::ComponentRegistry& registry) { registry.add<ADManager>(); }

}  // namespace game
