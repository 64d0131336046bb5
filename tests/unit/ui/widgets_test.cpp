/*
 * Checks the interactive widgets: slider, toggle and toggle group, input field and drop-down. The
 * tests wire up each widget's parts by hand, drive it with touches, typed text or clicks by path,
 * and compare its value, its visible parts and the events it sent. Layout numbers matter
 * throughout, because the touch points are chosen to fall on known places of the widgets.
 */
#include "ui_fixture.h"

#include <cmath>
#include <limits>

namespace ui_test {
namespace {

class WidgetsTest : public UiTest {
protected:
    void SetUp() override { root = canvas("Settings"); }

    // A slider laid out like a volume bar: the fill and the handle move in a track that is
    // narrower than the slider (20 px margins), which is where the pointer maps to values.
    Slider* slider(Rect r) {
        GameObject* o = box("Volume", root, r);
        image(o);
        auto* s = o->add_component<Slider>();
        GameObject* area = box("Area", o, {20, 0, r.w - 40, r.h});
        GameObject* fill = world.create_object("Fill", area);
        auto* frt = fill->add_component<RectTransform>();
        // Anchored to the left edge at full height with no size of its own. The slider sets the
        // right anchor to the value's fraction, which makes the fill as wide as that part of the
        // track.
        frt->set_anchors({0, 0}, {0, 1});
        frt->set_size_delta({0, 0});
        image(fill);
        GameObject* handle = world.create_object("Handle", area);
        auto* hrt = handle->add_component<RectTransform>();
        hrt->set_size_delta({30, 30});
        // The slider holds references to its parts; it does not find them by name.
        s->fillRect = frt->ref<RectTransform>();
        s->handleRect = hrt->ref<RectTransform>();
        return s;
    }

