#pragma once
// The level HUD and its screens as scene data, and the settings page the menus share.
#include "level_kit.h"

namespace levelgen {

/// Adds the root "HUDCanvas", an instance of the "Level/HUDCanvas" template: its
/// InGameUIManager and, below it, "Hud" (time, distance and coin counters, the progress bars,
/// pause button and FPS figure), "PausePage", "SaveMe" (Panel/Revive, Panel/Skip), "Lc"
/// (Panel/Next, Home, Retry, WatchVideo; Share, FShare; the gift panel "RewardPanel" with
/// Claim, rewardHolder, SurpriseHolder/Box1..Box6, ExtraKeys, Close) and "Lf"
/// (Panel/WatchVideo, Retry, Home, Back); the last four hidden. The three result screens are
/// templates of their own ("Level/SaveMe", "Level/LevelComplete", "Level/LevelFailed").
void add_hud(LevelKit& k);

/// "Play" (to the first level) and the settings button, on the start page "Canvas/MenuPage".
void add_start_buttons(Json& menu);

/// The settings page (hidden) for a canvas named "Canvas" whose start page is
/// "Canvas/MenuPage"; the "Settings" and "MainMenu" scenes share it.
Json settings_page();

/// The language pop-up "LanguageSelection" (hidden) for a parent at `path`.
Json language_popup(const std::string& path);

}  // namespace levelgen
