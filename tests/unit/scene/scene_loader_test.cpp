/*
 * Writes small scene and template JSON files into a temporary directory, loads them through a
 * SceneManager into a real World, and checks what was built or logged. Two components, Mover and
 * Ranged, declare field tables that link the keys in the files to their members. Tests of refused
 * data first load a working scene, then show that it is still there afterwards. Queued loads take
 * effect only when world.frame() runs, so those tests step a frame before they look at the result.
 */
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Holds a field of each kind the loader tests need, from plain numbers to object references, a
// template resource and a list of calls. Bump only counts, so a SceneCall that ran can be seen as
// a change in Count.
struct Mover : Component {
    ENGINE_COMPONENT(Mover)
    float Speed = 1.0f;
    int Count = 0;
    bool Flag = false;
    Ref<GameObject> Target;
    Vec3 Offset;
    Res<Prefab> Effect;
    std::vector<SceneCall> Calls;
    void Bump() { ++Count; }
    // The strings are the keys a scene file has to use, and a key that is not in the table, such
    // as "Sped", fails the load. An action is reached from data as "path:Mover.Bump".
    static void declare(FieldTable<Mover>& t) {
        t.field("Speed", &Mover::Speed)
            .field("Count", &Mover::Count)
            .field("Flag", &Mover::Flag)
            .field("Target", &Mover::Target)
            .field("Offset", &Mover::Offset)
            .field("Effect", &Mover::Effect)
            .field("Calls", &Mover::Calls)
            .action("Bump", &Mover::Bump);
    }
    // Left out of the field table because it is a result, not scene data. It records whether
    // Target was set at the time of awake(), which a check after the load could no longer tell.
    bool target_seen_at_awake = false;
    void awake() override { target_seen_at_awake = static_cast<bool>(Target); }
};

// A component with a declared unit, ranges and a required field.
struct Ranged : Component {
    ENGINE_COMPONENT(Ranged)
    float Mass = 1.0f;
    // The initialisers of Mass, Size and Layer are read back as defaults by the field table test,
    // so a change to one has to be made there too.
    Vec2 Size{1.0f, 2.0f};
    int Layer = 3;
    std::vector<int> Slots;
    Ref<GameObject> Anchor;
    // Limits also apply to the parts of a vector or list: Size [1, 0] is refused for its 0 and
    // Slots [2, -1] for its -1. The upper and lower ends given to range() are themselves allowed.
    static void declare(FieldTable<Ranged>& t) {
        t.field("Mass", &Ranged::Mass).unit("kg").range(0.0001, 100).doc("what the body weighs")
            .field("Size", &Ranged::Size).positive(50)
            .field("Layer", &Ranged::Layer).range(0, 31)
            .field("Slots", &Ranged::Slots).min(0)
            .field("Anchor", &Ranged::Anchor).required();
    }
};

// The manager is built in SetUp(), once the directory is known, and is declared last so that it is
// destroyed before the world, registry and resources it was given. Keep that order when adding
// members.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep tests that run at the same time from
        // writing into each other's files.
        dir = fs::temp_directory_path() / ("scenes_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs/Prefabs");
        // Types have to be registered before a load, since a "type" the registry does not know
        // fails the scene.
        registry.add<Mover>();
        registry.add<Ranged>();
        manager = std::make_unique<SceneManager>(world, registry, resources, (dir / "scenes").string(),
                                                 (dir / "prefabs").string());
        manager->install_prefab_loader();
        // "Burst" is a path from the template's own root. The Good scene has no top-level Burst,
        // so looking it up from the scene's root would fail.
        write("prefabs/StarEffects.json",
              R"({"name": "StarEffects", "children": [{"name": "Burst"}],
                  "components": [{"type": "Mover", "Target": "Burst"}]})");
        // A refers to B/C, which is written after it, so references can be resolved only once the
        // objects exist. Offset gives two numbers for a Vec3, and the third stays 0.
        write("scenes/Good.json", R"({"format": 1, "objects": [
              {"name": "A", "position": [1, 2, 0], "components": [
                 {"type": "Mover", "Speed": 2.5, "Count": 3, "Target": "B/C", "Offset": [1, 2], "Effect": "StarEffects"}]},
              {"name": "B", "children": [{"name": "C", "tag": "Player"}]},
              {"name": "Fx", "prefab": "StarEffects", "position": [5, 0, 0]}]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so the file is closed when the statement ends and a load on the
    // next line reads all of it. It does not create directories: the folder in rel must already
    // exist.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

    fs::path dir;
    World world;
    ComponentRegistry registry;
    Resources resources;
    std::unique_ptr<SceneManager> manager;
};

