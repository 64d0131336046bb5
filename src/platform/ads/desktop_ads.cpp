#include "platform/ads/desktop_ads.h"

#include "engine/base/log.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "platform/overlay_kit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

namespace game {

namespace {

// Real seconds the card stays up after the reward is earned, so the player sees it.
constexpr double kEarnedLinger = 1.0;
// Real seconds a rewarded video runs before it closes itself in close_early.
constexpr double kCloseEarlyAfter = 1.0;
// Above every canvas the game builds.
constexpr int kOverlaySortOrder = 30000;
// Turn speed of the rays behind the card, degrees per real second.
constexpr float kRaysSpin = 14.0f;

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

const Color kInk = Color::rgb(0x2A1E3A);

}  // namespace

// --- behaviour ----------------------------------------------------------------------------

std::optional<AdsBehaviour> AdsBehaviour::parse(std::string_view text) {
    std::string s;
    for (char c : text) s += c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "fill") return AdsBehaviour(Fill);
    if (s == "watch") return AdsBehaviour(Watch);
    if (s == "close_early") return AdsBehaviour(CloseEarly);
    if (s == "fail") return AdsBehaviour(Fail);
    return std::nullopt;
}

const char* AdsBehaviour::name() const {
    switch (kind) {
        case Fill: return "fill";
        case Watch: return "watch";
        case CloseEarly: return "close_early";
        case Fail: return "fail";
    }
    return "fill";
}

// --- shared state ---------------------------------------------------------------------------

namespace {

enum class Format { Banner, Interstitial, Rewarded };

// One ad object's state. The ad object owns it with the SDK; a shown ad keeps it past the
// object's end, since the manager replaces an ad object while it is still on screen.
struct Slot {
    Format format = Format::Interstitial;
    std::string unit_id;
    ads::AdEvents events;
    bool alive = true;  // its ad object still exists (pending loads of a dead one are dropped)
    bool loading = false;
    bool loaded = false;
    bool visible = false;  // banners only
    double load_due = 0.0;
};

template <typename... A, typename F>
void fire(const F& fn, A&&... args) {
    if (fn) fn(std::forward<A>(args)...);
}

}  // namespace

struct DesktopAdsSdk::Core : std::enable_shared_from_this<DesktopAdsSdk::Core> {
    engine::World& world;
    Config config;
    std::vector<AdCall> calls;
    std::vector<std::weak_ptr<Slot>> slots;
    // The earliest pending load's due time: frames before it skip the sweep over the slots.
    double next_due = std::numeric_limits<double>::infinity();

    // The ad on screen.
    struct Session {
        std::shared_ptr<Slot> slot;
        double started = 0.0;
        bool earned = false;
        double earned_at = 0.0;
        float saved_time_scale = 1.0f;
    };
    std::optional<Session> session;

    // Overlay parts.
    engine::Ref<GameObject> root;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<GameObject> close_button;
    engine::Ref<GameObject> rays;
    engine::Ref<engine::UiText> status;
    engine::Subscription close_clicked;

    Core(engine::World& w, Config c) : world(w), config(c) {}

    double now() const { return world.clock().unscaled_time(); }
    void record(const char* event) { calls.push_back({event, world.clock().frame_count()}); }

    std::shared_ptr<Slot> add_slot(Format format, const std::string& unit_id, ads::AdEvents events) {
        auto slot = std::make_shared<Slot>();
        slot->format = format;
        slot->unit_id = unit_id;
        slot->events = std::move(events);
        slots.push_back(slot);
        return slot;
    }

    void load(Slot& slot) {
        slot.loading = true;
        slot.loaded = false;
        slot.load_due = now() + std::max(0.0f, config.load_delay);
        next_due = std::min(next_due, slot.load_due);
    }

    void tick(float real_delta);
    void finish_loads();
    void show(const std::shared_ptr<Slot>& slot);
    void close();
    void close_pressed();
    void set_visible(bool on);
    void set_status(const std::string& text) {
        if (auto* s = status.get()) s->set_text(text);
    }
    void build_overlay();
};

namespace {

// Drives the stand-in from the world's frame loop: it lives on the overlay root, which stays
// active (only its canvas is switched), so loads finish while no ad is shown.
class AdOverlayDriver : public engine::Component {
public:
    ENGINE_COMPONENT(AdOverlayDriver)

