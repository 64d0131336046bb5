/*
 * Turns the game's requests into calls on the native module, and the module's posted messages back
 * into game actions. A dialog request records its kind before the call; the answer arrives later
 * in inbox_, update drains it, and receive routes it to a callback, where AlertCallback uses the
 * recorded kind. configure must run before start, which registers the inbox; without a module
 * those calls are skipped. Addresses are checked before they reach the opener or the web page. The
 * reminder component schedules through this bridge on pause and withdraws on resume, keeping its
 * ids in the preference store.
 */
#include "services/native/tamvore_lib_handler.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "persistence/persistence.h"
#include "services/hub/service_hub.h"
#include "services/server/server_data_handler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <random>

namespace game {

namespace {

constexpr const char* kChannelName = "channel name";
constexpr const char* kChannelDescription = "channel_description";
// The same id goes to createNotificationChannel and to SetNotification. Android 8 and later drop a
// notification whose channel was not created, so both must keep using this one constant.
constexpr const char* kChannelId = "channel_id";
constexpr const char* kLargeIcon = "ic_onesignal_large_icon_default";
constexpr const char* kSmallIcon = "ic_stat_onesignal_default";

// Ties a share kind to the package that receives it and the toast for when that package is
// missing. NativeSharing finds a row by kind, OnShareAppNotFound by package.
struct ShareTarget {
    NativeShare kind;
    const char* package;
    const char* app_missing_toast;
};
// Instagram has no text of its own in the configuration: it shares the Facebook text.
constexpr ShareTarget kShareTargets[] = {
    {NativeShare::FACEBOOK, "com.facebook.katana", "Facebook App Not Installed"},
    {NativeShare::TWITTER, "com.twitter.android", "Twitter App Not Installed"},
    {NativeShare::WHATSAPP, "com.whatsapp", "WhatsApp  Not Installed"},
    {NativeShare::INSTAGRAM, "com.instagram.android", "Instagram App Not Installed"},
};

std::string share_text(const BaseData& d, NativeShare kind) {
    switch (kind) {
        case NativeShare::FACEBOOK:
        case NativeShare::INSTAGRAM: return d.Share.FacebookShare;
        case NativeShare::TWITTER: return d.Share.TwitterShare;
        case NativeShare::WHATSAPP: return d.Share.WhatsAppShare;
        // COMMON has no text here: NativeSharing answers it with the store link before this is
        // reached.
        case NativeShare::COMMON: break;
    }
    return {};
}

// Takes 1 to 200 characters of an already encoded query: "cat+run" and "cat%20run" pass, while
// "cat run" and "cat&c=apps" fail, so a raw separator cannot add a second parameter.
bool is_store_search_term(std::string_view q) {
    if (q.empty() || q.size() > 200) return false;
    return std::all_of(q.begin(), q.end(), [](char c) {
        // std::isalnum is undefined for negative values other than EOF, and a plain char may be
        // negative for bytes above 0x7f, hence the cast.
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) != 0 || c == '.' || c == '_' || c == ':' || c == '-' || c == '+' || c == '%';
    });
}

}  // namespace

bool is_valid_package_id(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // The range test keeps the letters to ASCII, since isalnum may accept higher bytes under
        // some locales.
        return (u < 0x80 && std::isalnum(u) != 0) || c == '.' || c == '_';
    });
}

bool is_allowed_url(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false;  // no spaces, controls or raw bytes to split on
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "https" || scheme == "http") return url.substr(colon).starts_with("://") && url.size() > colon + 3;
    if (scheme == "market") {
        if (url.starts_with(kMarketDetails)) return is_valid_package_id(url.substr(kMarketDetails.size()));
        if (url.starts_with(kMarketSearch)) return is_store_search_term(url.substr(kMarketSearch.size()));
    }
    return false;
}

TamVoreLibHandler_TamVore* TamVoreLibHandler_TamVore::Instance(const engine::World& world) {
    return world.instance<TamVoreLibHandler_TamVore>();
}

// Keeps plain pointers to the module and the opener, so both must outlive their use here; the
// identity is stored as the handler's own value.
void TamVoreLibHandler_TamVore::configure(NativeModule& module, UrlOpener& opener, NativeIdentity identity) {
    nativeFunctionalities = &module;
    opener_ = &opener;
    identity_ = std::move(identity);
}

