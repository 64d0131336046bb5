// Souls and card eggs: the "OwnedCards" value each activation leaves (the repeats it stores
// and drops on reading), an egg with no piece left, and a soul that counts once.
#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/prefs/preference_store.h"
#include "gameplay/hud/main_events_log.h"
#include "level_objects/collectibles/ninja_collectible.h"
#include "level_objects/collectibles/special_collectible_object.h"
#include "persistence/persistence.h"
#include "scenario_fixture.h"

#include <string>
#include <vector>

namespace scenario {
namespace {

using engine::GameObject;
using game::SpecialCollectibleObject;

class CollectiblesTest : public SceneTest {
protected:
    engine::PreferenceStore& prefs() { return game->prefs(); }
    std::string owned() { return prefs().get_string(game::keys::OwnedCards); }

    /// An egg carrying a piece of `cards` (each three names), activated now.
    SpecialCollectibleObject& egg(const std::vector<std::vector<std::string>>& cards) {
        GameObject* o = game->world().create_object("Egg" + std::to_string(++eggs_));
        o->set_active(false);
        auto* look = game->world().create_object("Look", o)->add_component<engine::SpriteRenderer>();
        auto* c = o->add_component<SpecialCollectibleObject>();
        c->collectibleImg = {"special_egg_1", "special_egg_2"};
        c->currentSpriteImg = look->ref<engine::SpriteRenderer>();
        for (const auto& card : cards) c->list_Of_Card.push_back({card[0], card[1], card[2], card[0] + "_whole"});
        o->set_active(true);
        return *c;
    }

    int eggs_ = 0;
};

// The first egg stores "*" and its piece; the second appends every owned name again (the
// first piece, then its own); a third reads the repeats back as two owned names.
TEST_F(CollectiblesTest, OwnedCardsAfterTheFirstSecondAndThirdEgg) {
    load("test_flat");
    ASSERT_EQ(owned(), "");
    const std::vector<std::vector<std::string>> deck{{"a1", "a2", "a3"}, {"b1", "b2", "b3"}};

    const std::string first = egg(deck).CardPiece;
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(owned(), "*" + first);

    SpecialCollectibleObject& second_egg = egg(deck);
    const std::string second = second_egg.CardPiece;
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(owned(), "*" + first + "*" + first + "*" + second);
    // One owned name is not taken out of the candidates: the second may repeat the first.
    EXPECT_EQ(second_egg.unOwnedCardNames.size(), 5u);

    SpecialCollectibleObject& third = egg(deck);
    const std::vector<std::string> read_back{first, second};
    if (first != second) {
        // Two distinct owned names: both leave the candidates, so the third piece is new.
        EXPECT_NE(third.CardPiece, first);
        EXPECT_NE(third.CardPiece, second);
        EXPECT_EQ(std::vector<std::string>(third.ownedCardNames.begin(), third.ownedCardNames.begin() + 2), read_back);
    }
    EXPECT_EQ(third.overAllCardNames.size(), 6u);
    EXPECT_EQ(third._collectibleType, game::CollectibleType::GOLDEN_EGG);
    EXPECT_EQ(third._powerUpType, game::powerUpType::NOPOWERUP);
}

// With every piece owned the egg still shows a picture, carries nothing and leaves the
// stored value as it was. A damaged value (empty names, text before the first "*") reads
// as the names it holds.
TEST_F(CollectiblesTest, NoPieceLeftShowsThePictureAndAssignsNothing) {
    load("test_flat");
    const std::string all = "junk*a1**a2*a3*a1";
    prefs().set_string(game::keys::OwnedCards, all);
    SpecialCollectibleObject& e = egg({{"a1", "a2", "a3"}});
    EXPECT_EQ(e.CardPiece, "");
    EXPECT_TRUE(e.unOwnedCardNames.empty());
    EXPECT_EQ(e.ownedCardNames, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(owned(), all);
    const std::string& shown = e.currentSpriteImg->sprite;
    EXPECT_TRUE(shown == "special_egg_1" || shown == "special_egg_2") << shown;

    // No cards at all: nothing to assign either, and no crash.
    SpecialCollectibleObject& bare = egg({});
    EXPECT_EQ(bare.CardPiece, "");
    EXPECT_EQ(owned(), all);
}

// The cat runs through a soul: counted once however often it is touched, hidden at once,
// gone a second later. The card egg on the same run is picked up the same way.
TEST_F(CollectiblesTest, SoulIsCountedOnceAndGoesASecondLater) {
    load("test_collectibles");
    engine::World& w = game->world();
    game::MainEventsLog* log = game::MainEventsLog::find(w);
    ASSERT_NE(log, nullptr);
    GameObject* soul = w.find("Souls")->children().front();
    auto* pickup = soul->get_component<game::NinjaCollectible>();
    ASSERT_NE(pickup, nullptr);
    GameObject* look = pickup->SoulSprites.get();
    ASSERT_NE(look, nullptr);
    auto egg_pickup = w.find("Cards")->children().front()->get_component<SpecialCollectibleObject>()->ref<SpecialCollectibleObject>();
    const std::string piece = egg_pickup->CardPiece;
    EXPECT_EQ(owned(), "*" + piece) << "the piece is owned from the egg's first activation";

    int taken_at = -1;
    for (int f = 0; f < 200 && taken_at < 0; ++f) {
        frames(1);
        if (pickup->collected) taken_at = f;
    }
    ASSERT_GE(taken_at, 0) << "the cat never reached the soul";
    EXPECT_EQ(log->SoulsCollected, 1);
    EXPECT_FALSE(look->active_self());
    pickup->on_trigger_enter(cat().game_object());  // touched again
    EXPECT_EQ(log->SoulsCollected, 1);

    frames(45);  // 0.9 s: still there
    EXPECT_FALSE(soul->destroyed());
    frames(10);
    const auto& gone = w.destroyed_log();
    EXPECT_NE(std::find(gone.begin(), gone.end(), "Souls/" + soul->name()), gone.end());

    for (int f = 0; f < 120 && egg_pickup && !egg_pickup->pickedUp; ++f) frames(1);
    ASSERT_TRUE(egg_pickup && egg_pickup->pickedUp) << "the cat never reached the egg";
    EXPECT_FALSE(egg_pickup->currentSpriteImg->game_object().active_self());
    EXPECT_EQ(owned(), "*" + piece) << "a pick-up stores nothing more";
}

}  // namespace
}  // namespace scenario