TEST_F(SceneLoaderTest, BuildsObjectsFieldsReferencesAndTemplates) {
    ASSERT_TRUE(manager->load_now("good"));  // names meet case-insensitively
    // The active scene carries the spelling of the file, not the "good" that was asked for.
    EXPECT_EQ(manager->active_scene(), "Good");
    GameObject* a = world.find("A");
    ASSERT_NE(a, nullptr);
    auto* m = a->get_component<Mover>();
    EXPECT_FLOAT_EQ(m->Speed, 2.5f);
    EXPECT_EQ(m->Count, 3);
    EXPECT_EQ(m->Offset, (Vec3{1, 2, 0}));
    EXPECT_TRUE(m->target_seen_at_awake) << "references are resolved before any awake";
    EXPECT_EQ(m->Target->tag(), "Player");
    ASSERT_TRUE(m->Effect);
    GameObject* fx = world.find("Fx");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->get_component<Mover>()->Target.get(), fx->find_child("Burst")) << "template paths are local";

    // Fx already holds an instance of this template. Comparing with the copy's own Burst shows
    // that each instance gets its own references and not those of the one made before.
    GameObject* copy = manager->instantiate("StarEffects", {3, 4, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(copy->get_component<Mover>()->Target.get(), copy->find_child("Burst"));
}

// A template inside a template: each one's paths stay relative to its own root, in a scene
// and when the outer template is instantiated alone; an instance's overrides resolve where
// the instance is written.
TEST_F(SceneLoaderTest, NestedTemplatesResolvePathsAgainstTheirOwnRoots) {
    // Canvas below also has a child named Panel, but without a Label, so resolving this path from
    // the outer template's root would find nothing.
    write("prefabs/Prefabs/Screen.json",
          R"({"name": "Screen", "children": [{"name": "Panel", "children": [{"name": "Label"}]}],
              "components": [{"type": "Mover", "Target": "Panel/Label", "Speed": 4, "Calls": [".:Mover.Bump"]}]})");
    // This path leads from the outer template into objects that the inner one makes, so Popup's
    // children must exist before it is resolved.
    write("prefabs/Canvas.json",
          R"({"name": "Canvas", "children": [{"name": "Panel"}, {"name": "Popup", "prefab": "Prefabs/Screen"}],
              "components": [{"type": "Mover", "Target": "Popup/Panel/Label"}]})");
    // The first Mover on Hud overrides Speed and Target of the one in Canvas. Extra sits under
    // Hud, yet its path starts with "Hud" because paths written in the scene count from the
    // scene's root.
    write("scenes/Nested.json", R"({"format": 1, "objects": [
          {"name": "Far", "children": [{"name": "Label"}]},
          {"name": "Hud", "prefab": "Canvas", "position": [2, 0, 0],
           "components": [{"type": "Mover", "Speed": 7, "Target": "Far/Label"}, {"type": "Mover", "Count": 9}],
           "children": [{"name": "Extra", "components": [{"type": "Mover", "Target": "Hud/Popup"}]}]}]})");
    ASSERT_TRUE(manager->load_now("Nested")) << manager->last_error();
    GameObject* hud = world.find("Hud");
    ASSERT_NE(hud, nullptr);
    GameObject* popup = hud->find_child("Popup");
    ASSERT_NE(popup, nullptr);
    auto* inner = popup->get_component<Mover>();
    EXPECT_EQ(inner->Target.get(), popup->find_child("Panel/Label")) << "the inner template's path is its own";
    EXPECT_FLOAT_EQ(inner->Speed, 4.0f);
    // The call list came from the template, and running its one entry takes Count from 0 to 1 on
    // the Mover that holds it.
    for (const SceneCall& c : inner->Calls) c();
    EXPECT_EQ(inner->Count, 1) << "\".\" is the inner template's root";

    // The entry's Mover merges into the template's; a second one of the type is added.
    std::vector<Mover*> movers;
    // get_component() returns a single component, so the list is walked to reach both Movers.
    // Index 0 is the merged one, because the entry's extra component is added behind it.
    for (const auto& c : hud->components()) {
        if (auto* m = dynamic_cast<Mover*>(c.get())) movers.push_back(m);
    }
    ASSERT_EQ(movers.size(), 2u);
    EXPECT_FLOAT_EQ(movers[0]->Speed, 7.0f);
    EXPECT_EQ(movers[0]->Target.get(), world.find("Far")->find_child("Label")) << "an override resolves in the scene";
    EXPECT_EQ(movers[1]->Count, 9);
    EXPECT_EQ(hud->position(), (Vec3{2, 0, 0}));
    ASSERT_NE(hud->find_child("Extra"), nullptr);
    EXPECT_EQ(hud->find_child("Extra")->get_component<Mover>()->Target.get(), popup);

    // No scene entry is involved here, so nothing overrides the template's Mover and its own
    // Target has to resolve.
    GameObject* alone = manager->instantiate("Canvas");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->get_component<Mover>()->Target.get(), alone->find_child("Popup/Panel/Label"));
    GameObject* alone_popup = alone->find_child("Popup");
    EXPECT_EQ(alone_popup->get_component<Mover>()->Target.get(), alone_popup->find_child("Panel/Label"));

    // A template that holds itself fails like any other bad data: one line, nothing kept.
    write("prefabs/Loop.json", R"({"name": "Loop", "prefab": "Loop"})");
    write("scenes/Looped.json", R"({"format": 1, "objects": [{"name": "L", "prefab": "Loop"}]})");
    // Counted after the loose Canvas copy was made, so that copy is part of the number the failed
    // load must leave unchanged.
    const std::size_t objects_before = world.object_count();
    log::Capture cap;
    EXPECT_FALSE(manager->load_now("Looped"));
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_NE(cap.lines()[0].find("templates nested too deep"), std::string::npos) << cap.lines()[0];
    EXPECT_EQ(world.object_count(), objects_before);
    EXPECT_EQ(manager->active_scene(), "Nested");
}

