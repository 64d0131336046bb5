/*
 * Offers the games of the stored set that are not installed, as a side icon with one random game
 * and as a panel of pages turned by arrows or drags. The first readable save record and a
 * completed set both lead to ShowMenuAdIcon, which checks the set, gathers ids, builds the objects
 * on first need and draws a game. A tap on the icon rebuilds the pages from the current set and
 * opens the one for that game. pkgs feeds the icon and items holds the slider's pages; they are
 * filled separately, so an index into one does not fit the other.
 */
#include "menus/more_games/slider_menu_ad.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"
#include "services/services.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace game {

namespace {

// The pointer leads into the live save record, so callers fetch it anew for each use instead of
// storing it. Null means there is no record yet, which is not the same as a record with an empty
// set.
const std::vector<std::string>* stored_set(const engine::World& world) {
    GameDataHandler* data = GameDataHandler::Instance(world);
    return data != nullptr && data->GameData ? &data->GameData->miniMoregames : nullptr;
}

// With no bridge to ask, a game counts as not installed, so the whole stored set is on offer.
bool installed(const engine::World& world, const std::string& pkg) {
    NativeBridge* bridge = NativeBridge::Instance(world);
    return bridge != nullptr && bridge->IsGameAlreadyInstalled(pkg);
}

std::string text_of(const engine::World& world, const std::string& key) {
    if (const auto* language = world.service<LanguageHandler>()) return language->GetCurrentLanguageText(key);
    return key;
}

/// A picture from the data folder as a texture; false (logged) when it cannot be shown.
bool load_texture(engine::World& world, const std::string& path, const std::string& name) {
    auto* renderer = world.service<engine::Renderer>();
    if (path.empty() || renderer == nullptr) return false;
    std::optional<engine::Image> picture = read_picture_file(path);
    if (!picture) return false;
    renderer->create_texture(*picture, name);
    return true;
}

// Where amin equals amax, size is the rect's own size. Where they differ, it is added to the span
// between them, so anchors {0, 0} and {1, 1} with size {-24, -24} give the parent's rect less 24
// px each way.
engine::RectTransform& make_rect(engine::GameObject& o, engine::Vec2 amin, engine::Vec2 amax, engine::Vec2 pos,
                            engine::Vec2 size) {
    auto* rt = o.add_component<engine::RectTransform>();
    rt->set_anchors(amin, amax);
    rt->set_anchored_position(pos);
    rt->set_size_delta(size);
    return *rt;
}

const engine::Color kChecked{1.0f, 0.82f, 0.25f, 1.0f};
const engine::Color kUnchecked{1.0f, 1.0f, 1.0f, 0.45f};
const engine::Color kDim = engine::Color::rgb(0x0b1a30, 0.78f);
const engine::Color kPurple = engine::Color::rgb(0x9b6ae0);
const engine::Color kBlue = engine::Color::rgb(0x4a8fe0);
const engine::Color kRed = engine::Color::rgb(0xe0486a);
const engine::Color kInk = engine::Color::rgb(0x1b1430);

// Anchors and positions as the scene data has them: 1280x720 reference px, y down.
constexpr engine::Vec2 kCentre{0.5f, 0.5f};
constexpr engine::Vec2 kTopMid{0.5f, 0.0f};
constexpr engine::Vec2 kBottomMid{0.5f, 1.0f};
constexpr engine::Vec2 kLeftMid{0.0f, 0.5f};
constexpr engine::Vec2 kRightMid{1.0f, 0.5f};
constexpr engine::Vec2 kTopRight{1.0f, 0.0f};

engine::GameObject* node(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 amin,
                         engine::Vec2 amax, engine::Vec2 pos, engine::Vec2 size) {
    engine::GameObject* o = w.create_object(name, parent);
    make_rect(*o, amin, amax, pos, size);
    return o;
}
engine::GameObject* node(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                         engine::Vec2 pos, engine::Vec2 size) {
    return node(w, name, parent, anchor, anchor, pos, size);
}
// raycast says whether the image takes the pointer. A picture laid over a button passes false, so
// that a tap on it reaches the button beneath.
engine::UiImage* paint(engine::GameObject& o, const std::string& sprite, engine::Color c, bool raycast) {
    auto* img = o.add_component<engine::UiImage>();
    img->sprite = sprite;
    img->color = c;
    img->raycastTarget = raycast;
    return img;
}
engine::UiText* write(engine::GameObject& o, const std::string& s, float size) {
    auto* t = o.add_component<engine::UiText>();
    t->set_text(s);
    t->fontSize = size;
    t->bold = true;
    t->outline = true;
    t->outlineColor = kInk;
    return t;
}
/// A round icon button, as the menu's own.
engine::Button* round_button(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                             engine::Vec2 pos, float size, const std::string& icon, engine::Color c) {
    engine::GameObject* b = node(w, name, parent, anchor, pos, {size, size});
    paint(*b, "ui_button_round", c, true);
    auto* button = b->add_component<engine::Button>();
    // The icon is stretched over the button and then cut by 45% of the size, so an 80 px button
    // holds a 44 px icon. The -2 lifts it slightly, as y points down.
    engine::GameObject* i = node(w, "Icon", b, {0, 0}, {1, 1}, {0, -2}, {-size * 0.45f, -size * 0.45f});
    paint(*i, icon, {1, 1, 1, 1}, false);
    return button;
}

}  // namespace

