#pragma once
// The game's side of the native phone module: every call the game makes into it, every
// answer it sends back, the dialog kinds and what their answers do, return from the
// background, quit saving the game data, sharing, the exit web page, store pages and outside
// addresses, and the back key with nothing open. It lives on a persistent object made by the
// app, is the world's NativeBridge, and talks to whichever NativeModule the app gives it
// (the phone's over JNI, or the desktop stand-in).
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "services/hub/toast.h"
#include "services/native/native_bridge.h"
#include "services/native/native_module.h"
#include "services/native/stack_manager.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace game {

/// Who this application is, as the module's dialogs, notifications and store pages need it.
struct NativeIdentity {
    std::string product_name = "Cat Run";
    std::string application_id = "com.tamvore.catrun";
    bool isPotraitGame = false;
};

/// A store package id: letters, digits, dots and underscores, 1..255 characters.
bool is_valid_package_id(std::string_view id);
/// An address the game may open: https, http, or a market address to a valid package id or a
/// plain store search; nothing with spaces, control characters or another scheme.
bool is_allowed_url(std::string_view url);

inline constexpr std::string_view kMarketDetails = "market://details?id=";
inline constexpr std::string_view kMarketSearch = "market://search?q=";
/// The store's web page for a package (the common share sheet's text, the desktop's browser).
inline constexpr std::string_view kStoreWebDetails = "https://play.google.com/store/apps/details?id=";
inline constexpr std::string_view kStoreWebSearch = "https://play.google.com/store/search?q=";

class TamVoreLibHandler_TamVore : public engine::Component,
                                  public NativeBridge,
                                  public NativeToast,
                                  public BackButtonHandler {
public:
    ENGINE_COMPONENT(TamVoreLibHandler_TamVore)

    static constexpr const char* kReceiver = "PluginManager";
    static constexpr const char* BACKBUTONCODE = "BTN_BACK";

    /// The module object (not owned; the app keeps it for the handler's life).
    NativeModule* nativeFunctionalities = nullptr;
    bool isWebViewShown = false;
    /// The world's page stack (found when the handler wakes).
    game::StackManager* StackManager = nullptr;
    NativeDialogType nativeDialogType = NativeDialogType::NONE;

    static TamVoreLibHandler_TamVore* Instance(const engine::World& world);

    /// Gives the handler its module, its way to outside addresses and the application's
    /// identity; before start.
    void configure(NativeModule& module, UrlOpener& opener, NativeIdentity identity);
    const NativeIdentity& identity() const { return identity_; }
    /// The inbox the module posts its answers to.
    const std::shared_ptr<NativeMessages>& inbox() const { return inbox_; }

    void awake() override;
    void start() override;
    void update() override;  // delivers the module's answers
    void on_application_pause(bool paused) override;
    void on_application_quit() override;
    void on_destroy() override;

    // --- NativeBridge ------------------------------------------------------------------------
    void ShowToast(const std::string& msg) override;
    void ShowLoading() override;
    void DismissLoading() override;
    bool IsGameAlreadyInstalled(const std::string& packageName) override;
    void NativeSharing(NativeShare nativeShare) override;
    void ShowAlertDialog(const std::string& msg, const std::string& YesNameButton, const std::string& NoNameButton,
                         NativeDialogType nativeDialogType) override;
    void ShowAlertPromoCode(NativeDialogType nativeDialogType) override;
    void ShowAlertPromoCode(const std::string& msg, const std::string& YesNameButton, const std::string& NoNameButton,
                            NativeDialogType nativeDialogType) override;
    void LoadWebView() override;
    void ShowWebView() override;
    void HideWebView() override;
    void SetLocalNotification(int id, std::int64_t timeInMilliSeconds, const std::string& message) override;
    void CancelNotification(int id) override;
    bool OpenStorePage(const std::string& packageId) override;
    bool OpenUrl(const std::string& url) override;

    // --- the module's answers ----------------------------------------------------------------
    void AlertCallback(const std::string& eventName);
    void PromoCallback(const std::string& code);
    void WebViewCallback(const std::string& answer);
    void OnShareAppNotFound(const std::string& package);
    /// Delivers one message by its method name (an unknown one is logged and dropped).
    void receive(const NativeMessage& message);

    /// The back key: the top page's close action, else the exit flow.
    void OnBackButton() override;

    void CreateNotificationChannel();
    void HideIcon(int hideDelay, int unhideDelay);
    void UnHideIcon();
    /// The first three characters of the processor architecture, upper-cased.
    std::string GetArchitecture();

private:
    bool online() const;
    void save_game_data();
    void quit();

    UrlOpener* opener_ = nullptr;
    NativeIdentity identity_;
    std::shared_ptr<NativeMessages> inbox_ = std::make_shared<NativeMessages>();
};

/// Daily reminders while the game is in the background: ids 1001.. one a day, remembered in
/// "NotificationIds" and withdrawn when the game comes back.
class LocalNotificationHandler_TamVore : public engine::Component {
public:
    ENGINE_COMPONENT(LocalNotificationHandler_TamVore)

    std::vector<std::string> notificationTexts;  ///< set in the scene
    std::string notificationString;              ///< the id list last written
    int notificationId = 0;                      ///< the id last scheduled or parsed
    std::vector<int> allNotifications;
    int currentNotification = 0;

    static LocalNotificationHandler_TamVore* Instance(const engine::World& world);
    static void declare(engine::FieldTable<LocalNotificationHandler_TamVore>& t);

    void awake() override;
    void on_application_pause(bool paused) override;
    void on_destroy() override;

    void ScheduleNotifications();
    void CancelNotifications();

private:
    std::uint64_t draws_ = 0;
};

}  // namespace game
