#pragma once
// The few building blocks the desktop stand-ins draw their screens from (the ad card, the
// sign-in dialog, the achievements list, the native dialogs): objects placed in their
// parent's rect, filled pictures and labels. Made in code, since these screens belong to no
// scene and come and go with the service that shows them.
#include "engine/base/math.h"
#include "engine/ui/ui.h"

#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game::overlay {

/// A persistent object with a canvas of its own, drawn in sort_order over the scenes: where
/// a stand-in's screen lives while scenes change under it. Returns the canvas.
engine::Canvas* screen_root(engine::World& world, const std::string& name, int sort_order);
/// A dim veil over the whole parent that takes every tap outside the card put on it.
engine::GameObject* veil(engine::World& world, engine::GameObject* parent, engine::Color color);
/// Placed by its top-left corner and size inside the parent's rect.
engine::GameObject* box(engine::World& world, const std::string& name, engine::GameObject* parent, engine::Rect r);
/// Centred on the parent's centre, offset by at.
engine::GameObject* centred(engine::World& world, const std::string& name, engine::GameObject* parent,
                            engine::Vec2 at, engine::Vec2 size);
/// Covering the whole of the parent.
engine::GameObject* stretched(engine::World& world, const std::string& name, engine::GameObject* parent);
/// A filled picture ("" = a plain colour); raycast: it takes the taps that land on it.
engine::UiImage* picture(engine::GameObject* o, const std::string& sprite, engine::Color color, bool raycast = false);
/// A label in the given size and colour (bold unless told).
engine::UiText* text(engine::GameObject* o, const std::string& text, float size, engine::Color color, bool bold = true);
/// Gives a label a dark outline, for text over pictures.
engine::UiText* outlined(engine::UiText* t, engine::Color outline, float width = 3.0f);

}  // namespace game::overlay
