/*
 * Registers the scrolling, highlight, timed, debug and tutorial components in one call, so that a
 * single registry knows them together; a new component of this group needs its line here.
 */
#include "level_objects/decoration/decoration.h"

#include "engine/scene/registry.h"

namespace game {

void register_decoration_components(engine::ComponentRegistry& registry) {
    registry.add<ScrollBg>();
    registry.add<ScrollingBackground>();
    registry.add<Waterfall>();
    registry.add<HighlightCircle>();
    registry.add<Gyzmo>();
    registry.add<DestroyObject>();
    registry.add<FlashEnable>();
    registry.add<RotationHelper>();
    registry.add<test>();
    registry.add<u>();
    registry.add<Tutorial>();
    registry.add<TutorialPage>();
    registry.add<TypeWrite>();
}

}  // namespace game
