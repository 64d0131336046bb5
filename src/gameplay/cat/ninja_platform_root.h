#pragma once
// The ground anchor: the cat is parented to it while grounded, and it follows whatever the
// cat landed on, so the cat rides along with moving platforms and tipping sticks.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class NinjaPlatformRoot : public engine::Component {
public:
    ENGINE_COMPONENT(NinjaPlatformRoot)

    engine::Ref<engine::GameObject> RootedTo;  ///< what the anchor follows; may be empty

    static void declare(engine::FieldTable<NinjaPlatformRoot>& t) { t.field("RootedTo", &NinjaPlatformRoot::RootedTo); }
    void update() override;
};

}  // namespace game