// --- the icon and the panel --------------------------------------------------------------

SliderMenuAdHandler* SliderMenuAdHandler::Instance(const engine::World& world) {
    return world.instance<SliderMenuAdHandler>();
}

void SliderMenuAdHandler::declare(engine::FieldTable<SliderMenuAdHandler>& t) {
    t.field("iconPage", &SliderMenuAdHandler::iconPage)
        .doc("the menu page the side icon goes on")
        .field("SliderMenuAd", &SliderMenuAdHandler::SliderMenuAd)
        .field("SliderMenuAdIcon", &SliderMenuAdHandler::SliderMenuAdIcon)
        .field("View", &SliderMenuAdHandler::View);
    t.action("ShowMenuAdIcon", &SliderMenuAdHandler::ShowMenuAdIcon)
        .action("ShowMenuAdSlider", &SliderMenuAdHandler::ShowMenuAdSlider)
        .action("OnIconClick", &SliderMenuAdHandler::OnIconClick)
        .action("OnSliderAdClose", &SliderMenuAdHandler::OnSliderAdClose)
        .action("ShowMoreGamesSideOff", &SliderMenuAdHandler::ShowMoreGamesSideOff);
}

void SliderMenuAdHandler::awake() { world().set_instance(this); }

void SliderMenuAdHandler::start() {
    // The callback holds a Ref instead of this, so a completion reported after the handler is gone
    // finds null and does nothing.
    engine::Ref<SliderMenuAdHandler> self = ref<SliderMenuAdHandler>();
    completed_ = house_ad_state(world()).set_completed.subscribe([self] {
        if (SliderMenuAdHandler* h = self.get()) h->ShowMenuAdIcon();
    });
}

void SliderMenuAdHandler::update() {
    // The save file is read when its handler starts, which may come after this canvas.
    if (pending_ && stored_set(world()) != nullptr) {
        // The wait ends with the first record found. Later refreshes come from set_completed, from
        // closing the slider or from the declared actions.
        pending_ = false;
        ShowMenuAdIcon();
    }
}

void SliderMenuAdHandler::on_destroy() {
    // The slider may still be open when the handler is destroyed, and its back-key entry must not
    // outlive it.
    pop_back_key(*this);
    world().drop_instance(this);
}

// Picks between two rules. Online with an enabled configuration, the stored version must equal the
// configured one, so a set of version 3 is held back once the configuration says 4. In the other
// cases a stored set that is not empty is enough, which keeps the offer available offline.
bool SliderMenuAdHandler::set_usable() const {
    const std::vector<std::string>* set = stored_set(world());
    PluginManager* pm = PluginManager::Instance(world());
    ServerDataHandler* data = ServerDataHandler::Instance(world());
    const MiniMoreGames* config = data != nullptr && data->CommonData ? &data->CommonData->MiniMoreGames : nullptr;
    if (pm != nullptr && pm->isInternetAvailable && config != nullptr && config->isEnabled) {
        // Online with the set switched on: only the configuration's own version counts.
        GameDataHandler* gd = GameDataHandler::Instance(world());
        // The null test on set has to stay first: a set that is not null proves that the handler
        // and its record exist, and the version read relies on both.
        return set != nullptr && !set->empty() && gd->GameData->miniMoregamesVersion == config->version;
    }
    return set != nullptr && !set->empty();
}

