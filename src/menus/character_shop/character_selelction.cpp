/*
 * Runs the shop's carousel around `index`, the cat in the middle. Next, Prev and a completed
 * purchase change the index or the saved ownership first and then call CheckChar, which rebuilds
 * the view from those two. Between such changes update() refreshes the balances, the run cycle and
 * the refusal effects on unscaled time. Continue saves the middle cat as the player's choice and
 * opens the level map, while the back button leaves without saving one. Cat lookups accept indices
 * outside the list, so neighbours at either end need no special lookup.
 */
#include "menus/character_shop/character_selelction.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "menus/level_map/level_selection.h"
#include "menus/main_menu/main_menu.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"
#include "services/services.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace game {

namespace {

constexpr float kNeighbourScale = 0.7f;    // cats beside the middle one
constexpr float kMiddleScale = 0.8f;       // the chosen cat
constexpr float kLargeMiddleScale = 0.7f;  // cats 17 and 19 in the middle
constexpr float kSmallScale = 0.6f;        // cats 17 and 19 beside the middle, the wrap-around cat on the left
constexpr float kSlideSeconds = 0.6f;      // a cat moving to its slot
constexpr float kReenableSeconds = 0.5f;   // Next / Prev hidden after a press
constexpr float kMoveTweenSeconds = 1.0f;  // MoveTweenChar
// The wrap-around cats stand a little inward and lower than their slot (half a world unit
// across, one down, at 40 reference px per unit; UI y points down).
const engine::Vec3 kLeftWrapShift{20.0f, 40.0f, 0.0f};
const engine::Vec3 kRightWrapShift{-20.0f, 40.0f, 0.0f};

void set_scale(engine::GameObject* o, float s) {
    if (o != nullptr) o->set_local_scale({s, s, s});
}

void set_text(const engine::Ref<engine::UiText>& t, const std::string& s) {
    if (engine::UiText* text = t.get()) text->set_text(s);
}

SoundManager* sound(const engine::World& w) { return SoundManager::Instance(w); }

}  // namespace

// The ranges of FrameSeconds, NoFundsSeconds, ShakeSeconds and ShakePixels are repeated as clamps
// where update() and refuse() use the values, so a changed range has to be changed there too.
void CharacterSelelction::declare(engine::FieldTable<CharacterSelelction>& t) {
    t.field("AllChars", &CharacterSelelction::AllChars)
        .field("CharPrices", &CharacterSelelction::CharPrices).range(0, 1e9)
        .field("diamondprice", &CharacterSelelction::diamondprice).range(0, 1e9)
        .field("AllTitles", &CharacterSelelction::AllTitles)
        .field("CharPos", &CharacterSelelction::CharPos)
        .field("IdleImages", &CharacterSelelction::IdleImages)
        .field("RunFrames", &CharacterSelelction::RunFrames)
        .field("FrameSeconds", &CharacterSelelction::FrameSeconds).unit("s").range(0.03, 0.3)
        .field("Nextbtn", &CharacterSelelction::Nextbtn)
        .field("Prevbtn", &CharacterSelelction::Prevbtn)
        .field("Buy1", &CharacterSelelction::Buy1)
        .field("Play", &CharacterSelelction::Play)
        .field("coinholder", &CharacterSelelction::coinholder)
        .field("Diamondholder", &CharacterSelelction::Diamondholder)
        .field("CharPriceText", &CharacterSelelction::CharPriceText)
        .field("diamondpricetxt", &CharacterSelelction::diamondpricetxt)
        .field("CharNameText", &CharacterSelelction::CharNameText)
        .field("TotalCoinsText", &CharacterSelelction::TotalCoinsText)
        .field("totaldiamonds", &CharacterSelelction::totaldiamonds)
        .field("NoFunds", &CharacterSelelction::NoFunds)
        .field("NoFundsSeconds", &CharacterSelelction::NoFundsSeconds).unit("s").range(0.2, 10)
        .field("ShakeSeconds", &CharacterSelelction::ShakeSeconds).unit("s").range(0.05, 2)
        .field("ShakePixels", &CharacterSelelction::ShakePixels).unit("px").range(0, 60)
        .field("index", &CharacterSelelction::index).min(0)
        .action("Next", &CharacterSelelction::Next)
        .action("Prev", &CharacterSelelction::Prev)
        .action("BuyVehicle", &CharacterSelelction::BuyVehicle)
        .action("Continue", &CharacterSelelction::Continue)
        .action("OnBackBtnClicked", &CharacterSelelction::OnBackBtnClicked)
        .action("OnFreeCoinsBtnClicked", &CharacterSelelction::OnFreeCoinsBtnClicked)
        .action("Hidebuttons", &CharacterSelelction::Hidebuttons)
        .action("MoveTweenChar", &CharacterSelelction::MoveTweenChar);
}

