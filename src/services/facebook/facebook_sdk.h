#pragma once
// The sign-in SDK as the game sees it: initialisation, login with read permissions, Graph
// requests, the share dialog's mode and app events. The phone build binds the real SDK; the
// desktop build installs the stand-in of src/platform/facebook. Every callback is delivered
// on the main thread (through the world's main-thread queue) and may be dropped when the SDK
// goes away first.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

struct FacebookLoginResult {
    bool cancelled = false;
    std::string error;  ///< why the login failed; empty on success or cancel
};

/// The answer of one Graph request. Never carries the access token.
struct GraphResult {
    std::string error;  ///< empty when the request succeeded
    std::string raw;    ///< the answer's body as received (may be empty or not JSON)
};

enum class GraphMethod { GET, POST, DELETE };

/// Where the share dialog opens: the installed app, or the web page when it is missing.
enum class ShareDialogMode { AUTOMATIC = 0, NATIVE = 1, WEB = 2 };

class FacebookSdk {
public:
    virtual ~FacebookSdk() = default;

    virtual bool IsInitialized() const = 0;
    /// Starts initialisation; `done` runs once it completes.
    virtual void Init(std::function<void()> done) = 0;
    /// Reports that the app came to the foreground (an install and activity count).
    virtual void ActivateApp() = 0;

    /// A player is logged in now (a valid session from this or an earlier login).
    virtual bool IsLoggedIn() const = 0;
    /// Opens the login dialog asking for `permissions`, in order.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(FacebookLoginResult)> done) = 0;
    /// A Graph request: `query` is a path with its query string ("me?fields=name").
    virtual void API(const std::string& query, GraphMethod method, std::function<void(GraphResult)> done) = 0;

    virtual void SetShareDialogMode(ShareDialogMode mode) = 0;
    virtual ShareDialogMode GetShareDialogMode() const = 0;

    /// An app event with a value and parameters (name -> value).
    virtual void LogAppEvent(const std::string& name, float value, const std::map<std::string, int>& parameters) = 0;

    /// The world's SDK; null until the app provides one (sign-in then always fails).
    static FacebookSdk* get(const engine::World& world);
};

}  // namespace game