TEST_F(SceneLoaderTest, SceneBoundCallsRunTheNamedActionWhileTheTargetLives) {
    // The same call is listed twice on purpose: duplicates are kept and each one runs, which takes
    // the counter from 0 to 2.
    write("scenes/Calls.json", R"({"format": 1, "objects": [
          {"name": "Caller", "components": [{"type": "Mover", "Calls": ["Panel/Counter:Mover.Bump", "Panel/Counter:Mover.Bump"]}]},
          {"name": "Panel", "children": [{"name": "Counter", "components": [{"type": "Mover"}]}]}]})");
    ASSERT_TRUE(manager->load_now("Calls"));
    auto* caller = world.find("Caller")->get_component<Mover>();
    GameObject* counter = world.find("Panel")->find_child("Counter");
    for (const SceneCall& c : caller->Calls) c();
    EXPECT_EQ(counter->get_component<Mover>()->Count, 2);
    world.destroy(*counter);
    // The frame lets the destruction take effect, so the calls below meet a target that is gone
    // while their caller still lives.
    world.frame(0.02);
    for (const SceneCall& c : caller->Calls) c();  // a dead target is skipped, not a crash
}

TEST_F(SceneLoaderTest, BadSceneDataFailsWithOneLineAndKeepsThePreviousScene) {
    // The body is only the value of "objects"; the loop puts the format header around it. The
    // expected text is matched as a fragment, so a case needs to spell out just the part it is
    // about.
    struct Case {
        const char* body;
        const char* expect;  // fragment of the one log line
    };
    const Case cases[] = {
        {R"([{"name": "X", "components": [{"type": "Nope"}]}])", "object 'X', component 'Nope': unknown component type"},
        {R"([{"name": "X", "components": [{"type": "Mover", "Sped": 1}]}])", "object 'X', component 'Mover', field 'Sped': unknown field"},
        {R"([{"name": "X", "components": [{"type": "Mover", "Count": 1.5}]}])", "field 'Count': expected an integer"},
        {R"([{"name": "X", "components": [{"type": "Mover", "Speed": "fast"}]}])", "field 'Speed': expected a number"},
        {R"([{"name": "X", "components": [{"type": "Mover", "Target": "Missing/Obj"}]}])", "field 'Target': no object at path 'Missing/Obj'"},
        {R"([{"name": "X", "components": [{"type": "Mover", "Effect": "NoSuchFx"}]}])", "field 'Effect': no resource named 'NoSuchFx'"},
        {R"([{"name": "X", "colour": 3}])", "object 'X', field 'colour': unknown object field"},
        {R"([{"name": "X", "prefab": "Missing"}])", "no template named 'Missing'"},
        {R"([{"name": "X", "prefab": "BadInner"}])", "object 'X/Inner', component 'Mover', field 'Target': no object at path 'Nope'"},
        {R"([{"name": "X", "components": [{"type": "Mover", "Calls": ["X:Mover.Nope"]}]}])", "component type 'Mover' has no action 'Nope'"},
        {R"([{"name": "X", "components": [{"type": "Mover", "Calls": ["Gone:Mover.Bump"]}]}])", "element 0: no object at path 'Gone'"},
        {R"([{"name": "X", "components": [{"type": "Mover", "Calls": ["Mover.Bump"]}]}])", "expected \"Path:Component.Action\""},
    };
    // The fault lies two templates down: X uses BadInner, whose child Inner uses Broken. The error
    // must name the object by its place in the scene, "X/Inner", where the entry's name X stands
    // in for the template's root name.
    write("prefabs/BadInner.json", R"({"name": "BadInner", "children": [{"name": "Inner", "prefab": "Prefabs/Broken"}]})");
    write("prefabs/Prefabs/Broken.json", R"({"name": "Broken", "components": [{"type": "Mover", "Target": "Nope"}]})");
    ASSERT_TRUE(manager->load_now("Good"));
    const std::size_t objects_before = world.object_count();
    for (const Case& c : cases) {
        // The same file is rewritten for each case, so a load has to read it afresh; text kept
        // from an earlier case would give the wrong error.
        write("scenes/Bad.json", std::string(R"({"format": 1, "objects": )") + c.body + "}");
        log::Capture cap;
        EXPECT_FALSE(manager->load_now("Bad"));
        // Exactly one line is wanted, so a fault must stop the load before it sets off further
        // messages.
        ASSERT_EQ(cap.lines().size(), 1u) << c.body;
        EXPECT_NE(cap.lines()[0].find("scene 'Bad.json'"), std::string::npos) << cap.lines()[0];
        EXPECT_NE(cap.lines()[0].find(c.expect), std::string::npos) << cap.lines()[0];
        EXPECT_EQ(manager->active_scene(), "Good");
        // The count catches objects that were built before the fault was met and then left behind,
        // which the scene's name alone would not show.
        EXPECT_EQ(world.object_count(), objects_before) << "nothing of the bad scene may stay";
    }
    // These two fail before there is any object to build: one file cannot be parsed and the other
    // does not exist.
    write("scenes/Broken.json", "{ not json");
    EXPECT_FALSE(manager->load_now("Broken"));
    EXPECT_FALSE(manager->load_now("DoesNotExist"));
    EXPECT_NE(world.find("A"), nullptr);
}

