/*
 * Turns each phone call the game makes into a text record plus a change of plain state, and
 * mirrors that state onto drawn objects when drawing is switched on. Answers travel the other way:
 * a drawn button, a back-key step or a direct call reaches press_dialog or press_web, which hand a
 * string to the inbox that Initilize must have supplied first. The state alone decides what is
 * open, so the logic runs the same with no overlay. The URL opener at the end shares nothing with
 * the module: it rewrites store addresses, keeps and logs the result, then passes it to its
 * launcher.
 */
#include "platform/native/desktop_native.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "platform/overlay_kit.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <thread>

// POSIX leaves it to the program to declare this variable. It is passed to posix_spawnp so that
// the browser starts with the game's own environment.
extern char** environ;

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr int kSortOrder = 400;  // over every page and the ad card: the phone's dialogs are on top
const Color kInk = Color::rgb(0x2A1E3A);
const Color kPanel = Color::rgb(0xFFFDF6);
const Color kYes = Color::rgb(0x3DBE6B);
const Color kNo = Color::rgb(0xF0645A);
const Color kBlue = Color::rgb(0x4C8DF0);
const Color kGold = Color::rgb(0xF5B335);

std::string join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

using overlay::centred;
using overlay::picture;
using overlay::stretched;

engine::UiText* label(GameObject* o, const std::string& text, float size, Color color, bool bold = true) {
    return overlay::text(o, text, size, color, bold);
}

// Refs rather than raw pointers, because the world can be dropped before the module that holds
// these; a ref to a destroyed object is expected to read as null.
struct BuiltButton {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::UiText> text;
};

// The final true on the picture makes the button's background take taps. The label is a child
// stretched over it, so its text can change later without touching the button.
BuiltButton button(engine::World& world, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                   const std::string& text, Color colour) {
    GameObject* o = centred(world, name, parent, at, size);
    picture(o, "ui_button", colour, true);
    auto* b = o->add_component<engine::Button>();
    GameObject* l = stretched(world, "Label", o);
    auto* t = label(l, text, 28, Color::rgb(0xFFFFFF));
    t->outline = true;
    t->outlineColor = kInk;
    t->wrap = false;
    return {b->ref<engine::Button>(), t->ref<engine::UiText>()};
}

}  // namespace

// --- the drawn dialogs ---------------------------------------------------------------------------

struct DesktopNativeModule::Overlay {
    engine::Ref<GameObject> root;
    engine::Ref<GameObject> dialog, field_box, toast, loading, web;
    engine::Ref<engine::UiText> title, message, toast_text, loading_text, web_address, web_title;
    engine::Ref<engine::InputField> field;
    BuiltButton positive, negative, web_close, web_no, web_rate, web_store;
    // The handlers behind these capture the module's this pointer, so they must not fire once the
    // module is gone.
    std::vector<engine::Subscription> clicks;
    // Unscaled seconds the current toast still has; zero or less means no toast is counting down.
    float toast_left = 0.0f;
    // Position within the 1.2 second cycle of the loading dots.
    float loading_phase = 0.0f;
};

namespace {

// Ticks the toast's time and the loading dots on unscaled time (a paused game still shows them).
class NativeOverlayDriver : public engine::Component {
public:
    ENGINE_COMPONENT(NativeOverlayDriver)
    explicit NativeOverlayDriver(std::weak_ptr<DesktopNativeModule::Overlay> overlay) : overlay_(std::move(overlay)) {}

    // The driver lives in the world while the module owns the overlay, so it holds only a weak
    // pointer and does nothing once the module has gone.
    void update() override {
        const auto o = overlay_.lock();
        if (!o) return;
        const float dt = clock().unscaled_delta();
        if (o->toast_left > 0.0f) {
            // The toast is hidden once, on the tick that brings the time to zero or below; after
            // that the outer test fails. From 2.5 with ticks of 0.5, the fifth tick hides it.
            o->toast_left -= dt;
            if (o->toast_left <= 0.0f) engine::show(o->toast, false);
        }
        if (auto* t = o->loading_text.get(); t != nullptr && o->loading->active_self()) {
            // Wrapping keeps the phase below 1.2, which keeps the count between one and three
            // dots. A phase of 0.5 gives 1 + 1 = 2 dots; 1.1 plus a tick of 0.2 wraps to about 0.1
            // and gives one dot again.
            o->loading_phase = std::fmod(o->loading_phase + dt, 1.2f);
            const int dots = 1 + static_cast<int>(o->loading_phase / 0.4f);
            t->set_text(std::string(static_cast<std::size_t>(dots), '.'));
        }
    }

private:
    std::weak_ptr<DesktopNativeModule::Overlay> overlay_;
};

}  // namespace

