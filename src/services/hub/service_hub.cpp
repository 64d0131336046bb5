#include "services/hub/service_hub.h"

#include "engine/base/log.h"
#include "engine/core/world.h"

namespace game {

namespace {
const char* share_target_name(NativeShare kind) {
    switch (kind) {
        case NativeShare::FACEBOOK: return "facebook";
        case NativeShare::TWITTER: return "twitter";
        case NativeShare::WHATSAPP: return "whatsapp";
        case NativeShare::INSTAGRAM: return "instagram";
        case NativeShare::COMMON: return "common";
    }
    return "unknown";
}
}  // namespace

void ServiceHub::SetReachedPage(const std::string& page) { engine::log::info("analytics page: {}", page); }

void ServiceHub::NativeShareGame(NativeShare kind) {
    engine::log::info("share ({}): no share sheet in this build", share_target_name(kind));
}

void ServiceHub::MoreGames() { engine::log::info("more games: no store page in this build"); }

void ServiceHub::ShowAcheivments() { engine::log::info("achievements: no game services in this build"); }

void ServiceHub::ShowLeaderboard() { engine::log::info("leaderboard: no game services in this build"); }

void ServiceHub::SetReachedPage(const std::string& page, int levelNo) {
    engine::log::info("analytics page: {} (level {})", page, levelNo);
}

void ServiceHub::RateUS() { engine::log::info("rate: no store page in this build"); }

void ServiceHub::OnUpdateVersionCancel() {}

void ServiceHub::ExitPage() { engine::log::info("exit page: none in this build"); }

void ServiceHub::OnPromoCodeEntered(const std::string&) { engine::log::info("promo code: no check in this build"); }

void ServiceHub::UnlockAchievment(const std::string& id) {
    engine::log::info("achievement {}: no game services in this build", id);
}

void ServiceHub::PushScoreToLeaderboard(const std::string& id, std::int64_t score) {
    engine::log::info("leaderboard {} score {}: no game services in this build", id, score);
}

void ServiceHub::GoogleSignIn() { engine::log::info("game-services sign-in: none in this build"); }

void ServiceHub::GoogleSignInOnStart() { engine::log::info("game-services sign-in at start: none in this build"); }

void ServiceHub::Login(int loginType) { engine::log::info("login ({}): no login handler in this build", loginType); }

ServiceHub& ServiceHub::get(engine::World& world) { return world.ensure_service<ServiceHub>(); }

}  // namespace game