// Values a fuzzer found to break the game further on: each is one clear line at load, and
// the scene before keeps running.
TEST_F(SceneLoaderTest, ExtremeValuesAreRefusedWithOneLineAndThePreviousSceneKeepsRunning) {
    // The opening of a Ranged component with its required Anchor already set to X itself. Without
    // it the range cases could fail for the missing Anchor instead of the value they test. It has
    // no braces; each case adds them.
    const std::string ranged = R"("type": "Ranged", "Anchor": "X")";
    // The brackets balance, so the text is well-formed JSON and it is the depth, 70000 against a
    // limit of 256, that must be reported.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    // Longer than the 255 bytes that common file systems allow for one name, so the lookup can
    // meet a file system error and not just a missing file. Both must end as the same "no
    // template" message.
    const std::string long_name(300, 'n');
    struct Case {
        std::string scene;   // the whole file
        std::string expect;  // fragment of the one log line
    };
    const auto objects = [](const std::string& body) { return R"({"format": 1, "objects": [)" + body + "]}"; };
    // Several numbers would look valid if cut to 32 bits: 4294967304 is 2^32 + 8 and would become
    // 8, a good Count or layer, and 4294967297 would become format 1. 1e400 is too large even for
    // a double, so parsing itself refuses it, while 3e38 fits a float and is stopped only by the
    // declared range of Mass.
    const std::vector<Case> cases = {
        {objects(R"({"name": "X", "components": [{"type": "Mover", "Speed": 1e39}]})"),
         "object 'X', component 'Mover', field 'Speed': 1e+39 is beyond the float range (float)"},
        {objects(R"({"name": "X", "components": [{"type": "Mover", "Speed": -3.5e38}]})"), "field 'Speed': -3.5e+38 is beyond"},
        {objects(R"({"name": "X", "components": [{"type": "Mover", "Offset": [0, 1e39]}]})"), "field 'Offset': 1e+39 is beyond"},
        {objects(R"({"name": "X", "components": [{"type": "Mover", "Speed": 1e400}]})"), "not valid JSON"},
        {objects(R"({"name": "X", "components": [{"type": "Mover", "Count": 4294967304}]})"),
         "field 'Count': 4294967304 is beyond the int range (int)"},
        {objects(R"({"name": "X", "components": [{"type": "Mover", "Count": -2147483649}]})"), "field 'Count': -2147483649 is beyond"},
        {objects(R"({"name": "X", "layer": 4294967304})"), "object 'X', field 'layer': expected an integer from 0 to 31"},
        {R"({"format": 4294967297, "objects": []})", "unsupported format 4294967297"},
        {objects(R"({"name": "X", "position": [1e39, 0, 0]})"), "object 'X', field 'position': 1e+39 is beyond the float range"},
        {objects(R"({"name": "X", "rotation": -1e39})"), "object 'X', field 'rotation': -1e+39 is beyond"},
        {objects(R"({"name": "X", "scale": [1, 1e39, 1]})"), "object 'X', field 'scale': 1e+39 is beyond"},
        {objects(R"({"name": "X", "components": [{)" + ranged + R"(, "Mass": 3e38}]})"),
         "object 'X', component 'Ranged', field 'Mass': 3e+38 is outside 0.0001..100 kg (float)"},
        {objects(R"({"name": "X", "components": [{)" + ranged + R"(, "Mass": 0}]})"), "field 'Mass': 0 is outside 0.0001..100 kg"},
        {objects(R"({"name": "X", "components": [{)" + ranged + R"(, "Size": [1, 0]}]})"), "field 'Size': 0 is outside > 0, <= 50 (vec2)"},
        {objects(R"({"name": "X", "components": [{)" + ranged + R"(, "Layer": 32}]})"), "field 'Layer': 32 is outside 0..31 (int)"},
        {objects(R"({"name": "X", "components": [{)" + ranged + R"(, "Slots": [2, -1]}]})"), "field 'Slots': -1 is outside >= 0 (list)"},
        {objects(R"({"name": "X", "components": [{"type": "Ranged"}]})"),
         "object 'X', component 'Ranged', field 'Anchor': a required field is not set (object)"},
        {objects(R"({"name": "X", "prefab": "StarEffects", "note": )" + deep + "}"), "values nested deeper than 256 levels"},
        {objects(R"({"name": "X", "prefab": ")" + long_name + R"("})"), "field 'prefab': no template named 'nnn"},
        {objects(R"({"name": "X", "prefab": "Deep/)" + long_name + "/" + long_name + R"("})"), "no template named 'Deep/nnn"},
    };
    ASSERT_TRUE(manager->load_now("Good"));
    GameObject* a = world.find("A");
    const std::size_t objects_before = world.object_count();
    for (const Case& c : cases) {
        // The cases share their checks, so the trace adds the expected text to a failure to tell
        // which one it was.
        SCOPED_TRACE(c.expect);
        write("scenes/Bad.json", c.scene);
        log::Capture cap;
        EXPECT_FALSE(manager->load_now("Bad"));
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_NE(cap.lines()[0].find("scene 'Bad"), std::string::npos) << cap.lines()[0];
        EXPECT_NE(cap.lines()[0].find(c.expect), std::string::npos) << cap.lines()[0];
        EXPECT_EQ(manager->active_scene(), "Good");
        EXPECT_EQ(world.object_count(), objects_before);
        // A frame is run after each refusal to bring out damage that would show only on update.
        // Comparing the pointer proves that A is the same object and was not rebuilt.
        world.frame(0.02);
        EXPECT_EQ(world.find("A"), a) << "the scene before runs on";
    }
    // In range and at the edges: loads.
    write("scenes/Edges.json", objects(R"({"name": "X", "layer": 31, "components": [{)" + ranged +
                                       R"(, "Mass": 100, "Size": [50, 0.001], "Layer": 0, "Slots": [0]}]})"));
    // The object's layer 31, Mass 100, Size 50 and Layer 0 sit exactly on their limits and must
    // pass. Zero itself is not allowed for Size, so 0.001 stands just above it.
    EXPECT_TRUE(manager->load_now("Edges")) << manager->last_error();
}