// installed_ is filled from config_, not from the parameter, which has already been moved from.
// This relies on config_ being declared before installed_ in the class, since members are
// initialised in declaration order.
DesktopNativeModule::DesktopNativeModule(engine::World& world, Config config)
    : world_(world), config_(std::move(config)), installed_(config_.installed_apps.begin(), config_.installed_apps.end()) {}

// May be called before every use, as it builds the objects at most once. With drawing off it
// leaves overlay_ null, so callers still have to test overlay_ afterwards.
void DesktopNativeModule::ensure_overlay() {
    // Made when first needed: objects made at boot would move the ids the levels' chance
    // draws are seeded with, and a window replay must draw as its headless run did.
    if (!config_.draw || overlay_) return;
    overlay_ = std::make_shared<Overlay>();
    engine::World& world = world_;
    Overlay& o = *overlay_;
    GameObject* r = &overlay::screen_root(world, "NativeOverlay", kSortOrder)->game_object();
    o.root = r->ref();
    r->add_component<NativeOverlayDriver>(std::weak_ptr<Overlay>(overlay_));

    // Alert dialog: a veil that takes every tap, a card with the title, the message, the
    // optional text field and the two buttons.
    GameObject* d = stretched(world, "AlertDialog", r);
    picture(d, "", Color::rgb(0x10081E, 0.7f), true);
    o.dialog = d->ref();
    // Rows are placed by offset from the card's centre: the title covers -170 to -110, the message
    // -95 to -5, the field 8 to 72 and the buttons 91 to 169. All fit within the card's half
    // height of 190 without overlapping, so moving or resizing one means checking its neighbours.
    GameObject* card = centred(world, "Card", d, {0, 0}, {660, 380});
    picture(card, "ui_panel", kPanel, true);
    GameObject* head = centred(world, "Title", card, {0, -140}, {600, 60});
    picture(head, "ui_button", kBlue);
    o.title = label(head, "", 34, Color::rgb(0xFFFFFF))->ref<engine::UiText>();
    o.title->outline = true;
    o.title->outlineColor = kInk;
    GameObject* msg = centred(world, "Message", card, {0, -50}, {600, 90});
    o.message = label(msg, "", 30, kInk)->ref<engine::UiText>();
    GameObject* fb = centred(world, "TextField", card, {0, 40}, {460, 64});
    picture(fb, "ui_button", Color::rgb(0xE8E2F4), true);
    auto* field = fb->add_component<engine::InputField>();
    GameObject* ft = stretched(world, "Text", fb);
    auto* ftext = label(ft, "", 30, kInk);
    ftext->wrap = false;
    GameObject* fp = stretched(world, "Placeholder", fb);
    auto* ptext = label(fp, "Type here", 28, Color::rgb(0x8A80A0), false);
    ptext->wrap = false;
    // The input field is told which text shows the typed characters and which shows the hint; both
    // have wrapping off to stay on one line.
    field->textComponent = ftext->ref<engine::UiText>();
    field->placeholder = ptext->ref<engine::UiText>();
    // This limit belongs to the drawn field. typed_, which stands in for it when nothing is drawn,
    // has no limit of its own.
    field->characterLimit = 32;
    o.field = field->ref<engine::InputField>();
    o.field_box = fb->ref();
    // Captions start empty because sync_overlay fills them from the open dialog each time.
    o.positive = button(world, "Positive", card, {-150, 130}, {250, 78}, "", kYes);
    o.negative = button(world, "Negative", card, {150, 130}, {250, 78}, "", kNo);
    // Drawn buttons go through the same press_dialog as the back key and tests, so every route
    // gives the same answer.
    o.clicks.push_back(o.positive.button->onClick.subscribe([this] { press_dialog(true); }));
    o.clicks.push_back(o.negative.button->onClick.subscribe([this] { press_dialog(false); }));

    // Loading dialog: modal, nothing to press.
    GameObject* l = stretched(world, "LoadingDialog", r);
    picture(l, "", Color::rgb(0x10081E, 0.6f), true);
    o.loading = l->ref();
    GameObject* lcard = centred(world, "Card", l, {0, 0}, {420, 200});
    picture(lcard, "ui_panel", kPanel, true);
    // The drawn wording is fixed; the title and message given to showLoading go only into the call
    // record.
    label(centred(world, "Title", lcard, {0, -45}, {380, 50}), "Loading", 34, kInk);
    GameObject* wait = centred(world, "Message", lcard, {-20, 20}, {200, 44});
    label(wait, "Wait", 28, Color::rgb(0x5A4E70), false);
    // The dots are a separate object so that the driver can rewrite them without touching the word
    // beside them.
    o.loading_text = label(centred(world, "Dots", lcard, {60, 20}, {60, 44}), ".", 28, Color::rgb(0x5A4E70))
                         ->ref<engine::UiText>();

    // The exit web page: a panel standing for the page, with its four answers.
    GameObject* w = stretched(world, "WebView", r);
    picture(w, "", Color::rgb(0x10081E, 0.75f), true);
    o.web = w->ref();
    GameObject* page = centred(world, "Page", w, {0, 0}, {900, 560});
    picture(page, "ui_panel", kPanel, true);
    GameObject* banner = centred(world, "Banner", page, {0, -205}, {820, 96});
    picture(banner, "ui_button", kGold);
    o.web_title = label(banner, "Leaving already?", 44, Color::rgb(0xFFFFFF))->ref<engine::UiText>();
    o.web_title->outline = true;
    o.web_title->outlineColor = kInk;
    GameObject* face = centred(world, "Cat", page, {0, -60}, {150, 150});
    picture(face, "cat_face", Color::rgb(0xFFFFFF))->preserveAspect = true;
    GameObject* addr = centred(world, "Address", page, {0, 40}, {820, 36});
    o.web_address = label(addr, "", 20, Color::rgb(0x6A6080), false)->ref<engine::UiText>();
    o.web_address->wrap = false;
    o.web_store = button(world, "StoreLink", page, {0, 110}, {520, 72}, "Try our next game", kBlue);
    // Three buttons 250 wide with centres 290 apart leave gaps of 40 and span -415 to 415, inside
    // the page's half width of 450.
    o.web_close = button(world, "Close", page, {-290, 210}, {250, 72}, "Quit", kNo);
    o.web_no = button(world, "No", page, {0, 210}, {250, 72}, "Keep playing", kYes);
    o.web_rate = button(world, "RateIt", page, {290, 210}, {250, 72}, "Rate us", kGold);
    o.clicks.push_back(o.web_close.button->onClick.subscribe([this] { press_web("close"); }));
    o.clicks.push_back(o.web_no.button->onClick.subscribe([this] { press_web("no"); }));
    o.clicks.push_back(o.web_rate.button->onClick.subscribe([this] { press_web("rateit"); }));
    // The package is looked up at the moment of the press, not when the button is built, so server
    // data that arrives or changes later is still used.
    o.clicks.push_back(o.web_store.button->onClick.subscribe([this] { press_web(web_store_package()); }));

    // The phone's own toast: a dark pill above the game's toast panel; it lets taps through.
    GameObject* t = centred(world, "NativeToast", r, {0, 230}, {700, 64});
    picture(t, "ui_button", Color::rgb(0x2A2438, 0.92f));
    o.toast_text = label(stretched(world, "Text", t), "", 26, Color::rgb(0xFFFFFF))->ref<engine::UiText>();
    o.toast_text->wrap = false;
    o.toast = t->ref();
    // Hidden by hand because sync_overlay does not handle the toast; showMessage and the driver
    // control its visibility.
    engine::show(o.toast, false);
    // Applies state that was set before the objects existed, such as web_shown_, which showWebView
    // sets before it asks for the overlay.
    sync_overlay();
}

