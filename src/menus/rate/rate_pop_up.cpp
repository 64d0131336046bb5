/*
 * Asks the player for a star rating and sends the answer one of two ways. A star's OnClickRate
 * works out its number from its object's name and sets selectedStars on the page found through
 * Instance. From kRateFrom stars the page offers RateButton, which leads to ServiceHub::RateUS;
 * below that it offers ThankYouButton, which shows a toast. Both answers mark the save record as
 * rated, while CloseButton leaves it unmarked. on_enable resets stars and buttons, so an earlier
 * choice does not carry over.
 */
#include "menus/rate/rate_pop_up.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"
#include "services/services.h"

#include <charconv>
#include <string>

namespace game {

namespace {

constexpr int kStarCount = 5;
constexpr int kRateFrom = 4;  // stars from which the player is sent to the store

void button_sound(const engine::World& w) {
    if (SoundManager* sm = SoundManager::Instance(w)) sm->BtnSound();
}

}  // namespace

RatePopUp_Tamvore* RatePopUp_Tamvore::Instance(const engine::World& world) {
    return world.instance<RatePopUp_Tamvore>();
}

void RatePopUp_Tamvore::declare(engine::FieldTable<RatePopUp_Tamvore>& t) {
    t.field("Stars", &RatePopUp_Tamvore::Stars)
        .field("RateButton", &RatePopUp_Tamvore::RateButton)
        .field("ThankYouButton", &RatePopUp_Tamvore::ThankYouButton)
        .field("LaterButton", &RatePopUp_Tamvore::LaterButton)
        .field("selectedStars", &RatePopUp_Tamvore::selectedStars)
        .range(0, kStarCount)
        .action("RateButtonClicked", &RatePopUp_Tamvore::RateButtonClicked)
        .action("ThankYouButtonClicked", &RatePopUp_Tamvore::ThankYouButtonClicked)
        .action("CloseButton", &RatePopUp_Tamvore::CloseButton);
}

void RatePopUp_Tamvore::awake() { world().set_instance(this); }

void RatePopUp_Tamvore::on_destroy() { world().drop_instance(this); }

void RatePopUp_Tamvore::on_enable() {
    world().set_instance(this);  // the page in view answers its stars
    const ServerDataHandler* server = ServerDataHandler::Instance(world());
    // Without the server's base data the later button stays hidden; the back key can still close
    // the page through the entry pushed below.
    engine::show(LaterButton, server != nullptr && server->BaseData && server->BaseData->RatePopUp.isNotNowButton);
    selectedStars = 0;
    fill_stars();
    // Until a star is chosen there is nothing to send.
    engine::show(RateButton, false);
    engine::show(ThankYouButton, false);
    push_back_key(*this, &RatePopUp_Tamvore::CloseButton);
}

void RatePopUp_Tamvore::on_disable() { pop_back_key(*this); }

void RatePopUp_Tamvore::EnableRate() {
    engine::show(RateButton, true);
    engine::show(ThankYouButton, false);
}

void RatePopUp_Tamvore::EnableThankYou() {
    engine::show(ThankYouButton, true);
    engine::show(RateButton, false);
}

void RatePopUp_Tamvore::fill_stars() {
    for (std::size_t i = 0; i < Stars.size(); ++i) {
        engine::GameObject* star = Stars[i].get();
        if (star == nullptr || star->child_count() == 0) continue;
        // With selectedStars at 3, the first child of stars 0, 1 and 2 is on and that of the
        // others is off.
        star->child(0)->set_active(static_cast<int>(i) < selectedStars);
    }
}

void RatePopUp_Tamvore::mark_rated() {
    GameDataHandler* data = GameDataHandler::Instance(world());
    if (data == nullptr || !data->GameData) {
        engine::log::info("rate page: no game data record, so the answer is not kept");
        return;
    }
    // Leaves when the mark is already set, so a repeated answer causes no further save.
    if (data->GameData->isRated) return;
    data->GameData->isRated = true;
    data->CheckInItSave();  // an answer given should not be asked again after a crash
}

void RatePopUp_Tamvore::RateButtonClicked() {
    button_sound(world());
    // Hiding the page runs on_disable, which takes CloseButton off the back-key stack before the
    // store is opened.
    game_object().set_active(false);
    mark_rated();
    ServiceHub& hub = ServiceHub::get(world());
    hub.SetReachedPage("New_RatePop_Rate_Button_Clicked");
    hub.RateUS();
}

void RatePopUp_Tamvore::ThankYouButtonClicked() {
    button_sound(world());
    game_object().set_active(false);
    mark_rated();
    const LanguageHandler* language = LanguageHandler::Instance(world());
    const std::string key = "Thank You for Your Feedback";
    // The key is itself readable English, so it can be shown as it stands when there is no
    // language handler.
    ShowToast(world(), language != nullptr ? language->GetCurrentLanguageText(key) : key);
    ServiceHub::get(world()).SetReachedPage("New_RatePop_Thankyou_Button_Clicked");
}

void RatePopUp_Tamvore::CloseButton() {
    button_sound(world());
    game_object().set_active(false);
    ServiceHub::get(world()).SetReachedPage("New_RatePop_later_Button_Clicked");
}

// --- stars ---------------------------------------------------------------------------------------

void OnClickRate::awake() {
    if (auto* b = game_object().get_component<engine::Button>()) button = b->ref<engine::Button>();
    // Bound at once rather than at the first start: a tap on the frame the page opens counts.
    if (engine::Button* b = button.get()) click_ = b->onClick.subscribe([this] { choose(); });
}

void OnClickRate::choose() {
    const std::string& name = game_object().name();
    int position = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), position);
    // The whole name must be a number in range: "3" passes, "3a" stops at the letter, and "5" is
    // past the last star.
    if (ec != std::errc() || end != name.data() + name.size() || position < 0 || position >= kStarCount) {
        engine::log::warn("rate star '{}': a star is named by its position, \"0\" to \"4\"; the tap is ignored",
                          game_object().path());
        return;
    }
    RatePopUp_Tamvore* page = RatePopUp_Tamvore::Instance(world());
    if (page == nullptr) {
        engine::log::warn("rate star '{}': no rate page", game_object().path());
        return;
    }
    // Names count from 0 and stars from 1. Star "2" gives 3 and the thank-you button; star "3"
    // gives 4 and the rate button.
    page->selectedStars = position + 1;
    if (page->selectedStars < kRateFrom) {
        page->EnableThankYou();
    } else {
        page->EnableRate();
    }
    page->fill_stars();
}

}  // namespace game