TEST_F(SceneLoaderTest, FieldTablesTellUnitRangeDefaultAndWhetherRequired) {
    const ComponentType* t = registry.find("Ranged");
    ASSERT_NE(t, nullptr);
    const FieldInfo* mass = t->find_field("Mass");
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(mass->unit, "kg");
    // The range is turned into text from the declared limits, and the same wording appears in load
    // errors, there followed by the unit: "0.0001..100 kg".
    EXPECT_EQ(mass->range.text(), "0.0001..100");
    EXPECT_EQ(mass->doc, "what the body weighs");
    EXPECT_FALSE(mass->required);
    EXPECT_EQ(t->find_field("Size")->range.text(), "> 0, <= 50");
    EXPECT_EQ(t->find_field("Slots")->range.text(), ">= 0");
    EXPECT_TRUE(t->find_field("Anchor")->required);
    // Speed was declared without limits, so it has no range to report; the load still refuses
    // numbers a float cannot hold.
    EXPECT_FALSE(registry.find("Mover")->find_field("Speed")->range.bounded());
    // Defaults come from a default-made component, so they are never written twice.
    const Json d = ComponentRegistry::defaults(*t);
    EXPECT_FLOAT_EQ(d["Mass"].get<float>(), 1.0f);
    EXPECT_EQ(d["Size"], Json::array({1.0f, 2.0f}));
    EXPECT_EQ(d["Layer"], 3);
    // An object reference that was never set comes out as null, the JSON form of having no target.
    EXPECT_TRUE(d["Anchor"].is_null());
}