    explicit AdOverlayDriver(std::weak_ptr<DesktopAdsSdk::Core> core) : core_(std::move(core)) {}

    void update() override {
        if (auto core = core_.lock()) core->tick(clock().unscaled_delta());
    }

private:
    std::weak_ptr<DesktopAdsSdk::Core> core_;
};

}  // namespace

void DesktopAdsSdk::Core::tick(float real_delta) {
    finish_loads();
    if (auto* r = rays.get(); r != nullptr && session) {
        Vec3 rot = r->local().rotation;
        rot.z = std::fmod(rot.z + kRaysSpin * real_delta, 360.0f);
        r->set_local_rotation(rot);
    }
    if (!session) return;
    const double t = now();
    const Behaviour mode = config.behaviour;
    if (session->slot->format == Format::Interstitial) {
        if (mode != Behaviour::Fill && t - session->started >= config.interstitial_auto_close) close();
        return;
    }
    // Rewarded video.
    if (session->earned) {
        if (t - session->earned_at >= kEarnedLinger) close();
        return;
    }
    if (mode == Behaviour::CloseEarly && t - session->started >= kCloseEarlyAfter) {
        record("rewarded_closed_early");
        close();
        return;
    }
    const double left = config.rewarded_length - (t - session->started);
    if (left > 0.0) {
        set_status("Reward in " + std::to_string(static_cast<int>(std::ceil(left - 1e-6))));
        return;
    }
    session->earned = true;
    session->earned_at = t;
    record("reward_earned");
    set_status("Reward earned!");
    if (auto* c = close_button.get()) c->set_active(true);
    // The event may start another ad through its receiver; fire it last.
    const auto slot = session->slot;
    fire(slot->events.earned_reward);
}

void DesktopAdsSdk::Core::finish_loads() {
    const double t = now();
    if (t < next_due) return;
    std::erase_if(slots, [](const std::weak_ptr<Slot>& w) { return w.expired(); });
    std::vector<std::shared_ptr<Slot>> due;
    next_due = std::numeric_limits<double>::infinity();
    for (const auto& w : slots) {
        auto s = w.lock();
        if (!s || !s->alive || !s->loading) continue;
        if (t >= s->load_due) {
            due.push_back(std::move(s));
        } else {
            next_due = std::min(next_due, s->load_due);
        }
    }
    // Raised after the sweep: a receiver may request (and so add) ads from these events.
    for (const auto& s : due) {
        s->loading = false;
        if (config.behaviour == Behaviour::Fail) {
            fire(s->events.failed_to_load, std::string("No fill"));
        } else {
            s->loaded = true;
            fire(s->events.loaded);
        }
    }
}

void DesktopAdsSdk::Core::show(const std::shared_ptr<Slot>& slot) {
    const bool rewarded = slot->format == Format::Rewarded;
    if (session) {
        engine::log::warn("desktop ads: an ad is already on screen; this one is not shown");
        if (rewarded) fire(slot->events.failed_to_show, std::string("Another ad is showing"));
        return;
    }
    if (!slot->loaded) {
        engine::log::info("desktop ads: {} not loaded yet; nothing shown", rewarded ? "rewarded video" : "interstitial");
        if (rewarded) fire(slot->events.failed_to_show, std::string("Ad not ready"));
        return;
    }
    if (!root) build_overlay();
    slot->loaded = false;  // an ad shows once; the next show needs a new load
    Session s;
    s.slot = slot;
    s.started = now();
    s.saved_time_scale = world.clock().time_scale();
    session = s;
    world.clock().set_time_scale(0.0f);
    // The player can always leave an interstitial; a rewarded video in watch plays through.
    if (auto* c = close_button.get()) c->set_active(!(rewarded && config.behaviour == Behaviour::Watch));
    set_status(rewarded ? "Reward in " + std::to_string(static_cast<int>(std::ceil(config.rewarded_length)))
                        : std::string("Try them today!"));
    set_visible(true);
    record(rewarded ? "rewarded_shown" : "interstitial_shown");
    fire(slot->events.opened);
}

void DesktopAdsSdk::Core::close_pressed() {
    if (!session) return;
    if (session->slot->format == Format::Rewarded && !session->earned) record("rewarded_closed_early");
    close();
}

