/*
 * Gives a collectible a random picture and one card piece, and handles its pickup. awake seeds the
 * generator behind draw, so it has to run before on_enable makes its draws. on_enable reads the
 * owned names from the preferences, narrows the pieces of the listed cards down by them, draws one
 * and saves it as owned right there. The touch later writes nothing to the preferences; it plays
 * the sound and effect, hides the pictures and removes the object. The FieldTraits functions
 * convert a card between scene data and partCards.
 */
#include "level_objects/collectibles/special_collectible_object.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"

#include <algorithm>

namespace engine {

// An empty string returned means success. The card is built in a local copy, so out keeps its old
// value when a check fails.
std::string FieldTraits<game::partCards>::read(const Json& j, game::partCards& out, FieldContext&) {
    if (!j.is_object()) return "expected a card object with card1, card2, card3";
    game::partCards c;
    for (auto [name, field] : {std::pair{"card1", &c.card1}, std::pair{"card2", &c.card2}, std::pair{"card3", &c.card3},
                               std::pair{"ActualCard", &c.ActualCard}}) {
        auto it = j.find(name);
        // A missing key is not rejected here: a missing piece is caught by the check after the
        // loop, while ActualCard may stay empty.
        if (it == j.end()) continue;
        if (!it->is_string()) return std::string(name) + ": expected a picture name";
        *field = it->get<std::string>();
    }
    if (c.card1.empty() || c.card2.empty() || c.card3.empty()) return "a card needs three named pieces";
    out = std::move(c);
    return {};
}

Json FieldTraits<game::partCards>::write(const game::partCards& v) {
    return Json{{"card1", v.card1}, {"card2", v.card2}, {"card3", v.card3}, {"ActualCard", v.ActualCard}};
}

}  // namespace engine

