#pragma once
// The game-services client as the game sees it: sign-in, the achievements and leaderboard
// screens, scores and achievement progress, and saved games. The phone build binds the
// platform's client; the desktop build provides the stand-in of src/platform/game_services
// (world.provide<game::gpg::GameServicesSdk>(&sdk)). Answers may come later, but always on
// the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game::gpg {

/// Where an open reads from.
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
/// How an open settles two versions of one saved game.
enum class ConflictResolutionStrategy { UseLongestPlaytime, UseOriginal, UseUnmerged, UseMostRecentlySaved };

enum class SavedGameRequestStatus { Success, TimeoutError, InternalError, AuthenticationError, BadInputError };
const char* status_name(SavedGameRequestStatus s);

/// An opened saved game.
struct SavedGameMetadata {
    std::string Filename;
    std::string Description;
    bool IsOpen = false;
};

/// A change to a saved game's description, picture or played time; empty: none.
struct SavedGameMetadataUpdate {};

class SavedGameClient {
public:
    virtual ~SavedGameClient() = default;
    virtual void OpenWithAutomaticConflictResolution(
        const std::string& filename, DataSource source, ConflictResolutionStrategy resolution,
        std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)> done) = 0;
    virtual void ReadBinaryData(const SavedGameMetadata& game,
                                std::function<void(SavedGameRequestStatus, const std::vector<std::uint8_t>&)> done) = 0;
    virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                              const std::vector<std::uint8_t>& data,
                              std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)> done) = 0;
};

/// The client configuration: the default one asks for no extra scopes or options.
struct ClientConfiguration {
    bool request_server_auth_code = false;
    bool request_email = false;
};

class GameServicesSdk {
public:
    virtual ~GameServicesSdk() = default;
    virtual void InitializeInstance(const ClientConfiguration& config) = 0;
    virtual void SetDebugLogEnabled(bool on) = 0;
    /// Makes this client the active social platform.
    virtual void Activate() = 0;
    /// Authenticates the local player; done(success, message).
    virtual void Authenticate(std::function<void(bool, const std::string&)> done) = 0;
    virtual void SignOut() = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ReportScore(const std::string& leaderboard_id, std::int64_t score, std::function<void(bool)> done) = 0;
    virtual void ReportProgress(const std::string& achievement_id, double progress, std::function<void(bool)> done) = 0;
    virtual void IncrementAchievement(const std::string& achievement_id, int steps, std::function<void(bool)> done) = 0;
    virtual SavedGameClient& SavedGame() = 0;
};

}  // namespace game::gpg
