// Music tracks kept on disk: read back exactly, made again when the file is damaged.
#include "content/clip_cache.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::ClipPtr;

constexpr std::size_t kFrames = 2000;

// Each test gets a folder of its own and a counter starting at zero, so files and counts do not
// carry over from one test to another.
class ClipCacheTest : public ::testing::Test {
protected:
    ClipCacheTest() {
        std::string tmpl = (fs::temp_directory_path() / "catrun-clips-XXXXXX").string();
        // mkdtemp fills in the X's in place, so tmpl holds the real path only once the call has
        // succeeded.
        if (::mkdtemp(tmpl.data()) != nullptr) root_ = tmpl;
    }
    ~ClipCacheTest() override {
        // The error_code form reports a failure without throwing, which a destructor must not do.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A track the way the recipes give one: deferred, counting how often it is made.
    ClipPtr track() const {
        return AudioClip::deferred("Track", 2, kFrames, [runs = runs_] {
            ++*runs;
            std::vector<std::int16_t> s(kFrames * 2);
            // 2000 stereo frames are 4000 samples, and the last is 3999 * 7 = 27993, still below
            // 32767, so no value wraps and no two are alike.
            for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(i * 7);
            return AudioClip::from_int16("Track", std::move(s), 2);
        });
    }

    std::string root_;
    std::shared_ptr<std::atomic<int>> runs_ = std::make_shared<std::atomic<int>>(0);
};

TEST_F(ClipCacheTest, ATrackMadeOnceIsReadBackOnTheNextStart) {
    const ClipCache cache(root_, "v1");
    const ClipPtr first = cache.cached(track());
    EXPECT_EQ(first->name(), "Track");
    EXPECT_EQ(first->frames(), kFrames);
    EXPECT_EQ(*runs_, 0) << "nothing is made before it is read";
    const std::vector<std::int16_t> made = first->to_int16(2);
    EXPECT_EQ(*runs_, 1);

    // A second cache on the same folder and version plays the next start. The new track has not
    // been made yet, so making it would raise the count to 2.
    const ClipPtr again = ClipCache(root_, "v1").cached(track());
    EXPECT_EQ(again->to_int16(2), made);
    EXPECT_EQ(*runs_, 1) << "read from its file, not made";

    const ClipPtr effect = AudioClip::from_int16("Effect", std::vector<std::int16_t>(10), 1);
    EXPECT_EQ(cache.cached(effect), effect) << "clips made at once are not cached";
    // A cache without a folder still has to hand out the right samples.
    EXPECT_EQ(ClipCache{}.cached(track())->to_int16(2), made);
}

TEST_F(ClipCacheTest, ADamagedFileIsLoggedAndTheTrackMadeAgain) {
    const ClipCache cache(root_, "v1");
    const std::vector<std::int16_t> made = cache.cached(track())->to_int16(2);
    const std::string path = cache.path_of("Track");
    std::string good;
    {
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string other_shape = good;
    // sizeof counts the closing zero, so minus one is the length of the header line, 14, and the
    // index of the byte right after it: the channel count.
    other_shape[sizeof("catrun-clip 1\n") - 1] = 1;  // says mono
    // One sample short, no header at all, a channel count that disagrees with the track, and one
    // byte too many.
    for (const std::string& bytes : {good.substr(0, good.size() - 2), std::string("junk"), other_shape, good + "x"}) {
        { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
        const int before = *runs_;
        // A capture per round, so the message of one damaged file cannot answer for the next.
        engine::log::Capture cap;
        EXPECT_EQ(cache.cached(track())->to_int16(2), made);
        EXPECT_TRUE(cap.contains("is damaged")) << bytes.size();
        EXPECT_EQ(*runs_, before + 1);
        EXPECT_EQ(cache.cached(track())->to_int16(2), made);
        EXPECT_EQ(*runs_, before + 1) << "the file was replaced";
    }
}

}  // namespace
}  // namespace game
