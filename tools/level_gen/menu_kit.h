#pragma once
// The "MainMenu" scene: a lively theme backdrop with the idle cat, "Main Camera", and the
// persistent menu canvas "Canvas" holding every menu page and pop-up.
#include "scenes.h"

namespace levelgen {

/// The whole menu canvas (root "Canvas" with MainMenu and its pages).
Json menu_canvas();

}  // namespace levelgen
