#pragma once
// The game's generated content: every texture drawn from code (one drawing kit, then the
// cats, themes, level pieces and UI) and the recipes of every sound clip. The app, the tools
// and the tests use it; game logic never does (it names its pictures and clips).
#include "content/art.h"
#include "content/art_cache.h"
#include "content/cats/cat_looks.h"
#include "content/clip_cache.h"
#include "content/sound/clip_recipes.h"