DesktopNativeModule::~DesktopNativeModule() {
    // A module that goes before its world (the game drops the world first) takes its drawn
    // dialogs and its back-key steps with it: both call back into this object.
    if (overlay_ && overlay_->root.get() != nullptr) {
        if (auto* stack = StackManager::Instance(world_)) {
            stack->pop(&dialog_key_);
            stack->pop(&web_key_);
        }
        world_.destroy(*overlay_->root.get());
    }
}

// The phone-facing methods call this before anything else, so the record also holds calls that
// then returned early or changed nothing.
void DesktopNativeModule::record(std::string method, std::vector<std::string> args) {
    calls_.push_back({std::move(method), std::move(args)});
}

// Without an inbox the answer is logged and dropped; it is not queued for a later Initilize.
void DesktopNativeModule::post(const char* method, std::string argument) {
    if (inbox_ == nullptr) {
        engine::log::warn("native stand-in: '{}' has no receiver (Initilize was not called)", method);
        return;
    }
    inbox_->post(method, std::move(argument));
}

// Copies the module's state onto the drawn objects and changes none of that state, so it can be
// called after any change and as often as needed. Without an overlay there is nothing to copy to,
// and the state stands by itself.
void DesktopNativeModule::sync_overlay() {
    if (!overlay_) return;
    Overlay& o = *overlay_;
    engine::show(o.dialog, dialog_.has_value());
    if (dialog_) {
        o.title->set_text(dialog_->title);
        o.message->set_text(dialog_->message);
        o.positive.text->set_text(dialog_->positive);
        o.negative.text->set_text(dialog_->negative);
        engine::show(o.field_box, dialog_->withTextField);
        // Without the field the message sits in the middle of the card.
        if (auto* rt = o.message->game_object().get_component<engine::RectTransform>()) {
            // -50 is the position the message was built at, leaving room for the field. The space
            // between the title's edge at -110 and the buttons' edge at 91 has its middle near
            // -10, which is used when the field is hidden.
            rt->set_anchored_position({0, dialog_->withTextField ? -50.0f : -10.0f});
        }
    }
    engine::show(o.loading, loading_);
    engine::show(o.web, web_shown_);
    if (web_shown_) {
        o.web_address->set_text(web_url_);
        const std::string pkg = web_store_package();
        // The store button appears only when the promoted package passes the id check, and this is
        // decided again on each sync while the page is shown.
        o.web_store.button->game_object().set_active(is_valid_package_id(pkg));
    }
    // Visibility and positions may just have changed, so the layout has to be worked out again.
    engine::RectTransform::mark_dirty(world_);
}

