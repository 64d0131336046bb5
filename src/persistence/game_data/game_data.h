#pragma once
// The record of game-wide service flags kept in the game data file, and its JSON form (the
// text the handler loads through, and the cloud save's payload).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

/// Created with every field at its zero value. Fields in declaration order: the file and
/// the JSON form both keep it.
struct GameData {
    bool isPromoCodeApplied = false;  ///< the promo code was redeemed (once per record)
    bool isRated = false;             ///< the player rated the game or answered the rate popup
    /// Package ids of the house games whose icons were downloaded for the more-games slider.
    std::vector<std::string> miniMoregames;
    /// The server configuration's version of that list when it was downloaded.
    std::int32_t miniMoregamesVersion = 0;

    bool operator==(const GameData&) const = default;
};

/// {"isPromoCodeApplied":..,"isRated":..,"miniMoregames":[..],"miniMoregamesVersion":..}, in
/// that order.
nlohmann::ordered_json to_json(const GameData& data);
/// The JSON form as compact text. Strings that are not UTF-8 (a file another program wrote)
/// come out with U+FFFD in place of the bad bytes rather than failing.
std::string to_json_text(const GameData& data);

/// The record a JSON object describes. Members it does not know are ignored and missing
/// ones keep their zero values (a null list counts as empty); a member of the wrong type,
/// a version outside 32 bits or a text that is not a JSON object gives nullopt with error
/// saying which.
std::optional<GameData> from_json(const nlohmann::json& j, std::string& error);
std::optional<GameData> from_json_text(std::string_view text, std::string& error);

}  // namespace game