void SliderMenuAdHandler::collect_pkgs() {
    const std::vector<std::string>* set = stored_set(world());
    if (set == nullptr) return;
    for (const std::string& id : *set) {
        // Ids are added but not taken out, so a game installed later in the run stays in pkgs.
        // OnIconClick allows for that when it looks up the page.
        if (!installed(world(), id) && std::find(pkgs.begin(), pkgs.end(), id) == pkgs.end()) pkgs.push_back(id);
    }
}

bool SliderMenuAdHandler::icon_shown() const {
    engine::GameObject* icon = SliderMenuAdIcon.get();
    // The icon and its frame carry separate active flags and both must be on. Whether the page
    // around them is active is not looked at.
    return icon != nullptr && icon->active_self() && (icon->parent() == nullptr || icon->parent()->active_self());
}

bool SliderMenuAdHandler::slider_shown() const {
    engine::GameObject* panel = SliderMenuAd.get();
    return panel != nullptr && panel->active_self();
}

void SliderMenuAdHandler::ShowMenuAdIcon() {
    if (!set_usable()) {
        ShowMoreGamesSideOff();
        return;
    }
    collect_pkgs();
    // The objects must exist before LoadIcon can put a picture on them. LoadIcon still runs when
    // pkgs is empty, because it then hides an icon left from an earlier call.
    if (!pkgs.empty()) ensure_ui();
    LoadIcon();
}

