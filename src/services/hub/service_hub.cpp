/*
 * Passes the game's service calls on to whichever handler the world holds, and falls back to a log
 * line, a false result or silence when there is none. get() must hand out the hub first, because
 * it sets world_, the one piece of state these calls share. Handlers are looked up through that
 * pointer on each call and not kept, so one that registers late is still found. The achievement
 * unlock, score, sign-in and login calls at the end look up no handler here and just log, leaving
 * the real work to an overriding hub.
 */
#include "services/hub/service_hub.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "services/analytics/analytics_handler.h"
#include "services/game_services/google_play_games_handler.h"
#include "services/native/exit_page_hooks.h"
#include "services/native/native_bridge.h"
#include "services/server/server_data_handler.h"

#include <cctype>
#include "services/prompts/prompts.h"

namespace game {

namespace {
// Used for the log line only. The return after the switch covers a number cast to NativeShare that
// matches no enumerator, such as 9.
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

// world_ is tested before the lookup because Instance() takes a reference, which a null pointer
// cannot supply. With a handler present nothing is logged here.
void ServiceHub::SetReachedPage(const std::string& page) {
    if (AnalyticsHandler_TamVore* a = world_ ? AnalyticsHandler_TamVore::Instance(*world_) : nullptr) {
        a->SetReachedPage(page);
        return;
    }
    engine::log::info("analytics page: {}", page);
}

void ServiceHub::NativeShareGame(NativeShare kind) {
    if (NativeBridge* bridge = world_ != nullptr ? NativeBridge::Instance(*world_) : nullptr) {
        bridge->NativeSharing(kind);
        return;
    }
    engine::log::info("share ({}): no share sheet in this build", share_target_name(kind));
}

void ServiceHub::MoreGames() {
    if (Prompts* p = world_ != nullptr ? Prompts::Instance(*world_) : nullptr) return p->MoreGames();
    engine::log::info("more games: no store page in this build");
}

void ServiceHub::ShowAcheivments() {
    if (GooglePlayGamesHandler* g = world_ ? GooglePlayGamesHandler::Instance(*world_) : nullptr) {
        // The wanted page travels as the sign-in type, so opening it is left to the handler; the
        // hub does nothing more after this call.
        g->SignIn(GooglePlayGamesHandler::SignInType::ACHEIVMENTS);
        return;
    }
    engine::log::info("achievements: no game services in this build");
}

void ServiceHub::ShowLeaderboard() {
    if (GooglePlayGamesHandler* g = world_ ? GooglePlayGamesHandler::Instance(*world_) : nullptr) {
        g->SignIn(GooglePlayGamesHandler::SignInType::LEADERBOARD);
        return;
    }
    engine::log::info("leaderboard: no game services in this build");
}

// The level goes to the handler as its own argument and is not joined to the page name. In the
// fallback log, page "Shop" at level 3 reads "analytics page: Shop (level 3)".
void ServiceHub::SetReachedPage(const std::string& page, int levelNo) {
    if (AnalyticsHandler_TamVore* a = world_ ? AnalyticsHandler_TamVore::Instance(*world_) : nullptr) {
        a->SetReachedPage(page, levelNo);
        return;
    }
    engine::log::info("analytics page: {} (level {})", page, levelNo);
}

void ServiceHub::RateUS() {
    if (Prompts* p = world_ != nullptr ? Prompts::Instance(*world_) : nullptr) return p->RateUS();
    engine::log::info("rate: no store page in this build");
}

namespace {
// Folds "no world" and "no prompts handler" into one null, so the callers below need a single
// check.
Prompts* prompts_of(engine::World* world) { return world != nullptr ? Prompts::Instance(*world) : nullptr; }
}  // namespace

// False has two sources, a missing handler or the handler's own answer, and the caller cannot tell
// them apart. The other prompt calls returning bool work the same way.
bool ServiceHub::ShowRatePopUp() {
    Prompts* p = prompts_of(world_);
    return p != nullptr && p->ShowRatePopUp();
}

bool ServiceHub::ShowRatePopUp(int levelNo) {
    Prompts* p = prompts_of(world_);
    return p != nullptr && p->ShowRatePopUp(levelNo);
}

bool ServiceHub::ShowSharePopUp() {
    Prompts* p = prompts_of(world_);
    return p != nullptr && p->ShowSharePopUp();
}

bool ServiceHub::ShowSharePopUp(int levelNo) {
    Prompts* p = prompts_of(world_);
    return p != nullptr && p->ShowSharePopUp(levelNo);
}

// Without a prompts handler the game counts as not rated.
bool ServiceHub::IsRated() {
    Prompts* p = prompts_of(world_);
    return p != nullptr && p->IsRated();
}

void ServiceHub::ShowPromoPage(const std::string& msg, const std::string& yesButtonName,
                               const std::string& noButtonName) {
    if (Prompts* p = prompts_of(world_)) p->ShowPromoPage(msg, yesButtonName, noButtonName);
}

void ServiceHub::OnPromoCodeSuccess(int gift) {
    if (Prompts* p = prompts_of(world_)) p->OnPromoCodeSuccess(gift);
}

void ServiceHub::OnUpdateVersionCancel() {}

// The side icon is switched off before the page is shown, so the two are not up together. Each is
// optional and looked up separately.
void ServiceHub::ExitPage() {
    if (world_ == nullptr) return;
    if (auto* icon = world_->instance<MoreGamesSideIcon>()) icon->ShowMoreGamesSideOff();
    if (ExitPageScreen* page = world_->instance<ExitPageScreen>()) {
        page->ShowExitPage();
        return;
    }
    engine::log::info("exit page: none in this build");
}

// The code is handed over exactly as typed, with any check left to the handler, and the fallback
// log line leaves it out.
void ServiceHub::OnPromoCodeEntered(const std::string& code) {
    if (Prompts* p = world_ != nullptr ? Prompts::Instance(*world_) : nullptr) return p->PromoCallback(code);
    engine::log::info("promo code: no check in this build");
}

// Unlike ShowAcheivments(), this does not look for the Google Play handler; a hub that reports
// achievements has to override it. The same holds for scores below.
void ServiceHub::UnlockAchievment(const std::string& id) {
    engine::log::info("achievement {}: no game services in this build", id);
}

void ServiceHub::PushScoreToLeaderboard(const std::string& id, std::int64_t score) {
    engine::log::info("leaderboard {} score {}: no game services in this build", id, score);
}

void ServiceHub::GoogleSignIn() { engine::log::info("game-services sign-in: none in this build"); }

void ServiceHub::GoogleSignInOnStart() { engine::log::info("game-services sign-in at start: none in this build"); }

void ServiceHub::Login(int loginType) { engine::log::info("login ({}): no login handler in this build", loginType); }


void ServiceHub::OnSignIn(bool isSignIn) { engine::log::info("game services: signed in: {}", isSignIn); }

void ServiceHub::OnSignOut(bool isSignIn) { engine::log::info("game services: signed out (signed in: {})", isSignIn); }

// attach() runs on every fetch, not just the first. If one hub serves world A and is then fetched
// for world B, calls through a reference kept from A also reach B's handlers.
ServiceHub& ServiceHub::get(engine::World& world) {
    ServiceHub& hub = world.ensure_service<ServiceHub>();
    hub.attach(world);  // the asking world: a hub handed to a later world follows it
    return hub;
}

}  // namespace game
