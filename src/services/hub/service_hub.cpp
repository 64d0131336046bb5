#include "services/hub/service_hub.h"

#include "engine/base/log.h"

namespace game {

void ServiceHub::SetReachedPage(const std::string& page) { engine::log::info("analytics page: {}", page); }

void ServiceHub::NativeShareGame(NativeShare kind) {
    engine::log::info("share ({}): no share sheet in this build", kind == NativeShare::FACEBOOK ? "facebook" : "common");
}

void ServiceHub::MoreGames() { engine::log::info("more games: no store page in this build"); }

void ServiceHub::ShowAcheivments() { engine::log::info("achievements: no game services in this build"); }

void ServiceHub::ShowLeaderboard() { engine::log::info("leaderboard: no game services in this build"); }

ServiceHub*& ServiceHub::get() {
    static ServiceHub fallback;
    static ServiceHub* hub = &fallback;
    return hub;
}

}  // namespace game
