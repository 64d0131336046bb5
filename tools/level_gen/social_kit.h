#pragma once
// The sign-in screens: the "Login" scene (the agreements, play as a guest or sign in, the
// language pop-up) and the "Friends" scene (the friends who play, with pictures and tick
// boxes), and the friends list's row template "Friends/UserRow".
#include "scenes.h"

namespace levelgen {

void add_social_scenes(SceneList& out);
void add_social_templates(SceneList& out);

}  // namespace levelgen
