/*
 * Signs the player in, passes on scores and achievements, and settles the local game data against
 * the cloud copy. At start-up, SignInOnStart stores the hand-over and signs in; OnAuthenticated
 * then opens the saved game, on_read passes its text to reconcile, and finish_cloud_step runs the
 * hand-over. A failed sign-in, open or read ends in finish_cloud_step as well, so the start-up
 * goes on. The callbacks that come back to the handler hold a reference they test first, since it
 * may be gone by then.
 */
#include "services/game_services/google_play_games_handler.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "persistence/persistence.h"
#include "services/hub/service_hub.h"
#include "services/hub/toast.h"

namespace game {

namespace gpg {

const char* status_name(SavedGameRequestStatus s) {
    switch (s) {
        case SavedGameRequestStatus::Success: return "Success";
        case SavedGameRequestStatus::TimeoutError: return "TimeoutError";
        case SavedGameRequestStatus::InternalError: return "InternalError";
        case SavedGameRequestStatus::AuthenticationError: return "AuthenticationError";
        case SavedGameRequestStatus::BadInputError: return "BadInputError";
    }
    // Reached only by a value outside the enumerators.
    return "InternalError";
}

}  // namespace gpg

namespace {

// A cloud copy can be anything another device or program wrote: the log gets its start only.
constexpr std::size_t kLoggedPayload = 2048;

std::string localized(const engine::World& world, const std::string& key) {
    const ToastTexts* texts = world.service<ToastTexts>();
    // Without the text service the key itself is shown, so keys have to be readable as they are.
    return texts != nullptr ? texts->GetCurrentLanguageText(key) : key;
}

}  // namespace

std::string cloud_payload_text(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    // One character per byte, so the text is empty exactly when the saved game holds no bytes;
    // reconcile relies on that.
    for (std::uint8_t b : bytes) out += b < 0x80 ? static_cast<char>(b) : '?';
    return out;
}

std::optional<GameData> read_cloud_payload(std::string_view text, std::string& why) { return from_json_text(text, why); }

std::string cloud_payload(const GameData& data) {
    return to_json(data).dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

// A text of 2048 bytes is logged whole; one of 5000 gives its first 2048 and "... (5000 bytes)".
std::string cloud_payload_for_log(const std::string& text) {
    return text.size() <= kLoggedPayload ? text
                                         : text.substr(0, kLoggedPayload) + "... (" + std::to_string(text.size()) +
                                               " bytes)";
}

GooglePlayGamesHandler* GooglePlayGamesHandler::Instance(const engine::World& world) {
    return world.instance<GooglePlayGamesHandler>();
}

void GooglePlayGamesHandler::awake() { world().set_instance(this); }

void GooglePlayGamesHandler::on_destroy() { world().drop_instance(this); }

bool GooglePlayGamesHandler::online() const { return ServiceHub::get(world()).isInternetAvailable; }

void GooglePlayGamesHandler::SignIn(SignInType type) {
    // Offline, OnAuthenticated is not called and LoadGameScene does not run, which is why
    // SignInOnStart tests the connection before storing a hand-over.
    if (!online()) {
        if (type != SignInType::NONE) ShowToast(world(), localized(world(), "Internet Not Available"));
        return;
    }
    // The client's answer does not carry the type, so it is kept here. A second sign-in before the
    // answer replaces it.
    signInType = type;
    gpg::GameServicesSdk* sdk = world().service<gpg::GameServicesSdk>();
    if (sdk == nullptr) {
        engine::log::info("game services: no client in this build; sign-in skipped");
        // Takes the path of a refused sign-in, so a cloud-data step still ends. The message starts
        // with a space because the log line appends it directly to "False".
        OnAuthenticated(false, " no game-services client");
        return;
    }
    sdk->InitializeInstance(gpg::ClientConfiguration{});
    sdk->SetDebugLogEnabled(true);
    sdk->Activate();
    engine::Ref<GooglePlayGamesHandler> self = ref<GooglePlayGamesHandler>();
    sdk->Authenticate([self](bool ok, const std::string& message) {
        if (GooglePlayGamesHandler* h = self.get()) h->OnAuthenticated(ok, message);
    });
}

void GooglePlayGamesHandler::OnAuthenticated(bool isSuccess, const std::string& message) {
    // Set, and the hub told, before anything below can open a screen or hand over to the next
    // scene.
    isSignIn = isSuccess;
    ServiceHub::get(world()).OnSignIn(isSuccess);
    engine::log::error("Authentication::::{}{}", isSuccess ? "True" : "False", message);
    if (!isSuccess) {
        // The cloud-data step still ends: the start-up must not wait for ever.
        if (signInType == SignInType::CLOUD_DATA) finish_cloud_step();
        return;
    }
    gpg::GameServicesSdk* sdk = world().service<gpg::GameServicesSdk>();
    switch (signInType) {
        case SignInType::LEADERBOARD:
            if (sdk != nullptr) sdk->ShowLeaderboardUI();
            break;
        case SignInType::ACHEIVMENTS:
            if (sdk != nullptr) sdk->ShowAchievementsUI();
            break;
        case SignInType::CLOUD_DATA:
            // The step is not over yet: it ends in the callbacks of the open and the read.
            OpenSavedGames(kSavedGameName);
            engine::log::error("Login Success");
            break;
        case SignInType::NONE: break;
    }
}

void GooglePlayGamesHandler::ReportScore(const std::string& leaderboardID, std::int64_t score) {
    // An offline score is dropped, not kept for a later try; the two methods below do the same.
    if (!online()) return;
    if (auto* sdk = world().service<gpg::GameServicesSdk>()) sdk->ReportScore(leaderboardID, score, [](bool) {});
}

void GooglePlayGamesHandler::ReportProgress(const std::string& achievmentID, double progress) {
    if (!online()) return;
    if (auto* sdk = world().service<gpg::GameServicesSdk>()) sdk->ReportProgress(achievmentID, progress, [](bool) {});
}

void GooglePlayGamesHandler::IncrementAchievement(const std::string& achievmentID, int steps) {
    if (!online()) return;
    if (auto* sdk = world().service<gpg::GameServicesSdk>()) {
        sdk->IncrementAchievement(achievmentID, steps, [](bool) {});
    }
}

void GooglePlayGamesHandler::OpenSavedGames(const std::string& filename) {
    gpg::GameServicesSdk* sdk = world().service<gpg::GameServicesSdk>();
    if (sdk == nullptr) {
        finish_cloud_step();
        return;
    }
    // Kept as a plain pointer and stored in savedGameClient, so the service's client must outlive
    // its use in upload.
    gpg::SavedGameClient* client = &sdk->SavedGame();
    engine::Ref<GooglePlayGamesHandler> self = ref<GooglePlayGamesHandler>();
    client->OpenWithAutomaticConflictResolution(
        filename, gpg::DataSource::ReadCacheOrNetwork, gpg::ConflictResolutionStrategy::UseMostRecentlySaved,
        [self, client](gpg::SavedGameRequestStatus status, const gpg::SavedGameMetadata& meta) {
            GooglePlayGamesHandler* h = self.get();
            if (h == nullptr) return;
            if (status != gpg::SavedGameRequestStatus::Success) {
                engine::log::warn("cloud save: '{}' cannot be opened ({}); playing on with the local data",
                                  meta.Filename, gpg::status_name(status));
                h->finish_cloud_step();
                return;
            }
            // Both members are set before the read, because upload, reached through reconcile,
            // does nothing without them.
            h->game = meta;
            h->savedGameClient = client;
            client->ReadBinaryData(meta, [self](gpg::SavedGameRequestStatus s, const std::vector<std::uint8_t>& bytes) {
                if (GooglePlayGamesHandler* hh = self.get()) hh->on_read(s, bytes);
            });
        });
}

void GooglePlayGamesHandler::on_read(gpg::SavedGameRequestStatus status, const std::vector<std::uint8_t>& bytes) {
    if (status != gpg::SavedGameRequestStatus::Success) {
        engine::log::warn("cloud save: reading failed ({}); playing on with the local data", gpg::status_name(status));
    } else {
        reconcile(cloud_payload_text(bytes));
    }
    // Comes after reconcile, so the game data is settled before the next scene loads, and runs
    // whether or not the read succeeded.
    finish_cloud_step();
}

// Decides by what exists: a local record wins and is uploaded; with neither copy a new record is
// made, stored and uploaded; with only a cloud copy, that one is adopted. An unreadable record
// changes nothing on either side, and the caller ends the step in every case.
void GooglePlayGamesHandler::reconcile(const std::string& cloud) {
    GameDataHandler* data = GameDataHandler::Instance(world());
    if (data == nullptr) {
        engine::log::warn("cloud save: no game data handler; nothing reconciled");
        return;
    }
    const std::filesystem::path& path = data->LocalGameDataPath();
    const std::string local = data->getLocalGameData(path);
    std::string why;
    if (!local.empty()) {
        // The local record wins whenever there is one, and replaces the cloud copy.
        std::optional<GameData> record = from_json_text(local, why);
        // A readable cloud copy is not adopted in its place, and no upload follows.
        if (!record) {
            engine::log::error("cloud save: the local record cannot be read back ({}); nothing changed", why);
            return;
        }
        data->GameData = std::move(*record);
        data->CheckInItSave();
        engine::log::error("Local Data::::{}", local);
        if (!cloud.empty()) engine::log::error("Cloud Data::::{}", cloud_payload_for_log(cloud));
        // Built from the record as it stands after CheckInItSave, not from the text read from the
        // file.
        upload(cloud_payload(*data->GameData));
        return;
    }
    if (cloud.empty()) {
        data->InitGameData();
        // Stored locally as well, so that the next reconcile can find a local record.
        data->SetLocalData(path, *data->GameData);
        engine::log::error("Local Data::::New Data");
        engine::log::error("Cloud Data::::New Data");
        upload(cloud_payload(*data->GameData));
        return;
    }
    // From here on there is no local record and the cloud text is not empty.
    std::optional<GameData> record = read_cloud_payload(cloud, why);
    if (!record) {
        // Neither adopted nor overwritten: a copy we cannot read may still be someone's data.
        engine::log::error("cloud save: the saved game is not a game data record ({}); local data kept", why);
        return;
    }
    engine::log::error("Cloud Data::::{}", cloud_payload_for_log(cloud));
    // No upload follows, as the record came from the cloud.
    data->GameData = std::move(*record);
    data->CheckInItSave();
}

void GooglePlayGamesHandler::upload(const std::string& json) {
    // Both are missing until a saved game has been opened, and then there is nothing to write to.
    if (savedGameClient == nullptr || !game) return;
    const std::vector<std::uint8_t> bytes(json.begin(), json.end());
    savedGameClient->CommitUpdate(*game, gpg::SavedGameMetadataUpdate{}, bytes,
                                  [](gpg::SavedGameRequestStatus, const gpg::SavedGameMetadata&) {});
}

void GooglePlayGamesHandler::finish_cloud_step() {
    // Set before the hand-over, so the code it runs already sees the step as finished.
    isInitialized = true;
    if (LoadGameScene) {
        // Moved out before the call, so go may store a new hand-over or destroy this handler: no
        // member is touched after it. A moved-from std::function has no defined content, hence the
        // explicit reset.
        std::function<void()> go = std::move(LoadGameScene);
        LoadGameScene = nullptr;  // the hand-over happens once
        go();
    } else {
        engine::log::info("cloud save: step finished; no scene waits to be handed over");
    }
}

void GooglePlayGamesHandler::Logout() {
    if (auto* sdk = world().service<gpg::GameServicesSdk>()) sdk->SignOut();
    // Cleared even when no client is present.
    isSignIn = false;
    ServiceHub::get(world()).OnSignOut(false);
}

void GooglePlayGamesHandler::SignInOnStart(engine::World& world, std::function<void()> hand_over) {
    GooglePlayGamesHandler* h = Instance(world);
    if (h == nullptr || !ServiceHub::get(world).isInternetAvailable) {
        // Offline the sign-in would only toast; the start-up goes straight on.
        if (h != nullptr) h->isInitialized = true;
        if (hand_over) hand_over();
        return;
    }
    // Stored before SignIn, because without a client SignIn ends the whole step, hand-over
    // included, before it returns.
    h->LoadGameScene = std::move(hand_over);
    h->SignIn(SignInType::CLOUD_DATA);
}

}  // namespace game
