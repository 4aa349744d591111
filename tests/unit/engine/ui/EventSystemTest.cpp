/*
 * Tests how pointer input becomes events on UI objects: which object a screen point hits, which
 * handler hears each phase, how fingers are kept apart and which camera an event carries. The
 * fixture builds a pad with two child targets and puts a recording handler on the pad alone, so an
 * event on a child shows up there after climbing the hierarchy. Tests queue input with Pointer and
 * the UI receives it in the next Frame, so expectations on recorded events come after a Frame.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using fw::PointerPhase;

namespace {

// Writes down every pointer event it gets.
class Recorder : public fw::Behaviour<Recorder>,
                 public fw::IPointerDownHandler,
                 public fw::IPointerUpHandler,
                 public fw::IDragHandler,
                 public fw::IPointerClickHandler {
public:
    // The event is only borrowed during the callback, so its fields are copied out, the entered
    // object as a name. The camera stays a plain pointer, compared by identity.
    struct Event {
        char kind;
        int id;
        std::string enter;
        fw::Camera* camera;
        fw::Vector2 position;
    };
    std::vector<Event> events;
    // One letter per event in arrival order, so a single string checks kinds, order and count: a
    // press, two drags and a release elsewhere give "dmmu".
    std::string Kinds() const {
        std::string s;
        for (const auto& e : events) s += e.kind;
        return s;
    }
    void OnPointerDown(fw::PointerEventData& e) override { Add('d', e); }
    void OnPointerUp(fw::PointerEventData& e) override { Add('u', e); }
    void OnDrag(fw::PointerEventData& e) override { Add('m', e); }
    void OnPointerClick(fw::PointerEventData& e) override { Add('c', e); }

private:
    void Add(char k, const fw::PointerEventData& e) {
        // pointerEnter is null when the finger is over nothing, which is recorded as an empty
        // name.
        events.push_back(
            {k, e.pointerId, e.pointerEnter ? e.pointerEnter->name : "", e.pressEventCamera, e.position});
    }
};

class EventSystemTest : public UiFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because Box hangs its images on the canvas made there.
        UiFixture::SetUp();
        // A pad with two targets inside it; the pad's handler hears events on both.
        pad = &Box("Pad", 0, 0, 600, 300).gameObject();
        recorder = &pad->AddComponent<Recorder>();
        // The pad's corner is at the canvas origin, so child coordinates equal canvas ones:
        // Button_X covers x 400 to 500 and y 50 to 150, Stick 50 to 250 both ways.
        Box("Button_X", 400, 50, 100, 100, &pad->transform());
        Box("Stick", 50, 50, 200, 200, &pad->transform());
    }
    fw::GameObject* pad = nullptr;
    Recorder* recorder = nullptr;
};

}  // namespace

TEST_F(EventSystemTest, TopmostRaycastTargetWins) {
    auto& ui = world.GetSystem<fw::UiSystem>();
    auto& front = Box("Front", 700, 400, 200, 200);
    Box("Back", 650, 350, 400, 300);  // created later: drawn over Front
    auto& ghost = Box("Ghost", 600, 300, 600, 400);
    // Ghost covers Front and Back completely and is created after them, so it would win at (750,
    // 450) if it still took raycasts.
    ghost.raycastTarget = false;
    fw::CreateText(world, "Label", root(), fw::UiRect::At({0, 0}, {600, 300}, {600, 400}), "over everything");
    // Order -1 puts this canvas below the fixture's although it is created later. Under overlaps
    // Back only in x 1000 to 1050, y 600 to 650, which is why (1025, 625) is the probe.
    auto& other = fw::CreateCanvas(world, "Other", -1);
    auto& under = fw::CreateImage(world, "Under", other.gameObject().transform(),
                                  fw::UiRect::At({0, 0}, {1000, 600}, {200, 100}), fw::Color::white());

    auto top = [&](float x, float y) {
        fw::GameObject* g = ui.Raycast({x, y}).object;
        return g ? g->name : std::string("nothing");
    };
    EXPECT_EQ(top(450, 100), "Button_X");  // child over its parent
    EXPECT_EQ(top(300, 100), "Pad");
    EXPECT_EQ(top(750, 450), "Back");   // the later sibling
    EXPECT_EQ(top(1025, 625), "Back");  // a canvas of lower order is below
    EXPECT_EQ(top(1250, 700), "nothing");
    other.sortingOrder = 1;
    EXPECT_EQ(top(1025, 625), "Under");
    // Under's canvas is still on top, but its group no longer blocks raycasts, so the hit falls
    // through to Back.
    under.gameObject().AddComponent<fw::CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(top(1025, 625), "Back");
    // Both images at (750, 450) have to go, Front by leaving the canvas and Back by being
    // inactive, before the point hits nothing.
    front.gameObject().transform().SetParent(nullptr);  // off the canvas
    world.Find("Back")->SetActive(false);
    EXPECT_EQ(top(750, 450), "nothing");
    // The list runs from front to back: Button_X, then the pad. The size is asserted because the
    // next line indexes it.
    ASSERT_EQ(ui.RaycastAll({450, 100}).size(), 2u);
    EXPECT_EQ(ui.RaycastAll({450, 100})[1].object, pad);
}

// Down, drag and up reach the handler above the object under the finger; the entered object is what the
// finger is over at each event; drags follow the press wherever the finger goes.
TEST_F(EventSystemTest, DownDragUpRouteToTheHandlerAboveTheEnteredObject) {
    Pointer(PointerPhase::Down, 450, 100);
    Pointer(PointerPhase::Drag, 150, 150);
    Pointer(PointerPhase::Drag, 900, 600);
    // The release is outside the pad yet still reaches the pad's handler. No click follows it, so
    // the string has no 'c'.
    Pointer(PointerPhase::Up, 900, 600);
    Frame();
    ASSERT_EQ(recorder->Kinds(), "dmmu");
    const auto& ev = recorder->events;
    EXPECT_EQ(ev[0].enter, "Button_X");
    EXPECT_EQ(ev[0].camera, nullptr);
    EXPECT_EQ(ev[1].enter, "Stick");
    EXPECT_EQ(ev[2].enter, "");
    EXPECT_EQ(ev[2].position, (fw::Vector2{900, 600}));

    // A handler on the entered object itself takes the events instead of the pad.
    auto& own = world.Find("Button_X")->AddComponent<Recorder>();
    recorder->events.clear();
    Pointer(PointerPhase::Down, 450, 100);
    Pointer(PointerPhase::Up, 450, 100);
    Frame();
    // Pressed and released on the same object, so a click follows the up.
    EXPECT_EQ(own.Kinds(), "duc");
    EXPECT_EQ(recorder->Kinds(), "");
}

TEST_F(EventSystemTest, PointersAreTrackedApart) {
    Pointer(PointerPhase::Drag, 450, 100, 3);  // never went down: ignored
    Pointer(PointerPhase::Up, 450, 100, 3);
    // Finger 0 stays down on Stick while finger 1 taps Button_X, so "dduc" is finger 0's press,
    // then finger 1's press, release and click.
    Pointer(PointerPhase::Down, 100, 100, 0);
    Pointer(PointerPhase::Down, 450, 100, 1);
    Pointer(PointerPhase::Up, 450, 100, 1);
    Frame();
    ASSERT_EQ(recorder->Kinds(), "dduc");
    EXPECT_EQ(recorder->events[2].id, 1);
    EXPECT_EQ(recorder->events[2].enter, "Button_X");
    auto* es = fw::EventSystem::Current(world);
    ASSERT_NE(es, nullptr);
    // The pressed object is the target that was hit, Stick, not the pad whose handler heard the
    // press. Finger 1's entry is null again after its release.
    EXPECT_EQ(es->PressedObject(0), world.Find("Stick"));
    EXPECT_EQ(es->PressedObject(1), nullptr);

    // A second down of a finger that is down ends its first press without a click.
    recorder->events.clear();
    Pointer(PointerPhase::Down, 450, 100, 0);
    Frame();
    EXPECT_EQ(recorder->Kinds(), "ud");
    EXPECT_EQ(es->PressedObject(0), world.Find("Button_X"));
}

TEST_F(EventSystemTest, PressCameraIsTheCanvasCameraOrNone) {
    auto& camObj = world.CreateObject("UiCamera");
    auto& cam = camObj.AddComponent<fw::Camera>();
    // Order 5 lies above the fixture's canvas. The image spans x 800 to 900 and y 400 to 500, so
    // (850, 450) is its centre.
    auto& camCanvas = fw::CreateCanvas(world, "CameraCanvas", 5);
    camCanvas.renderMode = fw::CanvasRenderMode::ScreenSpaceCamera;
    camCanvas.worldCamera = &cam;
    auto& img = fw::CreateImage(world, "Far", camCanvas.gameObject().transform(),
                                fw::UiRect::At({0, 0}, {800, 400}, {100, 100}), fw::Color::white());
    auto& rec = img.gameObject().AddComponent<Recorder>();
    Pointer(PointerPhase::Down, 850, 450);
    Pointer(PointerPhase::Up, 850, 450);
    // This press lands on the pad, whose canvas has no camera, in the same frame as the camera
    // canvas's events, so the camera must be set per press.
    Pointer(PointerPhase::Down, 100, 100);
    Frame();
    ASSERT_EQ(rec.Kinds(), "duc");
    EXPECT_EQ(rec.events[0].camera, &cam);
    ASSERT_EQ(recorder->Kinds(), "d");
    EXPECT_EQ(recorder->events[0].camera, nullptr);
}

TEST_F(EventSystemTest, CanvasBringsOneEventSystemThatRunsBeforeOtherUpdates) {
    // The fixture has already made one canvas, so one event system is expected before the second
    // canvas and still one after it.
    int systems = 0;
    for (auto* g : world.AllObjects()) systems += g->GetComponent<fw::EventSystem>() != nullptr;
    EXPECT_EQ(systems, 1);
    fw::CreateCanvas(world, "Second");
    systems = 0;
    for (auto* g : world.AllObjects()) systems += g->GetComponent<fw::EventSystem>() != nullptr;
    EXPECT_EQ(systems, 1);

    // A component's Update sees the pointer's effect of the same frame.
    struct Watcher : fw::Behaviour<Watcher> {
        Recorder* rec = nullptr;
        std::size_t seen = 0;
        void Update() override { seen = rec->events.size(); }
    };
    auto& w = world.CreateObject("Watcher").AddComponent<Watcher>();
    w.rec = recorder;
    Pointer(PointerPhase::Down, 100, 100);
    Frame();
    // Dispatch and Update share one Frame: the count would be 0 if Watcher ran before the event
    // system.
    EXPECT_EQ(w.seen, 1u);
}
