#pragma once
// GooglePlayGamesHandler: signs the player in to the game services, opens their
// achievements and leaderboard screens, passes on scores and achievement progress, and keeps
// a copy of the game data record in the saved game "GameName". The copy is reconciled with
// the local file after a cloud-data sign-in: the local record wins whenever there is one.
#include "engine/core/component.h"
#include "persistence/persistence.h"
#include "services/game_services/game_services_sdk.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace game {

// The saved game's payload, as written and as read back.
/// The text of a saved game's bytes: ASCII, a byte outside it (which cannot be part of the
/// record's JSON) reads as '?'.
std::string cloud_payload_text(std::span<const std::uint8_t> bytes);
/// The record that text holds; nullopt, with why, for anything else.
std::optional<GameData> read_cloud_payload(std::string_view text, std::string& why);
/// The payload written for a record: its JSON with every character beyond ASCII escaped, so
/// the reader above reads exactly that record back.
std::string cloud_payload(const GameData& data);
/// The payload as a log line shows it: its start only (a cloud copy can be anything).
std::string cloud_payload_for_log(const std::string& text);

class GooglePlayGamesHandler : public engine::Component {
public:
    ENGINE_COMPONENT(GooglePlayGamesHandler)

    /// What to do after a successful sign-in.
    enum class SignInType { LEADERBOARD = 0, ACHEIVMENTS = 1, CLOUD_DATA = 2, NONE = 3 };

    /// The one saved game that holds the game data record.
    static constexpr const char* kSavedGameName = "GameName";

    SignInType signInType = SignInType::NONE;
    bool isSignIn = false;
    /// The cloud-data step has finished, with or without success.
    bool isInitialized = false;
    /// The opened saved game and the service it came from.
    std::optional<gpg::SavedGameMetadata> game;
    gpg::SavedGameClient* savedGameClient = nullptr;
    /// The hand-over to the next scene at the end of the cloud-data step (the start-up
    /// chain's LoadGameScene). Empty: the step ends with a log line and nothing loads.
    std::function<void()> LoadGameScene;

    static GooglePlayGamesHandler* Instance(const engine::World& world);

    void awake() override;
    void on_destroy() override;

    void SignIn(SignInType type);
    void Initialize(SignInType type) { SignIn(type); }
    /// The client's answer to the sign-in.
    void OnAuthenticated(bool isSuccess, const std::string& message);

    /// With internet only; the answers are ignored.
    void ReportScore(const std::string& leaderboardID, std::int64_t score);
    void ReportProgress(const std::string& achievmentID, double progress);
    void IncrementAchievement(const std::string& achievmentID, int steps);

    /// Opens the saved game (cache or network, the most recently saved version wins) and
    /// reconciles it with the local game data.
    void OpenSavedGames(const std::string& filename);
    void Logout();

    /// The start-up's cloud-data sign-in: while the start scene waits to hand over, it signs
    /// in for CLOUD_DATA and hands over through hand_over once the step ends, signed in or
    /// not. Without a handler, or offline, it hands over at once.
    static void SignInOnStart(engine::World& world, std::function<void()> hand_over);

private:
    void on_read(gpg::SavedGameRequestStatus status, const std::vector<std::uint8_t>& bytes);
    void reconcile(const std::string& cloud);
    void upload(const std::string& json);
    void finish_cloud_step();
    bool online() const;
};

}  // namespace game