// Every fourth cat counted from 3: for 7, (7 - 3) % 4 is 0, so it costs diamonds; for 17, 14 % 4
// is 2, so it costs coins. The tag, the price list and the balance charged all follow this one
// test.
bool CharacterSelelction::is_diamond_cat(int i) { return i >= 3 && i <= 19 && (i - 3) % 4 == 0; }

bool CharacterSelelction::is_animated(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < animated_.size() && animated_[static_cast<std::size_t>(i)];
}

engine::Ref<engine::GameObject> CharacterSelelction::cat_ref(int i) const {
    // With no cats last() is -1, so every index fails here and the vector is never read.
    if (i < 0 || i > last()) return nullptr;
    return AllChars[static_cast<std::size_t>(i)];
}

engine::GameObject* CharacterSelelction::cat(int i) const { return cat_ref(i).get(); }

void CharacterSelelction::on_enable() {
    // On the first opening the cats are put straight into their slots, so the slides CheckChar
    // starts next have no distance to cover. With index 0 the left slot asks for cat -1, which
    // place() skips, and cats 0 and 1 take the middle and right slots. Later openings keep the
    // positions they had.
    if (!placed_ && CharPos.size() >= 3) {
        placed_ = true;
        const int middle = std::clamp(index, 0, std::max(0, last()));
        for (int slot = 0; slot < 3; ++slot) place(middle - 1 + slot, CharPos[static_cast<std::size_t>(slot)].get(), {});
    }
    CheckChar();
    ServiceHub::get(world()).SetReachedPage("CHARACTER SELECTION PAGE");
    push_back_key(*this, &CharacterSelelction::OnBackBtnClicked);
}

void CharacterSelelction::on_disable() {
    stop_refusal();
    pop_back_key(*this);
}

void CharacterSelelction::start() {
    if (AllChars.empty()) engine::log::error("CharacterSelelction: the scene gives no cats; the shop stays empty");
    if (CharPos.size() < 3) engine::log::error("CharacterSelelction: needs 3 slots, the scene gives {}", CharPos.size());
    // The inner max matters for an empty list: last() is then -1, and std::clamp must not be given
    // an upper bound below its lower one.
    index = std::clamp(index, 0, std::max(0, last()));
    if (auto* prefs = world().service<engine::PreferenceStore>()) {
        // The first cat is owned from the outset, so there is always one cat that Continue accepts
        // when preferences are available.
        prefs->set_int(keys::Char(0), 1);
        prefs::ensure_int(*prefs, keys::DIAMOND, 0);
    }
    // Drawn again so that the price tag and the Buy or Play button reflect the ownership written
    // just above.
    CheckChar();
}

// Starts two independent effects, the shaking price tag and the message, each with its own
// countdown in update(). Either may be absent from the scene without stopping the other. The
// resting position is recorded only after stop_refusal() has put a tag that was still swinging
// back in place; otherwise an offset position would become the new rest.
void CharacterSelelction::refuse(bool diamonds) {
    stop_refusal();  // a second refusal starts from the tag's resting place
    const engine::Ref<engine::GameObject>& tag = diamonds ? Diamondholder : coinholder;
    if (auto* rt = tag ? tag->get_component<engine::RectTransform>() : nullptr) {
        shaking_ = tag;
        shake_rest_ = rt->anchoredPosition;
        shake_left_ = std::clamp(ShakeSeconds, 0.05f, 2.0f);
    }
    if (engine::GameObject* m = NoFunds.get()) {
        if (auto* t = m->get_component_in_children<engine::UiText>(true)) {
            set_localized_text(*t, diamonds ? "Not enough diamonds" : "Not enough coins");
        }
        m->set_active(true);
        no_funds_left_ = std::clamp(NoFundsSeconds, 0.2f, 10.0f);
    }
}

