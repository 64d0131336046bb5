#pragma once
// The character shop: a carousel of the 20 cats (the chosen one in the middle, animated,
// its neighbours idle), bought with coins or, for every fourth cat, with diamonds. The
// chosen cat is stored under "SelChar" and is the one the player runs with.
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <string>
#include <vector>

namespace engine {
class UiText;
}

namespace game {

class CharacterSelelction : public engine::Component {
public:
    ENGINE_COMPONENT(CharacterSelelction)

    // --- set in the scene --------------------------------------------------------------
    std::vector<engine::Ref<engine::GameObject>> AllChars;  ///< the 20 cats in shop order
    std::vector<int> CharPrices;                            ///< coin price per cat
    std::vector<int> diamondprice;                          ///< diamond price per cat
    /// Names per cat; the scene gives one a cat, these stand in for a scene that gives none.
    std::vector<std::string> AllTitles{"Boo Boo", "Jelly", "Mr.Kat", "Cherry", "Daisy",
                                       "Mimi",    "Oscar", "Tango",  "ZuZu",   "Oreo"};
    std::vector<engine::Ref<engine::GameObject>> CharPos;   ///< slots: 0 left, 1 middle, 2 right
    std::vector<std::string> IdleImages;                    ///< still picture per cat (texture names)
    engine::Ref<engine::GameObject> Nextbtn, Prevbtn;
    engine::Ref<engine::GameObject> Buy1;
    engine::Ref<engine::GameObject> Play;
    engine::Ref<engine::GameObject> coinholder, Diamondholder;
    engine::Ref<engine::UiText> CharPriceText, diamondpricetxt;
    engine::Ref<engine::UiText> CharNameText;
    engine::Ref<engine::UiText> TotalCoinsText, totaldiamonds;
    std::vector<std::string> RunFrames;  ///< texture prefix per cat: its <prefix>_run_0..3 play in the middle
    float FrameSeconds = 0.09f;          ///< seconds per run frame of the middle cat, default 0.09, 0.03..0.3
    /// Shown a moment after a refused buy, its text saying "Not enough coins" / "Not enough diamonds".
    engine::Ref<engine::GameObject> NoFunds;
    float NoFundsSeconds = 1.5f;  ///< how long the refusal stays up, s, default 1.5, 0.2..10
    float ShakeSeconds = 0.4f;    ///< the price tag's shake after a refused buy, s, default 0.4, 0.05..2
    float ShakePixels = 12.0f;    ///< the shake's widest swing, reference px, default 12, 0..60

    // --- state -------------------------------------------------------------------------
    int index = 0;  ///< the cat in the middle; kept between visits

    static void declare(engine::FieldTable<CharacterSelelction>& t);
    void start() override;
    void on_enable() override;  // the page was shown
    void on_disable() override;
    void update() override;

    // --- operations ----------------------------------------------------------------------
    void Next();
    void Prev();
    void EnableNextBtn();
    void EnablePrevBtn();
    void BuyVehicle();
    void Continue();
    void OnBackBtnClicked();
    void OnFreeCoinsBtnClicked();
    void rewardfreecoins();
    void Hidebuttons();
    void MoveTweenChar();
    void CheckChar();

    /// Cats 3, 7, 11, 15 and 19 cost diamonds.
    static bool is_diamond_cat(int index);
    /// Whether cat i plays its run cycle (the "animator" of the middle cat), for tests.
    bool is_animated(int i) const;

private:
    engine::GameObject* cat(int i) const;
    engine::Ref<engine::GameObject> cat_ref(int i) const;  ///< empty out of range
    int last() const { return static_cast<int>(AllChars.size()) - 1; }
    void set_animated(int i, bool on);
    void show_idle(int i);
    void place(int i, engine::GameObject* slot, engine::Vec3 shift) const;
    void slide(int i, int slot, float seconds) const;
    void hide_all_cats() const;
    int price_of(const std::vector<int>& prices, int i, const char* what) const;
    void refuse(bool diamonds);
    void stop_refusal();

    // A refused buy: the tag that shakes, where it rests, and the time left of each effect.
    engine::Ref<engine::GameObject> shaking_;
    engine::Vec2 shake_rest_;
    float shake_left_ = 0.0f;
    float no_funds_left_ = 0.0f;

    std::vector<bool> animated_;  // per cat
    bool placed_ = false;         // the first opening shows the cats in place, not sliding in
    float frame_clock_ = 0.0f;    // seconds into the run cycle
};

}  // namespace game
