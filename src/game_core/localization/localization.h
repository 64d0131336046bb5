#pragma once
// Localisation: the text table, the chosen language and the observers that make labels and
// pictures follow it. Every text the player reads is looked up here by its English wording.
#include "game_core/localization/device_language.h"
#include "game_core/localization/language_handler.h"
#include "game_core/localization/observers.h"
#include "game_core/localization/text_reader.h"
