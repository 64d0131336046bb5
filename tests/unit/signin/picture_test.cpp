// Pictures and names from outside: the size is read from the header and checked before any
// pixel is decoded, anything that is not a whole PNG or JPEG is refused with a reason, and a
// shown name is cleaned and cut to its length.
#include "services/services.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string png_of(int w, int h) {
    engine::Image img(w, h, engine::Color{0.2f, 0.6f, 1.0f, 1.0f});
    const auto bytes = img.encode_png();
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(Picture, APngWithinTheLimitsDecodesToItsPixels) {
    std::string why;
    const auto img = game::decode_picture(png_of(96, 64), {}, why);
    ASSERT_TRUE(img) << why;
    EXPECT_EQ(img->width(), 96);
    EXPECT_EQ(img->height(), 64);
    EXPECT_EQ(img->at(5, 5), (engine::Rgba8{51, 153, 255, 255}));
    const game::Sprite s = game::ConvertToSprite(std::make_shared<const engine::Image>(*img));
    EXPECT_EQ(s.rect, (engine::Rect{0, 0, 96, 64}));
}

TEST(Picture, PicturesBeyondTheLimitsOrBrokenAreRefusedWithAReason) {
    std::string huge_header = png_of(8, 8);
    // The header claims 20000 x 20000: refused from the header, nothing is decoded.
    huge_header[16] = 0, huge_header[17] = 0, huge_header[18] = 0x4e, huge_header[19] = 0x20;
    huge_header[20] = 0, huge_header[21] = 0, huge_header[22] = 0x4e, huge_header[23] = 0x20;
    const std::string jpeg_header = std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x10\x00\x08\x00", 11);  // 2048 x 4096
    struct Case {
        std::string bytes;
        game::PictureLimits limits;
        const char* why;
    };
    const game::PictureLimits profile = game::kProfilePictureLimits;
    const std::vector<Case> cases{
        {huge_header, profile, "beyond the 1024 px limit"},
        {jpeg_header, profile, "beyond the 1024 px limit"},
        {png_of(64, 64), {2u << 20, 32, 32 * 32}, "beyond the 32 px limit"},
        {png_of(64, 64), {100, 1024, 1024 * 1024}, "more than the 100 allowed"},
        {png_of(32, 32).substr(0, 60), profile, "does not decode"},  // cut off after the header
        {"<html>not found</html>", profile, "not a PNG or JPEG picture"},
        {"", profile, "empty"},
        {std::string("GIF89a\x01\x00\x01\x00", 10), profile, "not a PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(game::decode_picture(c.bytes, c.limits, why)) << c.why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    EXPECT_EQ(game::picture_size(jpeg_header), (std::pair<int, int>{2048, 4096}));
}

TEST(Picture, ShownNamesAreCleanedAndCut) {
    struct Case {
        std::string raw;
        std::size_t max;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{
             {"Mia Fischer", 24, "Mia Fischer"},
             {"Mia\nFischer\t\x07", 24, "MiaFischer"},
             {"Abcdefghij", 4, "Abc\xE2\x80\xA6"},  // the ellipsis counts
             {"Zoë Ångström", 4, "Zoë\xE2\x80\xA6"},    // cut by characters, not bytes
             {"bad\xC3(byte", 24, "bad\xEF\xBF\xBD(byte"},  // broken UTF-8 replaced
             {"Abcd", 4, "Abcd"},
             {"", 24, ""},
         }) {
        EXPECT_EQ(game::display_name(c.raw, c.max), c.shown) << c.raw;
    }
}

TEST(Picture, OnlyWebAddressesAreFetched) {
    for (const char* ok : {"http://a.test/p.png", "HTTPS://a.test/p.png"}) EXPECT_TRUE(game::is_web_address(ok)) << ok;
    for (const char* no : {"file:///etc/passwd", "ftp://a.test/p", "http://", "javascript:alert(1)", ""}) {
        EXPECT_FALSE(game::is_web_address(no)) << no;
    }
}

}  // namespace