// Ends both effects at once and can be called when neither is running, because an empty `shaking_`
// skips the position reset. on_disable() relies on it so that a page closed in mid-shake does not
// reopen with its tag displaced.
void CharacterSelelction::stop_refusal() {
    if (auto* rt = shaking_ ? shaking_->get_component<engine::RectTransform>() : nullptr) {
        rt->set_anchored_position(shake_rest_);
    }
    shaking_ = nullptr;
    shake_left_ = 0.0f;
    no_funds_left_ = 0.0f;
    if (engine::GameObject* m = NoFunds.get()) m->set_active(false);
}

void CharacterSelelction::update() {
    // A refused buy: the tag swings side to side, fading out, and the message goes after a moment.
    const float dt = clock().unscaled_delta();
    if (shake_left_ > 0.0f) {
        shake_left_ -= dt;
        auto* rt = shaking_ ? shaking_->get_component<engine::RectTransform>() : nullptr;
        // The final step writes the exact resting position, since the last swing will rarely end
        // on it.
        if (rt == nullptr || shake_left_ <= 0.0f) {
            if (rt != nullptr) rt->set_anchored_position(shake_rest_);
            shake_left_ = 0.0f;
        } else {
            // The same clamp as in refuse(), so that t starts at 0. With 0.4 s and 12 px, at 0.275
            // s left t is 0.125 and the swing is 12 * 0.6875 = 8.25 px; the sine makes ten swings
            // a second and stands at its peak there, so the tag is 8.25 px right of its rest.
            const float total = std::clamp(ShakeSeconds, 0.05f, 2.0f);
            const float t = total - shake_left_;
            const float swing = std::clamp(ShakePixels, 0.0f, 60.0f) * (shake_left_ / total);
            rt->set_anchored_position({shake_rest_.x + swing * std::sin(t * 2.0f * 3.14159265f * 10.0f), shake_rest_.y});
        }
    }
    if (no_funds_left_ > 0.0f) {
        no_funds_left_ -= dt;
        if (no_funds_left_ <= 0.0f) {
            no_funds_left_ = 0.0f;
            if (engine::GameObject* m = NoFunds.get()) m->set_active(false);
        }
    }
    // Read every frame, so coins or diamonds credited from elsewhere, such as a video reward,
    // appear without a call to CheckChar.
    if (auto* prefs = world().service<engine::PreferenceStore>()) {
        set_text(TotalCoinsText, std::to_string(prefs::balance(*prefs, keys::TotalCoins)));
        set_text(totaldiamonds, std::to_string(prefs::balance(*prefs, keys::DIAMOND)));
    }
    // The middle cat runs on the spot. Menus keep moving whatever the game's time scale.
    const float step = std::clamp(FrameSeconds, 0.03f, 0.3f);
    // The clock wraps after four frames. At 0.09 s a frame the cycle lasts 0.36 s: 0.20 gives
    // frame 2, and 0.37 wraps to 0.01 and frame 0. The min keeps a quotient rounded up to 4 from
    // naming a fifth frame.
    frame_clock_ = std::fmod(frame_clock_ + clock().unscaled_delta(), 4.0f * step);
    const int frame = std::min(3, static_cast<int>(frame_clock_ / step));
    for (int i = 0; i <= last(); ++i) {
        if (!is_animated(i) || static_cast<std::size_t>(i) >= RunFrames.size()) continue;
        engine::GameObject* c = cat(i);
        engine::UiImage* img = c != nullptr ? c->get_component<engine::UiImage>() : nullptr;
        if (img != nullptr) img->sprite = RunFrames[static_cast<std::size_t>(i)] + "_run_" + std::to_string(frame);
    }
}

void CharacterSelelction::set_animated(int i, bool on) {
    if (i < 0 || i > last()) return;
    // The flags are sized on first use and start over, all false, if the number of cats has
    // changed; is_animated() answers false until then.
    if (animated_.size() != AllChars.size()) animated_.assign(AllChars.size(), false);
    animated_[static_cast<std::size_t>(i)] = on;
}

void CharacterSelelction::show_idle(int i) {
    // The flag is cleared before the still picture is set, or update() would replace that picture
    // with a run frame again.
    set_animated(i, false);
    engine::GameObject* c = cat(i);
    if (c == nullptr || static_cast<std::size_t>(i) >= IdleImages.size()) return;
    if (auto* img = c->get_component<engine::UiImage>()) img->sprite = IdleImages[static_cast<std::size_t>(i)];
}