namespace game {

void SpecialCollectibleObject::declare(engine::FieldTable<SpecialCollectibleObject>& t) {
    t.field("_collectibleType", &SpecialCollectibleObject::_collectibleType).range(0, 3)
        .field("_powerUpType", &SpecialCollectibleObject::_powerUpType).range(0, 5)
        .field("collectibleImg", &SpecialCollectibleObject::collectibleImg)
        .field("powerUpImg", &SpecialCollectibleObject::powerUpImg)
        .field("currentSpriteImg", &SpecialCollectibleObject::currentSpriteImg)
        .field("list_Of_Card", &SpecialCollectibleObject::list_Of_Card)
        .field("cardPieceImg", &SpecialCollectibleObject::cardPieceImg)
        .field("seed", &SpecialCollectibleObject::seed)
        .field("CardPiece", &SpecialCollectibleObject::CardPiece)
        .field("pickedUp", &SpecialCollectibleObject::pickedUp);
}

// n must be at least 1, since the distribution needs a range whose end is not below its start;
// both draws in on_enable test their list for empty first.
int SpecialCollectibleObject::draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

void SpecialCollectibleObject::awake() {
    // Two collectibles in one scene draw apart even from one run seed: the object's id goes
    // into every word of the state, not only the low bits.
    if (seed != 0) {
        // A fixed seed repeats the same sequence of draws in each run, which gives the same
        // picture and piece as long as the lists are the same too.
        rng_.seed(static_cast<std::uint32_t>(seed));
        return;
    }
    const std::uint64_t run = world().random_seed();
    // seed_seq keeps 32 bits of each value, so the 64-bit run seed goes in as two halves.
    std::seed_seq seq{static_cast<std::uint32_t>(run), static_cast<std::uint32_t>(run >> 32),
                      static_cast<std::uint32_t>(game_object().id())};
    rng_.seed(seq);
}

void SpecialCollectibleObject::on_enable() {
    auto* prefs = world().service<engine::PreferenceStore>();
    const std::string stored = prefs != nullptr ? prefs->get_string(keys::OwnedCards) : std::string();

    // 1. The owned names: everything after the first "*", repeats dropped (the stored value
    //    repeats names, see 6). Empty names only come from a damaged value: skipped.
    std::size_t at = stored.find(keys::OwnedCardsSeparator);
    // With "*a*b", at is 0 and next is 2, which gives "a"; then at is 2 and next is npos, which
    // gives "b" and ends the loop. The step of at + 1 relies on a separator one character long.
    while (at != std::string::npos) {
        const std::size_t next = stored.find(keys::OwnedCardsSeparator, at + 1);
        std::string name = stored.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (!name.empty()) ownedCardNames.push_back(std::move(name));
        at = next;
    }
    // Step 3 tests the number of distinct names: without this pass a single name stored twice
    // would count as two. The first occurrence stays, so the order is kept.
    std::vector<std::string> unique;
    for (auto& n : ownedCardNames) {
        if (std::find(unique.begin(), unique.end(), n) == unique.end()) unique.push_back(n);
    }
    ownedCardNames = std::move(unique);

    // 2. Every piece in card order.
    for (const partCards& card : list_Of_Card) {
        for (const std::string* piece : {&card.card1, &card.card2, &card.card3}) {
            overAllCards.push_back(*piece);
            overAllCardNames.push_back(*piece);
        }
    }

    // 3. The candidates; a single owned name is left among them.
    unOwnedCardNames.insert(unOwnedCardNames.end(), overAllCardNames.begin(), overAllCardNames.end());
    if (ownedCardNames.size() >= 2) {
        for (const std::string& owned : ownedCardNames) {
            std::erase(unOwnedCardNames, owned);
        }
    }

    // 4. The picture.
    if (!collectibleImg.empty()) {
        const int index = draw(static_cast<int>(collectibleImg.size()));
        if (auto* r = currentSpriteImg.get()) r->sprite = collectibleImg[static_cast<std::size_t>(index)];
    } else {
        engine::log::warn("SpecialCollectibleObject on '{}': no 'collectibleImg' to show", game_object().path());
    }
    // Both types are set here whatever the scene gave, so their scene values do not outlast
    // enabling.
    _collectibleType = CollectibleType::GOLDEN_EGG;
    _powerUpType = powerUpType::NOPOWERUP;

    // 5. The piece. With every piece owned there is none left: the picture shows, and the
    //    stored value stays as it is (saving would only repeat the owned names once more).
    CardPiece.clear();
    // Cleared before the early return below, so that no picture from the scene or an earlier
    // enabling shows when no piece is assigned.
    if (auto* r = cardPieceImg.get()) r->sprite = "";
    if (unOwnedCardNames.empty()) {
        engine::log::info("SpecialCollectibleObject on '{}': every card piece is owned; none assigned", game_object().path());
        return;
    }
    const std::string name = unOwnedCardNames[static_cast<std::size_t>(draw(static_cast<int>(unOwnedCardNames.size())))];
    // The find always hits, because the candidates were filled from the same pieces as
    // overAllCards, so its result can be dereferenced.
    CardPiece = *std::find(overAllCards.begin(), overAllCards.end(), name);
    // Added before the save below, which writes the whole list and so records the new piece as
    // owned before the cat has touched anything.
    ownedCardNames.push_back(name);
    unOwnedCardNames.erase(std::find(unOwnedCardNames.begin(), unOwnedCardNames.end(), name));
    if (auto* r = cardPieceImg.get()) r->sprite = CardPiece;

    // 6. Save: the stored value, then every owned name again.
    if (prefs == nullptr) return;
    // With "*a*b" stored and c drawn, the value becomes "*a*b*a*b*c". The separator goes before
    // each name because the reading in step 1 drops the text ahead of the first one.
    std::string value = prefs->get_string(keys::OwnedCards);
    for (const std::string& n : ownedCardNames) {
        value += keys::OwnedCardsSeparator;
        value += n;
    }
    prefs->set_string(keys::OwnedCards, value);
}

void SpecialCollectibleObject::on_trigger_enter(engine::GameObject& other) {
    if (pickedUp || !other.compare_tag("Player")) return;
    pickedUp = true;
    if (SoundManager* sound = SoundManager::Instance(world())) sound->CollectableSound();
    auto* scenes = world().service<engine::SceneManager>();
    auto* res = world().service<engine::Resources>();
    // The effect is optional: without the services or the prefab, the pickup still runs through to
    // its removal.
    if (scenes != nullptr && res != nullptr) {
        if (auto effect = res->get<engine::Prefab>("StarEffects")) {
            scenes->instantiate(*effect, game_object().position(), game_object().rotation_z());
        }
    }
    if (auto* r = currentSpriteImg.get()) r->game_object().set_active(false);
    if (auto* r = cardPieceImg.get()) r->game_object().set_active(false);
    world().destroy(game_object(), 1.0f);
}

}  // namespace game
