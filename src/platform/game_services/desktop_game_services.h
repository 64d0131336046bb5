#pragma once
// The desktop build's game-services client. Sign-in always succeeds unless told to fail;
// saved games are files in "<folder>/saved-games/" (in memory without a folder); achievement
// progress and best scores are kept in "<folder>/progress.json". The achievements and
// leaderboard screens are drawn over the game in its window, on a card the player closes.
// Everything answers at once, on the main thread. A damaged progress file is logged and
// started afresh, never trusted.
#include "services/services.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {

class DesktopGameServices : public gpg::GameServicesSdk, public gpg::SavedGameClient {
public:
    struct Achievement {
        std::string id;
        std::string name;
        std::string description;
    };
    struct Leaderboard {
        std::string id;
        std::string name;
    };
    struct Config {
        std::filesystem::path folder;      ///< empty: saved games and progress kept in memory
        bool fail_authentication = false;  ///< every sign-in is refused
        bool fail_open = false;            ///< opening a saved game fails
        bool fail_reading = false;         ///< reading an opened saved game fails
        std::vector<Achievement> achievements;  ///< what the achievements screen lists
        std::vector<Leaderboard> leaderboards;  ///< the first one is shown
    };

    /// Names of the overlay objects (input scripts click "GameServicesOverlay/Close").
    static constexpr const char* kOverlayName = "GameServicesOverlay";
    static constexpr const char* kCloseName = "Close";

    DesktopGameServices(engine::World& world, Config config);
    ~DesktopGameServices() override;
    DesktopGameServices(const DesktopGameServices&) = delete;
    DesktopGameServices& operator=(const DesktopGameServices&) = delete;

    // --- gpg::GameServicesSdk ---
    void InitializeInstance(const gpg::ClientConfiguration& config) override;
    void SetDebugLogEnabled(bool on) override;
    void Activate() override;
    void Authenticate(std::function<void(bool, const std::string&)> done) override;
    void SignOut() override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    void ReportScore(const std::string& leaderboard_id, std::int64_t score, std::function<void(bool)> done) override;
    void ReportProgress(const std::string& achievement_id, double progress, std::function<void(bool)> done) override;
    void IncrementAchievement(const std::string& achievement_id, int steps, std::function<void(bool)> done) override;
    gpg::SavedGameClient& SavedGame() override { return *this; }

    // --- gpg::SavedGameClient ---
    void OpenWithAutomaticConflictResolution(
        const std::string& filename, gpg::DataSource source, gpg::ConflictResolutionStrategy resolution,
        std::function<void(gpg::SavedGameRequestStatus, const gpg::SavedGameMetadata&)> done) override;
    void ReadBinaryData(const gpg::SavedGameMetadata& game,
                        std::function<void(gpg::SavedGameRequestStatus, const std::vector<std::uint8_t>&)> done) override;
    void CommitUpdate(const gpg::SavedGameMetadata& game, const gpg::SavedGameMetadataUpdate& update,
                      const std::vector<std::uint8_t>& data,
                      std::function<void(gpg::SavedGameRequestStatus, const gpg::SavedGameMetadata&)> done) override;

    // --- what happened, for tests and reports ---
    bool signed_in() const { return signed_in_; }
    int authentications() const { return authentications_; }
    int commits() const { return commits_; }
    /// "achievements", "leaderboard" or "" (no screen shown).
    std::string screen() const;
    /// The bytes of a saved game; nullopt when there is none.
    std::optional<std::vector<std::uint8_t>> saved(const std::string& filename) const;
    /// Puts a saved game in place as if another device had written it.
    void put_saved(const std::string& filename, const std::vector<std::uint8_t>& bytes);
    double progress(const std::string& achievement_id) const;
    std::optional<std::int64_t> best_score(const std::string& leaderboard_id) const;
    /// The overlay's root (null until a screen was first shown).
    engine::GameObject* overlay() const;
    /// Closes the shown screen (its close button does the same).
    void close_screen();
    /// Told true when a screen opens and false when it closes (the app puts the back key's
    /// action on its stack with it).
    void set_screen_listener(std::function<void(bool shown)> listener);

    /// The stand-in's own catalogue when the settings give none.
    static std::vector<Achievement> default_achievements();
    static std::vector<Leaderboard> default_leaderboards();

    struct Core;

private:
    std::shared_ptr<Core> core_;
    bool signed_in_ = false;
    int authentications_ = 0;
    int commits_ = 0;
};

}  // namespace game