void TamVoreLibHandler_TamVore::awake() {
    world().set_instance<TamVoreLibHandler_TamVore>(this);
    // A bridge the embedder provided first (another platform's, a test's) stays the one the
    // game talks to.
    if (world().instance<NativeBridge>() == nullptr) world().set_instance<NativeBridge>(this);
    world().set_instance<BackButtonHandler>(this);
    // With no toast panel in the world, toasts are the phone's own.
    world().provide<NativeToast>(this);
    // May still be null if the world has no stack at this point; OnBackButton looks again.
    StackManager = game::StackManager::Instance(world());
}

void TamVoreLibHandler_TamVore::start() {
    if (nativeFunctionalities == nullptr) {
        engine::log::warn("native bridge: no native module; dialogs, shares and reminders do nothing");
        return;
    }
    // Comes before the other module calls, so that the module knows the receiver and the inbox
    // before it has anything to answer.
    nativeFunctionalities->Initilize(kReceiver, inbox_);
    CreateNotificationChannel();
    // Reminders scheduled by an earlier run are withdrawn while the game is open.
    if (auto* reminders = LocalNotificationHandler_TamVore::Instance(world())) reminders->CancelNotifications();
}

void TamVoreLibHandler_TamVore::update() {
    // take() empties the inbox before the first receive, so messages posted during these callbacks
    // wait for the next update, and the inbox lock is not held while they run.
    for (const NativeMessage& m : inbox_->take()) receive(m);
}

void TamVoreLibHandler_TamVore::on_application_pause(bool paused) {
    // Goes on only for a resume with the update dialog's kind still recorded, which is how
    // AlertCallback leaves it after "yes".
    if (paused || nativeDialogType != NativeDialogType::UPDATEPOPUP) return;
    // Back from the store the update dialog sent the player to: the game goes on as after
    // "Cancel".
    ServiceHub::get(world()).OnUpdateVersionCancel();
    nativeDialogType = NativeDialogType::NONE;
}

void TamVoreLibHandler_TamVore::on_application_quit() { save_game_data(); }

void TamVoreLibHandler_TamVore::on_destroy() {
    world().drop_instance<TamVoreLibHandler_TamVore>(this);
    world().drop_instance<NativeBridge>(this);
    world().drop_instance<BackButtonHandler>(this);
    // Withdrawn only while this handler is still the toast service, so one provided by someone
    // else since then keeps its place.
    if (world().service<NativeToast>() == this) world().provide<NativeToast>(nullptr);
}

bool TamVoreLibHandler_TamVore::online() const { return ServiceHub::get(world()).isInternetAvailable; }

void TamVoreLibHandler_TamVore::save_game_data() {
    GameDataHandler* data = GameDataHandler::Instance(world());
    // The dereference of GameData below relies on this test; before the data is loaded there is
    // nothing to write.
    if (data == nullptr || !data->GameData) return;
    data->SetLocalData(data->LocalGameDataPath(), *data->GameData);
}

void TamVoreLibHandler_TamVore::quit() {
    engine::log::info("native bridge: quitting");
    world().request_quit();
}

void TamVoreLibHandler_TamVore::ShowToast(const std::string& msg) {
    if (nativeFunctionalities != nullptr) nativeFunctionalities->showMessage(msg);
}

void TamVoreLibHandler_TamVore::ShowLoading() {
    if (nativeFunctionalities != nullptr) nativeFunctionalities->showLoading("Loading", "Wait");
}

void TamVoreLibHandler_TamVore::DismissLoading() {
    if (nativeFunctionalities != nullptr) nativeFunctionalities->dismissLoading();
}

// Without a module the answer is false, the same as for an app that is missing.
bool TamVoreLibHandler_TamVore::IsGameAlreadyInstalled(const std::string& packageName) {
    return nativeFunctionalities != nullptr && nativeFunctionalities->isAppInstalled(packageName);
}

// The module is tested first, then the connection, which is reported by a toast, then the kind.
// COMMON sends the store link of this application as text; the other kinds send their configured
// text to one particular app.
void TamVoreLibHandler_TamVore::NativeSharing(NativeShare nativeShare) {
    if (nativeFunctionalities == nullptr) return;
    if (!online()) {
        ShowToast("Internet Not Available");
        return;
    }
    if (nativeShare == NativeShare::COMMON) {
        nativeFunctionalities->nativeIntentShare(std::string(kStoreWebDetails) + identity_.application_id);
        return;
    }
    const ServerDataHandler* server = ServerDataHandler::Instance(world());
    // Without loaded configuration the share still goes out, with an empty text.
    const std::string text = server != nullptr && server->BaseData ? share_text(*server->BaseData, nativeShare) : "";
    for (const ShareTarget& t : kShareTargets) {
        if (t.kind == nativeShare) nativeFunctionalities->nativeShare(t.package, text);
    }
}

