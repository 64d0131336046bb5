// Art drawn on first use, and kept on disk between starts.
#include "content/art.h"
#include "content/art_cache.h"
#include "content/cats/cat_looks.h"

#include "engine/base/log.h"
#include "engine/render/null_renderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace game {
namespace {

namespace fs = std::filesystem;

// The sizes are compared first, so the byte comparison never runs past the smaller picture. A
// pixel takes four bytes: 2 by 2 pixels compare 16 bytes.
bool same_pixels(const engine::Image& a, const engine::Image& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.width()) * a.height() * 4) == 0;
}

// Returns a reference into the caller's vector, which must outlive it. The optional index is the
// group's position in that vector, the number the cache files groups under. When no group has the
// name, the test is marked failed, the index is left alone and the first group is returned just to
// have something to refer to, so the vector must not be empty.
const ArtGroup& group_named(const std::vector<ArtGroup>& groups, const std::string& name, std::size_t* index = nullptr) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        for (const std::string& n : groups[i].names) {
            if (n != name) continue;
            if (index != nullptr) *index = i;
            return groups[i];
        }
    }
    ADD_FAILURE() << "no group draws " << name;
    return groups.front();
}

class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "catrun-art-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so it needs a string it can change.
        // The path stays empty if the folder couldn't be made.
        path_ = ::mkdtemp(tmpl.data()) != nullptr ? tmpl : std::string{};
    }
    ~TempDir() {
        // The overload with an error code doesn't throw on a failed delete, which matters in a
        // destructor. An empty path means there is nothing to delete.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(ArtOnDemand, TheGroupsHoldEveryNameOnceAndTheCatsDrawAsTheyDoTogether) {
    const std::vector<ArtGroup> groups = art_groups_on_demand();
    // A multiset keeps repeats, so a name drawn by two groups shows up as a difference just as a
    // missing one does.
    std::multiset<std::string> names;
    for (const ArtGroup& g : groups) names.insert(g.names.begin(), g.names.end());
    const std::vector<std::string> all = art_names();
    EXPECT_EQ(names, std::multiset<std::string>(all.begin(), all.end()));

    // The cats are the group drawn apart from the rest: the old names and one cat, pixel
    // for pixel as the whole set draws them.
    std::map<std::string, engine::Image> together;
    // Draws every cat in one go as the reference. The images are moved out, since the drawn pieces
    // are thrown away after the loop.
    for (ArtPiece& p : cat_looks_art_group().draw()) together.emplace(p.name, std::move(p.image));
    for (const char* name : {"cat_run_2", "cat7_face"}) {
        for (const ArtPiece& p : group_named(groups, name).draw()) {
            ASSERT_TRUE(together.count(p.name)) << p.name;
            EXPECT_TRUE(same_pixels(p.image, together.at(p.name))) << p.name;
        }
    }
}

TEST(ArtOnDemand, ARendererMakesOnlyTheGroupOfTheNameItIsAskedFor) {
    engine::NullRenderer r;
    provide_art_on_demand(r);
    // Offering the art must not draw any of it; textures appear with the first lookup.
    EXPECT_EQ(r.texture_count(), 0u);
    const engine::TextureId face = r.find_texture("cat7_face");
    ASSERT_NE(face, engine::kNoTexture);
    // One name brings in its whole group, here one texture for each frame suffix of cat 7, and
    // nothing of the other groups.
    EXPECT_EQ(r.texture_count(), cat_frame_suffixes().size());
    EXPECT_NE(r.find_texture("cat7_run_0"), engine::kNoTexture);
    EXPECT_EQ(r.texture_count(), cat_frame_suffixes().size()) << "cat 7's frames came with its face";
    EXPECT_EQ(r.texture_size(face), (engine::Vec2{kCatFacePixels, kCatFacePixels}));
    EXPECT_EQ(r.find_texture("no_such_picture"), engine::kNoTexture);
}

// Keeps what it is given, by name, to compare pixels.
class KeepingRenderer final : public engine::Renderer {
public:
    std::map<std::string, engine::Image> uploaded;
    engine::Viewport viewport() const override { return {}; }
    engine::Image capture() override { return {}; }

protected:
    // Filed by texture name, so a second upload of the same name replaces the first. The unload
    // test clears this map to see which pictures are sent again.
    void upload(engine::TextureId id, const engine::Image& image) override { uploaded[texture_info(id)->name] = image; }
    void draw_frame(const Frame&) override {}
};

