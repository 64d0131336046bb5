#include "content/cats/cat_looks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

namespace game {
namespace {

using engine::Color;

CatLook look(std::uint32_t body, std::uint32_t belly, CatMarkings markings, std::uint32_t marking, std::uint32_t eyes,
             CatAccessory accessory = CatAccessory::None, std::uint32_t accessory_color = 0x3C8DFF,
             std::uint32_t outline = 0x3A2216) {
    CatLook l;
    l.body = Color::rgb(body);
    l.belly = Color::rgb(belly);
    l.markings = markings;
    l.marking = Color::rgb(marking);
    l.eyes = Color::rgb(eyes);
    l.accessory = accessory;
    l.accessory_color = Color::rgb(accessory_color);
    l.outline = Color::rgb(outline);
    return l;
}

// Every look keeps a dark outline, so light coats still read on the pale snow sky and dark
// coats get a near-black line that stays visible in the cave.
const std::array<CatLook, kCatLookCount>& looks() {
    using M = CatMarkings;
    using A = CatAccessory;
    static const std::array<CatLook, kCatLookCount> table{
        CatLook{},                                                                            // 0 orange tabby
        look(0xB79AE0, 0xF3EAFF, M::Spots, 0x8E6CC6, 0xFFD23F, A::Bow, 0xFF6FA8, 0x2A1E3A),   // 1 lilac
        look(0x6E7C90, 0xC9D3E0, M::None, 0x56627A, 0x7EE05A, A::Glasses, 0xE8B23A, 0x1E2230),  // 2 blue-grey
        look(0xF26B6B, 0xFFE3E0, M::Patch, 0xC43A4A, 0x56C83A, A::Hat, 0x8E2B4A, 0x3A1A1E),   // 3 cherry red
        look(0xFFF4E0, 0xFFFFFF, M::Patch, 0xE8963A, 0x4AA8FF, A::Collar, 0xFF4D6D, 0x3A2A22),  // 4 calico
        look(0x9A9AA8, 0xEDEDF2, M::Stripes, 0x6A6A78, 0xF5A623, A::Scarf, 0xFF7AB8, 0x24222E),  // 5 grey tabby
        look(0xA8703C, 0xF0DCC0, M::Stripes, 0x6E4420, 0x7EE05A, A::Collar, 0xE03A3A, 0x2E1A0E),  // 6 brown tabby
        look(0xFF7A1A, 0xFFF0D0, M::Spots, 0x8A3A10, 0x3CD6C8, A::Scarf, 0xFFD23F, 0x3A1A0A),  // 7 tangerine
        look(0x6A4632, 0xF0E0C8, M::Socks, 0x4A2E20, 0x4AA8FF, A::Collar, 0x3C8DFF, 0x1E120A),  // 8 chocolate, cream socks
        look(0x2E2A33, 0xFFFFFF, M::Patch, 0xF4F4F8, 0x7EE05A, A::Bow, 0xE8283A, 0x0E0C12),   // 9 black and white
        look(0xD9B384, 0xFFF1DC, M::Spots, 0xB0885A, 0xF5A623, A::Scarf, 0x4CC46A, 0x3A2616),  // 10 biscuit
        look(0x4A4E8C, 0xC8CCF5, M::Spots, 0x30336A, 0xFFE14A, A::Hat, 0x2A2450, 0x141430),   // 11 midnight
        look(0x7C7C84, 0xE0E0E6, M::Spots, 0x3E3E46, 0x7EE05A, A::Collar, 0xFF8A1A, 0x1E1E24),  // 12 salt and pepper
        look(0xF5B05A, 0xFFF0D6, M::Stripes, 0xE08A2E, 0x56C83A, A::Bow, 0x3C8DFF, 0x3A2216),  // 13 light ginger
        look(0x55525E, 0x8E8A98, M::Stripes, 0x3A3842, 0xFF9A2E, A::Scarf, 0xE0343A, 0x121016),  // 14 smoke
        look(0xF6F8FF, 0xFFFFFF, M::None, 0xD8DCEA, 0x3C8DFF, A::Crown, 0xFFD23F, 0x2A2A48),  // 15 white, blue eyes
        look(0xC5C9D2, 0xFFFFFF, M::Patch, 0x7E8494, 0x56C83A, A::Glasses, 0xE0343A, 0x22242E),  // 16 silver
        look(0xFFB020, 0xFFF5DD, M::Stripes, 0x2E1C12, 0x56C83A, A::None, 0x3C8DFF, 0x2E1C12),  // 17 tiger
        look(0xFFB89A, 0xFFF0E6, M::Spots, 0xF08A6A, 0x4AA8FF, A::Bow, 0x4CD6A0, 0x3A2220),   // 18 peach
        look(0xE8B23A, 0xFFF1C2, M::Socks, 0xB07A18, 0xF5A623, A::Crown, 0xFFD23F, 0x3A2410),  // 19 golden
    };
    return table;
}

bool valid(int index) { return index >= 0 && index < kCatLookCount; }

}  // namespace

const CatLook& cat_look(int index) { return looks()[static_cast<std::size_t>(valid(index) ? index : 0)]; }

std::string cat_prefix(int index) { return "cat" + std::to_string(valid(index) ? index : 0); }

ArtGroup cat_looks_art_group() {
    ArtGroup g;
    for (const auto& s : cat_frame_suffixes()) g.names.push_back("cat_" + s);
    std::vector<ArtGroup> cats;
    for (int i = 0; i < kCatLookCount; ++i) {
        cats.push_back(cat_art(cat_prefix(i), cat_look(i)));
        g.names.insert(g.names.end(), cats.back().names.begin(), cats.back().names.end());
    }
    g.draw = [cats = std::move(cats)]() {
        // Twenty cats of nine frames take about 0.4 s on one core, too much for start-up;
        // each cat is drawn on its own, so they are shared among a few threads. The result
        // does not depend on which thread drew what.
        std::vector<std::vector<ArtPiece>> drawn(cats.size());
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i = next++; i < cats.size(); i = next++) drawn[i] = cats[i].draw();
        };
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
        work();
        for (std::thread& t : pool) t.join();

        std::vector<ArtPiece> out;
        // Cat 0 under its old names: the same pixels, drawn once.
        for (const ArtPiece& p : drawn.front()) {
            ArtPiece old = p;
            old.name = "cat" + p.name.substr(4);  // "cat0_run_0" -> "cat_run_0"
            out.push_back(std::move(old));
        }
        for (std::vector<ArtPiece>& c : drawn) {
            for (ArtPiece& p : c) out.push_back(std::move(p));
        }
        return out;
    };
    return g;
}

}  // namespace game