void TamVoreLibHandler_TamVore::ShowAlertDialog(const std::string& msg, const std::string& YesNameButton,
                                                const std::string& NoNameButton, NativeDialogType kind) {
    // Recorded because the answer itself does not say which dialog it belongs to. A second dialog
    // overwrites the kind, so an answer is read by the latest one.
    nativeDialogType = kind;
    if (nativeFunctionalities != nullptr) {
        nativeFunctionalities->showAlertDialog(identity_.product_name, msg, YesNameButton, NoNameButton, false);
    }
}

void TamVoreLibHandler_TamVore::ShowAlertPromoCode(NativeDialogType kind) {
    ShowAlertPromoCode("Enter PromoCode", "Apply", "Cancel", kind);
}

void TamVoreLibHandler_TamVore::ShowAlertPromoCode(const std::string& msg, const std::string& YesNameButton,
                                                   const std::string& NoNameButton, NativeDialogType kind) {
    nativeDialogType = kind;
    if (nativeFunctionalities != nullptr) {
        // True asks for the text field; otherwise the call is the one ShowAlertDialog makes.
        nativeFunctionalities->showAlertDialog(identity_.product_name, msg, YesNameButton, NoNameButton, true);
    }
}

void TamVoreLibHandler_TamVore::LoadWebView() {
    if (nativeFunctionalities == nullptr) return;
    const ServerDataHandler* server = ServerDataHandler::Instance(world());
    if (server == nullptr || !server->CommonData) return;
    const ExitPage& page = server->CommonData->ExitPage;
    const std::string& url = identity_.isPotraitGame ? page.Portrait_Link : page.Landscape_Link;
    // The page comes from the configuration: only an address of an allowed scheme is loaded.
    if (!is_allowed_url(url) || url.starts_with("market:")) {
        engine::log::warn("native bridge: exit web page address '{}' refused (not an http or https address)", url);
        return;
    }
    nativeFunctionalities->showWebView(url, kReceiver);
}

void TamVoreLibHandler_TamVore::ShowWebView() {
    if (const auto* scenes = world().service<engine::SceneManager>()) {
        const std::string& scene = scenes->active_scene();
        // The page is not shown over these two scenes. With no scene service in the world this
        // test is skipped.
        if (scene == "SampleScene" || scene == "BaseScene") return;
    }
    if (!online() || nativeFunctionalities == nullptr) return;
    // Records the request, not a confirmation from the module. OnBackButton reads it to choose
    // between showing and hiding the page.
    isWebViewShown = true;
    nativeFunctionalities->showWebView();
}

void TamVoreLibHandler_TamVore::HideWebView() {
    if (!online() || nativeFunctionalities == nullptr) return;
    isWebViewShown = false;
    nativeFunctionalities->hideWebView();
}

void TamVoreLibHandler_TamVore::SetLocalNotification(int id, std::int64_t timeInMilliSeconds, const std::string& message) {
    if (nativeFunctionalities == nullptr) return;
    nativeFunctionalities->SetNotification(id, timeInMilliSeconds, identity_.product_name, message, kLargeIcon,
                                           kSmallIcon, identity_.application_id, kChannelId);
}

void TamVoreLibHandler_TamVore::CancelNotification(int id) {
    if (nativeFunctionalities != nullptr) nativeFunctionalities->CancelNotification(id);
}

// The id is checked before it is joined to the prefix, so a text such as "a&b" cannot add
// parameters to the address. True means the id was accepted, which also holds when no opener is
// set; OpenUrl answers in the same way.
bool TamVoreLibHandler_TamVore::OpenStorePage(const std::string& packageId) {
    if (!is_valid_package_id(packageId)) {
        engine::log::warn("store page refused: '{}' is not a package id (letters, digits, dots, underscores)",
                          packageId);
        return false;
    }
    const std::string url = std::string(kMarketDetails) + packageId;
    engine::log::info("store page: {}", url);
    if (opener_ != nullptr) opener_->open(url);
    return true;
}

bool TamVoreLibHandler_TamVore::OpenUrl(const std::string& url) {
    if (!is_allowed_url(url)) {
        engine::log::warn("outside address refused: '{}' (only https, http and store addresses open)", url);
        return false;
    }
    engine::log::info("opening {}", url);
    if (opener_ != nullptr) opener_->open(url);
    return true;
}

