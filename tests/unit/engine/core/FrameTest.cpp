/*
 * Drives World::Step with chosen frame times and checks what a frame does and in which order:
 * callbacks, fixed steps, delayed calls, coroutines, destruction, scene loads and broken
 * contracts. Recorder components append each entry point to one global list, which the tests
 * compare or count. Time is static too, so the fixture resets the clock around every test and
 * empties the list before it. Expected counts follow from adding up scaled or real frame time, and
 * checks are mostly placed a little before or after a due time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/BrokenContracts.h"

using fw::Time;
using fw::World;

namespace {

// Shared by every Recorder in every world, so the order across objects can be read from it. SetUp
// clears it, since entries would otherwise carry over between tests.
std::vector<std::string> calls;

// Records its entry points as "<object>.<entry>".
class Recorder : public fw::Behaviour<Recorder> {
public:
    // Invoke finds methods by string, so Ping must be registered under its name; an unregistered
    // name only produces an error line.
    Recorder() { RegisterMethod("Ping", &Recorder::Ping); }
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void Ping() { Add("Ping"); }
    // The wait counts scaled time, so the entry after it shows whether a coroutine stood still
    // while the scale was 0 or the time was held.
    fw::Routine WaitThenMark(float seconds) {
        co_await fw::WaitForSeconds{seconds};
        Add("Resumed");
    }
    // The name is read at the time of the call, so an entry carries whatever the object is called
    // at that moment, such as "marker(Clone).Awake".
    void Add(const char* what) { calls.push_back(gameObject().name + "." + what); }
};

// Matches the whole entry, object name included, so objects with different names are counted
// apart.
int Count(const std::string& call) {
    int n = 0;
    for (auto& c : calls) n += c == call;
    return n;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        calls.clear();
        w.MakeCurrent();
    }
    // Tests leave timeScale changed, and it is static, so it is put back here.
    void TearDown() override { Time::Reset(); }
    World w;
};

}  // namespace

// Each frame adds its scaled time to a remainder, and every full 0.02 s in it becomes one fixed
// step. Frames of 0.05 s give 2 steps with 0.01 left over, then 0.06 gives 3 with nothing left,
// and the pattern repeats. The single 1 s frame is cut to 1/3 s, which holds 16 steps.
TEST_F(FrameTest, FixedStepsFollowScaledTimeWithAnAccumulator) {
    struct Case {
        float frame, scale;
        std::vector<int> steps;  // fixed steps of successive frames
    } cases[] = {
        {0.02f, 1.0f, {1, 1, 1}},    {1 / 60.0f, 1.0f, {0, 1, 1, 1, 1}},  // 0.0167 s frames: a step once 0.02 s has built up
        {0.05f, 1.0f, {2, 3, 2, 3}}, {0.02f, 0.5f, {0, 1, 0, 1}},        {0.02f, 0.0f, {0, 0, 0}},
        {1.0f, 1.0f, {16}},  // one long frame is cut to maximumDeltaTime (1/3 s)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " scale " << c.scale);
        // A new world and a reset clock for each case, so that time left over from one case cannot
        // add a step to the next.
        World world;
        Time::Reset();
        Time::timeScale = c.scale;
        std::vector<int> got;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            world.Step(c.frame);
            got.push_back(world.lastFixedSteps());
        }
        EXPECT_EQ(got, c.steps);
        // The cut applies to the fixed steps alone: for the 1 s frame deltaTime is still expected
        // to be the full 1.0.
        EXPECT_FLOAT_EQ(Time::deltaTime, c.frame * c.scale);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, c.frame);
    }
}

TEST_F(FrameTest, SmoothedFrameTimeFollowsTheFrameTime) {
    // Enough equal frames for the smoothed value to settle; the three longer ones after it must
    // then move it only part of the way toward 0.05.
    for (int i = 0; i < 200; ++i) w.Step(0.02f);
    EXPECT_NEAR(Time::smoothDeltaTime, 0.02f, 1e-5f);
    for (int i = 0; i < 3; ++i) w.Step(0.05f);
    EXPECT_GT(Time::smoothDeltaTime, 0.02f);
    EXPECT_LT(Time::smoothDeltaTime, 0.05f);
}

TEST_F(FrameTest, AwakesOfASceneRunBeforeAnyStartAndStartBeforeTheFirstUpdate) {
    World::RegisterScene("OrderScene", [](World& world) {
        world.CreateObject("a").AddComponent<Recorder>();
        world.CreateObject("b").AddComponent<Recorder>();
    });
    ASSERT_TRUE(w.LoadSceneNow("OrderScene"));
    // A frame of exactly one fixed step, so FixedUpdate appears once per object in the expected
    // list.
    w.Step(0.02f);
    // Awake and OnEnable come as a pair for each object, while every later stage runs through all
    // objects before the next stage begins.
    std::vector<std::string> expected = {"a.Awake",  "a.OnEnable", "b.Awake",       "b.OnEnable",
                                         "a.Start",  "b.Start",    "a.FixedUpdate", "b.FixedUpdate",
                                         "a.Update", "b.Update",   "a.LateUpdate",  "b.LateUpdate"};
    EXPECT_EQ(calls, expected);
}

TEST_F(FrameTest, InactiveObjectsStartTheFrameTheyAreActivated) {
    auto& o = w.CreateObject("late");
    o.SetActive(false);
    o.AddComponent<Recorder>();
    w.Step(0.02f);
    EXPECT_EQ(Count("late.Awake"), 0);
    o.SetActive(true);
    w.Step(0.02f);
    EXPECT_EQ(Count("late.Awake"), 1);
    EXPECT_EQ(Count("late.Start"), 1);
    EXPECT_EQ(Count("late.Update"), 1);
    o.SetActive(false);
    // No step since SetActive, so OnDisable has to run inside that call.
    EXPECT_EQ(Count("late.OnDisable"), 1);
}

TEST_F(FrameTest, DestroyedObjectIsGoneAtTheEndOfTheFrameOrAfterItsDelay) {
    auto& now = w.CreateObject("now");
    now.AddComponent<Recorder>();
    auto& later = w.CreateObject("later");
    w.Destroy(now);
    EXPECT_NE(w.Find("now"), nullptr);  // still there until the frame ends
    w.Destroy(later, 0.1f);
    w.Step(0.02f);
    EXPECT_EQ(w.Find("now"), nullptr);
    EXPECT_EQ(Count("now.OnDestroy"), 1);
    // Four frames have passed after these, 0.08 s of the 0.1 s delay; the next three bring it to
    // 0.14 s. The fifth frame would land right on 0.1, where rounding decides, so neither check is
    // made there.
    for (int i = 0; i < 3; ++i) w.Step(0.02f);
    EXPECT_NE(w.Find("later"), nullptr);
    for (int i = 0; i < 3; ++i) w.Step(0.02f);
    EXPECT_EQ(w.Find("later"), nullptr);
}

TEST_F(FrameTest, DelayedCallsAndRoutinesCountScaledTimeAndStopAtScaleZero) {
    auto& o = w.CreateObject("r");
    auto* r = &o.AddComponent<Recorder>();
    w.Step(0.02f);
    r->Invoke("Ping", 0.1f);
    r->StartCoroutine(r->WaitThenMark(0.1f));
    Time::timeScale = 0.5f;
    // At scale 0.5 each frame counts 0.01 s, so both delays are still 0.01 s short.
    for (int i = 0; i < 9; ++i) w.Step(0.02f);  // 0.09 s scaled
    EXPECT_EQ(Count("r.Ping"), 0);
    EXPECT_EQ(Count("r.Resumed"), 0);
    Time::timeScale = 0.0f;
    for (int i = 0; i < 100; ++i) w.Step(0.02f);
    EXPECT_EQ(Count("r.Ping"), 0);
    EXPECT_EQ(Count("r.Resumed"), 0);
    Time::timeScale = 0.5f;
    // The first frame brings the sum to about 0.1 s and the second clearly past it, so rounding
    // does not matter.
    w.Step(0.02f);
    w.Step(0.02f);
    EXPECT_EQ(Count("r.Ping"), 1);
    EXPECT_EQ(Count("r.Resumed"), 1);
}

TEST_F(FrameTest, AHeldGameTimeStandsStillWhileRealTimeCallsRunOnAndTheScaleIsKept) {
    auto& o = w.CreateObject("r");
    auto* r = &o.AddComponent<Recorder>();
    auto& d = w.CreateObject("doomed");
    w.Step(0.02f);
    Time::timeScale = 0.5f;
    r->Invoke("Ping", 0.05f);
    r->InvokeRealtime("Ping", 0.1f);
    r->StartCoroutine(r->WaitThenMark(0.05f));
    w.Destroy(d, 0.05f);
    const int holder = 0;
    // A hold is identified by the address passed in, so the value of the variable is irrelevant
    // and the same address must be used to release it.
    Time::Hold(&holder, true);
    Time::Hold(&holder, true);  // holding twice is one hold
    const double scaled = Time::time;
    // Drops the entries of the frame before the hold, so the counts below cover held frames only.
    calls.clear();
    for (int i = 0; i < 6; ++i) w.Step(0.02f);  // 0.12 s of real time
    EXPECT_EQ(Time::time, scaled);
    EXPECT_EQ(Time::deltaTime, 0.0f);
    EXPECT_EQ(w.lastFixedSteps(), 0);
    EXPECT_EQ(Count("r.FixedUpdate"), 0);
    EXPECT_EQ(Count("r.Update"), 6) << "frames still run";
    EXPECT_EQ(Count("r.Ping"), 1) << "only the real-time call";
    EXPECT_EQ(Count("r.Resumed"), 0);
    EXPECT_NE(w.Find("doomed"), nullptr);
    // Holding leaves timeScale alone, which is how the game resumes at half speed after the
    // release.
    EXPECT_EQ(Time::timeScale, 0.5f);
    Time::Hold(&holder, false);
    EXPECT_FALSE(Time::held());
    for (int i = 0; i < 6; ++i) w.Step(0.02f);  // 0.06 s scaled
    // One from the real-time call during the hold and one from the scaled call, whose 0.05 s is
    // only now reached.
    EXPECT_EQ(Count("r.Ping"), 2);
    EXPECT_EQ(Count("r.Resumed"), 1);
    EXPECT_EQ(w.Find("doomed"), nullptr);
    EXPECT_GT(Count("r.FixedUpdate"), 0);
}

TEST_F(FrameTest, UnknownDelayedCallIsAnErrorLineAndNothingElse) {
    auto* r = &w.CreateObject("r").AddComponent<Recorder>();
    // Remembers where the log stands, so that only lines written from here on can satisfy the
    // check.
    std::size_t from = fw::Log::LineCount();
    r->Invoke("NoSuchMethod", 0.0f);
    w.Step(0.02f);
    EXPECT_TRUE(fw::Log::Contains("NoSuchMethod", from));
    EXPECT_EQ(Count("r.Update"), 1);
}

TEST_F(FrameTest, ScenesLoadAtTheEndOfTheFrameAndKeepPersistentObjects) {
    World::RegisterScene("SceneA", [](World& world) { world.CreateObject("inA"); });
    World::RegisterScene("SceneB", [](World& world) { world.CreateObject("inB"); });
    ASSERT_TRUE(w.LoadSceneNow("SceneA"));
    auto& keeper = w.CreateObject("keeper");
    w.DontDestroyOnLoad(keeper);
    w.LoadScene("SceneB");
    // LoadScene only notes the request; the old scene stays until the end of the next step.
    EXPECT_EQ(w.sceneName(), "SceneA");
    w.Step(0.02f);
    EXPECT_EQ(w.sceneName(), "SceneB");
    EXPECT_EQ(w.Find("inA"), nullptr);
    EXPECT_NE(w.Find("inB"), nullptr);
    EXPECT_NE(w.Find("keeper"), nullptr);

    std::size_t from = fw::Log::LineCount();
    w.LoadScene("NoSuchScene");
    w.Step(0.02f);
    // A scene name that was never registered leaves the current scene in place and is reported in
    // the log.
    EXPECT_EQ(w.sceneName(), "SceneB");
    EXPECT_TRUE(fw::Log::Contains("NoSuchScene", from));
}

TEST_F(FrameTest, CopiesOfTemplatesAreNamedCloneAndPlacedAtThePose) {
    auto& tpl = w.CreateTemplate("marker");
    w.CreateObject("flag", &tpl.transform()).transform().SetLocalPosition({0, 2, 0});
    tpl.AddComponent<Recorder>();
    EXPECT_EQ(w.Find("marker"), nullptr);  // templates are not in the scene
    auto& copy = w.Instantiate(tpl, {5, 0, 0}, fw::Quaternion::Euler({0, 90, 0}));
    EXPECT_EQ(copy.name, "marker(Clone)");
    // No frame has run, so Instantiate itself wakes the copy, and it is already renamed by then.
    EXPECT_EQ(Count("marker(Clone).Awake"), 1);
    EXPECT_EQ(w.Find("marker(Clone)"), &copy);
    auto* flag = copy.transform().Find("flag");
    ASSERT_NE(flag, nullptr);
    // The flag's offset of 2 lies along the axis of the 90 degree turn, so turning does not move
    // it and it ends at (5, 2, 0).
    EXPECT_NEAR(flag->position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(flag->position().x, 5.0f, 1e-5f);
}

TEST_F(FrameTest, FindByNameTagAndActivity) {
    auto& a = w.CreateObject("twin");
    auto& b = w.CreateObject("twin");
    b.tag = "Player";
    a.SetActive(false);
    EXPECT_EQ(w.Find("twin"), &b);
    // Both objects share the name; with inactive ones included, the one created first is returned.
    EXPECT_EQ(w.FindIncludingInactive("twin"), &a);
    EXPECT_EQ(w.FindWithTag("Player"), &b);
    EXPECT_EQ(w.FindGameObjectsWithTag("Player").size(), 1u);
    auto& child = w.CreateObject("child", &a.transform());
    EXPECT_FALSE(child.activeInHierarchy());  // a parent's flag hides its children
    EXPECT_EQ(w.Find("child"), nullptr);
}

namespace {

// Does in its Update what its settings say: load a scene at once, or remove itself or another component.
class ContractBreaker : public fw::Behaviour<ContractBreaker> {
public:
    std::string loadNow;
    // Not owned. It may point to this very component, which is the broken contract some tests
    // provoke.
    fw::Component* destroy = nullptr;
    bool returned = false;
    void Update() override {
        // The load comes before the destroy, and both before the reset of the pointer, so this
        // object must outlive either call. That is why a load or a self-destroy made from here has
        // to wait for the frame's end.
        if (!loadNow.empty()) returned = gameObject().world().LoadSceneNow(loadNow);
        if (destroy) gameObject().world().Destroy(*destroy);
        // Cleared so that the next Update does not destroy through a pointer to a component that
        // is gone.
        destroy = nullptr;
    }
};

}  // namespace

TEST_F(FrameTest, LoadSceneNowDuringAFrameAssertsAndLoadsAtTheFramesEnd) {
    World::RegisterScene("BreakerScene", [](World& world) {
        world.CreateObject("breaker").AddComponent<ContractBreaker>().loadNow = "AfterBreak";
    });
    World::RegisterScene("AfterBreak", [](World& world) { world.CreateObject("after"); });
    ASSERT_TRUE(w.LoadSceneNow("BreakerScene"));
    fw::test::BrokenContracts contracts;
    const std::size_t from = fw::Log::LineCount();
    w.Step(0.02f);
    // Take returns the breaks counted since it was last called, so the 0 expected further down
    // covers only the load made between frames.
    EXPECT_EQ(contracts.Take(), 1);
    // The caller lived through its frame; the load waited for the frame's end.
    EXPECT_EQ(w.sceneName(), "AfterBreak");
    EXPECT_NE(w.Find("after"), nullptr);
    EXPECT_TRUE(fw::Log::Contains("LoadSceneNow during a frame", from));
    // Between frames it is what it says: at once.
    EXPECT_TRUE(w.LoadSceneNow("BreakerScene"));
    EXPECT_EQ(contracts.Take(), 0);
}

TEST_F(FrameTest, AComponentDestroyedFromItsOwnCallbackAssertsAndGoesAtTheFramesEnd) {
    auto& obj = w.CreateObject("breaker");
    auto& self = obj.AddComponent<ContractBreaker>();
    auto& other = obj.AddComponent<Recorder>();
    fw::test::BrokenContracts contracts;
    // Another component, from a callback: allowed, and gone at once.
    self.destroy = &other;
    w.Step(0.02f);
    EXPECT_EQ(contracts.Take(), 0);
    EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Count("breaker.OnDestroy"), 1);
    // Itself: a broken contract, switched off at once and removed with the frame's destroys.
    self.destroy = &self;
    w.Step(0.02f);
    EXPECT_EQ(contracts.Take(), 1);
    EXPECT_EQ(obj.GetComponent<ContractBreaker>(), nullptr);
    // One more frame shows that the removed component is not called again, as no further break is
    // counted.
    w.Step(0.02f);
    EXPECT_EQ(contracts.Take(), 0);
}

TEST_F(FrameTest, AReleaseBuildLogsABrokenContractOnceAndRepairs) {
#ifndef NDEBUG
    // Without a handler a debug build would stop the whole test program at the first break, so
    // this case is left to release builds.
    GTEST_SKIP() << "a debug build stops at a broken contract";
#else
    World::RegisterScene("BreakerAlone", [](World& world) {
        world.CreateObject("breaker").AddComponent<ContractBreaker>().loadNow = "AfterAlone";
    });
    World::RegisterScene("AfterAlone", [](World& world) { world.CreateObject("after"); });
    ASSERT_TRUE(w.LoadSceneNow("BreakerAlone"));
    // A second breaker on the same object. The first asks for the load and this one destroys
    // itself, so one frame breaks both contracts, in that order.
    auto& self = w.Find("breaker")->AddComponent<ContractBreaker>();
    self.destroy = &self;
    // No handler, as in the game: no stop, one error line each, then the repair.
    const fw::AssertHandler tests = fw::CurrentAssertHandler();
    fw::SetAssertHandler(nullptr);
    const std::size_t from = fw::Log::LineCount();
    w.Step(0.02f);
    fw::SetAssertHandler(tests);
    std::vector<std::string> lines;
    for (const std::string& line : fw::Log::LinesSince(from))
        if (line.find("World: ") != std::string::npos) lines.push_back(line);
    // One line for each contract; the filter on the "World: " prefix leaves out anything else
    // logged in that frame.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("LoadSceneNow during a frame; 'AfterAlone' loads at the frame's end"),
              std::string::npos);
    EXPECT_NE(lines[1].find("destroyed from its own callback"), std::string::npos);
    EXPECT_EQ(w.sceneName(), "AfterAlone");
#endif
}
