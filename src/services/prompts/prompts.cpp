/*
 * Decides when the rate, share and promo code dialogs appear, opens store pages, and pays the
 * promo code's reward. The rules come from the server configuration, the used and rated flags from
 * the game data record, and the coins from the preference store. Dialogs go out through the
 * NativeBridge; where there is none, a log line or an in-game toast takes its place. install()
 * must run first, since Instance() returns null until the world is set. A typed code enters at
 * PromoCallback(), which settles any interrupted payment before it checks and pays a new one.
 */
#include "services/prompts/prompts.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "persistence/persistence.h"
#include "services/hub/service_hub.h"
#include "services/hub/toast.h"
#include "services/native/native_bridge.h"
#include "services/prompts/rate_pop_handler.h"
#include "services/server/server_data_handler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace game {

namespace {

// Shown through text(), so this wording is also a lookup key for the translations; the three below
// are shown as they stand.
constexpr const char* kInternetNotAvailable = "Internet Not Available";
constexpr const char* kInvalidCode = "Invalid PromoCode";
constexpr const char* kUsedCode = "Promo Code is valid for one time..!";
constexpr const char* kCodeApplied = "Promo Code Applied Successfully..!";

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool listed(const std::vector<int>& levels, int level) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// The maker writes line breaks in dialog messages as the character reference "&#10;".
std::string dialog_text(std::string s) {
    static constexpr std::string_view kBreak = "&#10;";
    // Each replacement leaves a single newline at the found position, so the search goes on one
    // past it.
    for (std::size_t at = s.find(kBreak); at != std::string::npos; at = s.find(kBreak, at + 1)) s.replace(at, kBreak.size(), "\n");
    return s;
}

// The whole text must be one number in range: "12" passes, while "12x", an empty text and
// 2147483648 fail. On false, out may already have changed ("12x" leaves 12), so callers must go by
// the result.
bool parse_int(std::string_view s, std::int32_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

engine::PreferenceStore* store_of(const engine::World& w) { return w.service<engine::PreferenceStore>(); }

// Adds in 64 bits and clamps, so 2147483647 plus 50 stays 2147483647 instead of wrapping to a
// negative balance.
std::int32_t plus_saturated(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// --- the payment journal -------------------------------------------------------------------

PromoJournal PromoJournal::parse(std::string_view text) {
    PromoJournal j;
    if (text.empty()) return j;
    if (text == "paid") {
        j.state = State::Paid;
        return j;
    }
    constexpr std::string_view kPaying = "paying ";
    // "paying 200 50" gives balance_before 200 and coins 50. The split is at the first space and
    // both parts must be whole numbers, so a third part or a cut-off number ends as Damaged.
    if (text.starts_with(kPaying)) {
        const std::string_view rest = text.substr(kPaying.size());
        const std::size_t space = rest.find(' ');
        if (space != std::string_view::npos && parse_int(rest.substr(0, space), j.balance_before) &&
            parse_int(rest.substr(space + 1), j.coins)) {
            j.state = State::Paying;
            return j;
        }
    }
    // The numbers may be half filled here, so they mean nothing unless the state is Paying.
    j.state = State::Damaged;
    return j;
}

// Writes what parse() reads, except that Damaged becomes "paid": saving a damaged journal must
// never lead to a second payment.
std::string PromoJournal::text() const {
    switch (state) {
        case State::None: return "";
        case State::Paying: return "paying " + std::to_string(balance_before) + " " + std::to_string(coins);
        case State::Paid:
        case State::Damaged: return "paid";
    }
    return "paid";
}

// --- set-up ----------------------------------------------------------------------------------

Prompts& Prompts::install(engine::World& world, std::string app_id) {
    Prompts& p = world.ensure_service<Prompts>();
    p.world_ = &world;
    p.application_id = std::move(app_id);
    // The hub's base operations find these prompts through the world it serves.
    ServiceHub::get(world);
    // Coins left over from an interrupted redemption can be paid now if the preference store is
    // there. Setting the record's flag may have to wait for the call at the end of the frame.
    p.settle_promo_reward();
    // The game data record is read when its handler starts, in the first frame.
    world.at_end_of_frame([&world] {
        // Looks the service up again instead of holding p, so nothing runs on prompts that are no
        // longer there.
        if (Prompts* live = Instance(world)) live->settle_promo_reward();
    });
    return p;
}

Prompts* Prompts::Instance(const engine::World& world) {
    Prompts* p = world.service<Prompts>();
    // A service that exists but was not installed has no world yet and counts as absent.
    return p != nullptr && p->world_ != nullptr ? p : nullptr;
}

// Points into the handler's own record, so callers fetch it for each use and do not keep it. Null
// means no configuration is loaded.
const BaseData* Prompts::base_data() const {
    const ServerDataHandler* h = ServerDataHandler::Instance(world());
    return h != nullptr && h->BaseData ? &*h->BaseData : nullptr;
}

const CommonData* Prompts::common_data() const {
    const ServerDataHandler* h = ServerDataHandler::Instance(world());
    return h != nullptr && h->CommonData ? &*h->CommonData : nullptr;
}

std::string Prompts::text(const std::string& key) const {
    const ToastTexts* texts = world().service<ToastTexts>();
    // Without translations the key itself is shown, which is why the keys are readable English.
    return texts != nullptr ? texts->GetCurrentLanguageText(key) : key;
}

void Prompts::native_toast(const std::string& msg) {
    if (NativeBridge* bridge = NativeBridge::Instance(world())) {
        bridge->ShowToast(msg);
    } else {
        ShowToast(world(), msg);
    }
}

// --- rating ------------------------------------------------------------------------------------

void Prompts::RateUS() {
    if (NativeBridge* bridge = NativeBridge::Instance(world())) {
        bridge->OpenStorePage(application_id);
    } else {
        engine::log::info("rate: no store page in this build ({})", application_id);
    }
}

// Returns true once the dialog has been handed to the bridge, whatever the player then answers.
// ShowLevelPrompts() relies on this to tell whether the level's one prompt has been used up.
bool Prompts::ShowRatePopUp() {
    if (base_data() == nullptr) {
        engine::log::info("rate dialog: no configuration loaded, so no dialog");
        return false;
    }
    NativeBridge* bridge = NativeBridge::Instance(world());
    if (bridge == nullptr) {
        engine::log::info("rate dialog: no native dialogs in this build");
        return false;
    }
    bridge->ShowAlertDialog(text("Please Rate this game"), text("Rate US"), text("Cancel"), NativeDialogType::RATEPOPUP);
    return true;
}

// With levels 5 and 10 in the rule, finishing 5 is due as long as the record is not rated, and
// finishing 6 never is. When the record is not loaded the answer is no, since it cannot be known
// whether the player has rated already.
bool Prompts::rate_due(const engine::World& world, int levelNumber) {
    const ServerDataHandler* server = ServerDataHandler::Instance(world);
    if (server == nullptr || !server->BaseData) return false;
    const game::RatePopUp& rule = server->BaseData->RatePopUp;
    if (!rule.isEnabled || !listed(rule.levelNumbers, levelNumber)) return false;
    const GameDataHandler* data = GameDataHandler::Instance(world);
    return data != nullptr && data->GameData && !data->GameData->isRated;
}

bool Prompts::ShowRatePopUp(int levelNumber) { return rate_due(world(), levelNumber) && ShowRatePopUp(); }

bool Prompts::IsRated() const {
    engine::PreferenceStore* store = store_of(world());
    // Only the presence of the key counts, not its value. rate_due() goes by the record's isRated
    // instead.
    return store != nullptr && store->has(keys::RATED);
}

// --- sharing and more games --------------------------------------------------------------------

bool Prompts::ShowSharePopUp() {
    const BaseData* base = base_data();
    if (base == nullptr) {
        engine::log::info("share dialog: no configuration loaded, so no dialog");
        return false;
    }
    NativeBridge* bridge = NativeBridge::Instance(world());
    if (bridge == nullptr) {
        engine::log::info("share dialog: no native dialogs in this build");
        return false;
    }
    bridge->ShowAlertDialog(dialog_text(base->SharePopUp.message), text("Share"), text("Cancel"),
                            NativeDialogType::SHAREPOPUP);
    return true;
}

bool Prompts::ShowSharePopUp(int levelNumber) {
    const BaseData* base = base_data();
    return base != nullptr && listed(base->SharePopUp.levelNumbers, levelNumber) && ShowSharePopUp();
}

// Lets through only characters that can stand in a query unchanged, with the space as "%20": "My
// Games" gives "My%20Games". Anything else refuses the whole name; an ampersand, for one, would
// begin a new query parameter.
std::optional<std::string> publisher_search_term(std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ') {
            out += "%20";
        } else if (std::isalnum(u) || c == '-' || c == '_') {
            out += c;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

void Prompts::MoreGames() {
    const CommonData* common = common_data();
    if (common == nullptr || common->MoreGames.empty()) {
        engine::log::info("more games: no MoreGames in the configuration, so no store page");
        return;
    }
    NativeBridge* bridge = NativeBridge::Instance(world());
    const std::string& target = common->MoreGames;
    // A dot tells a package id such as "com.example.game" from a publisher name such as "My
    // Games", so a publisher name with a dot in it is taken for an id.
    if (target.find('.') != std::string::npos) {
        // One game's page; the bridge validates the id.
        if (bridge != nullptr) {
            bridge->OpenStorePage(target);
        } else {
            engine::log::info("more games: no store page in this build ({})", target);
        }
        return;
    }
    const std::optional<std::string> term = publisher_search_term(target);
    if (!term) {
        engine::log::warn("more games: the publisher name in the configuration holds characters a store search "
                          "cannot take; nothing is opened");
        return;
    }
    const std::string url = "market://search?q=pub:" + *term;
    if (bridge != nullptr) {
        bridge->OpenUrl(url);
    } else {
        engine::log::info("more games: no store page in this build ({})", url);
    }
}

// Rating goes first, through the rate page if the world has one and through the plain dialog
// otherwise. Sharing gets its turn only when no rate prompt was shown.
void Prompts::ShowLevelPrompts(int finishedLevel) {
    bool asked = false;
    if (RatePopHandler* page = RatePopHandler::Instance(world())) {
        asked = page->ShowRatePopUp(finishedLevel);
    } else {
        asked = ShowRatePopUp(finishedLevel);
    }
    // One prompt a level: sharing has no once-only rule, so it can wait for its next level.
    if (!asked) ShowSharePopUp(finishedLevel);
}

// --- promo code ----------------------------------------------------------------------------------

void Prompts::ShowPromoPage(const std::string& msg, const std::string& yesButtonName, const std::string& noButtonName) {
    if (NativeBridge* bridge = NativeBridge::Instance(world())) {
        bridge->ShowAlertPromoCode(msg, yesButtonName, noButtonName, NativeDialogType::PROMOPAGE);
    } else {
        engine::log::info("promo code: no native dialogs in this build");
    }
}

// Either store is enough to call the code used. The journal key counts by its presence, so a
// payment still at "paying" blocks a second redemption as well.
bool Prompts::promo_applied() const {
    const GameDataHandler* data = GameDataHandler::Instance(world());
    if (data != nullptr && data->GameData && data->GameData->isPromoCodeApplied) return true;
    engine::PreferenceStore* store = store_of(world());
    return store != nullptr && store->has(keys::PromoReward);
}

void Prompts::PromoCallback(const std::string& typed) {
    // Must come before the checks, so that coins still owed from an interrupted redemption are
    // paid even if this attempt is refused.
    settle_promo_reward();
    // Neither the typed text nor the configured code is ever logged: either may be the code.
    if (!ServiceHub::get(world()).isInternetAvailable) {
        engine::log::info("promo code: offline, refused");
        native_toast(text(kInternetNotAvailable));
        return;
    }
    const BaseData* base = base_data();
    // An absent code matches nothing, not even an empty answer.
    if (base == nullptr || base->Promo.PromoCode.empty() || lower(typed) != lower(base->Promo.PromoCode)) {
        engine::log::info("promo code: not the configured code{}", base == nullptr ? " (no configuration loaded)" : "");
        native_toast(kInvalidCode);
        return;
    }
    // Asked after the comparison, so a wrong code is called invalid even when the right one was
    // used before.
    if (promo_applied()) {
        engine::log::info("promo code: used before, refused");
        native_toast(kUsedCode);
        return;
    }
    // False means the journal could not be written and nothing was paid, so the same code can be
    // tried again.
    if (!pay_promo_reward(base->Promo.PromoCoins)) return;
    OnPromoCodeSuccess(base->Promo.PromoCoins);
    native_toast(kCodeApplied);
}

// Shows the message and pays nothing; pay_promo_reward() has finished by the time this is called.
void Prompts::OnPromoCodeSuccess(int) { ShowToast(world(), kCodeApplied); }

// Sets and saves the flag only if it is not set yet, so repeated calls write nothing. False means
// there is no record to mark, and a later settle_promo_reward() makes up for it.
bool Prompts::mark_promo_applied() {
    GameDataHandler* data = GameDataHandler::Instance(world());
    if (data == nullptr || !data->GameData) return false;
    if (!data->GameData->isPromoCodeApplied) {
        data->GameData->isPromoCodeApplied = true;
        data->CheckInItSave();
    }
    return true;
}

// The coins live in the preference store and the flag in the game data file, two stores
// with no common transaction. The journal key in the preference store orders the writes:
//   1. "paying <before> <coins>"   (one atomic write: the code counts as used from here on)
//   2. TotalCoins = before + coins
//   3. "paid"
//   4. the record's flag, saved to its file
// A crash before 1 leaves nothing done. After 1, settle_promo_reward() pays the coins only
// while the journal says "paying" and the balance still reads <before>; after 3 it only
// sets the flag again when the record lacks it. So the coins are paid once and the flag,
// once set, cannot be lost.
bool Prompts::pay_promo_reward(std::int32_t coins) {
    engine::PreferenceStore* store = store_of(world());
    if (store == nullptr) {
        // Without a store there are no coins to pay; the flag alone marks the code used.
        mark_promo_applied();
        return true;
    }
    // A negative reward must not take coins away: -50 becomes 0, the balance stays as it was and
    // the code still counts as used.
    if (coins < 0) {
        engine::log::warn("promo code: the configured reward {} is below zero; no coins are paid", coins);
        coins = 0;
    }
    // Read before the journal is written, because this number is how settling later tells whether
    // the coins arrived.
    const std::int32_t before = prefs::balance(*store, keys::TotalCoins);
    const PromoJournal paying{PromoJournal::State::Paying, before, coins};
    if (!store->set_string(keys::PromoReward, paying.text())) {
        engine::log::error("promo code: the reward could not be recorded; nothing is paid and the code stays unused");
        return false;
    }
    // A failed coin write leaves "paying", so the next settling pays them.
    if (store->set_int(keys::TotalCoins, plus_saturated(before, coins))) {
        store->set_string(keys::PromoReward, PromoJournal{PromoJournal::State::Paid}.text());
    }
    // The result can be ignored: with no record loaded, the journal key already marks the code as
    // used and settling sets the flag later.
    mark_promo_applied();
    engine::log::info("promo code: {} coins paid", coins);
    return true;
}

// Finishes whatever an earlier redemption left undone, judging by the journal and the current
// balance. It can be called at any time and repeatedly, since a journal at "paid" pays nothing
// more.
void Prompts::settle_promo_reward() {
    engine::PreferenceStore* store = store_of(world());
    if (store == nullptr || !store->has(keys::PromoReward)) return;
    const PromoJournal j = PromoJournal::parse(store->get_string(keys::PromoReward));
    if (j.state == PromoJournal::State::Damaged) {
        // Unknown how far it got: paying again could pay twice, so it counts as paid.
        engine::log::warn("promo code: the reward journal is damaged; the reward counts as paid");
        store->set_string(keys::PromoReward, PromoJournal{PromoJournal::State::Paid}.text());
    } else if (j.state == PromoJournal::State::Paying) {
        const std::int32_t balance = prefs::balance(*store, keys::TotalCoins);
        // Take "paying 200 50". A balance of 200 means the coins never arrived, so 250 is written.
        // A balance of 250 means they did, and only "paid" is missing. Any other balance, say 230,
        // cannot show what happened, so nothing is added.
        if (balance == j.balance_before && j.coins != 0) {
            // If the write fails the journal stays at "paying", and the next settling tries again.
            if (!store->set_int(keys::TotalCoins, plus_saturated(j.balance_before, j.coins))) return;
            engine::log::info("promo code: {} coins of an interrupted redemption paid", j.coins);
        } else if (balance != plus_saturated(j.balance_before, j.coins)) {
            engine::log::warn("promo code: the coin balance changed since an interrupted redemption; its coins "
                              "count as paid");
        }
        // Written after the coins, for the same reason as in pay_promo_reward().
        store->set_string(keys::PromoReward, PromoJournal{PromoJournal::State::Paid}.text());
    }
    const GameDataHandler* data = GameDataHandler::Instance(world());
    // Reached with the journal at "paid", whether just now or long ago. The journal is therefore
    // what restores the used flag if the record lacks it.
    if (data != nullptr && data->GameData && !data->GameData->isPromoCodeApplied && mark_promo_applied()) {
        engine::log::info("promo code: the game data had lost its used flag; set again");
    }
}

}  // namespace game