// The inbox is shared with the caller and kept for all later answers. A second call replaces it,
// and passing null puts the module back to dropping answers with a warning.
void DesktopNativeModule::Initilize(const std::string& receiver, std::shared_ptr<NativeMessages> inbox) {
    record("Initilize", {receiver});
    receiver_ = receiver;
    inbox_ = std::move(inbox);
}

void DesktopNativeModule::createNotificationChannel(const std::string& name, const std::string& description,
                                                    const std::string& id) {
    record("createNotificationChannel", {name, description, id});
}

// Answers from the set built at construction, which nothing here changes afterwards.
bool DesktopNativeModule::isAppInstalled(const std::string& packageName) {
    record("isAppInstalled", {packageName});
    return installed_.contains(packageName);
}

void DesktopNativeModule::showMessage(const std::string& message) {
    record("showMessage", {message});
    ensure_overlay();
    toasts_.push_back(message);
    engine::log::info("native toast: {}", message);
    if (overlay_) {
        overlay_->toast_text->set_text(message);
        // A new message takes over the one toast and restarts its full time instead of waiting in
        // a queue. With 2.5 seconds set, a message sent one second after another replaces it and
        // stays 2.5 seconds itself. toasts_ still keeps both.
        overlay_->toast_left = config_.toast_seconds;
        engine::show(overlay_->toast, true);
        engine::RectTransform::mark_dirty(world_);
    }
}

void DesktopNativeModule::showLoading(const std::string& title, const std::string& message) {
    record("showLoading", {title, message});
    ensure_overlay();
    // A flag, not a count: after two calls here, a single dismissLoading closes the dialog. No
    // back-key step is pushed, so the back key does not close it through this module.
    loading_ = true;
    sync_overlay();
}