TEST(ArtOnDemand, WorkersDrawWhatTheCacheLacksAndTheGameGetsTheSamePictures) {
    const std::vector<ArtGroup> groups = art_groups_on_demand();
    const std::vector<std::size_t> order = art_prefetch_order(groups);
    std::vector<std::size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::size_t> every(groups.size());
    for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
    // Sorting the order must give 0, 1, 2 and so on. An order of 2, 0, 1 passes; 2, 0, 0 would
    // show one group drawn twice and another left out.
    ASSERT_EQ(sorted, every) << "each group drawn ahead once";
    EXPECT_TRUE(groups[order.front()].names.front().starts_with("bg_forest")) << "the first screen's theme first";

    TempDir dir;
    const ArtCache cache(dir.path(), "v1");
    // The reference: no cache and no workers, so its pictures are drawn directly when asked for.
    KeepingRenderer plain;
    provide_art_on_demand(plain);
    KeepingRenderer r;
    // Two workers draw ahead into the cache while this renderer is already in use.
    provide_art_on_demand(r, cache, 2);
    // Asked for at once: a worker has it in hand, and hands its pictures over.
    const char* first = "bg_forest_sky";
    ASSERT_NE(r.find_texture(first), engine::kNoTexture);
    // The workers go on to every group the cache lacks (waited for here, not timed).
    auto all_stored = [&] {
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (!cache.has(g, groups[g])) return false;
        return true;
    };
    // Polls the cache for up to 1200 times 100 ms, two minutes, and stops as soon as every group
    // is stored. The assertion after it tells a finished wait from one that ran out.
    for (int i = 0; i < 1200 && !all_stored(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(all_stored());
    // Asked for after: read back from the files the workers wrote.
    for (const char* name : {first, "cat3_idle", "ui_button", "pickup_coin"}) {
        ASSERT_NE(r.find_texture(name), engine::kNoTexture) << name;
        ASSERT_NE(plain.find_texture(name), engine::kNoTexture) << name;
        EXPECT_TRUE(same_pixels(r.uploaded.at(name), plain.uploaded.at(name))) << name;
    }
    // Both renderers were asked for the same names, so equal counts show that the groups drawn
    // ahead stay in files and don't become textures until someone asks.
    EXPECT_EQ(r.texture_count(), plain.texture_count());
}

TEST(ArtOnDemand, GroupsLeftUndrawnAreUnloadedWhenNewArtComesAndReadBackWhenDrawn) {
    TempDir dir;
    // Plays the same scene for both renderers: load a cat and the HUD, draw only the HUD for 61
    // frames, then ask for new art. It returns the cat's id, so the caller can check whether the
    // cat was unloaded.
    auto run = [](KeepingRenderer& r) {
        const engine::TextureId cat = r.find_texture("cat3_idle");
        const engine::TextureId hud = r.find_texture("hud_pill");
        for (int f = 0; f < 61; ++f) {  // a screen that shows the HUD and not the cat
            r.begin_frame({});
            engine::SpriteDraw d;
            d.texture = hud;
            r.draw_sprite(d);
            r.end_frame();
        }
        // Going undrawn isn't enough by itself; the unloading waits for the arrival of a new
        // group, which the next lookup causes.
        EXPECT_TRUE(r.texture_loaded(cat)) << "nothing new came in yet";
        EXPECT_NE(r.find_texture("ui_button"), engine::kNoTexture);  // the next screen's art
        // The HUD was drawn in every frame, so the new arrival must not push it out.
        EXPECT_TRUE(r.texture_loaded(hud));
        return cat;
    };

    KeepingRenderer r;
    provide_art_on_demand(r, ArtCache(dir.path(), "v1"));
    const engine::TextureId cat = run(r);
    EXPECT_FALSE(r.texture_loaded(cat));
    // Looking a name up gives back its id without loading its pixels again; only drawing does
    // that, as the steps below show.
    EXPECT_FALSE(r.texture_loaded(r.find_texture("cat3_run_0"))) << "the whole group goes";
    // Copied before the map is cleared, to compare with what is read back.
    const engine::Image before = r.uploaded.at("cat3_idle");
    // With the map empty, an entry for the cat afterwards can only come from a new upload.
    r.uploaded.clear();
    r.begin_frame({});
    engine::UiDraw d;
    d.texture = cat;
    r.draw_ui_image(d);
    r.end_frame();
    EXPECT_TRUE(r.texture_loaded(cat));
    // The id survives unloading and reloading, so code that holds one doesn't have to look it up
    // again.
    EXPECT_EQ(r.find_texture("cat3_idle"), cat);
    ASSERT_TRUE(r.uploaded.count("cat3_idle"));
    EXPECT_TRUE(same_pixels(r.uploaded.at("cat3_idle"), before));

    // Without a cache drawing a group again costs far more than keeping it: nothing goes.
    KeepingRenderer plain;
    provide_art_on_demand(plain);
    EXPECT_TRUE(plain.texture_loaded(run(plain)));
}

TEST(ArtCache, AGroupReadBackIsTheGroupDrawn) {
    TempDir dir;
    const ArtCache cache(dir.path(), "v1");
    ASSERT_TRUE(cache.enabled());
    const std::vector<ArtGroup> groups = art_groups_on_demand();
    std::size_t index = 0;
    const ArtGroup& g = group_named(groups, "cat3_idle", &index);
    const std::vector<ArtPiece> drawn = g.draw();
    // A group without a file is an ordinary miss: load gives nothing and the caller draws.
    EXPECT_FALSE(cache.load(index, g)) << "nothing stored yet";
    cache.store(index, g, drawn);
    const auto loaded = cache.load(index, g);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), drawn.size());
    // Pieces come back in the order they were stored, with their names, pixels and the options
    // that set their size on screen.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ((*loaded)[i].name, drawn[i].name);
        EXPECT_TRUE(same_pixels((*loaded)[i].image, drawn[i].image)) << drawn[i].name;
        EXPECT_EQ((*loaded)[i].options.density, drawn[i].options.density);
        EXPECT_EQ((*loaded)[i].options.pixels_per_unit, drawn[i].options.pixels_per_unit);
    }

    // Another build's folder goes; this build's stays.
    const ArtCache next(dir.path(), "v2");
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "v1"));
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "v2"));
    // The group and index are unchanged, but nothing carries over from the other build.
    EXPECT_FALSE(next.load(index, g));
}

