#include "services/services.h"

#include "engine/scene/registry.h"

namespace game {

void register_service_components(engine::ComponentRegistry& registry) {
    registry.add<ADManager>();
    registry.add<MainThread>();
    registry.add<ServerDataHandler>();
    registry.add<ServerTime>();
    registry.add<InternetHandler>();
    registry.add<ToastPopupScript>();
    registry.add<RatePopHandler>();
}

}  // namespace game