void DesktopNativeModule::dismissLoading() {
    record("dismissLoading", {});
    loading_ = false;
    sync_overlay();
}

void DesktopNativeModule::nativeShare(const std::string& package, const std::string& text) {
    record("nativeShare", {package, text});
    // Only a missing app is reported back, with its package as the argument. A share that goes
    // through is recorded and logged but sends no answer.
    if (!installed_.contains(package)) {
        engine::log::info("native share to {}: the app is not installed", package);
        post("OnShareAppNotFound", package);
        return;
    }
    shares_.push_back({package, text});
    engine::log::info("native share to {}: {}", package, text);
}

void DesktopNativeModule::nativeIntentShare(const std::string& text) {
    record("nativeIntentShare", {text});
    shares_.push_back({"", text});
    engine::log::info("native share sheet: {}", text);
}

void DesktopNativeModule::showWebView(const std::string& url, const std::string& receiver) {
    record("showWebView", {url, receiver});
    // This overload only prepares the address; the page appears when the overload without
    // arguments is called.
    web_url_ = url;
}

void DesktopNativeModule::showWebView() {
    record("showWebView", {});
    if (web_url_.empty()) {
        engine::log::warn("native stand-in: no web page was prepared; nothing to show");
        return;
    }
    // Set before ensure_overlay because a first build ends by syncing from this flag. The sync at
    // the end covers the case where the overlay already existed.
    web_shown_ = true;
    ensure_overlay();
    // The back key counts as "no". The address of web_key_ identifies this step on the stack, and
    // the same address must be used to pop it; the number stored there is not read.
    if (auto* stack = StackManager::Instance(world_)) stack->push(&web_key_, [this] { press_web("no"); });
    sync_overlay();
}

// This is what takes the page down. press_web only reports an answer, so the page stays up until
// the game calls here.
void DesktopNativeModule::hideWebView() {
    record("hideWebView", {});
    web_shown_ = false;
    if (auto* stack = StackManager::Instance(world_)) stack->pop(&web_key_);
    sync_overlay();
}

void DesktopNativeModule::showAlertDialog(const std::string& title, const std::string& message,
                                          const std::string& positive, const std::string& negative, bool withTextField) {
    record("showAlertDialog", {title, message, positive, negative, withTextField ? "true" : "false"});
    // Calling this while a dialog is open replaces that dialog, and the earlier one gets no
    // answer.
    dialog_ = Dialog{title, message, positive, negative, withTextField};
    ensure_overlay();
    // Clears both places that hold typed text, so an answer cannot carry over what was entered in
    // an earlier dialog. The field can only be reached after ensure_overlay, which may have just
    // created it.
    typed_.clear();
    if (overlay_) overlay_->field->set_text("");
    // The phone's back key cancels a dialog: here it is one step of the stack.
    if (auto* stack = StackManager::Instance(world_)) stack->push(&dialog_key_, [this] { press_dialog(false); });
    sync_overlay();
}

// There is no launcher icon to hide here, so this and unHideIcon are only recorded.
void DesktopNativeModule::hideIcon(int hideDelay, int unhideDelay) {
    record("hideIcon", {std::to_string(hideDelay), std::to_string(unhideDelay)});
}

void DesktopNativeModule::unHideIcon() { record("unHideIcon", {}); }

void DesktopNativeModule::SetNotification(int id, std::int64_t delayMs, const std::string& title,
                                          const std::string& message, const std::string& largeIcon,
                                          const std::string& smallIcon, const std::string& packageName,
                                          const std::string& channelId) {
    record("SetNotification", {std::to_string(id), std::to_string(delayMs), title, message, largeIcon, smallIcon,
                               packageName, channelId});
    // Scheduling an id again replaces the earlier reminder. No timer is started: the entry stays,
    // with its delay as given, until CancelNotification removes it.
    notifications_[id] = {id, delayMs, title, message, largeIcon, smallIcon, packageName, channelId};
    engine::log::info("reminder {} in {} ms: {}", id, delayMs, message);
}

void DesktopNativeModule::CancelNotification(int id) {
    record("CancelNotification", {std::to_string(id)});
    // An id that is not scheduled is still recorded as a call but otherwise ignored, without a log
    // line.
    if (notifications_.erase(id) > 0) engine::log::info("reminder {} cancelled", id);
}

