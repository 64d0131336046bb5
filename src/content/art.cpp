#include "content/art.h"
#include "content/art_cache.h"
#include "content/cats/cat_looks.h"

#include "engine/base/log.h"
#include "content/level/level_art.h"
#include "content/ui/ui_art.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <malloc.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace game {

const std::vector<std::string>& theme_keys() {
    static const std::vector<std::string> keys{"forest", "cave", "snow", "lava"};
    return keys;
}

std::vector<ArtGroup> all_art_groups() {
    std::vector<ArtGroup> groups;
    groups.push_back(cat_looks_art_group());
    for (ArtGroup& g : theme_art_groups()) groups.push_back(std::move(g));
    groups.push_back(marker_art_group());
    groups.push_back(hazard_art_group());
    groups.push_back(platform_art_group());
    groups.push_back(pickup_art_group());
    groups.push_back(tutorial_art_group());
    groups.push_back(ui_art_group());
    groups.push_back(hud_art_group());
    return groups;
}

std::vector<std::string> art_names() {
    std::vector<std::string> names;
    for (const ArtGroup& g : all_art_groups()) names.insert(names.end(), g.names.begin(), g.names.end());
    return names;
}

std::vector<ArtPiece> draw_all_art() {
    std::vector<ArtPiece> pieces;
    for (const ArtGroup& g : all_art_groups()) {
        std::vector<ArtPiece> drawn = g.draw();
        if (drawn.size() != g.names.size()) {
            engine::log::error("Art: a group named {} pictures but drew {}", g.names.size(), drawn.size());
        }
        for (ArtPiece& p : drawn) pieces.push_back(std::move(p));
    }
    return pieces;
}

std::size_t register_art(engine::Renderer& renderer) {
    std::size_t n = 0;
    for (const ArtGroup& g : all_art_groups()) {
        for (ArtPiece& p : g.draw()) {
            if (renderer.create_texture(p.image, p.name, p.options) != engine::kNoTexture) ++n;
        }
    }
    return n;
}

std::vector<ArtGroup> art_groups_on_demand() {
    std::vector<ArtGroup> groups;
    // The cats' group draws all twenty at once; on demand each is drawn when shown. The old
    // names are cat 0's look drawn under them: the same pixels.
    groups.push_back(cat_art("cat", cat_look(0)));
    for (int i = 0; i < kCatLookCount; ++i) groups.push_back(cat_art(cat_prefix(i), cat_look(i)));
    std::vector<ArtGroup> rest = all_art_groups();
    for (std::size_t i = 1; i < rest.size(); ++i) groups.push_back(std::move(rest[i]));  // [0] is the cats'
    return groups;
}

namespace {

// Which group draws a name, and which groups are drawn already; owned by the renderer's
// provider, so two renderers keep their own. On a start whose cache lacks groups (the first
// one), workers draw the missing groups ahead of their first use, in the order a player
// meets them, and write them to the cache: a screen shown later then reads files instead
// of drawing on the main thread, and the first screen's groups are drawn side by side. A
// worker keeps the pixels only of a group the main thread waits for; the rest stay on disk
// until asked for, so drawing ahead costs no memory.
class ArtOnDemand {
public:
    ArtOnDemand(ArtCache cache, unsigned workers)
        : groups_(art_groups_on_demand()), ids_(groups_.size()), loaded_at_(groups_.size(), 0),
          state_(groups_.size(), State::Idle), wanted_(groups_.size(), false), held_(groups_.size()),
          cache_(std::move(cache)) {
        for (std::size_t g = 0; g < groups_.size(); ++g)
            for (const std::string& n : groups_[g].names) group_of_.emplace(n, g);
        if (!cache_.enabled() || workers == 0) return;
        for (std::size_t g : art_prefetch_order(groups_)) {
            if (!cache_.has(g, groups_[g])) ahead_.push_back(g);
        }
        workers = static_cast<unsigned>(std::min<std::size_t>(workers, ahead_.size()));
        for (unsigned w = 0; w < workers; ++w) workers_.emplace_back([this] { work(); });
    }

    ~ArtOnDemand() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        for (std::thread& t : workers_) t.join();  // each finishes the group in its hands
    }

    ArtOnDemand(const ArtOnDemand&) = delete;
    ArtOnDemand& operator=(const ArtOnDemand&) = delete;

    void provide(engine::Renderer& renderer, std::string_view name) {
        const auto it = group_of_.find(name);
        if (it == group_of_.end()) return;
        const std::size_t index = it->second;
        std::optional<std::vector<ArtPiece>> pieces;
        {
            std::unique_lock lock(mutex_);
            if (state_[index] == State::Done) return;
            if (state_[index] == State::Busy) {
                wanted_[index] = true;
                done_.wait(lock, [&] { return state_[index] != State::Busy; });
            }
            if (state_[index] == State::Ready) {
                pieces = std::move(held_[index]);
                held_[index].reset();
            }
            state_[index] = State::Done;  // only this thread asks, so nobody else takes it now
        }
        release_idle(renderer);
        // Not drawn ahead, or drawn ahead and left on disk: read (or draw) it here.
        if (!pieces) pieces = produce(index);
        // Each picture let go once uploaded: the group is not held twice at its peak.
        ids_[index].clear();
        for (ArtPiece& p : *pieces) {
            ids_[index].push_back(renderer.create_texture(p.image, p.name, p.options));
            p.image = engine::Image();
        }
        loaded_at_[index] = renderer.frames_drawn();
    }

private:
    enum class State : std::uint8_t { Idle, Busy, Ready, Done };

