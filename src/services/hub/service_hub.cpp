#include "services/hub/service_hub.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "services/native/exit_page_hooks.h"
#include "services/native/native_bridge.h"
#include "services/server/server_data_handler.h"

#include <cctype>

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
    if (NativeBridge* bridge = world_ != nullptr ? NativeBridge::Instance(*world_) : nullptr) {
        bridge->NativeSharing(kind);
        return;
    }
    engine::log::info("share ({}): no share sheet in this build", share_target_name(kind));
}

void ServiceHub::MoreGames() {
    NativeBridge* bridge = world_ != nullptr ? NativeBridge::Instance(*world_) : nullptr;
    const ServerDataHandler* server = world_ != nullptr ? ServerDataHandler::Instance(*world_) : nullptr;
    if (bridge == nullptr || server == nullptr || !server->CommonData) {
        engine::log::info("more games: no store page in this build");
        return;
    }
    // One store id (it has a dot) opens that game; anything else is the publisher's name.
    const std::string& more = server->CommonData->MoreGames;
    if (more.find('.') != std::string::npos) {
        bridge->OpenStorePage(more);
        return;
    }
    std::string query = "pub:";
    for (unsigned char c : more) {
        if (std::isalnum(c) != 0 || c == '.' || c == '_' || c == '-') {
            query += static_cast<char>(c);
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            query += '%';
            query += hex[c >> 4];
            query += hex[c & 15];
        }
    }
    bridge->OpenUrl("market://search?q=" + query);
}

void ServiceHub::ShowAcheivments() { engine::log::info("achievements: no game services in this build"); }

void ServiceHub::ShowLeaderboard() { engine::log::info("leaderboard: no game services in this build"); }

void ServiceHub::SetReachedPage(const std::string& page, int levelNo) {
    engine::log::info("analytics page: {} (level {})", page, levelNo);
}

void ServiceHub::RateUS() {
    if (NativeBridge* bridge = world_ != nullptr ? NativeBridge::Instance(*world_) : nullptr) {
        bridge->OpenStorePage(application_id);
        return;
    }
    engine::log::info("rate: no store page in this build");
}

void ServiceHub::OnUpdateVersionCancel() {}

void ServiceHub::ExitPage() {
    if (world_ == nullptr) return;
    if (auto* icon = world_->instance<MoreGamesSideIcon>()) icon->ShowMoreGamesSideOff();
    if (ExitPageScreen* page = world_->instance<ExitPageScreen>()) {
        page->ShowExitPage();
        return;
    }
    engine::log::info("exit page: none in this build");
}

void ServiceHub::OnPromoCodeEntered(const std::string&) { engine::log::info("promo code: no check in this build"); }

ServiceHub& ServiceHub::get(engine::World& world) {
    ServiceHub& hub = world.ensure_service<ServiceHub>();
    if (hub.world_ == nullptr) hub.attach(world);
    return hub;
}

}  // namespace game
