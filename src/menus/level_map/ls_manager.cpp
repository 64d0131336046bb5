/*
 * Turns the level map between its sub-pages, which sit in LSObjects with LSObject as the index of
 * the one in view. A turn changes LSObject, slides the new page in through bring_in, slides the
 * old one aside and schedules DisableLeft or DisableRight to hide it a moment later. Those delayed
 * calls read LSObject again when they run, so the index must be moved before they are scheduled.
 * The code also starts the map's music, hands control back to the character shop, and opens the
 * loading page.
 */
#include "menus/level_map/ls_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui.h"
#include "menus/main_menu/loading.h"
#include "menus/main_menu/main_menu.h"
#include "game_core/game_core.h"

#include <charconv>

namespace game {

namespace {

constexpr float kTurnSeconds = 1.0f;       // the page coming in
constexpr float kBackOutSeconds = 0.3f;    // the page leaving on a back turn
// A back turn slides its page out in 0.3 s, so that page is out of view 0.1 s before it is hidden.
constexpr float kPutAwayDelay = 0.4f;      // then the page left behind is hidden
constexpr float kOffLeft = -2000.0f;       // local x of a page turned away forwards
constexpr float kOffRight = 2000.0f;       // local x of a page turned away backwards
// Child 0 is left out of the shrinking and growing, so whatever sits there keeps its scale.
constexpr std::size_t kFirstButton = 1;    // children 1..10 of a sub-page are its level buttons
constexpr std::size_t kLastButton = 10;
constexpr float kGrowSeconds = 0.35f;      // a shrunk level button growing back
constexpr float kGrowStagger = 0.06f;

// Changes x alone and keeps the page's y and z. Without a tween manager the page jumps straight to
// x, so turning works in a world that has no tween system.
void move_x(engine::TweenManager* tm, engine::GameObject& page, float x, float seconds) {
    const engine::Vec3 p = page.local_position();
    if (tm == nullptr) {
        page.set_local_position({x, p.y, p.z});
        return;
    }
    // A page may still be sliding from an earlier turn; unless that tween is ended first, two
    // tweens would pull the same page towards different places.
    tm->kill_target(&page);
    engine::tween_local_move(*tm, page, {x, p.y, p.z}, seconds).ease(engine::Ease::Spring);
}

}  // namespace

void LSManager::declare(engine::FieldTable<LSManager>& t) {
    t.field("LSObjects", &LSManager::LSObjects)
        .field("levelToLoad", &LSManager::levelToLoad)
        .action("OnLevelsFWBtnClicked", &LSManager::OnLevelsFWBtnClicked)
        .action("OnLevelsBackBtnClicked", &LSManager::OnLevelsBackBtnClicked)
        .action("OnBackButtonClicked", &LSManager::OnBackButtonClicked)
        .action("LoadLevel", &LSManager::LoadLevel);
}

// Looks first at the registered instance, then through the scene's roots, and creates a manager as
// the last resort. Whatever it finds or makes is registered, so the search is not repeated on the
// next call.
LSManager* LSManager::Instance(engine::World& world) {
    if (auto* live = world.instance<LSManager>()) return live;
    for (engine::GameObject* root : world.roots()) {
        if (root->destroyed()) continue;
        if (auto* found = root->get_component_in_children<LSManager>(true)) {
            world.set_instance(found);
            return found;
        }
    }
    engine::GameObject* o = world.create_object("LevelSelection");
    auto* made = o->add_component<LSManager>();
    world.set_instance(made);
    return made;
}

// The first manager to wake is registered; a later one leaves that registration alone.
void LSManager::awake() {
    if (world().instance<LSManager>() == nullptr) world().set_instance(this);
}

void LSManager::start() {
    Init();
    started_once_ = true;
}

void LSManager::on_enable() {
    // Without this flag the first showing would run Init twice, once from here and once from
    // start.
    if (!started_once_) return;  // the first showing is start's
    Init();
    // A page sent off by the back button comes back in when the map is shown again.
    if (LSObject >= 0 && static_cast<std::size_t>(LSObject) < LSObjects.size()) {
        // A page already resting at x = 0 is left alone, so showing the map again does not replay
        // its entrance. After OnBackButtonClicked the first page stands at 2000 and does slide in.
        if (engine::GameObject* page = LSObjects[static_cast<std::size_t>(LSObject)].get();
            page != nullptr && page->local_position().x != 0.0f) {
            bring_in(*page);
        }
    }
}

void LSManager::on_destroy() { world().drop_instance(this); }

// The system is looked up on each call instead of being kept, so callers must handle null each
// time.
engine::TweenManager* LSManager::tweens() const {
    auto* system = world().system<engine::TweenSystem>();
    return system ? &system->tweens() : nullptr;
}

void LSManager::Init() {
    MainMenu* menu = MainMenu::Instance(world());
    if (menu != nullptr && SoundManager::Instance(world()) != nullptr) SoundManager::Instance(world())->MusicPlay(menu->LSBg);
}

// The page is activated before it moves. Buttons grow only if their x scale is exactly 0, the
// value put_away writes, so a page that was never put away comes in with its buttons at the size
// they have.
void LSManager::bring_in(engine::GameObject& page) {
    page.set_active(true);
    move_x(tweens(), page, 0.0f, kTurnSeconds);
    engine::TweenManager* tm = tweens();
    // The buttons start one after another: the first after 0.2 s, the second after 0.26 s, and a
    // tenth after 0.74 s, ending at about 1.09 s. Buttons that need no growing do not use up a
    // step of the delay.
    float delay = 0.2f;
    for (std::size_t i = kFirstButton; i <= kLastButton && i < page.child_count(); ++i) {
        engine::GameObject* button = page.child(i);
        if (button->local_scale().x != 0.0f) continue;
        if (tm == nullptr) {
            button->set_local_scale({1.0f, 1.0f, 1.0f});
            continue;
        }
        engine::tween_scale(*tm, *button, {1.0f, 1.0f, 1.0f}, kGrowSeconds).delay(delay).ease(engine::Ease::OutBack);
        delay += kGrowStagger;
    }
}

// The counterpart of bring_in: the zero x scale written here is the mark that tells it which
// buttons to grow. The child count is checked because a sub-page may hold fewer than ten buttons.
void LSManager::put_away(engine::GameObject& page) {
    for (std::size_t i = kFirstButton; i <= kLastButton && i < page.child_count(); ++i) {
        page.child(i)->set_local_scale({0.0f, 0.0f, 1.0f});
    }
    page.set_active(false);
}

void LSManager::OnLevelsFWBtnClicked() {
    // The page offers no forward button on its last sub-page; a stray call still must not
    // run off the end.
    if (LSObject + 1 >= static_cast<int>(LSObjects.size())) {
        engine::log::warn("LSManager: no sub-page after {}; the turn is ignored", LSObject);
        return;
    }
    // The index moves even if the reference at the new position is empty; in that case the slide
    // is skipped and the turn still counts.
    ++LSObject;
    if (engine::GameObject* next = LSObjects[static_cast<std::size_t>(LSObject)].get()) bring_in(*next);
    if (engine::GameObject* left = LSObjects[static_cast<std::size_t>(LSObject - 1)].get()) {
        move_x(tweens(), *left, kOffLeft, kTurnSeconds);
    }
    // DisableLeft works out its page when it fires. If the player turns from 0 to 1 and back to 0
    // within the delay, it looks at index -1 and does nothing, so the page in view is not hidden.
    invoke(kPutAwayDelay, &LSManager::DisableLeft);
}

void LSManager::OnLevelsBackBtnClicked() {
    if (LSObject <= 0 || LSObject >= static_cast<int>(LSObjects.size())) {
        engine::log::warn("LSManager: no sub-page before {}; the turn is ignored", LSObject);
        return;
    }
    // From here on the page being left is at LSObject + 1, which is also where DisableRight will
    // look for it.
    --LSObject;
    if (engine::GameObject* prev = LSObjects[static_cast<std::size_t>(LSObject)].get()) bring_in(*prev);
    if (engine::GameObject* right = LSObjects[static_cast<std::size_t>(LSObject + 1)].get()) {
        move_x(tweens(), *right, kOffRight, kBackOutSeconds);
    }
    invoke(kPutAwayDelay, &LSManager::DisableRight);
}

void LSManager::DisableLeft() {
    const int i = LSObject - 1;
    if (i < 0 || i >= static_cast<int>(LSObjects.size())) return;
    if (engine::GameObject* page = LSObjects[static_cast<std::size_t>(i)].get(); page != nullptr && i != LSObject) {
        put_away(*page);
    }
}

// Mirrors DisableLeft for back turns. With three pages, a turn from 2 to 1 and forward again to 2
// makes this look at index 3, which the range check drops.
void LSManager::DisableRight() {
    const int i = LSObject + 1;
    if (i < 0 || i >= static_cast<int>(LSObjects.size())) return;
    if (engine::GameObject* page = LSObjects[static_cast<std::size_t>(i)].get()) put_away(*page);
}

// Leaves the map for the character shop. The first page is parked at the right edge so that
// on_enable finds it out of place and slides it in at the next showing.
void LSManager::OnBackButtonClicked() {
    if (!LSObjects.empty()) {
        if (engine::GameObject* first = LSObjects[0].get()) {
            // A slide still running would carry the page away from the position set below.
            if (engine::TweenManager* tm = tweens()) tm->kill_target(first);
            const engine::Vec3 p = first->local_position();
            first->set_local_position({kOffRight, p.y, p.z});
        }
    }
    MainMenu* menu = MainMenu::Instance(world());
    // With no menu to name the map page, the manager hides its own object and stops, since the
    // shop and its music are reached through the menu.
    engine::GameObject* page = menu ? menu->LevelSelPage.get() : &game_object();
    if (page != nullptr) page->set_active(false);
    if (menu == nullptr) return;
    if (engine::GameObject* shop = menu->CharSelPage.get()) shop->set_active(true);
    if (SoundManager* sm = SoundManager::Instance(world())) sm->MusicPlay(menu->CharSelBG);
}

// Finds the page by climbing from o through its parents until one of them is a sub-page; o may
// itself be the page. The turning is done one page at a time through the button handlers.
bool LSManager::turn_to_page_of(const engine::GameObject& o) {
    int target = -1;
    for (std::size_t i = 0; i < LSObjects.size() && target < 0; ++i) {
        const engine::GameObject* page = LSObjects[i].get();
        for (const engine::GameObject* a = &o; a != nullptr && page != nullptr; a = a->parent()) {
            if (a == page) {
                target = static_cast<int>(i);
                break;
            }
        }
    }
    // With both indexes in range, each call below passes the handler's own check and moves
    // LSObject by one, so the loops end. From page 0 to page 2, for example, takes two forward
    // turns.
    if (target < 0 || LSObject < 0 || LSObject >= static_cast<int>(LSObjects.size())) return false;
    while (LSObject < target) OnLevelsFWBtnClicked();
    while (LSObject > target) OnLevelsBackBtnClicked();
    return true;
}

void LSManager::LoadLevel() {
    if (engine::InputField* field = levelToLoad.get()) {
        int level = 0;
        const std::string& s = field->text;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), level);
        if (ec != std::errc() || end != s.data() + s.size()) {
            engine::log::info("LSManager: '{}' is not a level number", s);
        }
    }
    MainMenu* menu = MainMenu::Instance(world());
    if (menu == nullptr) {
        engine::log::warn("LSManager: no menu canvas; no level is loaded");
        return;
    }
    engine::GameObject* loading = menu->LoadingPage.get();
    // Checked before anything is hidden, so a second request during a load leaves the pages as
    // they are.
    if (loading != nullptr && Loading::loading_now(*loading)) {
        engine::log::info("LSManager: a scene is loading already; the request is ignored");
        return;
    }
    if (engine::GameObject* page = menu->LevelSelPage.get()) page->set_active(false);
    if (loading != nullptr) Loading::Open(*loading);
}

}  // namespace game