// Can be called repeatedly, since each half is built only while its Ref is empty. Without an
// iconPage the icon half is left out and tried again on the next call; the panel does not depend
// on it, as it hangs on the handler's own object.
void SliderMenuAdHandler::ensure_ui() {
    engine::World& w = world();
    engine::Ref<SliderMenuAdHandler> self = ref<SliderMenuAdHandler>();
    auto call = [self](void (SliderMenuAdHandler::*fn)()) {
        return [self, fn] {
            if (SliderMenuAdHandler* h = self.get()) (h->*fn)();
        };
    };
    if (SliderMenuAdIcon.get() == nullptr && iconPage.get() != nullptr) {
        // A round frame at the page's left edge, clear of its buttons; the icon is the game's.
        engine::GameObject* frame = node(w, "MoreGamesSide", iconPage.get(), kLeftMid, {84, 10}, {128, 128});
        paint(*frame, "ui_button_round", kPurple, false);
        engine::GameObject* icon = node(w, "Icon", frame, {0, 0}, {1, 1}, {0, -2}, {-22, -22});
        paint(*icon, "", {1, 1, 1, 1}, true)->preserveAspect = true;
        clicks_.push_back(icon->add_component<engine::Button>()->onClick.subscribe(call(&SliderMenuAdHandler::OnIconClick)));
        engine::GameObject* caption = node(w, "Caption", frame, kBottomMid, {0, 24}, {200, 30});
        write(*caption, text_of(w, "More Games"), 20.0f)->wrap = false;
        // Both start hidden because the icon has no picture yet; LoadIcon switches the pair on
        // once one has loaded.
        frame->set_active(false);
        icon->set_active(false);
        // The Ref goes to the inner icon, and the frame is reached through parent(). Putting the
        // icon under another object would break the showing and hiding of the frame.
        SliderMenuAdIcon = icon->ref();
    }
    if (SliderMenuAd.get() == nullptr) {
        engine::GameObject* panel = node(w, "SliderMenuAd", &game_object(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        paint(*panel, "", kDim, true);  // takes the taps meant for the page below
        engine::GameObject* box = node(w, "Panel", panel, kCentre, {0, 10}, {1000, 620});
        paint(*box, "ui_panel", {1, 1, 1, 1}, true);
        engine::GameObject* ribbon = node(w, "Ribbon", box, kTopMid, {0, 2}, {520, 88});
        paint(*ribbon, "hud_ribbon", kPurple, false);
        engine::GameObject* title = node(w, "Title", ribbon, {0, 0}, {1, 1}, {0, -10}, {-120, 0});
        write(*title, text_of(w, "More Games"), 38.0f)->wrap = false;
        // The view: one page in sight; dragging it or the arrows turn the page.
        engine::GameObject* view_obj = node(w, "ScrollView", box, kCentre, {0, 20}, {760, 430});
        paint(*view_obj, "", engine::Color::rgb(0x2d3a5a), true);
        engine::GameObject* content = node(w, "Content", view_obj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        engine::GameObject* dots = node(w, "Dots", box, kBottomMid, {0, -40}, {600, 28});
        auto* view = view_obj->add_component<SliderView_Tamvore>();
        // build() makes no pages without Content and no dots without Dots, so both are set before
        // anything can open the slider.
        view->Content = content->get_component<engine::RectTransform>()->ref<engine::RectTransform>();
        view->Dots = dots->ref();
        engine::Ref<SliderView_Tamvore> view_ref = view->ref<SliderView_Tamvore>();
        // side is kept as a bare pointer. That works because the callers below pass string
        // literals, which live as long as the program; text from a temporary string would not do.
        auto arrow = [view_ref](const char* side) {
            return [view_ref, side] {
                if (SliderView_Tamvore* v = view_ref.get()) v->Arrow(side);
            };
        };
        clicks_.push_back(round_button(w, "Left", box, kLeftMid, {60, 20}, 84, "icon_back", kBlue)->onClick.subscribe(arrow("Left")));
        clicks_.push_back(round_button(w, "Right", box, kRightMid, {-60, 20}, 84, "icon_next", kBlue)->onClick.subscribe(arrow("Right")));
        clicks_.push_back(round_button(w, "Close", box, kTopRight, {-56, 56}, 80, "icon_close", kRed)
                              ->onClick.subscribe(call(&SliderMenuAdHandler::OnSliderAdClose)));
        panel->set_active(false);
        SliderMenuAd = panel->ref();
        View = view_ref;
    }
}

void SliderMenuAdHandler::LoadIcon() {
    engine::GameObject* icon = SliderMenuAdIcon.get();
    const std::vector<std::string>* set = stored_set(world());
    // The empty case has to leave before the draw below, where pkgs.size() - 1 would wrap round to
    // a huge upper bound.
    if (pkgs.empty() || set == nullptr || icon == nullptr) {
        ShowMoreGamesSideOff();  // nothing left to offer
        return;
    }
    // Seeded from the run, so a headless run draws the same game every time.
    std::mt19937 rng(static_cast<std::uint32_t>((world().random_seed() ^ (0x9E3779B97F4A7C15ull * ++draws_)) >> 16));
    iconIndex = static_cast<int>(std::uniform_int_distribution<std::size_t>(0, pkgs.size() - 1)(rng));
    // Pictures are numbered by place in the stored set, not in pkgs. With a set of a, b, c and a
    // installed, pkgs is b, c; drawing index 0 gives b, whose picture number is 1.
    const auto at = std::find(set->begin(), set->end(), pkgs[static_cast<std::size_t>(iconIndex)]);
    const int n = static_cast<int>(at - set->begin());
    // The set may have been replaced since the id was gathered, so the id can be missing from it.
    // That test comes first, because n is then one past the last entry and has no picture.
    if (at == set->end() || !load_texture(world(), mini_game_icon_path(world(), n), "more_games_icon")) {
        ShowMoreGamesSideOff();  // no blank frame for a picture that cannot be shown
        return;
    }
    if (auto* image = icon->get_component<engine::UiImage>()) image->sprite = "more_games_icon";
    if (engine::GameObject* frame = icon->parent()) frame->set_active(true);
    icon->set_active(true);
}

// Pages are rebuilt on each opening, so games installed meanwhile drop out. build() must come
// before show(), which clamps the page to the number just built. Without a panel nothing is pushed
// on the back-key stack, so each entry has something to close.
void SliderMenuAdHandler::open_slider(int page) {
    engine::GameObject* panel = SliderMenuAd.get();
    if (panel == nullptr) return;
    panel->set_active(true);
    if (SliderView_Tamvore* view = View.get()) {
        view->build();
        view->show(page);
    }
    push_back_key(*this, &SliderMenuAdHandler::OnSliderAdClose);
}

void SliderMenuAdHandler::OnIconClick() {
    SliderView_Tamvore* view = View.get();
    int page = 0;
    if (view != nullptr && iconIndex >= 0 && iconIndex < static_cast<int>(pkgs.size())) {
        // build() first so the page list matches what is on disk now.
        view->build();
        // The page is looked up by id because pkgs may still hold games that get no page. For such
        // a game page_of returns -1, which becomes the first page.
        page = std::max(0, view->page_of(pkgs[static_cast<std::size_t>(iconIndex)]));
    }
    open_slider(page);
}

void SliderMenuAdHandler::ShowMenuAdSlider() {
    // Repeats the checks of ShowMenuAdIcon because this action may be called before the icon was
    // ever asked for. It opens at the first page and does not touch the icon's picture.
    if (!set_usable()) return;
    collect_pkgs();
    if (pkgs.empty()) return;
    ensure_ui();
    open_slider(0);
}

void SliderMenuAdHandler::OnSliderAdClose() {
    pop_back_key(*this);
    if (engine::GameObject* panel = SliderMenuAd.get()) panel->set_active(false);
    // Draws again, so the icon may offer another game after a visit to the slider.
    LoadIcon();
}

void SliderMenuAdHandler::ShowMoreGamesSideOff() {
    if (engine::GameObject* icon = SliderMenuAdIcon.get()) {
        icon->set_active(false);
        if (engine::GameObject* frame = icon->parent()) frame->set_active(false);
    }
}

// --- a page ------------------------------------------------------------------------------

void SliderView_Item_tamvore::DownloadNow() {
    if (NativeBridge* bridge = NativeBridge::Instance(world())) {
        bridge->OpenStorePage(pkg);
    } else {
        engine::log::info("more games: no store to open for {} in this build", pkg);
    }
}

// --- the slider --------------------------------------------------------------------------

void SliderView_Tamvore::declare(engine::FieldTable<SliderView_Tamvore>& t) {
    // Adds the fields of the selectable base, so that they can be set on the slider as well as its
    // own.
    declare_selectable(t);
    t.field("Content", &SliderView_Tamvore::Content)
        .field("Dots", &SliderView_Tamvore::Dots)
        .field("CheckedImage", &SliderView_Tamvore::CheckedImage)
        .field("UnCheckedImage", &SliderView_Tamvore::UnCheckedImage)
        .field("pageWidth", &SliderView_Tamvore::pageWidth)
        .positive()
        .unit("px");
    t.action("ArrowLeft", &SliderView_Tamvore::ArrowLeft).action("ArrowRight", &SliderView_Tamvore::ArrowRight);
}

// Starts from nothing each time: old pages and dots are destroyed, then made again from the stored
// set and the installed games of this moment. Refs to earlier pages are no use after this call.
void SliderView_Tamvore::build() {
    for (auto& item : items) {
        if (engine::GameObject* o = item.get()) world().destroy(*o);
    }
    for (auto& dot : dots) {
        if (engine::UiImage* d = dot.get()) world().destroy(d->game_object());
    }
    items.clear();
    dots.clear();
    engine::GameObject* content = Content.get() != nullptr ? &Content.get()->game_object() : nullptr;
    const std::vector<std::string>* set = stored_set(world());
    if (content == nullptr || set == nullptr) return;
    const std::string download = text_of(world(), "Download Now");
    for (std::size_t i = 0; i < set->size(); ++i) {
        const std::string& pkg = (*set)[i];
        if (installed(world(), pkg)) continue;
        // k counts the pages made and i the entries of the set; they drift apart as soon as an
        // installed game is skipped. The object's name uses k, while the picture and its texture
        // use i.
        const int k = static_cast<int>(items.size());
        engine::GameObject* page = world().create_object("Item" + std::to_string(k), content);
        make_rect(*page, {0, 0}, {1, 1}, {0, 0}, {-24, -24});
        auto* bg = page->add_component<engine::UiImage>();
        bg->color = {0.17f, 0.23f, 0.35f, 1.0f};
        bg->raycastTarget = false;
        // The game's name heads the page, so a picture that cannot be read still leaves a
        // page worth looking at.
        engine::GameObject* name = world().create_object("Name", page);
        make_rect(*name, {0, 0}, {1, 0}, {0, 36}, {-40, 56});
        auto* name_text = name->add_component<engine::UiText>();
        name_text->set_text(short_game_name(pkg));
        name_text->fontSize = 44.0f;
        name_text->bold = true;
        name_text->outline = true;
        engine::GameObject* pic = world().create_object("Picture", page);
        // The picture gives up 190 px of the page's height to the name above it and the button
        // below it. In the 430 px view a page is 406 px high, which leaves 216 px for the picture.
        make_rect(*pic, {0, 0}, {1, 1}, {0, -15}, {-40, -190});
        auto* pic_image = pic->add_component<engine::UiImage>();
        pic_image->preserveAspect = true;
        pic_image->raycastTarget = false;
        const std::string texture = "more_games_page_" + std::to_string(i);
        if (load_texture(world(), mini_game_picture_path(world(), static_cast<int>(i)), texture)) {
            pic_image->sprite = texture;
        } else {
            // Without a texture the image object is switched off, and the name and the button stay
            // usable.
            pic->set_active(false);
        }
        engine::GameObject* button = world().create_object("DownloadNow", page);
        make_rect(*button, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -44}, {300, 72});
        auto* button_image = button->add_component<engine::UiImage>();
        button_image->sprite = "ui_button";
        button_image->color = {0.26f, 0.76f, 0.29f, 1.0f};
        auto* b = button->add_component<engine::Button>();
        engine::GameObject* label = world().create_object("Label", button);
        make_rect(*label, {0, 0}, {1, 1}, {0, -3}, {0, 0});
        auto* label_text = label->add_component<engine::UiText>();
        label_text->set_text(download);
        label_text->fontSize = 32.0f;
        label_text->bold = true;
        label_text->outline = true;
        auto* item = page->add_component<SliderView_Item_tamvore>();
        item->MainView = ref<SliderView_Tamvore>();
        item->pkg = pkg;
        // The click goes through a Ref because the next build() destroys this page. The
        // subscription is stored on the item, so it belongs to the page and not to the slider.
        engine::Ref<SliderView_Item_tamvore> item_ref = item->ref<SliderView_Item_tamvore>();
        item->download_click = b->onClick.subscribe([item_ref] {
            if (SliderView_Item_tamvore* it = item_ref.get()) it->DownloadNow();
        });
        items.push_back(page->ref());
    }
    childCount = static_cast<int>(items.size());
    if (engine::GameObject* holder = Dots.get()) {
        const float spacing = 34.0f;
        for (int k = 0; k < childCount; ++k) {
            engine::GameObject* d = world().create_object("Dot" + std::to_string(k), holder);
            // Centres the row on the holder: three dots sit at -34, 0 and 34, two at -17 and 17.
            // At 22 px wide they are 12 px apart.
            const float x = (static_cast<float>(k) - static_cast<float>(childCount - 1) * 0.5f) * spacing;
            make_rect(*d, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {22, 22});
            auto* img = d->add_component<engine::UiImage>();
            img->raycastTarget = false;
            dots.push_back(img->ref<engine::UiImage>());
        }
    }
    PreviousItem = -1;
    // Keeps the page in view across a rebuild where it can: page 4 becomes page 2 when three pages
    // are left. The inner max keeps the upper bound from falling below the lower one when there
    // are no pages, which std::clamp does not allow.
    show(std::clamp(ShowingItem, 0, std::max(0, childCount - 1)));
}

// Compares ids and not positions, so it holds whichever games were skipped. If an id had two
// pages, the first would be returned.
int SliderView_Tamvore::page_of(const std::string& pkg) const {
    for (std::size_t k = 0; k < items.size(); ++k) {
        engine::GameObject* o = items[k].get();
        auto* item = o != nullptr ? o->get_component<SliderView_Item_tamvore>() : nullptr;
        if (item != nullptr && item->pkg == pkg) return static_cast<int>(k);
    }
    return -1;
}

void SliderView_Tamvore::show(int page) {
    // Out-of-range pages go to the nearest end here, unlike step(), which wraps. The glide is
    // cleared and the dots refreshed straight away, so the page appears in place without waiting
    // for update().
    ShowingItem = childCount > 0 ? std::clamp(page, 0, childCount - 1) : 0;
    glide_ = 0.0f;
    refresh_dots();
}

void SliderView_Tamvore::step(int by) {
    if (childCount <= 0) return;
    // The remainder of a negative number is negative in C++, hence the added childCount. With
    // three pages, one step back from page 0 gives -1, then 2; one step on from page 2 gives 0.
    ShowingItem = ((ShowingItem + by) % childCount + childCount) % childCount;
    // With the default width the new page starts 266 px off centre, to the right for the next page
    // and to the left for the previous one. The dots are left to update(), which notices the
    // changed ShowingItem.
    glide_ = by > 0 ? pageWidth * 0.35f : -pageWidth * 0.35f;  // slides in from the side it came from
}

void SliderView_Tamvore::Arrow(const std::string& arrowType) {
    if (arrowType == "Left") {
        step(-1);
    } else if (arrowType == "Right") {
        step(1);
    } else {
        engine::log::warn("slider: no arrow '{}'", arrowType);
    }
}

void SliderView_Tamvore::refresh_dots() {
    PreviousItem = ShowingItem;
    for (std::size_t k = 0; k < dots.size(); ++k) {
        if (engine::UiImage* d = dots[k].get()) {
            const bool on = static_cast<int>(k) == ShowingItem;
            // Both sprites have the same default, so unless a scene sets others the colour alone
            // marks the current page.
            d->sprite = on ? CheckedImage : UnCheckedImage;
            d->color = on ? kChecked : kUnchecked;
        }
    }
    // Pages lie on top of each other in Content, so all but the current one must be off.
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (engine::GameObject* o = items[k].get()) o->set_active(static_cast<int>(k) == ShowingItem);
    }
}

void SliderView_Tamvore::update() {
    if (ShowingItem != PreviousItem) refresh_dots();
    const float dt = world().clock().unscaled_delta();
    // The decay depends on elapsed time and not on frames: two steps of 1/60 s shrink the offset
    // as much as one of 1/30 s. The unscaled clock keeps the page moving while game time is
    // stopped. From 266 px it takes about 0.63 s to fall under the limit below.
    glide_ *= std::exp(-10.0f * dt);
    // An exponential only approaches zero, so the last half pixel is cut off to let the page rest
    // exactly in the centre.
    if (std::abs(glide_) < 0.5f) glide_ = 0.0f;
    if (ShowingItem >= 0 && ShowingItem < static_cast<int>(items.size())) {
        if (engine::GameObject* o = items[static_cast<std::size_t>(ShowingItem)].get()) {
            if (auto* rt = o->get_component<engine::RectTransform>()) {
                auto* item = o->get_component<SliderView_Item_tamvore>();
                // During a drag the page follows the pointer sideways by the whole distance moved,
                // added to what is left of a glide; vertical movement is ignored.
                const float follow = isDragging ? delta.x : 0.0f;
                rt->set_anchored_position({glide_ + follow, 0.0f});
                if (item != nullptr) item->distance = glide_ + follow;
            }
        }
    }
}

void SliderView_Tamvore::pointer_down(const engine::PointerEvent& e) {
    // A press starts a new gesture, so leftovers from the last one must not reach pointer_up.
    // isDragging stays false until the pointer really moves.
    firstPos = lastPos = e.position;
    delta = {};
    isDragging = false;
}

void SliderView_Tamvore::pointer_drag(const engine::PointerEvent& e) {
    const engine::Vec2 move{e.position.x - lastPos.x, e.position.y - lastPos.y};
    if (move.x != 0.0f || move.y != 0.0f) isDragging = true;
    // The sum of the moves since the press. It both shifts the page in update() and decides the
    // direction in pointer_up.
    delta = {delta.x + move.x, delta.y + move.y};
    lastPos = e.position;
}

void SliderView_Tamvore::pointer_up(const engine::PointerEvent& e) {
    // Only the sign of the sum counts, however short the drag. The other branch serves a release
    // without sideways drag movement, which needs more than a quarter of screenWidth between press
    // and release: 320 px at 1280.
    if (isDragging && delta.x != 0.0f) {
        step(delta.x > 0.0f ? -1 : 1);  // a drag to the right brings the previous page
    } else if (std::abs(e.position.x - firstPos.x) > screenWidth * 0.25f) {
        step(e.position.x > firstPos.x ? -1 : 1);
    }
    // Cleared after the direction has been read from delta. From here update() places the page by
    // the glide alone.
    isDragging = false;
    delta = {};
}

}  // namespace game
