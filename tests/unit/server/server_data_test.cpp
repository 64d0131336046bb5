// The configuration records' JSON: keys, defaults, wrong-typed values, the template, the
// rotation rewrite and the version check.
#include "engine/base/log.h"
#include "services/services.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using game::ADS;
using game::BaseData;

// Checks the plain functions behind the configuration records, without a world or a server. Text
// is parsed into an optional record, where an empty one means the text was refused and a filled
// one may still have fields left at their defaults. The rotation rewrite, the version check and
// the template writer then work on such records.
TEST(ServerRecords, AFileWithoutTheShowingTypesKeepsRotational) {
    std::optional<BaseData> d = game::parse_base_data(R"({"InterstitialAds":[2,3]})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->InterstitialAdsShowingType, game::ADSHOWINGTYPE::ROTATIONAL);
    EXPECT_EQ(d->RewardedAdsShowingType, game::ADSHOWINGTYPE::ROTATIONAL);
    game::rewrite_rotation_networks(*d);
    EXPECT_EQ(d->InterstitialAds, (std::vector<ADS>{ADS::IRONSOURCE, ADS::IRONSOURCE}));
    // An empty list stays empty: the rewrite replaces entries and adds none.
    EXPECT_TRUE(d->RewardVideoAds.empty());
    EXPECT_EQ(d->MenuAds, std::vector<ADS>{}) << "the menu list is not rewritten";
}

TEST(ServerRecords, TheTemplateReadsBackEqualThroughEveryKey) {
    // What the writer calls a key is what the reader looks for: a misspelt key would come
    // back as its default.
    const game::CommonData common = game::default_common_data();
    const BaseData base = game::default_base_data("ABCD1234");
    // Comparing an optional with a record is false when the optional is empty, so a refused parse
    // fails here too.
    EXPECT_EQ(game::parse_common_data(game::to_json(common).dump()), common);
    EXPECT_EQ(game::parse_base_data(game::to_json(base).dump()), base);
    // Gives these fields values other than their defaults, since a misspelt key would go unnoticed
    // where the written value equals the default.
    BaseData odd;
    odd.exitPageAdType = 2;
    odd.isalterAds = true;
    odd.isAdaptiveBannerAdAvailable = true;
    odd.version.x86 = "x";
    odd.ExitGame.gamePackage = "p";
    odd.BackupRotationalRewardedAdsCount = 3;
    odd.RatePopUp.isNotNowButton = true;
    EXPECT_EQ(game::parse_base_data(game::to_json(odd).dump()), odd);
}

TEST(ServerRecords, WrongTypedValuesKeepTheirDefaultsAndAreNamed) {
    std::string why;
    std::optional<BaseData> d = game::parse_base_data(
        R"({"exitPageAdType":"2","isalterAds":1,"InterstitialAds":[2,"x"],"AdsDelay":{"AdToAdDelay":"soon"},)"
        R"("Promo":[],"version":{"armv7":"1.2"},"BackupRotationalInterstitialAdsCount":99999999999,)"
        R"("SharePopUp":{"levelNumbers":[5,null]}})",
        &why);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->exitPageAdType, 0);
    EXPECT_FALSE(d->isalterAds);
    // One bad element drops the whole list: [2,"x"] becomes empty, not [2].
    EXPECT_TRUE(d->InterstitialAds.empty());
    EXPECT_FLOAT_EQ(d->AdsDelay.AdToAdDelay, 0.0f);
    // 99999999999 is a valid JSON number but too large for a 32-bit int, so it counts as a wrong
    // value and is not cut down.
    EXPECT_EQ(d->BackupRotationalInterstitialAdsCount, 0);
    EXPECT_TRUE(d->SharePopUp.levelNumbers.empty());
    EXPECT_EQ(d->version.armv7, "1.2") << "the rest of the record still counts";
    // Nested fields are named by their dotted path, so the message tells which one was dropped.
    for (const char* name : {"exitPageAdType", "isalterAds", "InterstitialAds", "AdsDelay.AdToAdDelay", "Promo",
                             "BackupRotationalInterstitialAdsCount", "SharePopUp.levelNumbers"}) {
        EXPECT_NE(why.find(name), std::string::npos) << name;
    }
}

TEST(ServerRecords, AFigureBeyondAFloatsRangeIsNoDelay) {
    std::string why;
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38. The field keeps 0,
    // while its neighbour is still read.
    std::optional<BaseData> d = game::parse_base_data(R"({"AdsDelay":{"LevelFailedDelay":1e300,"AdToAdDelay":2}})", &why);
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->AdsDelay.LevelFailedDelay, 0.0f);
    EXPECT_FLOAT_EQ(d->AdsDelay.AdToAdDelay, 2.0f);
    EXPECT_NE(why.find("AdsDelay.LevelFailedDelay"), std::string::npos);
}

TEST(ServerRecords, TextThatIsNoObjectIsRefused) {
    // "[1,2]", "42" and "null" are valid JSON, so parsing alone is not enough: the top level must
    // be an object.
    for (const char* text : {"", "not json", "[1,2]", "42", "null", "{\"a\":", "\xff\xfe"}) {
        std::string why;
        EXPECT_FALSE(game::parse_base_data(text, &why)) << text;
        EXPECT_FALSE(game::parse_common_data(text)) << text;
        EXPECT_FALSE(why.empty());
    }
}

TEST(VersionCheck, AnyOtherTextThanTheApplicationsVersionAsksForAnUpdate) {
    struct Case {
        const char* published;
        bool update;
    };
    // The texts are compared exactly, with no order between versions: the older 0.0.9 asks for an
    // update, and so does a trailing space.
    for (const Case& c : {Case{"0.1.0", false}, Case{"0.0.9", true}, Case{"0.1.1", true}, Case{"", true},
                          Case{"0.1.0 ", true}, Case{"V0.1.0", true}}) {
        BaseData d;
        d.version.armv7 = c.published;
        EXPECT_EQ(game::needs_update(d, "0.1.0"), c.update) << '"' << c.published << '"';
    }
}

TEST(ConfigurationTemplate, WritesBothRecordsToTheLogWithoutThePromoCode) {
    engine::log::Capture log;
    game::CreateDefaultServerJSON("SECRET42");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_FALSE(log.contains("SECRET42"));
    // The log line has text before the record, so parsing starts at the first brace.
    const auto base = nlohmann::json::parse(log.lines()[1].substr(log.lines()[1].find('{')));
    EXPECT_EQ(base["Promo"]["PromoCode"], "********");
    EXPECT_EQ(base["InterstitialAds"], nlohmann::json::array({3, 1, 2}));
    EXPECT_EQ(base["AdsDelay"]["AdToAdDelay"], 30.0);
    const auto common = nlohmann::json::parse(log.lines()[0].substr(log.lines()[0].find('{')));
    EXPECT_EQ(common["MiniMoreGames"]["miniGamesPkg"], common["MenuAd"]["excludeMenuAds"]);
}

}  // namespace
