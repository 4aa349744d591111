#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PanelController.h"

namespace {

class PanelControllerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        panel = &fw::CreateImage(world, "PausePannel", root(), fw::UiRect::Stretch(), fw::Color::black())
                     .gameObject();
        panel->SetActive(false);
        controller = &world.CreateObject("Canvas animator").AddComponent<fw::PanelController>();
    }
    float Alpha() const { return fw::CanvasGroup::AlphaAt(*panel); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    fw::GameObject* panel = nullptr;
    fw::PanelController* controller = nullptr;
};

}  // namespace

// The panel convention: the object is switched on and the parameter set; the panel fades in over the
// transition, then stays; the parameter going false fades an active panel out.
TEST_F(PanelControllerTest, ParameterFadesItsPanelInAndOut) {
    controller->defaultDuration = 0.25f;  // 15 frames
    panel->SetActive(true);
    controller->SetBool("PausePannel", true);
    EXPECT_EQ(controller->PanelOf("PausePannel"), panel);
    Frame();
    EXPECT_GT(Alpha(), 0.0f);
    EXPECT_LT(Alpha(), 0.1f);
    EXPECT_TRUE(controller->IsAnimating("PausePannel"));
    Frames(6);
    float mid = Alpha();
    EXPECT_GT(mid, 0.3f);
    EXPECT_LT(mid, 0.7f);
    Frames(9);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(controller->IsAnimating("PausePannel"));
    EXPECT_TRUE(controller->GetBool("PausePannel"));

    controller->SetBool("PausePannel", false);
    Frames(7);
    EXPECT_GT(Alpha(), 0.3f);
    EXPECT_LT(Alpha(), 0.7f);
    Frames(9);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);  // an active panel whose parameter is false stays out

    // Once switched off it is back at rest, so switching it on without the parameter shows it laid out.
    panel->SetActive(false);
    Frame();
    panel->SetActive(true);
    Frames(20);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

// Set while the panel is off, the parameter waits for the panel to be switched on; transitions run on real
// time, so they play at time scale 0 too.
TEST_F(PanelControllerTest, WaitsForThePanelAndIgnoresTheTimeScale) {
    controller->SetBool("PausePannel", true);
    Frames(30);
    EXPECT_FLOAT_EQ(controller->Progress("PausePannel"), 0.0f);
    fw::Time::timeScale = 0.0f;
    panel->SetActive(true);
    Frame();
    EXPECT_LT(Alpha(), 0.1f);
    Frames(20);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(controller->Progress("PausePannel"), 1.0f);
}

// A parameter bound to an object of another name, sliding in from below the canvas.
TEST_F(PanelControllerTest, BoundPanelSlidesFromBelow) {
    auto& cycle = fw::CreateUiObject(world, "CyclePannel", root(), fw::UiRect::Stretch());
    controller->AddPanel({.parameter = "SelectCyclePannel",
                          .panel = &cycle.gameObject(),
                          .motion = fw::PanelMotion::SlideFromBottom,
                          .fade = false,
                          .duration = 0.5f});
    controller->SetBool("SelectCyclePannel", true);
    EXPECT_FALSE(controller->GetBool("CyclePannel"));
    Frame();
    EXPECT_LT(cycle.animationOffset.y, -700.0f);  // starts about one canvas height below
    EXPECT_EQ(cycle.animationOffset.x, 0.0f);
    EXPECT_LT(cycle.worldRect().y, -700.0f);
    Frames(14);
    EXPECT_GT(cycle.animationOffset.y, -500.0f);
    EXPECT_LT(cycle.animationOffset.y, -200.0f);
    Frames(20);
    EXPECT_EQ(cycle.animationOffset, (fw::Vector2{0, 0}));
    EXPECT_EQ(cycle.worldRect(), (fw::Rect2D{0, 0, 1280, 720}));
    EXPECT_EQ(cycle.gameObject().GetComponent<fw::CanvasGroup>(), nullptr);  // no fade asked for

    // Unknown parameters read false and leave everything alone.
    EXPECT_FALSE(controller->GetBool("NoSuchPannel"));
    controller->SetBool("NoSuchPannel", true);
    Frame();
    EXPECT_EQ(controller->PanelOf("NoSuchPannel"), nullptr);
    EXPECT_TRUE(controller->GetBool("NoSuchPannel"));
}