// Puts a cat at a slot at once, ending its slide first because a running tween would carry it away
// again. Local positions are copied, so cats and slots line up only when their parents share the
// same local space. Nothing happens if either object is missing.
void CharacterSelelction::place(int i, engine::GameObject* slot, engine::Vec3 shift) const {
    engine::GameObject* c = cat(i);
    if (c == nullptr || slot == nullptr) return;
    if (auto* tweens = world().system<engine::TweenSystem>()) tweens->tweens().kill_target(c);
    c->set_local_position(slot->local_position() + shift);
}

// The animated counterpart of place(): the cat travels from wherever it stands now. Without a
// tween system it jumps to the slot, so the layout still comes out right. A negative slot turns
// into a huge unsigned number and fails the bounds test like any other missing slot.
void CharacterSelelction::slide(int i, int slot, float seconds) const {
    engine::GameObject* c = cat(i);
    engine::GameObject* s = static_cast<std::size_t>(slot) < CharPos.size() ? CharPos[static_cast<std::size_t>(slot)].get() : nullptr;
    if (c == nullptr || s == nullptr) return;
    auto* tweens = world().system<engine::TweenSystem>();
    if (tweens == nullptr) {
        c->set_local_position(s->local_position());
        return;
    }
    // A slide still running from a quick earlier press would fight this one.
    tweens->tweens().kill_target(c);
    engine::tween_local_move(tweens->tweens(), *c, s->local_position(), seconds);
}

void CharacterSelelction::hide_all_cats() const {
    for (const auto& c : AllChars) show(c, false);
}

// Both price lists are indexed by cat, not by position among the cats of that currency: the
// diamond price of cat 7 is diamondprice[7]. INT_MAX marks a missing price; CheckChar shows it as
// "-" and BuyVehicle stops on it.
int CharacterSelelction::price_of(const std::vector<int>& prices, int i, const char* what) const {
    if (i >= 0 && static_cast<std::size_t>(i) < prices.size()) return prices[static_cast<std::size_t>(i)];
    engine::log::warn("CharacterSelelction: no {} price for cat {}; it cannot be bought", what, i);
    return INT_MAX;
}

// Rebuilds the whole page from `index` and the stored preferences, so it can be called after any
// change to them. The order of the steps counts, since later ones override scales and visibility
// set by earlier ones.
void CharacterSelelction::CheckChar() {
    // Stands before the empty-list return, so a frozen game is released even when the shop has no
    // cats.
    world().clock().set_time_scale(1.0f);
    if (AllChars.empty()) return;
    index = std::clamp(index, 0, last());
    engine::GameObject* slot0 = !CharPos.empty() ? CharPos[0].get() : nullptr;
    engine::GameObject* slot2 = CharPos.size() > 2 ? CharPos[2].get() : nullptr;
    const bool at_last = index == last();

    // 1-3: the arrows, and the wrap-around cats placed at once.
    if (index > 0) {
        show(Prevbtn, true);
    } else {
        show(Prevbtn, false);
        show(cat_ref(last()), true);
        set_scale(cat(last()), kNeighbourScale);
        place(last(), slot0, kLeftWrapShift);
    }
    if (at_last) {
        show(Nextbtn, false);
        show(cat_ref(0), true);
        set_scale(cat(0), kNeighbourScale);
        place(0, slot2, kRightWrapShift);
    } else {
        show(Nextbtn, true);
    }

    // 4-8: the three cats slide to their slots.
    hide_all_cats();
    if (index > 0) {
        slide(index - 1, 0, kSlideSeconds);
        set_scale(cat(index - 1), kNeighbourScale);
        show_idle(index - 1);
    }
    slide(index, 1, kSlideSeconds);
    // Cats 17 and 19 get 0.7 here where the others get 0.8; step 9 shrinks them further when they
    // are neighbours.
    set_scale(cat(index), index == 17 || index == 19 ? kLargeMiddleScale : kMiddleScale);
    set_animated(index, true);
    if (!at_last) {
        slide(index + 1, 2, kSlideSeconds);
        set_scale(cat(index + 1), kNeighbourScale);
        show_idle(index + 1);
    }
    show(cat_ref(index - 1), true);
    show(cat_ref(index), true);
    if (!at_last) show(cat_ref(index + 1), true);

    // 9: the two largest drawings stand smaller beside the middle.
    if (index == 16 || index == 18) set_scale(cat(17), kSmallScale);
    if (index == 18) set_scale(cat(19), kSmallScale);

    // 10: the next cat waits, hidden, where it will slide in from.
    if (index + 2 <= last()) place(index + 2, slot2, {});

    // 11: the wrap-around views.
    if (index == 0 && last() > 1) {
        show(cat_ref(last()), true);
        set_scale(cat(last()), kSmallScale);
        show_idle(last());
    }
    if (at_last && last() > 1) {
        show(cat_ref(0), true);
        set_scale(cat(0), kNeighbourScale);
        show_idle(0);
    }

    // 12-14: the price tag, Buy or Play, the name and the balance.
    const bool diamonds = is_diamond_cat(index);
    show(Diamondholder, diamonds);
    show(coinholder, !diamonds);
    auto* prefs = world().service<engine::PreferenceStore>();
    // Without a preference store no cat counts as owned, so the page shows a price and Buy rather
    // than Play.
    const bool owned = prefs != nullptr && prefs->get_int(keys::Char(index)) != 0;
    const engine::Ref<engine::UiText>& tag = diamonds ? diamondpricetxt : CharPriceText;
    if (engine::UiText* t = tag.get(); t != nullptr && owned) {
        set_localized_text(*t, "Available");
    } else if (t != nullptr) {
        const int price = diamonds ? price_of(diamondprice, index, "diamond") : price_of(CharPrices, index, "coin");
        show_plain_text(*t, price == INT_MAX ? "-" : std::to_string(price));
    }
    show(Buy1, !owned);
    show(Play, owned);
    set_text(CharNameText, static_cast<std::size_t>(index) < AllTitles.size() ? AllTitles[static_cast<std::size_t>(index)] : "");
    if (prefs != nullptr) set_text(TotalCoinsText, std::to_string(prefs::balance(*prefs, keys::TotalCoins)));
}