    GameObject* root = nullptr;
};

TEST_F(WidgetsTest, SliderDragSetsValueFillAndHandleFromThePointerX) {
    Slider* s = slider({100, 100, 440, 40});  // track from x 120 to 520
    std::vector<float> seen;
    subs.push_back(s->onValueChanged.subscribe([&](float v) { seen.push_back(v); }));
    // One pass lets the slider lay out its parts, so the fill is empty at value 0 before any
    // touch.
    frame();
    EXPECT_FLOAT_EQ(s->fillRect->rect().w, 0.0f);

    press({220, 120});
    // The track is 400 px wide, so (220 - 120) / 400 = 0.25. The press alone sets the value,
    // without a drag, and the fill is 0.25 * 400 = 100 px wide.
    EXPECT_FLOAT_EQ(s->value, 0.25f);
    EXPECT_TRUE(RectNear(s->fillRect->rect(), {120, 100, 100, 40}));
    EXPECT_FLOAT_EQ(s->handleRect->rect().center().x, 220.0f);
    drag({420, 300});  // far below the slider: dragging keeps following x
    EXPECT_FLOAT_EQ(s->value, 0.75f);
    drag({900, 120});
    EXPECT_FLOAT_EQ(s->value, 1.0f) << "clamped at the end";
    release({900, 120});
    // One event per change: the release at the same place adds none.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    s->wholeNumbers = true;
    // The upper limit changes after use, so the same track now maps to 0 to 10.
    s->maxValue = 10.0f;
    press({181, 120});  // 0.1525 of the track -> 1.525 -> 2
    EXPECT_FLOAT_EQ(s->value, 2.0f);
    release({181, 120});

    s->interactable = false;
    tap({500, 120});
    EXPECT_FLOAT_EQ(s->value, 2.0f) << "a progress bar does not follow the finger";
    // NaN fails every comparison, so an ordinary clamp could let it through into the layout.
    s->set_value(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s->value, 0.0f) << "a division by zero reads as the minimum";
    s->value = 25.0f;  // written directly: clamped and drawn on the next pass
    frame();
    EXPECT_FLOAT_EQ(s->value, 10.0f);
    // After clamping to 10 of 10 the fill reaches the end of its track.
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1.0f);
}

TEST_F(WidgetsTest, TogglesFlipOnClickAndAGroupKeepsOneOn) {
    // Builds a toggle whose background swaps sprites and whose checkmark is a separate image on
    // top. The false passed to set_is_on is the notify choice, so the starting state is set
    // without an event.
    auto make = [&](const std::string& name, Rect r, bool on) {
        GameObject* o = box(name, root, r);
        image(o);
        GameObject* check = box("Check", o, {0, 0, r.w, r.h});
        auto* t = o->add_component<Toggle>();
        t->graphic = image(check)->ref<UiImage>();
        t->onSprite = "ui_toggle_on";
        t->offSprite = "ui_toggle_off";
        t->set_is_on(on, false);
        return t;
    };
    for (const char* name : {"ui_toggle_on", "ui_toggle_off"}) renderer.create_texture(Image(2, 2), name);
    Toggle* music = make("Music", {0, 0, 100, 50}, true);
    std::vector<bool> events;
    subs.push_back(music->onValueChanged.subscribe([&](bool v) { events.push_back(v); }));
    tap({50, 25});
    EXPECT_FALSE(music->isOn);
    // The checkmark is hidden through its state alpha; the object stays active and its own colour
    // is left alone.
    EXPECT_EQ(music->graphic->state_alpha(), 0.0f) << "the checkmark hides";
    EXPECT_EQ(music->target_graphic()->sprite, "ui_toggle_off");
    tap({50, 25});
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
    EXPECT_EQ(music->graphic->state_alpha(), 1.0f);

    auto* group = root->add_component<ToggleGroup>();
    Toggle* options = make("Options", {0, 100, 100, 50}, true);
    Toggle* about = make("About", {200, 100, 100, 50}, false);
    options->set_group(group);
    about->set_group(group);
    std::vector<std::string> log;
    subs.push_back(options->onValueChanged.subscribe([&](bool v) { log.push_back(v ? "options on" : "options off"); }));
    subs.push_back(about->onValueChanged.subscribe([&](bool v) { log.push_back(v ? "about on" : "about off"); }));
    tap({250, 125});
    // Switching one on switches the other off, and the off event comes first, so a listener does
    // not see two options reported on at once.
    EXPECT_EQ(log, (std::vector<std::string>{"options off", "about on"}));
    EXPECT_EQ(group->active_toggle(), about);
    // Tapping the option that is already on would leave the group empty, so the tap has no effect
    // until allowSwitchOff is set.
    tap({250, 125});
    EXPECT_TRUE(about->isOn) << "the group keeps one on";
    group->allowSwitchOff = true;
    tap({250, 125});
    EXPECT_FALSE(group->any_on());
}

// Adds an input field with separate texts for the content and the hint, and records each finished
// edit in ended. The field spans (100, 100) to (400, 160), so (150, 130) is a tap on it.
class InputFieldTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        GameObject* o = box("LevelToLoad", root, {100, 100, 300, 60});
        image(o);
        field = o->add_component<InputField>();
        GameObject* shown = box("Text", o, {0, 0, 300, 60});
        field->textComponent = shown->add_component<UiText>()->ref<UiText>();
        GameObject* hint = box("Placeholder", o, {0, 0, 300, 60});
        field->placeholder = hint->add_component<UiText>()->ref<UiText>();
        subs.push_back(field->onEndEdit.subscribe([this](const std::string& t) { ended.push_back(t); }));
        frame();
    }
    InputField* field = nullptr;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, EditingSelectsTheFieldTakesTypedTextAndEndsOnSubmitOrPressElsewhere) {
    EXPECT_FALSE(input->ui_selected());
    ui->type_text("ignored");
    EXPECT_EQ(field->text, "") << "nothing is selected yet";

    // Selection happens on the press, before the finger is lifted.
    press({150, 130});
    EXPECT_TRUE(input->ui_selected());
    EXPECT_EQ(ui->selected(), field);
    release({150, 130});
    EXPECT_TRUE(input->ui_selected()) << "still editing after the tap";
    ui->type_text("Zoë");
    // The hex escape stops at the exclamation mark because that is not a hex digit, so the string
    // holds three bytes, of which one is kept.
    ui->type_text("\x01\xff!");  // a control character and an invalid byte are dropped
    EXPECT_EQ(field->text, "Zoë!");
    // The caret is added to the displayed text alone; the field's own text stays free of it.
    EXPECT_EQ(field->textComponent->text, "Zoë!|") << "caret while editing";
    EXPECT_EQ(field->placeholder->state_alpha(), 0.0f);
    // The first call removes the exclamation mark and the second the ë, which is two bytes long in
    // UTF-8.
    ui->backspace();
    ui->backspace();
    EXPECT_EQ(field->text, "Zo") << "backspace removes whole characters";
    ui->submit();
    EXPECT_FALSE(input->ui_selected());
    // The edit is reported once, with the final text, and the caret disappears from the display.
    EXPECT_EQ(ended, (std::vector<std::string>{"Zo"}));
    EXPECT_EQ(field->textComponent->text, "Zo");

    tap({150, 130});
    EXPECT_TRUE(input->ui_selected());
    // A press elsewhere ends the edit just as submit does, even though the text has not changed.
    tap({900, 600});  // empty space
    EXPECT_FALSE(input->ui_selected());
    EXPECT_EQ(ended.size(), 2u);

    tap({150, 130});
    // No frame runs between hiding the page and the checks, so the edit ends as part of the hiding
    // itself.
    root->set_active(false);
    EXPECT_FALSE(input->ui_selected()) << "hiding the page ends editing";
    EXPECT_EQ(ended.size(), 3u);
}

