/*
 * Builds the character shop page as a tree of Json UI objects and wraps it in a small test scene.
 * character_shop_page assembles the backdrop, cat carousel, price tags and buttons, then attaches
 * one CharacterSelelction component that refers to those objects by path and carries the price,
 * title and image lists. The links between component and objects are plain strings, so renaming or
 * moving an object here means changing its path in the component's fields too. add_shop_scenes
 * hangs the page under a canvas whose name matches those paths.
 */
#include "shop_kit.h"

#include <array>
#include <string>

namespace levelgen {

namespace {

// Prefix of the object paths and click targets below. It holds only while the page is named
// CharSelPage and sits directly under a root object named Canvas, as add_shop_scenes places it.
const std::string kPage = "Canvas/CharSelPage";
// Sizes the table and bounds the loop that builds the cats. Raising it without adding rows still
// compiles, but the extra entries get a null name and zero prices.
constexpr int kCats = 20;

// A row's index is the cat's identity: it picks the object name, the image names and the place in
// the lists given to the component, so reordering rows pairs names and prices with other images. A
// row sets at most one of the two prices; the first row has neither.
struct CatEntry {
    const char* name;
    int coins;     // price in coins (coin cats)
    int diamonds;  // price in diamonds (cats 3, 7, 11, 15, 19)
};

// Coin prices rise steadily; every fourth cat, starting with the fourth, costs diamonds. The
// first diamond cat is within reach after the first few levels (they pay a diamond or two each).
constexpr std::array<CatEntry, kCats> kCatTable{{
    {"Boo Boo", 0, 0},      {"Jelly", 250, 0},     {"Mr.Kat", 500, 0},    {"Cherry", 0, 3},
    {"Daisy", 800, 0},      {"Mimi", 1200, 0},     {"Oscar", 1600, 0},    {"Tango", 0, 15},
    {"ZuZu", 2000, 0},      {"Oreo", 2500, 0},     {"Biscuit", 3000, 0},  {"Luna", 0, 35},
    {"Pepper", 3500, 0},    {"Ginger", 4000, 0},   {"Smokey", 5000, 0},   {"Sapphire", 0, 60},
    {"Marble", 6000, 0},    {"Tiger", 7000, 0},    {"Peaches", 8000, 0},  {"King Leo", 0, 100},
}};

// Calls the page's CharacterSelelction on click.
Json shop_action(Json button, const std::string& action) {
    // Loops by reference so the edit lands in this function's own copy of the button, which is
    // then returned. The assignment replaces the whole onClick list rather than adding to it. For
    // the action Prev the entry becomes "Canvas/CharSelPage:CharacterSelelction.Prev".
    for (Json& c : button["components"]) {
        if (c["type"] == "Button") c["onClick"] = Json::array({kPage + ":CharacterSelelction." + action});
    }
    return button;
}

// Takes the text component itself, not the object that holds it, so it wraps text(...) before the
// push into "components".
Json outlined(Json t, float width = 2.0f, const std::string& colour = "#3a2216") {
    t["outline"] = true;
    t["outlineWidth"] = width;
    t["outlineColor"] = colour;
    return t;
}

// A rounded tag: a pill with an icon on the left and a text; the text's object is "Text".
Json tag(const std::string& name, float x, float y, const std::string& icon, const std::string& colour,
         const std::string& value) {
    Json t = ui_object(name, kCenter, x, y, 330, 70);  // room for "Available" in every language beside the icon
    t["components"].push_back(image("hud_pill", colour, false));
    Json i = ui_object("Icon", {0.0f, 0.5f, 0.0f, 0.5f}, 38, 0, 54, 54);
    i["components"].push_back(image(icon, "#ffffff", false));
    add_child(t, i);
    Json v = ui_object("Text", kStretch, 32, -2, -80, 0);
    v["components"].push_back(outlined(text(value, 34, true)));
    add_child(t, v);
    return t;
}

// A balance at the top of the page: icon and amount on a dark pill.
Json balance(const std::string& name, float x, const std::string& icon) {
    // Anchored to the top right corner, so a negative x moves it left into the page. The two
    // balances stand 185 apart and are 170 wide, which leaves 15 between them.
    Json b = ui_object(name, {1.0f, 0.0f, 1.0f, 0.0f}, x, 46, 170, 58);
    b["components"].push_back(image("hud_pill", "#3a2a4acc", false));
    Json i = ui_object("Icon", {0.0f, 0.5f, 0.0f, 0.5f}, 30, 0, 48, 48);
    i["components"].push_back(image(icon, "#ffffff", false));
    add_child(b, i);
    Json v = ui_object("Text", kStretch, 22, -1, -64, 0);
    // The "0" is a starting text; the component receives this object's path as TotalCoinsText or
    // totaldiamonds.
    v["components"].push_back(outlined(text("0", 30, true), 2.0f, "#1a1024"));
    add_child(b, v);
    return b;
}

}  // namespace

Json character_shop_page() {
    Json page = ui_object("CharSelPage", kStretch, 0, 0, 0, 0);
    // The page starts hidden, so it can share a canvas with the page that is open first.
    page["active"] = false;
    // A warm shop: an amber wall with soft rays behind the cats; it takes every touch so
    // nothing below the page reacts.
    page["components"].push_back(image("", "#f2a35e"));

    Json rays = ui_object("Rays", kCenter, 0, 10, 1100, 1100);
    // The false keeps decoration from taking touches; the wall above leaves that argument out
    // because it has to take them.
    rays["components"].push_back(image("ui_rays", "#ffe0a840", false));
    add_child(page, rays);

    Json panel = ui_object("Panel", kCenter, 0, 10, 1060, 500);
    panel["components"].push_back(image("ui_panel", "#fff1d6", false));
    add_child(page, panel);

    Json title = ui_object("Title", kTop, 0, 48, 500, 90);
    title["components"].push_back(image("hud_ribbon", "#e0486a", false));
    Json title_text = ui_object("Text", kStretch, 0, -8, 0, 0);
    title_text["components"].push_back(outlined(text("CHOOSE YOUR CAT", 32, true), 3.0f, "#6a1a2a"));
    add_child(title, title_text);
    add_child(page, title);

    add_child(page, balance("Coins", -280, "icon_coin"));
    add_child(page, balance("Diamonds", -95, "icon_diamond"));

    // The carousel: three slot markers and the twenty cats, all children of one stage so
    // the cats slide between the slots' local positions.
    Json stage = ui_object("Stage", kCenter, 0, -10, 0, 0);
    // Slots are 320 apart while a cat's box is 330 wide, so the boxes of neighbouring cats overlap
    // by 10 at full size.
    const std::array<std::array<float, 2>, 3> slots{{{-320.0f, 20.0f}, {0.0f, 0.0f}, {320.0f, 20.0f}}};
    Json floor = ui_object("Floor", kCenter, 0, 120, 900, 70);
    floor["components"].push_back(image("ui_glow", "#b8642a55", false));
    add_child(stage, floor);
    // The count of three is repeated in the slots array and in the CharPos list at the end; all of
    // them have to change together.
    for (int s = 0; s < 3; ++s) {
        Json slot = ui_object("Slot" + std::to_string(s), kCenter, 0, 0, 10, 10);
        slot["position"] = Json::array({slots[s][0], slots[s][1], 0.0f});
        add_child(stage, slot);
    }
    Json all_chars = Json::array(), prices = Json::array(), diamonds = Json::array(), titles = Json::array(),
         idle = Json::array(), run = Json::array();
    // Each pass appends one entry to all six lists, so the same index means the same cat in each.
    // For i = 3 they get the path ending in Stage/Cat3, 0 coins, 3 diamonds, "Cherry", "cat3_idle"
    // and "cat3".
    for (int i = 0; i < kCats; ++i) {
        const std::string prefix = "cat" + std::to_string(i);
        Json c = ui_object("Cat" + std::to_string(i), kCenter, 0, 0, 330, 330);
        // Every cat starts hidden, the first included; the page itself does not choose which ones
        // show.
        c["active"] = false;
        c["components"].push_back(image(prefix + "_idle", "#ffffff", false));
        // back() is the image pushed just above, so nothing may be pushed between the two lines.
        c["components"].back()["preserveAspect"] = true;
        add_child(stage, c);
        all_chars.push_back(kPage + "/Stage/Cat" + std::to_string(i));
        // A diamond cat still adds its 0 here; skipping it would shift the prices of all later
        // cats.
        prices.push_back(kCatTable[static_cast<std::size_t>(i)].coins);
        diamonds.push_back(kCatTable[static_cast<std::size_t>(i)].diamonds);
        titles.push_back(kCatTable[static_cast<std::size_t>(i)].name);
        idle.push_back(prefix + "_idle");
        run.push_back(prefix);
    }
    add_child(page, stage);

    // The text sits on this object itself, so CharNameText ends in "/Name" with no "/Text", unlike
    // the tags and balances.
    Json name = ui_object("Name", kCenter, 0, 140, 600, 64);
    name["components"].push_back(outlined(text("", 48, true, "#ffffff"), 3.5f, "#3a2216"));
    add_child(page, name);

    // Both tags occupy the same spot, which works because no cat has a price in both currencies.
    // The component gets each holder and its text as separate paths.
    add_child(page, tag("CoinTag", 0, 200, "icon_coin", "#6a3a1a", "0"));
    add_child(page, tag("DiamondTag", 0, 200, "icon_diamond", "#2a3a6a", "0"));

    // Said for a moment over the stage when the balance does not cover the price.
    Json no_funds = ui_object("NoFunds", kCenter, 0, 60, 440, 60);
    no_funds["active"] = false;
    no_funds["components"].push_back(image("ui_button", "#e0486a", false));
    Json no_funds_text = ui_object("Text", kStretch, 0, -2, -24, 0);
    no_funds_text["components"].push_back(outlined(text("Not enough coins", 30, true)));
    add_child(no_funds, no_funds_text);
    add_child(page, no_funds);

    add_child(page, shop_action(icon_button("Prev", kCenter, -520, -10, 120, "icon_back", "#ffb43a"), "Prev"));
    add_child(page, shop_action(icon_button("Next", kCenter, 520, -10, 120, "icon_next", "#ffb43a"), "Next"));
    // Buy and Play also share one spot and size, and the component gets both paths. The action
    // names differ from the labels: BUY calls BuyVehicle and PLAY calls Continue.
    add_child(page, shop_action(button("Buy", kCenter, 0, 306, 280, 88, "BUY", "#4cc46a", 40), "BuyVehicle"));
    add_child(page, shop_action(button("Play", kCenter, 0, 306, 280, 88, "PLAY", "#ff8a1a", 40), "Continue"));
    add_child(page, shop_action(icon_button("Back", kTopLeft, 70, 56, 92, "icon_back", "#e0486a"), "OnBackBtnClicked"));

    // Free coins for a video: the coin with a small play badge and the amount.
    Json free = shop_action(button("FreeCoins", {0.0f, 1.0f, 0.0f, 1.0f}, 150, -58, 240, 80, "", "#3c8dff"),
                         "OnFreeCoinsBtnClicked");
    Json coin = ui_object("Coin", {0.0f, 0.5f, 0.0f, 0.5f}, 44, 0, 56, 56);
    coin["components"].push_back(image("icon_coin", "#ffffff", false));
    Json badge = ui_object("Video", kCenter, 18, 16, 30, 30);
    badge["components"].push_back(image("icon_play", "#ffffff", false));
    add_child(coin, badge);
    add_child(free, coin);
    // The button's own label is left empty and the amount is a child instead, so it can be shifted
    // right to clear the coin. The figure is only text; no reward is set here.
    Json amount = ui_object("Amount", kStretch, 30, -3, -80, 0);
    amount["components"].push_back(outlined(text("+100", 34, true), 2.0f, "#1a3a6a"));
    add_child(free, amount);
    add_child(page, free);

    // Attached last because the lists must be filled first. The type string has to match the name
    // shop_action writes into onClick. Back and FreeCoins have no field here: they reach the
    // component only through their clicks.
    page["components"].push_back(Json{{"type", "CharacterSelelction"},
                                      {"AllChars", all_chars},
                                      {"CharPrices", prices},
                                      {"diamondprice", diamonds},
                                      {"AllTitles", titles},
                                      {"CharPos", Json::array({kPage + "/Stage/Slot0", kPage + "/Stage/Slot1",
                                                               kPage + "/Stage/Slot2"})},
                                      {"IdleImages", idle},
                                      {"RunFrames", run},
                                      {"Nextbtn", kPage + "/Next"},
                                      {"Prevbtn", kPage + "/Prev"},
                                      {"Buy1", kPage + "/Buy"},
                                      {"Play", kPage + "/Play"},
                                      {"coinholder", kPage + "/CoinTag"},
                                      {"Diamondholder", kPage + "/DiamondTag"},
                                      {"CharPriceText", kPage + "/CoinTag/Text"},
                                      {"diamondpricetxt", kPage + "/DiamondTag/Text"},
                                      {"CharNameText", kPage + "/Name"},
                                      {"TotalCoinsText", kPage + "/Coins/Text"},
                                      {"totaldiamonds", kPage + "/Diamonds/Text"},
                                      {"NoFunds", kPage + "/NoFunds"}});
    return page;
}

void add_shop_scenes(SceneList& out) {
    // "test_shop": the shop page on a minimal menu canvas (start page, level map) so the
    // way in and both ways out can be followed without the whole menu.
    Json scene{{"format", 1}, {"name", "test_shop"}, {"objects", Json::array()}};
    scene["objects"].push_back(Json{{"name", "Main Camera"},
                                    {"tag", "MainCamera"},
                                    {"position", Json::array({0, 0, -10})},
                                    {"components", Json::array({Json{{"type", "Camera"}, {"halfHeight", 9.0},
                                                                     {"background", "#f2a35e"}}})}});
    // The page paths given to MainMenu must match the names of the three children added below.
    Json canvas{{"name", "Canvas"},
                {"components", Json::array({Json{{"type", "Canvas"}, {"sortOrder", 0}},
                                            Json{{"type", "MainMenu"},
                                                 {"MenuPage", "Canvas/MenuPage"},
                                                 {"CharSelPage", "Canvas/CharSelPage"},
                                                 {"LevelSelPage", "Canvas/LevelSelPage"},
                                                 {"MenuBG", "MenuBG"},
                                                 {"LSBg", "LSBg"}}})}};
    // The only one of the three pages left active, so the scene opens here.
    Json menu = ui_object("MenuPage", kStretch, 0, 0, 0, 0);
    menu["components"].push_back(image("", "#4a8fe0"));
    add_child(canvas, menu);
    Json map = ui_object("LevelSelPage", kStretch, 0, 0, 0, 0);
    map["active"] = false;
    map["components"].push_back(image("", "#5cb85c"));
    map["components"].push_back(Json{{"type", "LevelSelection"}});
    add_child(canvas, map);
    add_child(canvas, character_shop_page());
    scene["objects"].push_back(canvas);
    // The list entry's name repeats the "name" field inside the scene; keep the two equal.
    out.emplace_back("test_shop", scene);
}

}  // namespace levelgen