TEST(ArtCache, ADamagedFileIsLoggedDrawnAgainAndReplaced) {
    TempDir dir;
    const std::vector<ArtGroup> groups = art_groups_on_demand();
    std::size_t index = 0;
    const ArtGroup& g = group_named(groups, "cat3_idle", &index);
    const ArtCache cache(dir.path(), "v1");
    cache.store(index, g, g.draw());
    const std::string path = cache.path_of(index, g.names.front());
    std::string good;
    {
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Makes sure there is enough of a file for the cuts below to mean something.
    ASSERT_GT(good.size(), 1000u);
    std::string foreign = good;
    const std::size_t at = foreign.find("cat3_");
    ASSERT_NE(at, std::string::npos);
    // Offset 3 is the digit in "cat3_", so the name becomes one starting "cat4_" of the same
    // length. The layout stays valid and only a check of the names can tell.
    foreign[at + 3] = '4';  // a name of cat 4's group

    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"not an art file", "PNG" + good.substr(3)},
        {"bytes after", good + "x"},
        {"another group's name", foreign},
    };
    // Each round overwrites the file with bad bytes, so the repair made in the round before
    // doesn't help the next.
    for (const Case& c : cases) {
        {
            // The inner block closes the stream, so the bytes are on file before the cache reads
            // them.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        engine::log::Capture cap;
        EXPECT_FALSE(cache.load(index, g)) << c.what;
        // An empty file only has to be refused; no log line is asked for it.
        if (!c.bytes.empty()) EXPECT_TRUE(cap.contains("is damaged")) << c.what;

        // The game still gets its pictures, and the next start finds a good file again.
        engine::NullRenderer r;
        // This start meets the file while it is still damaged: the load fails, the group is drawn,
        // and the result is stored over the bad file.
        provide_art_on_demand(r, cache);
        EXPECT_NE(r.find_texture("cat3_idle"), engine::kNoTexture) << c.what;
        EXPECT_EQ(r.texture_count(), g.names.size()) << c.what;
        EXPECT_TRUE(cache.load(index, g)) << c.what << ": the file was not replaced";
    }
}

}  // namespace
}  // namespace game
