#pragma once
// What the game asks of the phone's native module: native toasts, the loading dialog, alert
// dialogs (one with a text field), sharing into other apps, whether an app is installed, the
// exit web page, store pages and outside addresses, and local reminders. The handler that
// talks to the module (or to its desktop stand-in) implements this and registers itself as
// the world's instance; callers find it through the world and do nothing when it is absent.
#include "services/hub/service_hub.h"

#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace game {

/// The kind of the alert dialog last opened: its "yes" / "no" answer is read against it.
enum class NativeDialogType {
    EXITPAGE = 0,
    PROMOPAGE = 1,
    SHAREPOPUP = 2,
    RATEPOPUP = 3,
    UPDATEPOPUP = 4,
    WATCHVIDEO = 5,
    NONE = 6
};

class NativeBridge {
public:
    virtual ~NativeBridge() = default;

    virtual void ShowToast(const std::string& msg) = 0;
    virtual void ShowLoading() = 0;
    virtual void DismissLoading() = 0;
    virtual bool IsGameAlreadyInstalled(const std::string& packageName) = 0;
    virtual void NativeSharing(NativeShare nativeShare) = 0;
    virtual void ShowAlertDialog(const std::string& msg, const std::string& YesNameButton,
                                 const std::string& NoNameButton, NativeDialogType nativeDialogType) = 0;
    /// The text-field dialog ("Enter PromoCode", "Apply", "Cancel" in the first form).
    virtual void ShowAlertPromoCode(NativeDialogType nativeDialogType) = 0;
    virtual void ShowAlertPromoCode(const std::string& msg, const std::string& YesNameButton,
                                    const std::string& NoNameButton, NativeDialogType nativeDialogType) = 0;
    virtual void LoadWebView() = 0;
    virtual void ShowWebView() = 0;
    virtual void HideWebView() = 0;
    virtual void SetLocalNotification(int id, std::int64_t timeInMilliSeconds, const std::string& message) = 0;
    virtual void CancelNotification(int id) = 0;

    /// The one way to a store page: the package id is validated (letters, digits, dots and
    /// underscores only) and refused with a log line otherwise. False when refused.
    virtual bool OpenStorePage(const std::string& packageId) = 0;
    /// Opens an outside address through the scheme allow-list. False when refused.
    virtual bool OpenUrl(const std::string& url) = 0;

    /// The world's bridge; null when the world has none.
    static NativeBridge* Instance(const engine::World& world);
};

}  // namespace game