void DesktopAdsSdk::Core::close() {
    if (!session) return;
    const auto slot = session->slot;
    world.clock().set_time_scale(session->saved_time_scale);
    session.reset();
    set_visible(false);
    fire(slot->events.closed);
}

void DesktopAdsSdk::Core::set_visible(bool on) {
    if (auto* c = canvas.get()) c->set_enabled(on);
    engine::RectTransform::mark_dirty(world);
}

// --- the ad card ------------------------------------------------------------------------------

namespace {

using overlay::box;
using overlay::centred;
using overlay::picture;

engine::UiText* label(GameObject* o, const std::string& text, float size, Color color, bool outline = false,
                      Color outline_color = kInk) {
    engine::UiText* t = overlay::text(o, text, size, color);
    if (outline) overlay::outlined(t, outline_color);
    t->wrap = false;
    return t;
}

}  // namespace

void DesktopAdsSdk::Core::build_overlay() {
    engine::Canvas* cv = overlay::screen_root(world, kOverlayName, kOverlaySortOrder);
    GameObject* r = &cv->game_object();
    root = r->ref();
    canvas = cv->ref<engine::Canvas>();

    // A dim veil that swallows every tap outside the card.
    overlay::veil(world, r, Color::rgb(0x1A1030, 0.82f));

    GameObject* ray = centred(world, "Rays", r, {0, 0}, {980, 980});
    picture(ray, "ui_rays", Color::rgb(0xFFD36B, 0.28f));
    rays = ray->ref();

    GameObject* card = centred(world, "Card", r, {0, 10}, {620, 460});
    picture(card, "ui_panel", Color::rgb(0xFFFDF6), true);

    GameObject* header = box(world, "Header", card, {34, 34, 552, 96});
    picture(header, "ui_button", Color::rgb(0xFF8A3D));
    label(header, "Cat Snacks", 54, Color::rgb(0xFFFFFF), true, Color::rgb(0x7A2E10));

    GameObject* tag = box(world, "Tag", card, {26, -14, 200, 44});
    picture(tag, "ui_button", Color::rgb(0xFFD84A));
    label(tag, "Advertisement", 20, kInk);

    // The product: a bright snack bag with the cat on it, stars and a "NEW!" badge.
    GameObject* glow = box(world, "Glow", card, {150, 120, 320, 240});
    picture(glow, "ui_glow", Color::rgb(0xFFE9A0, 0.95f));
    GameObject* bag = box(world, "Bag", card, {225, 140, 170, 196});
    picture(bag, "ui_button", Color::rgb(0x4CC9F0));
    GameObject* face = box(world, "Face", bag, {25, 16, 120, 120});
    picture(face, "cat_face", Color::rgb(0xFFFFFF))->preserveAspect = true;
    GameObject* bag_label = box(world, "Label", bag, {0, 138, 170, 44});
    label(bag_label, "CAT SNACKS", 22, Color::rgb(0xFFFFFF), true, Color::rgb(0x0E4A6A));
    struct Star {
        const char* name;
        engine::Rect at;
    };
    for (const Star& s : {Star{"Star1", {150, 150, 52, 52}}, Star{"Star2", {168, 262, 40, 40}},
                          Star{"Star3", {414, 270, 46, 46}}}) {
        picture(box(world, s.name, card, s.at), "icon_star", Color::rgb(0xFFFFFF));
    }
    GameObject* badge = box(world, "New", card, {408, 136, 92, 92});
    picture(badge, "ui_button_round", Color::rgb(0xFF4F6D));
    label(badge, "NEW!", 24, Color::rgb(0xFFFFFF), true, Color::rgb(0x7A1028));

    GameObject* slogan = box(world, "Slogan", card, {20, 338, 580, 40});
    label(slogan, "Crunchy fish bites!", 30, Color::rgb(0xE2572B));

    GameObject* ribbon = box(world, "Ribbon", card, {70, 380, 480, 92});
    picture(ribbon, "hud_ribbon", Color::rgb(0xFF5C8A));
    GameObject* status_box = box(world, "Status", ribbon, {60, 6, 360, 62});
    status = label(status_box, "", 30, Color::rgb(0xFFFFFF), true, Color::rgb(0x6A1030))->ref<engine::UiText>();

    // A direct child of the root, so a script can click "AdOverlay/Close".
    GameObject* close_obj = centred(world, kCloseName, r, {300, -215}, {84, 84});
    picture(close_obj, "ui_button_round", Color::rgb(0xFF5A5A), true);
    auto* button = close_obj->add_component<engine::Button>();
    picture(centred(world, "Icon", close_obj, {0, -3}, {44, 44}), "icon_close", Color::rgb(0xFFFFFF));
    close_button = close_obj->ref();
    close_clicked = button->onClick.subscribe([this] { close_pressed(); });

    r->add_component<AdOverlayDriver>(weak_from_this());
    cv->set_enabled(false);
}