TEST_F(InputFieldTest, ContentTypeAndCharacterLimitFilterTypedText) {
    field->contentType = ContentType::IntegerNumber;
    field->characterLimit = 3;
    tap({150, 130});
    // The letter is dropped and the rest fits: minus, 4 and 2 make exactly three characters, so
    // the minus counts towards the limit.
    ui->type_text("-4a2");
    EXPECT_EQ(field->text, "-42");
    ui->type_text("7");
    EXPECT_EQ(field->text, "-42") << "limit reached";
    // Text set from code passes through the same filter. The minus in the middle is dropped before
    // the limit is applied, which leaves three digits.
    field->set_text("12-3");
    EXPECT_EQ(field->text, "123") << "a minus only leads";
}

// The open list is made of ordinary elements named Item0, Item1 and so on under DropdownList, so
// scripts can pick an entry by path.
TEST_F(WidgetsTest, DropdownOpensAListBelowAndPicksAnEntryByPath) {
    renderer.create_texture(Image(2, 2), "ui_panel");
    GameObject* o = box("Language", root, {100, 100, 300, 50});
    image(o);
    auto* dd = o->add_component<Dropdown>();
    GameObject* cap = box("Caption", o, {0, 0, 300, 50});
    dd->captionText = cap->add_component<UiText>()->ref<UiText>();
    dd->options = {"English", "Deutsch", "Español"};
    std::vector<int> picked;
    subs.push_back(dd->onValueChanged.subscribe([&](int v) { picked.push_back(v); }));
    frame();
    EXPECT_EQ(dd->captionText->text, "English");

    ASSERT_TRUE(ui->click("Settings/Language"));
    ASSERT_TRUE(dd->is_open());
    const auto item = ui->locate("DropdownList/Item2");
    ASSERT_TRUE(item.has_value());
    // The list starts at the bottom edge of the drop-down, 100 + 50 = 150. Entries are 48 px high
    // and counted from 0, so the centre of Item2 is 2.5 entries down, at y 270.
    EXPECT_FLOAT_EQ(item->y, 150.0f + 48.0f * 2.5f) << "entries stack right below the drop-down";
    EXPECT_TRUE(ui->click("DropdownList/Item2"));
    EXPECT_FALSE(dd->is_open());
    EXPECT_EQ(dd->value, 2);
    // The pick closes the list, stores the index, updates the caption and sends one event, all
    // before click returns.
    EXPECT_EQ(dd->captionText->text, "Español");
    EXPECT_EQ(picked, (std::vector<int>{2}));

    // Opens the list a second time, now with a value already chosen, to show that closing it
    // without a pick sends nothing.
    ui->click("Language");
    tap({900, 600});  // outside the list: closes, nothing picked
    EXPECT_FALSE(dd->is_open());
    EXPECT_EQ(picked.size(), 1u);
    // The entries cannot be found by path once the list is closed.
    EXPECT_FALSE(ui->locate("DropdownList/Item0").has_value());
}

}  // namespace
}  // namespace ui_test
