#pragma once
// Decoration that moves and the tutorial pages: the skies that drift on their own, the
// flow of the falls, the levels' turning finish star and blinking checkpoint lamps, the main
// page's drifting ground, a self-removing burst, and the five pages of the teaching level,
// each placed where its skill is first needed, with a highlight on the thing it teaches.
#include "course.h"
#include "level_kit.h"

#include <string>
#include <utility>
#include <vector>

namespace levelgen {

/// Makes the sky layer of the theme's background template drift (nothing for a theme
/// with no open sky).
void add_sky_drift(Json& background, const Theme& theme);
/// The component that makes a fall's texture pour down.
Json fall_flow();
/// The moving decoration of a built level, as one group after every other object so they
/// keep their ids: a gold star turning over the finish flag and a lamp blinking on each
/// checkpoint's pole. Scenery only: no colliders.
void add_level_decor(Json& scene);
Json finish_star(float flag_x, float flag_y);
Json checkpoint_lamp(const std::string& name, float flag_x, float flag_y);
/// Makes the ground strips of a scene drift under a cat that runs in place (the menu's), on
/// real time, so they keep going behind a paused page.
void add_ground_drift(Json& scene);
/// A one-shot burst of stars that removes itself once it has faded.
Json start_burst(float x, float y);
/// The tutorial pages of the teaching level: jump, checkpoint, held jump, jump pad and
/// flip, at the first segment of each kind laid out on the course.
void add_tutorials(LevelKit& k, const Course& c);

/// "test_tutorial": six pages on a flat run, the second a jump page, the first typing with
/// the default letter pause. "test_decor": a drifting sky, a checkpoint and an enemy to
/// rewind through, a fall, and the timed helpers.
void add_decor_test_scenes(std::vector<std::pair<std::string, Json>>& out);

}  // namespace levelgen