// What "yes" and "no" do depends on the kind recorded by the last dialog request. Kinds without a
// case here, and answers that are not compared, have no effect.
void TamVoreLibHandler_TamVore::AlertCallback(const std::string& eventName) {
    switch (nativeDialogType) {
        case NativeDialogType::EXITPAGE:
            if (eventName == "yes") quit();
            break;
        case NativeDialogType::SHAREPOPUP:
            if (eventName == "yes") ServiceHub::get(world()).NativeShareGame(NativeShare::COMMON);
            break;
        case NativeDialogType::RATEPOPUP:
            if (eventName == "yes") {
                ServiceHub::get(world()).RateUS();
                if (GameDataHandler* data = GameDataHandler::Instance(world()); data != nullptr && data->GameData) {
                    // Changes the loaded data only; save_game_data writes it out later, for
                    // example on quit.
                    data->GameData->isRated = true;
                }
            }
            break;
        case NativeDialogType::UPDATEPOPUP:
            if (eventName == "yes") {
                // The kind stays UPDATEPOPUP, so that coming back from the store reaches the
                // cancel step in on_application_pause.
                ServiceHub::get(world()).RateUS();
            } else if (eventName == "no") {
                // Cleared so that a later resume does not repeat the cancel step for a dialog
                // already answered.
                nativeDialogType = NativeDialogType::NONE;
                ServiceHub::get(world()).OnUpdateVersionCancel();
            }
            break;
        default: break;
    }
}

void TamVoreLibHandler_TamVore::PromoCallback(const std::string& code) { ServiceHub::get(world()).OnPromoCodeEntered(code); }

// The three fixed words are compared first, so "close", "no" and "rateit" are not taken as package
// ids; any other answer is tried as one.
void TamVoreLibHandler_TamVore::WebViewCallback(const std::string& answer) {
    if (answer == "close") {
        // Saved before the quit is requested, not left to on_application_quit alone.
        save_game_data();
        quit();
    } else if (answer == "no") {
        HideWebView();
    } else if (answer == "rateit") {
        ServiceHub::get(world()).RateUS();
    } else {
        OpenStorePage(answer);  // refused with a log line unless it is a package id
    }
}

// Matches the full package name against the share table; a package that is not in it shows no
// toast.
void TamVoreLibHandler_TamVore::OnShareAppNotFound(const std::string& package) {
    for (const ShareTarget& t : kShareTargets) {
        if (package == t.package) ShowToast(t.app_missing_toast);
    }
}

// Method names are compared exactly, including case. The callbacks run inside update, not on the
// thread that posted the message.
void TamVoreLibHandler_TamVore::receive(const NativeMessage& m) {
    if (m.method == "AlertCallback") {
        AlertCallback(m.argument);
    } else if (m.method == "PromoCallback") {
        PromoCallback(m.argument);
    } else if (m.method == "WebViewCallback") {
        WebViewCallback(m.argument);
    } else if (m.method == "OnShareAppNotFound") {
        OnShareAppNotFound(m.argument);
    } else {
        engine::log::warn("native bridge: unknown message '{}' from the module; dropped", m.method);
    }
}

// An open page comes first. With none, exitPageAdType decides: 2 opens the exit page, 1 shows or
// hides the web page, 0 goes on to the exit dialog, and other values do nothing. Offline, or
// without configuration, the dialog is shown whatever the value.
void TamVoreLibHandler_TamVore::OnBackButton() {
    if (StackManager == nullptr) StackManager = game::StackManager::Instance(world());
    // RunTop is false only for an empty stack, so an entry whose function is unset still counts as
    // handled and keeps the exit flow from starting.
    if (StackManager != nullptr && StackManager->RunTop()) return;
    const ServerDataHandler* server = ServerDataHandler::Instance(world());
    if (online() && server != nullptr && server->BaseData) {
        switch (server->BaseData->exitPageAdType) {
            case 2: ServiceHub::get(world()).ExitPage(); return;
            case 1:
                if (isWebViewShown) {
                    HideWebView();
                } else {
                    ShowWebView();
                }
                return;
            case 0: break;
            default: return;
        }
    }
    ShowAlertDialog("Do you want to exit?", "Yes", "No", NativeDialogType::EXITPAGE);
}

void TamVoreLibHandler_TamVore::CreateNotificationChannel() {
    if (nativeFunctionalities != nullptr) {
        nativeFunctionalities->createNotificationChannel(kChannelName, kChannelDescription, kChannelId);
    }
}

void TamVoreLibHandler_TamVore::HideIcon(int hideDelay, int unhideDelay) {
    if (nativeFunctionalities != nullptr) nativeFunctionalities->hideIcon(hideDelay, unhideDelay);
}

void TamVoreLibHandler_TamVore::UnHideIcon() {
    if (nativeFunctionalities != nullptr) nativeFunctionalities->unHideIcon();
}

