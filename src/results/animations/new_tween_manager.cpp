#include "results/animations/new_tween_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/tween/object_tweens.h"
#include "results/common/screen_kit.h"

namespace game {

void NewTweenManager::declare(engine::FieldTable<NewTweenManager>& t) {
    t.field("TimeToDelay", &NewTweenManager::TimeToDelay).unit("s").range(0, 3600)
        .field("mType", &NewTweenManager::mType)
        .field("TotalTweenObjects", &NewTweenManager::TotalTweenObjects);
}

// Both the enabling and the first start schedule a sequence: on the first showing two run
// side by side towards the same end, which looks like one.
void NewTweenManager::on_enable() { start_routine(AfterDelay()); }

void NewTweenManager::start() { start_routine(AfterDelay()); }

// Screens run on real time: a paused game or an advertisement over it (time scale 0) must
// not leave their buttons at zero size.
engine::Routine NewTweenManager::AfterDelay() {
    co_await engine::real_seconds(TimeToDelay);
    TimeToDelayAnim();
}

void NewTweenManager::TimeToDelayAnim() { start_routine(EntryAnimation()); }

engine::Ease NewTweenManager::ease() const {
    if (auto e = engine::ease_from_name(mType)) return *e;
    engine::log::warn("{}: unknown ease \"{}\"; pop-ins run linear", game_object().path(), mType);
    return engine::Ease::Linear;
}

engine::Routine NewTweenManager::EntryAnimation() {
    const engine::Ease e = ease();
    for (std::size_t i = 0; i < TotalTweenObjects.size(); ++i) {
        co_await engine::real_seconds(kStep);
        engine::GameObject* o = TotalTweenObjects[i].get();
        engine::TweenManager* tw = results::tweens(world());
        if (o == nullptr || tw == nullptr) continue;
        engine::tween_scale(*tw, *o, {1.0f, 1.0f, 1.0f}, kGrow).ease(e).delay(kGrowDelay).unscaled();
    }
}

}  // namespace game
