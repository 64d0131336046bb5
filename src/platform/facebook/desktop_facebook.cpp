/*
 * Runs a login dialog inside the game window and sends Graph requests over HTTP, with the state of
 * both held in one shared Core. A login parks its callback in the Core and shows the dialog; both
 * buttons, as well as Continue and Cancel, end in the Core's answer step, which hides the dialog
 * and then calls back. A Graph request goes out as a WebRequest kept in the Core, and its result
 * is passed through the main-thread queue before the Core is touched. Work queued by Init and by
 * requests holds the Core weakly, so it falls silent once the SDK object is gone.
 */
#include "platform/facebook/desktop_facebook.h"

#include "engine/base/log.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "platform/overlay_kit.h"
#include "services/services.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr int kDialogSortOrder = 29000;  // over the menus and toasts, under an ad
const Color kInk = Color::rgb(0x2A1E3A);
const Color kBlue = Color::rgb(0x3B6FE0);

using overlay::centred;
using overlay::picture;

engine::UiText* label(GameObject* o, const std::string& text, float size, Color color, bool bold = true) {
    engine::UiText* t = overlay::text(o, text, size, color, bold);
    t->wrap = true;
    return t;
}

}  // namespace

struct DesktopFacebookSdk::Core {
    engine::World& world;
    Config config;
    std::shared_ptr<MainThread::Queues> queues;
    bool initialized = false;
    bool logged_in = false;
    int activations = 0;
    int dialogs = 0;
    ShareDialogMode share_mode = ShareDialogMode::AUTOMATIC;
    std::vector<std::string> permissions;
    std::vector<AppEvent> events;
    std::vector<std::string> queries;
    // A non-empty callback here is what marks a login as open: accept, both cancel paths and a
    // second login attempt all test it.
    std::function<void(FacebookLoginResult)> pending_login;
    std::uint64_t next = 0;
    // Keyed by the id API takes from next, which starts at 1 and is not reused, so a late result
    // can remove only its own request.
    std::map<std::uint64_t, std::unique_ptr<net::WebRequest>> flights;
    engine::Ref<GameObject> dialog;
    engine::Ref<engine::Canvas> canvas;
    std::vector<engine::Subscription> clicks;

    Core(engine::World& w, Config c) : world(w), config(std::move(c)) {}

    /// A text safe to log: the token never appears in it.
    std::string scrub(std::string text) const {
        // Both spellings are replaced, because API puts the url_encode form in the address while
        // other texts could quote the token as configured.
        const std::string& token = config.access_token;
        if (token.empty()) return text;
        for (const std::string& t : {token, url_encode(token)}) {
            for (std::size_t at = text.find(t); at != std::string::npos; at = text.find(t, at)) {
                text.replace(at, t.size(), "[token]");
            }
        }
        return text;
    }

    void show_dialog(bool on) {
        // The dialog is built on first use and then only switched on and off. Hiding before it was
        // ever built finds no canvas and leaves nothing to switch.
        if (on && !dialog) build_dialog();
        if (auto* c = canvas.get()) c->set_enabled(on);
        engine::RectTransform::mark_dirty(world);
    }

    void answer(FacebookLoginResult r) {
        show_dialog(false);
        // The callback is taken out before it is called, and the dialog is hidden before that, so
        // a callback that starts a new login finds no login open and its dialog stays up.
        auto done = std::exchange(pending_login, {});
        if (done) done(std::move(r));
    }

    /// Continue: a session for the configured token; without one the login is refused.
    void accept() {
        // Continue can be called from outside with no login open; the session must not start then.
        if (!pending_login) return;
        if (config.access_token.empty()) {
            answer({false, "no access token is configured for this build"});
            return;
        }
        // The session is set and remembered before the callback runs, so the callback already sees
        // IsLoggedIn as true and can call API at once.
        logged_in = true;
        remember(true);
        answer({});
    }

    void remember(bool on) const {
        if (config.session_file.empty()) return;
        std::error_code ec;
        if (!on) {
            std::filesystem::remove(config.session_file, ec);
            return;
        }
        // Only the file's existence counts at the next start; its text is not read back. If the
        // file cannot be opened, the session still holds for this run.
        std::ofstream out(config.session_file, std::ios::binary | std::ios::trunc);
        out << "signed in\n";
        if (!out) engine::log::warn("sign-in: the session cannot be remembered for the next launch");
    }

    void build_dialog();
};

