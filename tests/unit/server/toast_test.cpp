// Toasts: the panel shows the message as passed and slides in and out; without a panel the
// native toast takes it; with neither it is dropped.
#include "engine/tween/tween_system.h"
#include "engine/ui/ui.h"
#include "server_fixture.h"

namespace {

struct RecordingNativeToast : game::NativeToast {
    std::vector<std::string> shown;
    void ShowToast(const std::string& msg) override { shown.push_back(msg); }
};

// Brackets mark a text that went through the lookup: "Hi" would become "[Hi]", so a panel left
// showing the looked-up text is told apart from one showing the message as passed.
struct UpperTexts : game::ToastTexts {
    std::string GetCurrentLanguageText(const std::string& key) const override { return "[" + key + "]"; }
};

class Toast : public ::testing::Test {
protected:
    Toast() { world_.add_system(std::make_unique<engine::TweenSystem>(world_.clock())); }

    // Builds the container, the panel and its text child, with the script added last so that the
    // transform and the text already exist. The starting y of 64 is the hidden position the slide
    // returns to.
    game::ToastPopupScript& panel() {
        engine::GameObject* container = world_.create_object("ToastCanvas");
        engine::GameObject* p = world_.create_object("ToastPopUp", container);
        auto* rt = p->add_component<engine::RectTransform>();
        rt->anchoredPosition = {0.0f, 64.0f};
        world_.create_object("Text", p)->add_component<engine::UiText>();
        return *p->add_component<game::ToastPopupScript>();
    }
    float y(const game::ToastPopupScript& t) const { return t.rectTransform->anchoredPosition.y; }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame. 0.45 s is 27 frames, and a product a hair below
        // 27 would otherwise be cut to 26.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) world_.frame(1.0 / 60.0);
    }

    engine::World world_;
};

TEST_F(Toast, WithoutAPanelTheNativeToastShowsItAndWithNeitherItIsDropped) {
    game::ShowToast(world_, "Network Not Available");  // nothing to show it: no fault
    RecordingNativeToast native;
    world_.provide<game::NativeToast>(&native);
    game::ShowToast(world_, "Network Not Available");
    EXPECT_EQ(native.shown, std::vector<std::string>{"Network Not Available"});
}

TEST_F(Toast, ThePanelShowsTheMessageAsPassedAndSlidesInThenOut) {
    RecordingNativeToast native;
    world_.provide<game::NativeToast>(&native);
    UpperTexts texts;
    world_.provide<game::ToastTexts>(&texts);
    game::ToastPopupScript& t = panel();
    world_.frame(1.0 / 60.0);
    game::ShowToast(world_, "100 Coins added Sucessfully");
    EXPECT_EQ(t.text()->text, "100 Coins added Sucessfully");  // the bridge hook has the last word
    // The native toast is provided here as well, so an empty list shows that the panel takes the
    // message alone.
    EXPECT_TRUE(native.shown.empty());
    // The four runs add up to 0.45, 1.05, 1.55 and 2.55 s after the call: during the delay, after
    // the slide in, while resting, and after the slide out.
    run(0.45);
    EXPECT_FLOAT_EQ(y(t), 64.0f) << "still waiting out its half-second delay";
    run(0.6);
    EXPECT_NEAR(y(t), -85.0f, 0.01f) << "in place one second after the call";
    run(0.5);
    EXPECT_NEAR(y(t), -85.0f, 0.01f);
    run(1.0);
    EXPECT_NEAR(y(t), 64.0f, 0.01f) << "gone again two and a half seconds after the call";
}

TEST_F(Toast, ASecondPanelDestroysItsOwnContainer) {
    game::ToastPopupScript& first = panel();
    game::ToastPopupScript& second = panel();
    (void)second;
    world_.frame(1.0 / 60.0);
    EXPECT_EQ(game::ToastPopupScript::Instance(world_), &first);
    int containers = 0;
    // Both containers are roots with the same name, so a count of one shows that the second
    // panel's whole container went, not just its script.
    for (engine::GameObject* root : world_.roots()) containers += root->name() == "ToastCanvas" ? 1 : 0;
    EXPECT_EQ(containers, 1);
    EXPECT_TRUE(first.game_object().parent()->persistent());
}

}  // namespace