void CharacterSelelction::Next() {
    if (index < last()) {
        ++index;
        CheckChar();
        // Has to follow CheckChar, which shows the arrow again whenever there is a further cat.
        // The pause limits how fast presses can follow each other.
        show(Nextbtn, false);
        invoke(kReenableSeconds, &CharacterSelelction::EnableNextBtn);
    }
    if (SoundManager* s = sound(world())) s->NextBtnSound();
}

void CharacterSelelction::Prev() {
    if (index > 0) {
        --index;
        CheckChar();
        show(Prevbtn, false);
        invoke(kReenableSeconds, &CharacterSelelction::EnablePrevBtn);
    }
    if (SoundManager* s = sound(world())) s->NextBtnSound();
}

void CharacterSelelction::EnableNextBtn() {
    // The index is tested again because it may have changed during the delay; at the last cat the
    // arrow must stay hidden.
    if (index != last()) show(Nextbtn, true);
}

void CharacterSelelction::EnablePrevBtn() {
    if (index != 0) show(Prevbtn, true);
}

// Buys the middle cat with the currency its tag shows. An owned cat, a missing price or a missing
// store ends the call before anything is written.
void CharacterSelelction::BuyVehicle() {
    auto* prefs = world().service<engine::PreferenceStore>();
    if (prefs == nullptr || AllChars.empty()) return;
    // Ownership only grows and a cat is paid for once.
    if (prefs->get_int(keys::Char(index)) != 0) return;
    const bool diamonds = is_diamond_cat(index);
    const std::string_view key = diamonds ? keys::DIAMOND : keys::TotalCoins;
    const int price = diamonds ? price_of(diamondprice, index, "diamond") : price_of(CharPrices, index, "coin");
    const int balance = prefs::balance(*prefs, key);
    // A cat without a price is not a matter of funds, so it returns here without the shake or the
    // message.
    if (price == INT_MAX) return;
    if (balance <= price) {
        refuse(diamonds);
        return;
    }
    stop_refusal();
    // The balance and the ownership flag are both written before CheckChar, which reads them to
    // swap the price for "Available" and Buy for Play. A price of 500 on a balance of 800 leaves
    // 300.
    prefs->set_int(key, balance - price);
    prefs->set_int(keys::Char(index), 1);
    engine::log::info("CharacterSelelction: bought cat {} for {} {}", index, price, diamonds ? "diamonds" : "coins");
    CheckChar();
    if (SoundManager* s = sound(world())) s->BtnSound();
}