TEST_F(SceneLoaderTest, QueuedAndAsyncLoadsReplaceTheSceneButKeepPersistentObjects) {
    ASSERT_TRUE(manager->load_now("Good"));
    world.find("B")->set_persistent(true);
    write("scenes/Next.json", R"({"format": 1, "objects": [{"name": "N"}]})");
    // load() only queues the scene; true means that the request was accepted, not that the scene
    // is in place.
    ASSERT_TRUE(manager->load("NEXT"));
    EXPECT_NE(world.find("A"), nullptr) << "a load waits for the end of the frame";
    world.frame(1.0 / 60);
    EXPECT_EQ(world.find("A"), nullptr);
    EXPECT_NE(world.find("B"), nullptr);
    EXPECT_NE(world.find("N"), nullptr);

    // In this mode the load completes on a known frame, so the test can expect done to be false
    // right after the call and true one frame later, without waiting.
    manager->set_deterministic_async(true);
    auto op = manager->load_async("good");
    EXPECT_FALSE(op->done);
    EXPECT_NE(world.find("N"), nullptr) << "the old scene runs while the new one is read";
    world.frame(1.0 / 60);
    EXPECT_TRUE(op->done);
    EXPECT_FALSE(op->failed);
    EXPECT_NE(world.find("A"), nullptr);
    // The log keeps the order of loads, repeats included, and uses the file's spelling whatever
    // case the caller typed.
    EXPECT_EQ(manager->loaded_log(), (std::vector<std::string>{"Good", "Next", "Good"}));

    // By build index, and an index outside the list is refused.
    write("scenes/build.json", R"({"scenes": ["Good", "Next"]})");
    // Build indices start at 0, so Good is 0 and Next is 1. The values 2 and -1 tried below lie
    // just past either end.
    ASSERT_TRUE(manager->read_build_list((dir / "scenes/build.json").string()));
    EXPECT_TRUE(manager->load(1));
    world.frame(1.0 / 60);
    EXPECT_EQ(manager->active_scene(), "Next");
    EXPECT_FALSE(manager->load(2));
    EXPECT_FALSE(manager->load(-1));
}

}  // namespace

