#pragma once
// A special collectible: shows one of its pictures at random and carries a piece of a
// collectible card. Each card has three pieces; the pieces owned are kept in "OwnedCards"
// as "*"-separated names. Picked up by the cat's touch (a sparkle, then gone).
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "gameplay/gameplay.h"

#include <random>
#include <string>
#include <vector>

namespace engine {
class SpriteRenderer;
class Prefab;
}  // namespace engine

namespace game {

enum class CollectibleType : int { CHEST = 0, GOLDEN_EGG = 1, SILVER_EGG = 2, NO_COLLECTIBLE = 3 };

/// One card: its three pieces and the whole picture, by texture name.
struct partCards {
    std::string card1, card2, card3;
    std::string ActualCard;  ///< the whole card; shown nowhere by this component
};

class SpecialCollectibleObject : public engine::Component {
public:
    ENGINE_COMPONENT(SpecialCollectibleObject)

    // --- set in the scene --------------------------------------------------------------
    CollectibleType _collectibleType = CollectibleType::GOLDEN_EGG;
    powerUpType _powerUpType = powerUpType::NOPOWERUP;
    std::vector<std::string> collectibleImg;           ///< pictures to choose from
    std::vector<std::string> powerUpImg;               ///< kept for the scene; unused
    engine::Ref<engine::SpriteRenderer> currentSpriteImg;  ///< where the chosen picture shows
    std::vector<partCards> list_Of_Card;               ///< every card
    engine::Ref<engine::SpriteRenderer> cardPieceImg;  ///< shows the piece carried (optional)
    int seed = 0;                                      ///< 0 = drawn from the run's seed

    // --- state -------------------------------------------------------------------------
    std::string CardPiece;  ///< the piece this collectible carries; empty when none was left
    std::vector<std::string> ownedCardNames, unOwnedCardNames, overAllCardNames;
    std::vector<std::string> overAllCards;
    bool pickedUp = false;

    static void declare(engine::FieldTable<SpecialCollectibleObject>& t);
    void awake() override;
    void on_enable() override;
    void on_trigger_enter(engine::GameObject& other) override;

private:
    int draw(int n);  // uniform in 0..n-1
    std::mt19937 rng_;
};

}  // namespace game

namespace engine {

/// A card in scene data: {"card1": ..., "card2": ..., "card3": ..., "ActualCard": ...}.
template <>
struct FieldTraits<game::partCards> {
    static constexpr const char* kind = "card";
    static std::string read(const Json& j, game::partCards& out, FieldContext&);
    static Json write(const game::partCards& v);
};

}  // namespace engine