// --- ad objects ----------------------------------------------------------------------------------

namespace {

template <typename Base>
class DesktopAd : public Base {
public:
    DesktopAd(std::weak_ptr<DesktopAdsSdk::Core> core, std::shared_ptr<Slot> slot)
        : core_(std::move(core)), slot_(std::move(slot)) {}
    ~DesktopAd() override { slot_->alive = false; }

    void LoadAd(const ads::AdRequest&) override {
        if (auto core = core_.lock()) core->load(*slot_);
    }

protected:
    std::weak_ptr<DesktopAdsSdk::Core> core_;
    std::shared_ptr<Slot> slot_;
};

class DesktopBanner : public DesktopAd<ads::BannerView> {
public:
    using DesktopAd::DesktopAd;
    // The game never shows its banner; the flag is kept for reports, nothing is drawn.
    void Show() override { slot_->visible = true; }
    void Hide() override { slot_->visible = false; }
    bool visible() const override { return slot_->visible; }
};

class DesktopInterstitial : public DesktopAd<ads::InterstitialAd> {
public:
    using DesktopAd::DesktopAd;
    bool IsLoaded() const override { return slot_->loaded; }
    void Show() override {
        if (auto core = core_.lock()) core->show(slot_);
    }
};

class DesktopRewarded : public DesktopAd<ads::RewardedAd> {
public:
    using DesktopAd::DesktopAd;
    bool IsLoaded() const override { return slot_->loaded; }
    void Show() override {
        if (auto core = core_.lock()) core->show(slot_);
    }
};

}  // namespace

// --- the SDK ---------------------------------------------------------------------------------------

DesktopAdsSdk::DesktopAdsSdk(engine::World& world, Config config) : core_(std::make_shared<Core>(world, config)) {
    core_->build_overlay();
    engine::log::info("desktop ads: stand-in SDK, behaviour {}", config.behaviour.name());
}

DesktopAdsSdk::~DesktopAdsSdk() {
    // The world may already be gone (its objects with it); the Ref tells. A live world gets
    // its time scale back and loses the overlay.
    core_->close_clicked.reset();
    if (GameObject* r = core_->root.get()) {
        if (core_->session) core_->close();
        core_->world.destroy(*r);
    }
}

std::unique_ptr<ads::BannerView> DesktopAdsSdk::make_banner(const std::string& unit_id, ads::BannerPositionEnum,
                                                            ads::AdEvents events) {
    return std::make_unique<DesktopBanner>(core_, core_->add_slot(Format::Banner, unit_id, std::move(events)));
}

std::unique_ptr<ads::InterstitialAd> DesktopAdsSdk::make_interstitial(const std::string& unit_id,
                                                                      ads::AdEvents events) {
    return std::make_unique<DesktopInterstitial>(core_,
                                                 core_->add_slot(Format::Interstitial, unit_id, std::move(events)));
}

std::unique_ptr<ads::RewardedAd> DesktopAdsSdk::make_rewarded(const std::string& unit_id, ads::AdEvents events) {
    return std::make_unique<DesktopRewarded>(core_, core_->add_slot(Format::Rewarded, unit_id, std::move(events)));
}

const std::vector<DesktopAdsSdk::AdCall>& DesktopAdsSdk::calls() const { return core_->calls; }

const DesktopAdsSdk::Config& DesktopAdsSdk::config() const { return core_->config; }

bool DesktopAdsSdk::showing() const { return core_->session.has_value(); }

GameObject* DesktopAdsSdk::overlay() const { return core_->root.get(); }

std::string DesktopAdsSdk::status_text() const {
    const auto* s = core_->status.get();
    return s != nullptr ? s->text : std::string();
}

}  // namespace game