// Creates the whole dialog once and leaves its canvas disabled, so show_dialog decides when it
// appears. The refs to the root and the canvas are set here and tested there.
void DesktopFacebookSdk::Core::build_dialog() {
    engine::Canvas* cv = overlay::screen_root(world, kDialogName, kDialogSortOrder);
    GameObject* r = &cv->game_object();
    dialog = r->ref();
    canvas = cv->ref<engine::Canvas>();

    overlay::veil(world, r, Color::rgb(0x0B1A30, 0.78f));

    GameObject* card = centred(world, "Card", r, {0, 0}, {600, 470});
    picture(card, "ui_panel", Color::rgb(0xFFFFFF), true);
    GameObject* header = centred(world, "Header", card, {0, -178}, {520, 84});
    picture(header, "hud_ribbon", kBlue);
    label(centred(world, "Title", header, {0, -8}, {420, 60}), "Sign In", 38, Color::rgb(0xFFFFFF));

    GameObject* face = centred(world, "Face", card, {-170, -64}, {104, 104});
    picture(face, "ui_button_round", Color::rgb(0xFFE08A));
    picture(centred(world, "Cat", face, {0, -2}, {78, 78}), "cat_face", Color::rgb(0xFFFFFF))->preserveAspect = true;
    auto* who = label(centred(world, "Account", card, {70, -84}, {340, 44}), config.account_name, 30, kInk);
    who->alignment = engine::TextAnchor::MiddleLeft;
    who->wrap = false;
    auto* sub = label(centred(world, "Note", card, {70, -46}, {340, 36}), "Continue as this player", 22,
                      Color::rgb(0x6A6088), false);
    sub->alignment = engine::TextAnchor::MiddleLeft;
    label(centred(world, "Asks", card, {0, 44}, {520, 84}),
          "catrun would like your public profile, email address and friend list.", 24, Color::rgb(0x6A6088), false);

    // The buttons are 240 wide and sit 130 either side of the middle, which leaves a gap of 20
    // between them.
    auto add_button = [&](const char* name, float x, Color colour, const char* text) {
        GameObject* b = centred(world, name, r, {x, 160}, {240, 76});
        picture(b, "ui_button", colour, true);
        auto* t = label(centred(world, "Label", b, {0, -3}, {220, 60}), text, 30, Color::rgb(0xFFFFFF));
        t->wrap = false;
        return b->add_component<engine::Button>();
    };
    // Direct children of the root, so a script clicks "SignInDialog/Continue".
    clicks.push_back(add_button(kContinueName, 130, kBlue, "Continue")->onClick.subscribe([this] { accept(); }));
    clicks.push_back(add_button(kCancelName, -130, Color::rgb(0x9AA3B5), "Cancel")->onClick.subscribe([this] {
        if (pending_login) answer({true, {}});
    }));
    cv->set_enabled(false);
}

DesktopFacebookSdk::DesktopFacebookSdk(engine::World& world, Config config)
    : core_(std::make_shared<Core>(world, std::move(config))) {
    core_->queues = MainThread::ensure(world).queues();
    std::error_code ec;
    const std::string& mark = core_->config.session_file;
    // A remembered session counts only if a token is configured as well, since API would have
    // nothing to send. An error while looking for the mark reads as not logged in.
    core_->logged_in = !mark.empty() && !core_->config.access_token.empty() && std::filesystem::exists(mark, ec);
}

DesktopFacebookSdk::~DesktopFacebookSdk() {
    // The order matters: the requests are moved out and the Core released first, so by the time
    // the requests are destroyed, a result they still deliver normally finds the weak pointer
    // expired and is dropped.
    auto flights = std::move(core_->flights);
    core_->clicks.clear();
    core_.reset();
    flights.clear();
}

bool DesktopFacebookSdk::IsInitialized() const { return core_->initialized; }

void DesktopFacebookSdk::Init(std::function<void()> done) {
    // Completes on a later frame, as the phone's SDK does on its own thread.
    std::weak_ptr<Core> weak = core_;
    // If the SDK is destroyed before the queue runs, done is not called. The flag is set before
    // done, so the callback sees IsInitialized as true.
    core_->queues->Call([weak, done = std::move(done)] {
        auto core = weak.lock();
        if (!core) return;
        core->initialized = true;
        if (done) done();
    });
}

void DesktopFacebookSdk::ActivateApp() { ++core_->activations; }

bool DesktopFacebookSdk::IsLoggedIn() const { return core_->logged_in; }

void DesktopFacebookSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                   std::function<void(FacebookLoginResult)> done) {
    if (core_->pending_login) {
        // A second login while the dialog is up: the first attempt is the one answered.
        engine::log::warn("sign-in: a login dialog is already open");
        if (done) done({true, {}});
        return;
    }
    // An existing session is not checked, so a player who is already logged in is asked again.
    core_->permissions = permissions;
    ++core_->dialogs;
    core_->pending_login = std::move(done);
    core_->show_dialog(true);
}