void CharacterSelelction::Continue() {
    auto* prefs = world().service<engine::PreferenceStore>();
    if (prefs == nullptr || prefs->get_int(keys::Char(index)) == 0) return;  // Play shows for owned cats only
    prefs->set_int(keys::SelChar, index);
    MainMenu* menu = MainMenu::Instance(world());
    // The page to close is the one the menu names; without a menu or a page set there, this
    // component's own object is closed instead.
    engine::GameObject* page = menu != nullptr && menu->CharSelPage ? menu->CharSelPage.get() : &game_object();
    if (menu != nullptr) {
        if (engine::GameObject* map = menu->LevelSelPage.get()) {
            map->set_active(true);
            if (auto* ls = map->get_component<LevelSelection>()) ls->updateThemes();
        }
    } else {
        engine::log::warn("CharacterSelelction: no menu canvas; the level map cannot open");
    }
    // The cats are switched off individually; CheckChar shows the needed ones again when the page
    // is next enabled.
    hide_all_cats();
    page->set_active(false);
    if (SoundManager* s = sound(world())) {
        s->SelectBtnSound();
        if (menu != nullptr) s->MusicPlay(menu->LSBg);
    }
}

// Serves both the button and the back key registered in on_enable(). SelChar is not written, so
// browsing to another cat and going back keeps the earlier choice, although `index` stays where it
// was.
void CharacterSelelction::OnBackBtnClicked() {
    MainMenu* menu = MainMenu::Instance(world());
    engine::GameObject* page = menu != nullptr && menu->CharSelPage ? menu->CharSelPage.get() : &game_object();
    hide_all_cats();
    page->set_active(false);
    if (menu != nullptr) {
        show(menu->MenuPage, true);
        menu->ActivateMultiplayer();
    }
    if (SoundManager* s = sound(world())) {
        s->BtnSound();
        if (menu != nullptr) s->MusicPlay(menu->MenuBG);
    }
}

void CharacterSelelction::OnFreeCoinsBtnClicked() {
    if (SoundManager* s = sound(world())) s->BtnSound();
    ADManager* ads = ADManager::Instance(world());
    if (ads == nullptr) {
        engine::log::warn("CharacterSelelction: no ad manager; no free coins video");
        return;
    }
    // The reward may come after the page was left or the scene changed.
    const engine::Ref<CharacterSelelction> self = ref<CharacterSelelction>();
    ads->ShowRewardedVideo([self] {
        if (CharacterSelelction* shop = self.get()) shop->rewardfreecoins();
    });
}

// The menu does the crediting when there is one; the direct write is only the fallback, so a
// reward is never added by both paths.
void CharacterSelelction::rewardfreecoins() {
    if (MainMenu* menu = MainMenu::Instance(world())) {
        menu->AddCoinsOnCharSelScreenAfterVideoWatch();
    } else if (auto* prefs = world().service<engine::PreferenceStore>()) {
        prefs::add_int(*prefs, keys::TotalCoins, 100);  // what the menu would add
    }
}

// Sets the arrows only at the two ends of the list; for an index in between they keep their
// current state.
void CharacterSelelction::Hidebuttons() {
    if (index == 0) {
        show(Prevbtn, false);
        show(Nextbtn, true);
    } else if (index == last()) {
        show(Prevbtn, true);
        show(Nextbtn, false);
    }
}

// Moves the middle cat to the left slot and the next one to the middle without changing `index`,
// scales or visibility. At the last cat index + 1 finds no cat, so only the first move happens.
void CharacterSelelction::MoveTweenChar() {
    if (index < 1) return;
    auto* tweens = world().system<engine::TweenSystem>();
    if (tweens == nullptr || CharPos.size() < 2) return;
    const auto move = [&](int i, int slot) {
        engine::GameObject* c = cat(i);
        engine::GameObject* s = CharPos[static_cast<std::size_t>(slot)].get();
        if (c == nullptr || s == nullptr) return;
        tweens->tweens().kill_target(c);
        engine::tween_local_move(tweens->tweens(), *c, s->local_position(), kMoveTweenSeconds);
    };
    move(index, 0);
    move(index + 1, 1);
}

}  // namespace game
