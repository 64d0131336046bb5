/*
 * Signs the player in through the SDK and turns its answers into events. Login() reaches
 * AuthCallback() directly when a session exists, or through the login dialog; AuthCallback()
 * announces the login and then starts the picture and name requests, which raise their own events
 * later. A picture answer goes through address parsing, download and sprite conversion on its way.
 * Callbacks handed out hold a ref and do nothing once the component is gone, and the SDK is looked
 * up afresh by each method that uses it.
 */
#include "services/facebook/facebook_handler.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "services/facebook/graph_records.h"
#include "services/hub/service_hub.h"
#include "services/hub/toast.h"
#include "services/native/native_bridge.h"

namespace game {

const std::vector<std::string>& FacebookHandler_TamVore::read_permissions() {
    static const std::vector<std::string> perms{"public_profile", "email", "user_friends"};
    return perms;
}

FacebookHandler_TamVore* FacebookHandler_TamVore::Instance(const engine::World& world) {
    return world.instance<FacebookHandler_TamVore>();
}

void FacebookHandler_TamVore::awake() {
    // Registers without looking for an existing instance first, unlike the analytics components.
    world().set_instance(this);
    Initialize();
}

void FacebookHandler_TamVore::on_destroy() {
    pictures_.reset();
    world().drop_instance(this);
}

FacebookSdk* FacebookHandler_TamVore::sdk() const { return FacebookSdk::get(world()); }

bool FacebookHandler_TamVore::online() const { return ServiceHub::get(world()).isInternetAvailable; }

void FacebookHandler_TamVore::Initialize() {
    FacebookSdk* s = sdk();
    if (s == nullptr) {
        engine::log::warn("sign-in: no sign-in SDK in this build; sign-in is off");
        return;
    }
    // An SDK that is already initialised only gets the activation report; Init() is not called
    // again.
    if (s->IsInitialized()) {
        s->ActivateApp();
        isInitialized = true;
        return;
    }
    s->Init([self = ref<FacebookHandler_TamVore>()] {
        FacebookHandler_TamVore* h = self.get();
        if (h == nullptr) return;
        // Looked up again because the world's SDK may have changed between the Init() call and its
        // answer.
        if (FacebookSdk* sdk = h->sdk()) sdk->ActivateApp();
        h->isInitialized = true;
    });
}

void FacebookHandler_TamVore::Login() {
    FacebookSdk* s = sdk();
    // Being offline is tested first and ends in a toast alone: neither the authenticated nor the
    // failed event is raised.
    if (!online()) {
        const auto* texts = world().service<ToastTexts>();
        ShowToast(world(), texts != nullptr ? texts->GetCurrentLanguageText("Internet Not Available")
                                            : std::string("Internet Not Available"));
    } else if (s == nullptr) {
        engine::log::error("sign-in: no sign-in SDK in this build; the login fails");
        FacebookAuthenticateFailed();
    } else if (s->IsLoggedIn()) {
        // An existing session needs no dialog; the empty result carries no error and no
        // cancellation.
        AuthCallback({});
    } else {
        s->LogInWithReadPermissions(read_permissions(), [self = ref<FacebookHandler_TamVore>()](FacebookLoginResult r) {
            if (FacebookHandler_TamVore* h = self.get()) h->AuthCallback(r);
        });
    }
    // Whatever became of the attempt, shares must not try an app that is not there.
    NativeBridge* bridge = NativeBridge::Instance(world());
    // This runs without waiting for the dialog's answer. Without a bridge the app's presence
    // cannot be checked, so the mode stays as it is.
    if (s != nullptr && bridge != nullptr && !bridge->IsGameAlreadyInstalled(kAppPackage)) {
        s->SetShareDialogMode(ShareDialogMode::WEB);
    }
}

void FacebookHandler_TamVore::AuthCallback(const FacebookLoginResult& result) {
    FacebookSdk* s = sdk();
    // The SDK's login state decides the outcome, not the result: error and cancelled only choose
    // what is logged, so a cancelled dialog with a valid session still counts as signed in.
    if (s == nullptr || !s->IsLoggedIn()) {
        if (!result.error.empty()) engine::log::error("sign-in: the login failed: {}", result.error);
        if (result.cancelled) engine::log::info("sign-in: the login was cancelled");
        FacebookAuthenticateFailed();
        return;
    }
    // Raised before the requests start, so listeners learn of the login first. When offline the
    // requests are skipped, but FacebookShare still follows.
    FacebookAuthenticated(LoginType::FACEBOOK);
    if (online()) LoadProfilePicture();
    if (online()) LoadName();
    FacebookShare();
}

void FacebookHandler_TamVore::LoadProfilePicture() {
    FacebookSdk* s = sdk();
    if (s == nullptr) return;
    s->API(kPictureQuery, GraphMethod::GET, [self = ref<FacebookHandler_TamVore>()](GraphResult r) {
        FacebookHandler_TamVore* h = self.get();
        if (h == nullptr) return;
        // From here on a failure is only logged: no picture event is raised and the login stands.
        if (!r.error.empty()) {
            engine::log::error("sign-in: the picture request failed: {}", r.error);
            return;
        }
        std::string why;
        const std::string url = picture_url_of(r.raw, &why);
        if (url.empty()) {
            engine::log::error("sign-in: the picture answer has no address ({})", why);
            return;
        }
        // The ref is copied into the second callback because the component may also go away during
        // the download.
        h->DownloadPicture(url, [self](Texture t) {
            if (FacebookHandler_TamVore* h = self.get()) h->MyPictureCallback(std::move(t));
        });
    });
}

void FacebookHandler_TamVore::LoadName() {
    FacebookSdk* s = sdk();
    if (s == nullptr) return;
    s->API(kNameQuery, GraphMethod::GET, [self = ref<FacebookHandler_TamVore>()](GraphResult r) {
        FacebookHandler_TamVore* h = self.get();
        if (h == nullptr) return;
        if (!r.error.empty()) {
            engine::log::error("sign-in: the name request failed: {}", r.error);
            return;
        }
        std::string why;
        auto name = name_of(r.raw, why);
        if (!name) {
            engine::log::error("sign-in: the name answer is unusable ({})", why);
            return;
        }
        // The event carries the same shortened name that is stored, not the raw one from the
        // answer.
        h->userName = display_name(*name);
        h->FacebookLoadName(h->userName);
    });
}

std::string FacebookHandler_TamVore::DeserializePictureUrl(const std::string& json) { return picture_url_of(json); }

void FacebookHandler_TamVore::DownloadPicture(const std::string& url, PictureCallback callback) {
    // The fetcher is made on the first download and kept, so pictureOptions and pictureLimits
    // should be set before then.
    if (!pictures_) pictures_ = std::make_unique<PictureFetcher>(world(), pictureOptions, pictureLimits);
    // A failed download is logged by the fetcher and raises nothing.
    pictures_->fetch(url, std::move(callback));
}

void FacebookHandler_TamVore::MyPictureCallback(Texture texture) { FacebookLoadPicture(ConvertToSprite(texture)); }

void FacebookHandler_TamVore::LogEvent(const std::string& page) {
    FacebookSdk* s = sdk();
    // Without an initialised SDK the event is dropped, not kept for later.
    if (s != nullptr && s->IsInitialized()) s->LogAppEvent(page, 1.0f, {});
}

void FacebookHandler_TamVore::LogEvent(const std::string& page, int levelNo) {
    FacebookSdk* s = sdk();
    // The page's name is also the parameter's name: "Game_Page" at level 7 sends {"Game_Page": 7}.
    if (s != nullptr && s->IsInitialized()) s->LogAppEvent(page, 1.0f, {{page, levelNo}});
}

}  // namespace game