namespace {

// Listeners that must wait for a whole scene (the interface texts) hear when the old one
// goes and when the new one has woken; a scene that fails to build says neither.
TEST_F(SceneLoaderTest, SaysWhenTheOldSceneGoesAndWhenTheNewOneHasWoken) {
    write("scenes/Other.json", R"({"format": 1, "objects": [{"name": "D"}]})");
    // This file parses and has a valid format, so it fails only when its component is built, later
    // than a file that cannot be read.
    write("scenes/Broken.json", R"({"format": 1, "objects": [{"name": "E", "components": [{"type": "Nope"}]}]})");
    ASSERT_TRUE(manager->load_now("Good"));
    std::vector<std::string> heard;
    // Each handler looks for A and D at the moment it is called, so the notes show the order of
    // the events and also which scene's objects existed then.
    Subscription going = manager->scene_unloading.subscribe([&](const std::string& s) {
        heard.push_back("unloading " + s + (world.find("A") != nullptr ? " with A" : "") +
                        (world.find("D") != nullptr ? " with D" : ""));
    });
    Subscription loaded = manager->scene_loaded.subscribe([&](const std::string& s) {
        heard.push_back("loaded " + s + (world.find("A") != nullptr ? " with A" : "") +
                        (world.find("D") != nullptr ? " with D" : ""));
    });
    ASSERT_TRUE(manager->load_now("other"));
    // The unloading event carries the name of the scene that is coming, "Other", although it fires
    // while A of the old scene is still there. Listeners must not take that name for the scene
    // that is leaving.
    EXPECT_EQ(heard, (std::vector<std::string>{"unloading Other with A", "loaded Other with D"}));
    // Emptied first so that any entry found at the end can only come from the failed load.
    heard.clear();
    engine::log::Capture quiet;
    EXPECT_FALSE(manager->load_now("Broken"));
    EXPECT_TRUE(heard.empty());
}

}  // namespace
