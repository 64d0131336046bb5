/*
 * Runs one gift box of the level-complete screen: start sets the box closed, and OpenGift pays a
 * coin reward from the screen's table and plays the opening effects. The boxes share their
 * progress through LevelComplete, whose keyCount picks the table row and whose KeyIndex or
 * ExtraKeyIndex picks the column. OpenGift chooses the regular or the extra round, and both go
 * through pay. The method for each round then checks whether that box was its last, moves the
 * column on and stores it.
 */
#include "results/gift/gift.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/ui.h"
#include "gameplay/gameplay.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"
#include "results/common/screen_kit.h"
#include "results/level_complete/level_complete.h"

namespace game {

using engine::GameObject;
using namespace results;

namespace {

constexpr int kRegularKeys = 3;
// Compared with the same keyCount as kRegularKeys, so a count that carries on from 3 leaves three
// extra boxes.
constexpr int kAllKeys = 6;

void show_child(GameObject& box, std::size_t index, bool on) {
    // An index past the last child is ignored, so a box with fewer children still works.
    if (index < box.child_count()) box.child(index)->set_active(on);
}

}  // namespace

void Gift::declare(engine::FieldTable<Gift>& t) {
    t.field("coinsText", &Gift::coinsText)
        .field("coinObject", &Gift::coinObject)
        .field("GiftObject", &Gift::GiftObject)
        .field("lcRef", &Gift::lcRef)
        .action("OpenGift", &Gift::OpenGift);
}

void Gift::start() {
    GameObject& box = game_object();
    show_child(box, 2, false);
    show_child(box, 3, false);
    if (box.child_count() > 4) {
        GameObject& lid = *box.child(4);
        // Starting at 15 puts the child at one end of its swing, so the yoyo rocks it evenly
        // between 15 and -15 degrees, half a second each way.
        lid.set_local_rotation({0.0f, 0.0f, 15.0f});
        if (engine::TweenManager* tw = tweens(world())) {
            tween_local_rotation(*tw, lid, -15.0f, 0.5f)
                .ease(engine::Ease::InOutFlash)
                .loops(-1, engine::LoopType::Yoyo);
        }
    }
    show(GiftObject, true);
    show(coinObject, false);
    if (LevelComplete* lc = lcRef.get()) {
        // These belong to the shared screen, so each box that starts repeats the same reset.
        show(lc->ExtraKeys, false);
        lc->keyCount = 0;
    }
}

void Gift::OpenGift() {
    LevelComplete* lc = lcRef.get();
    if (lc == nullptr) {
        engine::log::warn("{}: gift box has no level-complete screen", game_object().path());
        return;
    }
    // extraKeysCollected decides the round. The regular round checks its limit of three inside its
    // own method, so a press beyond it does nothing.
    if (!lc->extraKeysCollected) {
        openGiftForRegularKeys();
    } else if (lc->keyCount < kAllKeys) {
        openGiftForExtraKeys();
    }
}

void Gift::openGiftForRegularKeys() {
    LevelComplete* lc = lcRef.get();
    if (lc == nullptr || lc->keyCount >= kRegularKeys) return;
    pay(lc->KeyIndex);
    // pay raises keyCount only when it finds a reward, so this holds right after the third paid
    // box. The column then moves on by one, from the last back to 0, and is stored for later
    // rounds to start from.
    if (lc->keyCount == kRegularKeys) {
        lc->OnThreeKeysCollected();
        lc->KeyIndex = (lc->KeyIndex + 1) % LevelComplete::kColumns;
        if (engine::PreferenceStore* prefs = prefs_of(world())) prefs->set_int(keys::KeyIndex, lc->KeyIndex);
    }
}

void Gift::openGiftForExtraKeys() {
    LevelComplete* lc = lcRef.get();
    if (lc == nullptr || lc->keyCount >= kAllKeys) return;
    pay(lc->ExtraKeyIndex);
    if (lc->keyCount >= kAllKeys) {
        if (SoundManager* sm = sound(world())) sm->coinssound(sm->coinsound, 0.0f, false, true);
        lc->invoke(0.5f, &LevelComplete::CloseSurpriseBox);
        // Kept apart from KeyIndex, under its own preference key, so the two rounds move through
        // the columns independently.
        lc->ExtraKeyIndex = (lc->ExtraKeyIndex + 1) % LevelComplete::kColumns;
        if (engine::PreferenceStore* prefs = prefs_of(world())) prefs->set_int(keys::ExtraKeyIndex, lc->ExtraKeyIndex);
    }
}

void Gift::pay(int column) {
    // lcRef must be set: both callers check it first, and here it is used unchecked.
    LevelComplete& lc = *lcRef;
    if (lc.KeysDataList.empty()) lc.updateKeysData();
    // The row is the number of boxes already opened: with keyCount 2 and column 1 the amount is
    // KeysDataList[2][1]. A negative column turns into a huge unsigned value and fails the range
    // check below.
    const auto row = static_cast<std::size_t>(lc.keyCount);
    const auto col = static_cast<std::size_t>(column);
    if (row >= lc.KeysDataList.size() || col >= lc.KeysDataList[row].size()) {
        engine::log::warn("{}: no reward in the table at box {} column {}", game_object().path(), row, col);
        // Leaving here keeps keyCount as it was, so the box does not count as opened and no coins
        // are added.
        return;
    }
    const int amount = lc.KeysDataList[row][col];
    engine::World& w = world();
    engine::TweenManager* tw = tweens(w);
    SoundManager* sm = sound(world());

    show(GiftObject, false);
    if (engine::UiText* label = coinsText.get()) {
        label->set_text("+" + std::to_string(amount));
        label->fontSize = kLabelSize;
        GameObject& o = label->game_object();
        o.set_active(true);
        if (tw) {
            // The label may be destroyed while it moves, so the completion holds a Ref instead of
            // a pointer.
            const engine::Ref<GameObject> ref = o.ref();
            engine::tween_local_move(*tw, o, o.local_position() - engine::Vec3{0.0f, kLabelRise, 0.0f}, 1.0f)
                .on_complete([ref] { show(ref, false); });
        }
    }

    // Banked at once: the count-up below only changes the text.
    engine::PreferenceStore* prefs = prefs_of(w);
    const int before = prefs ? prefs::balance(*prefs, keys::TotalCoins) : 0;
    // With 100 coins and an amount of 25 the store holds 125 at once, while the label waits a
    // second and then counts from 100 to 125 in two. Without a store the count runs from 0 to the
    // amount and nothing is saved.
    const int after = prefs ? prefs::add_int(*prefs, keys::TotalCoins, amount) : before + amount;
    if (sm) sm->chestopensound();
    if (tw) {
        const engine::Ref<LevelComplete> screen = lc.ref<LevelComplete>();
        engine::tween_int(*tw, game_object(), before, after, 2.0f, [screen](int v) {
            if (LevelComplete* s = screen.get()) set_text(s->CoinsText, std::to_string(v));
        })
            .delay(1.0f)
            .on_complete([screen, &w] {
                LevelComplete* s = screen.get();
                engine::PreferenceStore* p = prefs_of(w);
                // Reads the balance again because another box may have been opened during the
                // count: if that added 50 to the 125, the label must end on 175 and not on this
                // tween's own 125.
                if (s && p) set_text(s->CoinsText, std::to_string(prefs::balance(*p, keys::TotalCoins)));
                if (SoundManager* m = sound(w)) m->coinssound(m->coinsound, 0.0f, false, true);
            });
    } else {
        set_text(lc.CoinsText, std::to_string(after));
    }

    // Must follow the row lookup above and come before the return, since the callers compare the
    // new count with their limits.
    ++lc.keyCount;
    lc.update_boxes_title();
    if (Coinsmanager* coins = Coinsmanager::inst(world())) coins->coinmove(coins->burst_point_of(game_object()));
    if (sm) sm->coinssound(sm->coinsound, 0.0f, true, false);
    // Child 2 was hidden in start and appears only once the box has paid.
    show_child(game_object(), 2, true);
}

}  // namespace game
