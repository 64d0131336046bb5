#pragma once
// The desktop stand-in of the native phone module. It keeps what the phone would show (the
// alert dialog with or without its text field, native toasts, the loading dialog, the exit
// web page) and, in the window, draws them over the game with our UI; it answers with the
// strings the phone module sends ("yes" / "no", the typed text, "close" / "no" / "rateit" /
// a package id, the missing app's package). Shares and reminders are logged and recorded so
// tests can read them; "installed apps" come from a setting. Headless runs draw nothing.
// Each open dialog or page is one step of the back key, as on a phone.
#include "services/services.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

class DesktopNativeModule : public NativeModule {
public:
    struct Config {
        std::vector<std::string> installed_apps;  ///< packages "isAppInstalled" answers true for
        bool draw = false;                        ///< draw the dialogs in the game window
        float toast_seconds = 2.5f;               ///< how long a native toast stays (unscaled)
    };
    struct Dialog {
        std::string title, message, positive, negative;
        bool withTextField = false;
    };
    struct Share {
        std::string package;  ///< empty for the common share sheet
        std::string text;
    };
    struct Notification {
        int id = 0;
        std::int64_t delayMs = 0;
        std::string title, message, largeIcon, smallIcon, packageName, channelId;
    };
    /// Every call the game made, in order: the method name and its arguments as text.
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };

    DesktopNativeModule(engine::World& world, Config config);
    ~DesktopNativeModule() override;
    DesktopNativeModule(const DesktopNativeModule&) = delete;
    DesktopNativeModule& operator=(const DesktopNativeModule&) = delete;

    // --- NativeModule ----------------------------------------------------------------------------
    void Initilize(const std::string& receiver, std::shared_ptr<NativeMessages> inbox) override;
    void createNotificationChannel(const std::string& name, const std::string& description,
                                   const std::string& id) override;
    bool isAppInstalled(const std::string& packageName) override;
    void showMessage(const std::string& message) override;
    void showLoading(const std::string& title, const std::string& message) override;
    void dismissLoading() override;
    void nativeShare(const std::string& package, const std::string& text) override;
    void nativeIntentShare(const std::string& text) override;
    void showWebView(const std::string& url, const std::string& receiver) override;
    void showWebView() override;
    void hideWebView() override;
    void showAlertDialog(const std::string& title, const std::string& message, const std::string& positive,
                         const std::string& negative, bool withTextField) override;
    void hideIcon(int hideDelay, int unhideDelay) override;
    void unHideIcon() override;
    void SetNotification(int id, std::int64_t delayMs, const std::string& title, const std::string& message,
                         const std::string& largeIcon, const std::string& smallIcon, const std::string& packageName,
                         const std::string& channelId) override;
    void CancelNotification(int id) override;
    std::string getProperty(const std::string& key) override;

    // --- the player's answers (the drawn buttons call these; so can tests) --------------------
    /// A button of the open alert dialog: positive sends "yes" (the typed text for the
    /// text-field dialog), negative "no". Nothing when no dialog is open.
    void press_dialog(bool positive);
    /// Text typed into the dialog's field (the drawn field keeps it itself).
    void set_typed_text(const std::string& text);
    /// A button of the shown web page: "close", "no", "rateit" or a package id.
    void press_web(const std::string& answer);
    /// The package the web page's store link names (the promoted game).
    std::string web_store_package() const;

    // --- what the phone would show, and the record ----------------------------------------------
    const std::optional<Dialog>& dialog() const { return dialog_; }
    bool loading_shown() const { return loading_; }
    const std::string& web_view_url() const { return web_url_; }
    bool web_view_shown() const { return web_shown_; }
    const std::vector<std::string>& toasts() const { return toasts_; }
    const std::vector<Share>& shares() const { return shares_; }
    /// Reminders scheduled and not cancelled, by id.
    const std::map<int, Notification>& notifications() const { return notifications_; }
    const std::vector<Call>& calls() const { return calls_; }
    bool initialised() const { return inbox_ != nullptr; }

    struct Overlay;  // the drawn dialogs (window only)

private:
    void record(std::string method, std::vector<std::string> args);
    void post(const char* method, std::string argument);
    void close_dialog();
    void sync_overlay();
    void ensure_overlay();

    engine::World& world_;
    Config config_;
    std::set<std::string> installed_;
    std::shared_ptr<NativeMessages> inbox_;
    std::string receiver_;
    std::optional<Dialog> dialog_;
    std::string typed_;
    bool loading_ = false;
    std::string web_url_;
    bool web_shown_ = false;
    std::vector<std::string> toasts_;
    std::vector<Share> shares_;
    std::map<int, Notification> notifications_;
    std::vector<Call> calls_;
    std::shared_ptr<Overlay> overlay_;  // shared with the object that ticks it
    // Back-key stack owners for the dialog and the web page.
    int dialog_key_ = 0;
    int web_key_ = 0;
};

/// Opens outside addresses on the desktop: a store address becomes the store's web page, and
/// the launcher (a browser by default, started without a shell) gets it. Tests replace the
/// launcher; every address is logged.
class DesktopUrlOpener : public UrlOpener {
public:
    using Launcher = std::function<void(const std::string& url)>;
    /// launcher empty: addresses are only logged (headless runs never start a browser).
    explicit DesktopUrlOpener(Launcher launcher = {}) : launcher_(std::move(launcher)) {}

    void open(const std::string& url) override;
    /// "market://details?id=X" as the store's web page; other addresses as they are.
    static std::string browser_address(const std::string& url);
    /// Starts the desktop's browser ("xdg-open") on url, without a shell.
    static void launch_browser(const std::string& url);

    const std::vector<std::string>& opened() const { return opened_; }

private:
    Launcher launcher_;
    std::vector<std::string> opened_;
};

}  // namespace game