std::string DesktopNativeModule::getProperty(const std::string& key) {
    record("getProperty", {key});
    // The architecture is fixed when the program is built. Any other key gets an empty string.
    if (key == "os.arch") {
#if defined(__aarch64__)
        return "aarch64";
#elif defined(__x86_64__)
        return "x86_64";
#else
        return "unknown";
#endif
    }
    return {};
}

// Only takes the dialog down; sending the answer is left to press_dialog. Dropping the selection
// stops the hidden text field from keeping the input focus.
void DesktopNativeModule::close_dialog() {
    dialog_.reset();
    if (auto* stack = StackManager::Instance(world_)) stack->pop(&dialog_key_);
    if (auto* ui = world_.system<engine::UiSystem>(); ui != nullptr && overlay_) ui->deselect();
    sync_overlay();
}

// Written to both places because press_dialog reads the drawn field when there is an overlay and
// typed_ when there is none.
void DesktopNativeModule::set_typed_text(const std::string& text) {
    typed_ = text;
    if (overlay_) overlay_->field->set_text(text);
}

void DesktopNativeModule::press_dialog(bool positive) {
    if (!dialog_) return;
    // What the answer needs is copied first, since close_dialog resets dialog_. Closing before
    // posting also means that a dialog opened in response to the answer is not closed by this same
    // press.
    const bool text_field = dialog_->withTextField;
    const std::string typed = overlay_ ? overlay_->field->text : typed_;
    engine::log::info("native dialog '{}': {}", dialog_->message, positive ? dialog_->positive : dialog_->negative);
    close_dialog();
    // The text-field dialog answers its positive button with what was typed.
    if (text_field && positive) {
        post("PromoCallback", typed);
    } else {
        post("AlertCallback", positive ? "yes" : "no");
    }
}

void DesktopNativeModule::press_web(const std::string& answer) {
    // Presses are ignored unless the page is shown. As the page stays open after an answer, a
    // second press before hideWebView posts again.
    if (!web_shown_) return;
    engine::log::info("exit web page: {}", answer);
    post("WebViewCallback", answer);
}

std::string DesktopNativeModule::web_store_package() const {
    const ServerDataHandler* server = ServerDataHandler::Instance(world_);
    // Server data may be absent or not loaded yet; both cases give an empty package name.
    return server != nullptr && server->BaseData ? server->BaseData->ExitGame.gamePackage : std::string();
}

// --- outside addresses ---------------------------------------------------------------------------

std::string DesktopUrlOpener::browser_address(const std::string& url) {
    // Only the matching prefix is swapped, and whatever follows it, such as the package id, is
    // carried over unchanged. The prefix must match exactly, including case.
    if (url.starts_with(kMarketDetails)) return std::string(kStoreWebDetails) + url.substr(kMarketDetails.size());
    if (url.starts_with(kMarketSearch)) return std::string(kStoreWebSearch) + url.substr(kMarketSearch.size());
    return url;
}

void DesktopUrlOpener::open(const std::string& url) {
    const std::string address = browser_address(url);
    // The rewritten address is what gets kept, and it is kept before launching, so opened() lists
    // it even when there is no launcher.
    opened_.push_back(address);
    engine::log::info("browser: {}", address);
    if (launcher_) launcher_(address);
}

void DesktopUrlOpener::launch_browser(const std::string& url) {
    // No shell: the address is one argument, whatever it holds.
    char opener[] = "xdg-open";
    // The argument list needs writable character pointers, hence the local array and this copy of
    // the address. They have to last only until the spawn call returns, as the child has its own
    // copy by then.
    std::string arg = url;
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns an error number directly instead of setting errno.
    // When it is not zero there is no child, so the early return leaves nothing to wait for.
    const int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine::log::warn("browser: cannot start xdg-open for {} ({})", url, rc);
        return;
    }
    // xdg-open hands over to the browser and ends; reap it off the main thread.
    std::thread([pid] {
        // Until it is waited for, an ended child stays in the process table. The wait blocks, so
        // it runs on a detached thread that owns its copy of the pid and uses nothing of the
        // game's.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace game
