#pragma once
// The maker's native phone module, call for call: method names and argument lists as the
// module's Java class offers them. The phone build implements this over JNI; the desktop
// stand-in (src/platform/native/) draws the dialogs in the game window. The module answers
// by posting one-string messages ("AlertCallback", "PromoCallback", "WebViewCallback",
// "OnShareAppNotFound") to the receiver named in Initilize; they may arrive on any thread
// and are delivered to the handler on the main thread through NativeMessages.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace game {

/// One message from the module to the receiver object: the method and its one argument.
struct NativeMessage {
    std::string method;
    std::string argument;
    bool operator==(const NativeMessage&) const = default;
};

/// The receiver's inbox: the module posts from any thread, the handler takes them on the
/// main thread once a frame. Shared, so a late answer after the handler has gone is dropped.
class NativeMessages {
public:
    void post(std::string method, std::string argument);
    std::vector<NativeMessage> take();

private:
    std::mutex lock_;
    std::deque<NativeMessage> queue_;
};

class NativeModule {
public:
    virtual ~NativeModule() = default;

    /// The receiver object's name ("PluginManager") and where its messages go.
    virtual void Initilize(const std::string& receiver, std::shared_ptr<NativeMessages> inbox) = 0;
    virtual void createNotificationChannel(const std::string& name, const std::string& description,
                                           const std::string& id) = 0;
    virtual bool isAppInstalled(const std::string& packageName) = 0;
    virtual void showMessage(const std::string& message) = 0;
    virtual void showLoading(const std::string& title, const std::string& message) = 0;
    virtual void dismissLoading() = 0;
    virtual void nativeShare(const std::string& package, const std::string& text) = 0;
    virtual void nativeIntentShare(const std::string& text) = 0;
    /// Prepares the page at url without showing it; its answers go to receiver.
    virtual void showWebView(const std::string& url, const std::string& receiver) = 0;
    /// Shows the prepared page.
    virtual void showWebView() = 0;
    virtual void hideWebView() = 0;
    virtual void showAlertDialog(const std::string& title, const std::string& message, const std::string& positive,
                                 const std::string& negative, bool withTextField) = 0;
    virtual void hideIcon(int hideDelay, int unhideDelay) = 0;
    virtual void unHideIcon() = 0;
    virtual void SetNotification(int id, std::int64_t delayMs, const std::string& title, const std::string& message,
                                 const std::string& largeIcon, const std::string& smallIcon,
                                 const std::string& packageName, const std::string& channelId) = 0;
    virtual void CancelNotification(int id) = 0;
    /// The system class's static "getProperty".
    virtual std::string getProperty(const std::string& key) = 0;
};

/// The platform's way to an outside address (the phone's intent, the desktop's browser).
/// Only the native bridge calls it, after its own checks.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

}  // namespace game
