/*
 * Turns the maker's configuration texts into CommonData and BaseData records and back into JSON.
 * parse_object refuses a text that is not a JSON object; a Reader then copies values of the right
 * type into a record that starts at its defaults, and adds each misfit to one shared problem list,
 * which report joins into a single line. to_json writes the same keys, with empty texts as null,
 * which the Reader takes as unset. The rest builds the template records, logs them with the promo
 * code masked, and adjusts or checks a loaded record.
 */
#include "services/server/server_data.h"

#include "engine/base/log.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace game {

namespace {

using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

// Reads one object's fields; a value of the wrong type is noted and the field keeps its
// default, as a missing key would.
class Reader {
public:
    // The tree and the problem list are held by reference, so both must outlive the Reader. The
    // parse functions declare them as locals ahead of it, and nested Readers add to the same list.
    Reader(const Json& obj, std::string path, std::vector<std::string>& problems)
        : obj_(obj), path_(std::move(path)), problems_(problems) {}

    // Serves the bool, int and float fields. A missing key and a wrong type both leave `out`
    // untouched, but only the second is noted. Unlike for texts and lists, an explicit null counts
    // as a wrong type here: a null Promo.isEnabled is noted as "Promo.isEnabled (null)".
    template <typename T>
    void take(const char* key, T& out) {
        const Json* v = find(key);
        if (v == nullptr) return;
        if (!fits(*v, out)) return wrong(key, *v);
        out = v->get<T>();
    }
    void take(const char* key, std::string& out) {
        const Json* v = find(key);
        if (v == nullptr) return;
        if (v->is_null()) return;  // the serializer writes an unset text as null
        if (!v->is_string()) return wrong(key, *v);
        out = v->get<std::string>();
    }
    void take(const char* key, std::vector<std::string>& out) { take_list(key, out); }
    void take(const char* key, std::vector<int>& out) { take_list(key, out); }
    // Read as plain integers first, since that is how networks are stored. `out` is cleared only
    // once the whole list has been read, so a bad list keeps the default while a present but empty
    // array empties it.
    void take(const char* key, std::vector<ADS>& out) {
        std::vector<int> raw;
        if (!take_list(key, raw)) return;
        out.clear();
        for (int v : raw) out.push_back(static_cast<ADS>(v));
    }
    void take(const char* key, ADSHOWINGTYPE& out) {
        // Starts from the current value, so that a missing or refused number casts back to the
        // same setting.
        int raw = static_cast<int>(out);
        take(key, raw);
        out = static_cast<ADSHOWINGTYPE>(raw);
    }
    /// A nested record: nullopt when absent or not an object (then noted).
    std::optional<Reader> sub(const char* key) {
        const Json* v = find(key);
        // A null record is treated as absent: nothing is noted and all its fields keep their
        // defaults.
        if (v == nullptr || v->is_null()) return std::nullopt;
        if (!v->is_object()) {
            wrong(key, *v);
            return std::nullopt;
        }
        // The path grows with each level so that a note names the exact field: "MenuAd." and then
        // "MenuAd.TamVoreAd." lead to "MenuAd.TamVoreAd.PackageName (number)".
        return Reader(*v, path_ + key + ".", problems_);
    }

private:
    // nullptr means only that the key is absent. A key holding JSON null gives a pointer to that
    // null value, so callers that accept null test for it themselves. The pointer leads into the
    // parsed tree and is good only as long as the tree is.
    const Json* find(const char* key) const {
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    // The second argument of each fits only picks the overload by its type; its value is not read.
    // The match is strict: neither 1 nor "true" passes for a boolean.
    static bool fits(const Json& v, const bool&) { return v.is_boolean(); }
    // A number written with a fraction is not an integer to the library, so 100.0 is refused
    // although its value is whole. The range test comes before the narrowing to int: 3000000000 is
    // above 2147483647 and is refused, not wrapped.
    static bool fits(const Json& v, const int&) {
        return v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
    }
    // A figure beyond a float's range would become an endless delay: refused like a text.
    static bool fits(const Json& v, const float&) {
        return v.is_number() && std::isfinite(static_cast<float>(v.get<double>()));
    }
    static bool fits(const Json& v, const std::string&) { return v.is_string(); }

    template <typename T>
    bool take_list(const char* key, std::vector<T>& out) {
        const Json* v = find(key);
        if (v == nullptr || v->is_null()) return false;
        if (!v->is_array()) {
            wrong(key, *v);
            return false;
        }
        // Filled aside and moved into `out` at the end, so one bad item rejects the whole list and
        // never leaves half of it. For levelNumbers [3, "7"], the 3 is dropped too, the default
        // stays, and the note reads "RatePopUp.levelNumbers (string)", giving the item's type.
        std::vector<T> items;
        for (const Json& item : *v) {
            T x{};
            if (!fits(item, x)) {
                wrong(key, item);
                return false;
            }
            items.push_back(item.get<T>());
        }
        out = std::move(items);
        return true;
    }
    void wrong(const char* key, const Json& v) { problems_.push_back(path_ + key + " (" + v.type_name() + ")"); }

    const Json& obj_;
    std::string path_;
    std::vector<std::string>& problems_;
};

// The parser's own words for where and why, without its prefix and without the bytes it
// last read (they may be anything, and they go into a log line).
std::string parser_reason(const char* what) {
    std::string_view w(what);
    if (const std::size_t close = w.find("] "); w.rfind('[', 0) == 0 && close != std::string_view::npos) {
        w.remove_prefix(close + 2);
    }
    if (const std::size_t last = w.find("; last read"); last != std::string_view::npos) w = w.substr(0, last);
    return std::string(w);
}

// Writes `why` only on failure. On success it may still hold an older reason, which report clears
// later.
std::optional<Json> parse_object(std::string_view text, std::string* why) {
    Json j;
    try {
        // Malformed text throws, and so does empty text; the catch turns both into nullopt, so a
        // bad file or answer reaches the callers as an ordinary result.
        j = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        if (why != nullptr) *why = "not valid JSON (" + parser_reason(e.what()) + ")";
        return std::nullopt;
    }
    // Valid JSON can still be a list or a bare value, and the Reader looks its fields up by key.
    // The wording, such as "a JSON array, not an object", is made to follow "is" in the caller's
    // log line.
    if (!j.is_object()) {
        if (why != nullptr) *why = std::string("a JSON ") + j.type_name() + ", not an object";
        return std::nullopt;
    }
    return j;
}

// Clears `why` even when there are no problems. Callers depend on that: after a successful parse,
// a non-empty `why` means that some values were passed over, and a reason left from an earlier
// attempt would look like one.
void report(const std::vector<std::string>& problems, std::string* why) {
    if (why == nullptr) return;
    why->clear();
    if (problems.empty()) return;
    *why = "wrong type, default kept: ";
    // Two problems come out as "wrong type, default kept: Promo.PromoCoins (string),
    // RatePopUp.Coins (boolean)".
    for (std::size_t i = 0; i < problems.size(); ++i) *why += (i ? ", " : "") + problems[i];
}

// An empty network list is written as [], not as null like the level lists, and the numbers are
// the enum's stored values.
OJson ads_list(const std::vector<ADS>& v) {
    OJson a = OJson::array();
    for (ADS x : v) a.push_back(static_cast<int>(x));
    return a;
}

// The serializer writes an unset list as null, a set one as an array.
template <typename T>
OJson list_or_null(const std::vector<T>& v) {
    // Read back, null leaves the field at its default, which for these lists is empty, so the
    // record survives the round trip.
    return v.empty() ? OJson(nullptr) : OJson(v);
}

// Used for the single text fields. The Reader passes over null without a note, so an empty text
// comes back as empty.
OJson text(const std::string& s) { return s.empty() ? OJson(nullptr) : OJson(s); }

}  // namespace

std::optional<CommonData> parse_common_data(std::string_view body, std::string* why) {
    std::optional<Json> j = parse_object(body, why);
    if (!j) return std::nullopt;
    std::vector<std::string> problems;
    CommonData d;
    Reader r(*j, "", problems);
    if (auto menu = r.sub("MenuAd")) {
        menu->take("excludeMenuAds", d.MenuAd.excludeMenuAds);
        if (auto ad = menu->sub("TamVoreAd")) {
            ad->take("Landscape_Link", d.MenuAd.TamVoreAd.Landscape_Link);
            ad->take("Portrait_Link", d.MenuAd.TamVoreAd.Portrait_Link);
            ad->take("PackageName", d.MenuAd.TamVoreAd.PackageName);
        }
    }
    if (auto exit = r.sub("ExitPage")) {
        exit->take("Landscape_Link", d.ExitPage.Landscape_Link);
        exit->take("Portrait_Link", d.ExitPage.Portrait_Link);
    }
    r.take("MoreGames", d.MoreGames);
    if (auto mini = r.sub("MiniMoreGames")) {
        mini->take("isEnabled", d.MiniMoreGames.isEnabled);
        mini->take("folderLocation", d.MiniMoreGames.folderLocation);
        mini->take("miniGamesPkg", d.MiniMoreGames.miniGamesPkg);
        mini->take("version", d.MiniMoreGames.version);
    }
    // Comes after all the reads, when the problem list is complete. Problems do not fail the
    // parse: the record is returned with defaults in the places of the bad values.
    report(problems, why);
    return d;
}

// Works as parse_common_data does. Keys without a take line here are ignored without a note, so a
// new field needs its line both here and in to_json, under the same key.
std::optional<BaseData> parse_base_data(std::string_view body, std::string* why) {
    std::optional<Json> j = parse_object(body, why);
    if (!j) return std::nullopt;
    std::vector<std::string> problems;
    BaseData d;
    Reader r(*j, "", problems);
    r.take("InterstitialAdsShowingType", d.InterstitialAdsShowingType);
    r.take("RewardedAdsShowingType", d.RewardedAdsShowingType);
    r.take("BackupRotationalInterstitialAdsCount", d.BackupRotationalInterstitialAdsCount);
    r.take("BackupRotationalRewardedAdsCount", d.BackupRotationalRewardedAdsCount);
    r.take("MenuAds", d.MenuAds);
    r.take("VideoAds", d.VideoAds);
    r.take("RewardVideoAds", d.RewardVideoAds);
    r.take("InterstitialAds", d.InterstitialAds);
    if (auto p = r.sub("Promo")) {
        p->take("isEnabled", d.Promo.isEnabled);
        p->take("PromoCoins", d.Promo.PromoCoins);
        p->take("PromoCode", d.Promo.PromoCode);
    }
    if (auto s = r.sub("Share")) {
        s->take("FacebookShare", d.Share.FacebookShare);
        s->take("WhatsAppShare", d.Share.WhatsAppShare);
        s->take("TwitterShare", d.Share.TwitterShare);
    }
    if (auto p = r.sub("RatePopUp")) {
        p->take("isEnabled", d.RatePopUp.isEnabled);
        p->take("levelNumbers", d.RatePopUp.levelNumbers);
        p->take("message", d.RatePopUp.message);
        p->take("Coins", d.RatePopUp.Coins);
        p->take("isNotNowButton", d.RatePopUp.isNotNowButton);
    }
    if (auto p = r.sub("SharePopUp")) {
        p->take("levelNumbers", d.SharePopUp.levelNumbers);
        p->take("message", d.SharePopUp.message);
        p->take("Coins", d.SharePopUp.Coins);
    }
    if (auto a = r.sub("AdsDelay")) {
        a->take("AdToAdDelay", d.AdsDelay.AdToAdDelay);
        a->take("LevelCompletedDelay", d.AdsDelay.LevelCompletedDelay);
        a->take("LevelFailedDelay", d.AdsDelay.LevelFailedDelay);
    }
    r.take("isBannerAdAvailable", d.isBannerAdAvailable);
    r.take("isMiniBannerAdAvailable", d.isMiniBannerAdAvailable);
    r.take("isAdaptiveBannerAdAvailable", d.isAdaptiveBannerAdAvailable);
    if (auto v = r.sub("version")) {
        v->take("armv7", d.version.armv7);
        v->take("x86", d.version.x86);
    }
    r.take("isalterAds", d.isalterAds);
    if (auto e = r.sub("ExitGame")) {
        e->take("gameLink", d.ExitGame.gameLink);
        e->take("gamePackage", d.ExitGame.gamePackage);
    }
    r.take("exitPageAdType", d.exitPageAdType);
    report(problems, why);
    return d;
}

// The ordered JSON type keeps keys in the order they are inserted, so the order of these
// statements is the order in the output.
OJson to_json(const CommonData& d) {
    OJson j;
    // The library makes an object of a braced list when each of its elements is a pair that starts
    // with a text; otherwise it makes an array. Keep each entry a {key, value} pair, or the shape
    // of the output changes.
    j["MenuAd"] = {{"excludeMenuAds", d.MenuAd.excludeMenuAds},
                   {"TamVoreAd",
                    {{"Landscape_Link", text(d.MenuAd.TamVoreAd.Landscape_Link)},
                     {"Portrait_Link", text(d.MenuAd.TamVoreAd.Portrait_Link)},
                     {"PackageName", text(d.MenuAd.TamVoreAd.PackageName)}}}};
    j["ExitPage"] = {{"Landscape_Link", text(d.ExitPage.Landscape_Link)},
                     {"Portrait_Link", text(d.ExitPage.Portrait_Link)}};
    j["MoreGames"] = text(d.MoreGames);
    j["MiniMoreGames"] = {{"isEnabled", d.MiniMoreGames.isEnabled},
                          {"folderLocation", text(d.MiniMoreGames.folderLocation)},
                          {"miniGamesPkg", d.MiniMoreGames.miniGamesPkg},
                          {"version", d.MiniMoreGames.version}};
    return j;
}

// Enum settings are cast to int because the Reader accepts only integers for them.
OJson to_json(const BaseData& d) {
    OJson j;
    j["InterstitialAdsShowingType"] = static_cast<int>(d.InterstitialAdsShowingType);
    j["RewardedAdsShowingType"] = static_cast<int>(d.RewardedAdsShowingType);
    j["BackupRotationalInterstitialAdsCount"] = d.BackupRotationalInterstitialAdsCount;
    j["BackupRotationalRewardedAdsCount"] = d.BackupRotationalRewardedAdsCount;
    j["MenuAds"] = ads_list(d.MenuAds);
    j["VideoAds"] = ads_list(d.VideoAds);
    j["RewardVideoAds"] = ads_list(d.RewardVideoAds);
    j["InterstitialAds"] = ads_list(d.InterstitialAds);
    j["Promo"] = {{"isEnabled", d.Promo.isEnabled}, {"PromoCoins", d.Promo.PromoCoins},
                  {"PromoCode", text(d.Promo.PromoCode)}};
    j["Share"] = {{"FacebookShare", text(d.Share.FacebookShare)},
                  {"WhatsAppShare", text(d.Share.WhatsAppShare)},
                  {"TwitterShare", text(d.Share.TwitterShare)}};
    j["RatePopUp"] = {{"isEnabled", d.RatePopUp.isEnabled},
                      {"levelNumbers", list_or_null(d.RatePopUp.levelNumbers)},
                      {"message", text(d.RatePopUp.message)},
                      {"Coins", d.RatePopUp.Coins},
                      {"isNotNowButton", d.RatePopUp.isNotNowButton}};
    j["SharePopUp"] = {{"levelNumbers", list_or_null(d.SharePopUp.levelNumbers)},
                       {"message", text(d.SharePopUp.message)},
                       {"Coins", d.SharePopUp.Coins}};
    j["AdsDelay"] = {{"AdToAdDelay", d.AdsDelay.AdToAdDelay},
                     {"LevelCompletedDelay", d.AdsDelay.LevelCompletedDelay},
                     {"LevelFailedDelay", d.AdsDelay.LevelFailedDelay}};
    j["isBannerAdAvailable"] = d.isBannerAdAvailable;
    j["isMiniBannerAdAvailable"] = d.isMiniBannerAdAvailable;
    j["isAdaptiveBannerAdAvailable"] = d.isAdaptiveBannerAdAvailable;
    j["version"] = {{"armv7", text(d.version.armv7)}, {"x86", text(d.version.x86)}};
    j["isalterAds"] = d.isalterAds;
    j["ExitGame"] = {{"gameLink", text(d.ExitGame.gameLink)}, {"gamePackage", text(d.ExitGame.gamePackage)}};
    j["exitPageAdType"] = d.exitPageAdType;
    return j;
}

// The template's addresses point at this machine's maker server (tools/maker_server), and
// its store ids are the maker's made-up ones: nothing here names a real place.
CommonData default_common_data() {
    const std::vector<std::string> others{"com.tamvore.skyhopper", "com.tamvore.rivercross", "com.tamvore.blockdrop"};
    CommonData d;
    d.MenuAd.excludeMenuAds = others;
    d.MenuAd.TamVoreAd.Landscape_Link = "http://127.0.0.1:8642/pictures/house_ad.jpg";
    d.MenuAd.TamVoreAd.Portrait_Link = "http://127.0.0.1:8642/pictures/house_ad.jpg";
    d.MenuAd.TamVoreAd.PackageName = "com.tamvore.skyhopper";
    d.ExitPage.Landscape_Link = "http://127.0.0.1:8642/exit.html";
    d.ExitPage.Portrait_Link = "http://127.0.0.1:8642/exit.html";
    d.MoreGames = "com.tamvore.rivercross";
    d.MiniMoreGames.isEnabled = false;
    d.MiniMoreGames.version = 0;
    d.MiniMoreGames.folderLocation = "http://127.0.0.1:8642/pictures/icons/";
    d.MiniMoreGames.miniGamesPkg = others;
    return d;
}

// Fields not set here, such as the version texts, the banner switches and the showing types, keep
// the defaults of the struct.
BaseData default_base_data(const std::string& promo_code) {
    BaseData d;
    d.MenuAds = {ADS::ADMOB, ADS::TAMVORE};
    d.VideoAds = {ADS::VUNGLE, ADS::ENGINEADS, ADS::ADMOB};
    // Both lists copy VideoAds, so it has to be filled before these two lines.
    d.RewardVideoAds = d.VideoAds;
    d.InterstitialAds = d.VideoAds;
    d.Promo.isEnabled = true;
    d.Promo.PromoCoins = 100;
    d.Promo.PromoCode = promo_code;
    // The rate rule also requires this switch, so levels 3, 7 and 10 ask for nothing until it is
    // turned on. The share prompt has no such switch: its levels, 5, 8 and 9, count as soon as the
    // record is loaded.
    d.RatePopUp.isEnabled = false;
    d.RatePopUp.levelNumbers = {3, 7, 10};
    d.RatePopUp.message = "Sky Hopper&#10;  Please Rate us!";
    d.RatePopUp.Coins = 100;
    d.RatePopUp.isNotNowButton = false;
    d.SharePopUp.levelNumbers = {5, 8, 9};
    d.SharePopUp.message = "Sky Hopper&#10;  Please Share!";
    d.SharePopUp.Coins = 100;
    d.Share.FacebookShare = "http://127.0.0.1:8642/share/facebook";
    d.Share.WhatsAppShare = "http://127.0.0.1:8642/share/whatsapp";
    d.Share.TwitterShare = "http://127.0.0.1:8642/share/twitter";
    d.AdsDelay.AdToAdDelay = 30.0f;
    d.AdsDelay.LevelCompletedDelay = 1.0f;
    d.AdsDelay.LevelFailedDelay = 1.0f;
    return d;
}

void CreateDefaultServerJSON(const std::string& promo_code) {
    BaseData base = default_base_data(promo_code);
    // Masks the local copy before it is turned into JSON. The length is kept, so a code of eight
    // characters shows as eight asterisks, and an empty code stays empty and is written as null.
    if (!base.Promo.PromoCode.empty()) base.Promo.PromoCode.assign(base.Promo.PromoCode.size(), '*');
    engine::log::info("{}", to_json(default_common_data()).dump());
    engine::log::info("{}", to_json(base).dump());
}

// Changes entries in place: {VUNGLE, ENGINEADS, ADMOB} becomes three IRONSOURCE entries, and an
// empty list stays empty. MenuAds and VideoAds are not touched.
void rewrite_rotation_networks(BaseData& d) {
    for (ADS& a : d.InterstitialAds) a = ADS::IRONSOURCE;
    for (ADS& a : d.RewardVideoAds) a = ADS::IRONSOURCE;
}

// Texts are compared, not version numbers, so "1.2" and "1.2.0" count as different. Only the armv7
// text is consulted.
bool needs_update(const BaseData& d, std::string_view app_version) { return d.version.armv7 != app_version; }

}  // namespace game