std::string TamVoreLibHandler_TamVore::GetArchitecture() {
    std::string arch = nativeFunctionalities != nullptr ? nativeFunctionalities->getProperty("os.arch") : "";
    // substr from 0 accepts shorter and empty text, so without a module the result is empty.
    // "aarch64" gives "AAR" and "x86_64" gives "X86".
    arch = arch.substr(0, 3);
    std::transform(arch.begin(), arch.end(), arch.begin(), [](unsigned char c) { return std::toupper(c); });
    return arch;
}

// --- reminders ----------------------------------------------------------------------------------

LocalNotificationHandler_TamVore* LocalNotificationHandler_TamVore::Instance(const engine::World& world) {
    return world.instance<LocalNotificationHandler_TamVore>();
}

void LocalNotificationHandler_TamVore::declare(engine::FieldTable<LocalNotificationHandler_TamVore>& t) {
    t.field("notificationTexts", &LocalNotificationHandler_TamVore::notificationTexts);
}

void LocalNotificationHandler_TamVore::awake() { world().set_instance(this); }

void LocalNotificationHandler_TamVore::on_destroy() { world().drop_instance(this); }

void LocalNotificationHandler_TamVore::on_application_pause(bool paused) {
    const auto* bridge = TamVoreLibHandler_TamVore::Instance(world());
    // Without a module nothing can be set or withdrawn, so the stored id list is left alone for a
    // run that has one.
    if (bridge == nullptr || bridge->nativeFunctionalities == nullptr) return;
    if (paused) {
        ScheduleNotifications();
    } else {
        CancelNotifications();
    }
}

void LocalNotificationHandler_TamVore::ScheduleNotifications() {
    auto* bridge = TamVoreLibHandler_TamVore::Instance(world());
    auto* prefs = world().service<engine::PreferenceStore>();
    // An empty text list must stop here: size() - 1 below would wrap round to a huge upper bound.
    if (bridge == nullptr || prefs == nullptr || notificationTexts.empty()) return;
    // A draw of its own per going-away, seeded by the world: replays pick the same texts.
    std::mt19937_64 random(world().random_seed() + 0x9e3779b97f4a7c15ull * ++draws_);
    // Both ends are included: 5 texts give 0 to 4. Each day draws afresh, so a text may come up
    // more than once.
    std::uniform_int_distribution<std::size_t> pick(0, notificationTexts.size() - 1);
    const std::string key(keys::NotificationIds);
    for (std::size_t i = 1; i <= notificationTexts.size(); ++i) {
        // With 3 texts the ids are 1001, 1002 and 1003, due after 1, 2 and 3 days.
        notificationId = 1000 + static_cast<int>(i);
        // The stored list is read again and extended each turn, and written before the reminder is
        // set, so an id is on record by the time the module gets it.
        notificationString = prefs->get_string(key, "") + std::to_string(notificationId) + keys::NotificationIdsSeparator;
        prefs->set_string(key, notificationString);
        // The delay has to be 64-bit: 25 days are 2,160,000,000 ms, more than a 32-bit int holds.
        const std::int64_t day_ms = 24LL * 60 * 60 * 1000;
        bridge->SetLocalNotification(notificationId, static_cast<std::int64_t>(i) * day_ms, notificationTexts[pick(random)]);
    }
}

void LocalNotificationHandler_TamVore::CancelNotifications() {
    auto* bridge = TamVoreLibHandler_TamVore::Instance(world());
    auto* prefs = world().service<engine::PreferenceStore>();
    if (prefs == nullptr) return;
    const std::string key(keys::NotificationIds);
    const std::string ids = prefs->get_string(key, "");
    std::size_t from = 0;
    // The <= also reads the piece after the last separator, which is empty and counts as 0. Once
    // no separator is found, from moves past the end and the loop stops; an empty list takes one
    // such turn.
    while (from <= ids.size()) {
        std::size_t to = ids.find(keys::NotificationIdsSeparator, from);
        if (to == std::string::npos) to = ids.size();
        const std::string_view piece(ids.data() + from, to - from);
        int id = 0;
        // Empty, non-numeric or overflowing text is reported through ec; the 0 then fails the test
        // for id >= 1 and nothing is cancelled for it.
        if (std::from_chars(piece.data(), piece.data() + piece.size(), id).ec != std::errc{}) id = 0;
        notificationId = id;
        if (id >= 1 && bridge != nullptr) bridge->CancelNotification(id);
        // Steps over one character, so the separator has to stay a single character.
        from = to + 1;
    }
    // Nothing scheduled leaves the store untouched (a first start stores no empty key).
    if (!ids.empty()) prefs->set_string(key, "");
}

}  // namespace game
