#pragma once
// The four analytics SDKs as the adapters see them. The phone build binds the real SDKs;
// the desktop build provides the stand-ins of src/platform/analytics, which write what they
// were sent to event logs. Each is provided to a world on its own
// (world.provide<game::analytics::FirebaseSdk>(&sdk)); a missing one means that service gets
// nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace game::analytics {

/// An event parameter's value: the services take integers and texts.
using ParamValue = std::variant<std::int64_t, std::string>;
using Params = std::map<std::string, ParamValue>;

/// What the dependency check answered.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* dependency_status_name(DependencyStatus s);

class FirebaseSdk {
public:
    virtual ~FirebaseSdk() = default;
    /// Checks and fixes the SDK's dependencies; done may run on any thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    /// Fetches the default app instance, which initialises the SDK.
    virtual void DefaultInstance() = 0;
    virtual void LogEvent(const std::string& name, const Params& params) = 0;
};

class FacebookAppEventsSdk {
public:
    virtual ~FacebookAppEventsSdk() = default;
    virtual bool IsInitialized() const = 0;
    virtual void LogAppEvent(const std::string& name, float valueToSum, const Params& params) = 0;
};

/// The engine's own analytics service.
class EngineAnalyticsSdk {
public:
    virtual ~EngineAnalyticsSdk() = default;
    virtual void CustomEvent(const std::string& name, const Params& params) = 0;
};

class AppsFlyerSdk {
public:
    virtual ~AppsFlyerSdk() = default;
    virtual void setAppsFlyerKey(const std::string& key) = 0;
    virtual void setAppID(const std::string& app_id) = 0;
    virtual void initSDK(const std::string& dev_key, const std::string& callback_object) = 0;
    /// A rich event with text values.
    virtual void sendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

}  // namespace game::analytics
