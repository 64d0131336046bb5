#pragma once
// The desktop build's sign-in SDK: the login dialog is drawn in the game window (Continue or
// Cancel), and Graph requests go to a Graph-style HTTP endpoint whose base address is a
// setting, on worker threads, answering on the main thread. The access token is a setting
// read at run time; it is sent with each request and never written to a log or the screen.
// Permissions asked, dialogs shown, the share mode and app events are kept for tests.
#include "services/services.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {

class DesktopFacebookSdk : public FacebookSdk {
public:
    struct Config {
        std::string graph_base_url;     ///< e.g. "http://127.0.0.1:8642/graph"; empty: every request fails
        std::string access_token;       ///< a user access token; empty: logins are refused
        double request_timeout = 10.0;  ///< seconds for one Graph request, > 0
        std::size_t max_body_bytes = 1u << 20;  ///< a longer Graph answer is refused
        std::string account_name = "Player";    ///< the name on the login dialog
        /// Where the session is remembered across launches, as the phone's SDK does (a mark
        /// only, never the token); empty: the session ends with the run.
        std::string session_file;
    };

    struct AppEvent {
        std::string name;
        float value = 0.0f;
        std::map<std::string, int> parameters;
    };

    /// Names of the dialog's objects (input scripts click "SignInDialog/Continue").
    static constexpr const char* kDialogName = "SignInDialog";
    static constexpr const char* kContinueName = "Continue";
    static constexpr const char* kCancelName = "Cancel";

    DesktopFacebookSdk(engine::World& world, Config config);
    ~DesktopFacebookSdk() override;
    DesktopFacebookSdk(const DesktopFacebookSdk&) = delete;
    DesktopFacebookSdk& operator=(const DesktopFacebookSdk&) = delete;

    bool IsInitialized() const override;
    void Init(std::function<void()> done) override;
    void ActivateApp() override;
    bool IsLoggedIn() const override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(FacebookLoginResult)> done) override;
    void API(const std::string& query, GraphMethod method, std::function<void(GraphResult)> done) override;
    void SetShareDialogMode(ShareDialogMode mode) override;
    ShareDialogMode GetShareDialogMode() const override;
    void LogAppEvent(const std::string& name, float value, const std::map<std::string, int>& parameters) override;

    /// The dialog's answers, as its buttons give them.
    void Continue();
    void Cancel();
    bool dialog_shown() const;
    int dialogs_opened() const;
    const std::vector<std::string>& last_permissions() const;
    const std::vector<AppEvent>& app_events() const;
    int activations() const;
    /// Graph requests sent (queries without the token), in order.
    const std::vector<std::string>& queries() const;
    /// Ends the session (and forgets it across launches), as a token expiring would.
    void LogOut();

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace game
