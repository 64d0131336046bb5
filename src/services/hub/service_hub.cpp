#include "services/hub/service_hub.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "services/prompts/prompts.h"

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

void ServiceHub::MoreGames() {
    if (Prompts* p = hub_world_ != nullptr ? Prompts::Instance(*hub_world_) : nullptr) return p->MoreGames();
    engine::log::info("more games: no store page in this build");
}

void ServiceHub::ShowAcheivments() { engine::log::info("achievements: no game services in this build"); }

void ServiceHub::ShowLeaderboard() { engine::log::info("leaderboard: no game services in this build"); }

void ServiceHub::SetReachedPage(const std::string& page, int levelNo) {
    engine::log::info("analytics page: {} (level {})", page, levelNo);
}

void ServiceHub::RateUS() {
    if (Prompts* p = hub_world_ != nullptr ? Prompts::Instance(*hub_world_) : nullptr) return p->RateUS();
    engine::log::info("rate: no store page in this build");
}

void ServiceHub::OnUpdateVersionCancel() {}

void ServiceHub::ExitPage() { engine::log::info("exit page: none in this build"); }

void ServiceHub::OnPromoCodeEntered(const std::string& code) {
    if (Prompts* p = hub_world_ != nullptr ? Prompts::Instance(*hub_world_) : nullptr) return p->PromoCallback(code);
    engine::log::info("promo code: no check in this build");
}

ServiceHub& ServiceHub::get(engine::World& world) {
    ServiceHub& hub = world.ensure_service<ServiceHub>();
    hub.hub_world_ = &world;  // the asking world: a hub handed to a later world follows it
    return hub;
}

}  // namespace game