    // A screen that brings in new art has left the old screens behind: groups none of whose
    // pictures were drawn for a while are unloaded, and read back from the cache if they are
    // drawn again. Without a cache they stay (drawing them again costs far more).
    static constexpr std::uint64_t kIdleFrames = 60;
    void release_idle(engine::Renderer& renderer) {
        const std::uint64_t now = renderer.frames_drawn();
        if (!cache_.enabled() || now < kIdleFrames) return;
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            if (ids_[g].empty()) continue;
            std::uint64_t last = loaded_at_[g];
            for (engine::TextureId id : ids_[g]) last = std::max(last, renderer.texture_last_drawn(id));
            if (last + kIdleFrames > now) continue;
            for (engine::TextureId id : ids_[g]) renderer.unload_texture(id);
            ids_[g].clear();
            std::lock_guard lock(mutex_);
            state_[g] = State::Idle;  // the next draw of one of its pictures asks for it again
        }
    }

    // The group's pieces from the cache, else drawn, bled and stored.
    std::vector<ArtPiece> produce(std::size_t index) const {
        const ArtGroup& g = groups_[index];
        if (std::optional<std::vector<ArtPiece>> cached = cache_.load(index, g)) return std::move(*cached);
        return draw_and_store(index);
    }

    std::vector<ArtPiece> draw_and_store(std::size_t index, bool ahead = false) const {
        const ArtGroup& g = groups_[index];
        const auto start = std::chrono::steady_clock::now();
        std::vector<ArtPiece> pieces = g.draw();
        // Bled here, once, so the file holds what is uploaded and a later start does not
        // bleed again.
        for (ArtPiece& p : pieces) {
            p.image = p.image.with_bled_edges();
            p.options.edges_bled = true;
        }
        if (pieces.size() != g.names.size()) {
            engine::log::error("Art: a group named {} pictures but drew {}", g.names.size(), pieces.size());
        } else {
            cache_.store(index, g, pieces);
        }
        engine::log::info("art: drew '{}' ({} pictures) {} in {:.0f} ms", g.names.front(), pieces.size(),
                          ahead ? "ahead" : "when shown",
                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        return pieces;
    }

    void work() {
        for (;;) {
            std::size_t index = 0;
            {
                std::lock_guard lock(mutex_);
                while (next_ < ahead_.size() && state_[ahead_[next_]] != State::Idle) ++next_;
                if (stop_ || next_ == ahead_.size()) return;
                index = ahead_[next_++];
                state_[index] = State::Busy;
            }
            std::vector<ArtPiece> pieces = draw_and_store(index, true);
            {
                std::lock_guard lock(mutex_);
                if (wanted_[index]) held_[index] = std::move(pieces);
                state_[index] = State::Ready;
            }
            done_.notify_all();
            pieces.clear();
            // Drawing leaves megabytes of working pictures freed in this thread's heap; the
            // allocator keeps them resident unless asked, and they would add to the peak.
            ::malloc_trim(0);
        }
    }

    std::vector<ArtGroup> groups_;
    std::map<std::string, std::size_t, std::less<>> group_of_;
    // Main thread only: each uploaded group's textures and the frame it came in.
    std::vector<std::vector<engine::TextureId>> ids_;
    std::vector<std::uint64_t> loaded_at_;
    std::mutex mutex_;  // guards everything below but the cache and the workers
    std::condition_variable done_;
    std::vector<State> state_;
    std::vector<bool> wanted_;  // the main thread waits for it: the worker hands its pixels over
    std::vector<std::optional<std::vector<ArtPiece>>> held_;
    std::vector<std::size_t> ahead_;  // groups missing from the cache, in the order to draw them
    std::size_t next_ = 0;
    bool stop_ = false;
    ArtCache cache_;
    std::vector<std::thread> workers_;  // last: they stop before the rest goes
};

}  // namespace

std::vector<std::size_t> art_prefetch_order(const std::vector<ArtGroup>& groups) {
    // What a new player meets, first to last: the menu (its theme first, the longest to
    // draw, so a worker has it in hand before the first frame asks), the first level and its
    // result, the shop's cats, then the other themes. Groups not named here follow in order.
    static constexpr std::string_view kFirstNames[] = {
        "bg_forest", "ui_", "hud_", "cat_", "flag_", "platform_", "pickup_", "hazard_", "tutorial_",
        "cat0_", "cat1_", "cat19_", "bg_cave", "bg_snow", "bg_lava",
    };
    std::vector<std::size_t> order;
    std::vector<bool> taken(groups.size(), false);
    for (std::string_view prefix : kFirstNames) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (taken[g] || groups[g].names.empty() || !groups[g].names.front().starts_with(prefix)) continue;
            taken[g] = true;
            order.push_back(g);
        }
    }
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (!taken[g]) order.push_back(g);
    return order;
}

void provide_art_on_demand(engine::Renderer& renderer) { provide_art_on_demand(renderer, ArtCache{}); }

void provide_art_on_demand(engine::Renderer& renderer, ArtCache cache, unsigned workers) {
    auto art = std::make_shared<ArtOnDemand>(std::move(cache), workers);
    renderer.set_texture_provider([art](engine::Renderer& r, std::string_view name) { art->provide(r, name); });
}

}  // namespace game