void DesktopFacebookSdk::API(const std::string& query, GraphMethod method, std::function<void(GraphResult)> done) {
    std::string path = query;
    while (!path.empty() && path.front() == '/') path.erase(path.begin());
    // Recorded before the checks below, so a query that is refused for want of an address or a
    // login is listed too.
    core_->queries.push_back(path);
    // Failures found here are queued like real answers, so the caller's callback does not run
    // inside API. The queued part holds its own copy of done; the reference is used only while API
    // is running.
    auto fail_later = [this, &done](std::string why) {
        core_->queues->Call([done, why = std::move(why)] {
            if (done) done(GraphResult{why, {}});
        });
    };
    if (core_->config.graph_base_url.empty()) {
        fail_later("no Graph address is configured");
        return;
    }
    if (!core_->logged_in) {
        fail_later("no player is logged in");
        return;
    }
    std::string url = core_->config.graph_base_url;
    while (!url.empty() && url.back() == '/') url.pop_back();
    // With base "B/" and query "/me" this gives "B/me?access_token=...", while "/me?fields=name"
    // gives "B/me?fields=name&access_token=...". A POST or DELETE is expressed as a method
    // parameter ahead of the token.
    url += "/" + path + (path.find('?') == std::string::npos ? "?" : "&");
    if (method == GraphMethod::POST) url += "method=post&";
    if (method == GraphMethod::DELETE) url += "method=delete&";
    url += "access_token=" + url_encode(core_->config.access_token);

    const std::uint64_t id = ++core_->next;
    std::weak_ptr<Core> weak = core_;
    auto queues = core_->queues;
    net::WebOptions options;
    options.timeout = core_->config.request_timeout;
    options.max_body_bytes = core_->config.max_body_bytes;
    // This outer part only moves the result into the queue and leaves the Core alone; the queue is
    // held by shared pointer, so it is there even if the SDK is not.
    auto on_result = [weak, id, queues, done = std::move(done)](net::WebResult r) {
        queues->Call([weak, id, r = std::move(r), done] {
            auto core = weak.lock();
            if (!core) return;
            // With API called on the main thread, the entry is in the map by now, because even an
            // instant result waits in the queue until API has returned.
            core->flights.erase(id);
            GraphResult g;
            if (r.network_error) {
                g.error = core->scrub("no answer: " + r.error);
            } else {
                g.raw = r.body;
                // A failed status with the message "bad" reads "HTTP 400: bad", or "HTTP 400" if
                // the body has no message. A good status can still carry an error in its body,
                // which is then reported alone. The body is kept in raw in both cases.
                if (!r.ok()) {
                    const std::string why = graph_error_of(r.body);
                    g.error = core->scrub("HTTP " + std::to_string(r.status) + (why.empty() ? "" : ": " + why));
                } else if (std::string why = graph_error_of(r.body); !why.empty()) {
                    g.error = core->scrub(why);
                }
            }
            if (done) done(std::move(g));
        });
    };
    core_->flights.emplace(id, std::make_unique<net::WebRequest>(std::move(url), options, std::move(on_result)));
}

void DesktopFacebookSdk::SetShareDialogMode(ShareDialogMode mode) { core_->share_mode = mode; }

ShareDialogMode DesktopFacebookSdk::GetShareDialogMode() const { return core_->share_mode; }

void DesktopFacebookSdk::LogAppEvent(const std::string& name, float value, const std::map<std::string, int>& parameters) {
    core_->events.push_back({name, value, parameters});
    engine::log::info("sign-in: app event '{}' value {} ({} parameters)", name, value, parameters.size());
}

void DesktopFacebookSdk::Continue() { core_->accept(); }

void DesktopFacebookSdk::Cancel() {
    if (core_->pending_login) core_->answer({true, {}});
}

bool DesktopFacebookSdk::dialog_shown() const {
    const auto* c = core_->canvas.get();
    return c != nullptr && c->enabled();
}

int DesktopFacebookSdk::dialogs_opened() const { return core_->dialogs; }
const std::vector<std::string>& DesktopFacebookSdk::last_permissions() const { return core_->permissions; }
const std::vector<DesktopFacebookSdk::AppEvent>& DesktopFacebookSdk::app_events() const { return core_->events; }
int DesktopFacebookSdk::activations() const { return core_->activations; }
const std::vector<std::string>& DesktopFacebookSdk::queries() const { return core_->queries; }
void DesktopFacebookSdk::LogOut() {
    // Requests already in flight still answer; later calls to API fail until the next login.
    core_->logged_in = false;
    core_->remember(false);
}

}  // namespace game
