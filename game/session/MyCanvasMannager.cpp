#include "game/session/MyCanvasMannager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Browser.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelController.h"
#include "engine/ui/Text.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/bike/bicycle_code.h"
#include "game/session/FollowCamera.h"
#include "game/session/SessionHelpers.h"
#include "game/state/GameSettings.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "game/state/SceneNames.h"
#include "game/state/StoredValues.h"

namespace PlayerPrefs = fw::PlayerPrefs;

namespace {

MyAdmobAds_Manager* Ads() {
    return MyAdmobAds_Manager::Instance;
}

// A watch button stays off while its advertisement is under way; the reward switches it on again.
void WatchVideo(fw::Button* watchButton, RewardCode code, const void* owner, std::function<void()> then) {
    if (watchButton) watchButton->interactable = false;
    MyAdmobAds_Manager::RequestAd(code, owner, std::move(then));
}

// Accepts null, so a panel the scene does not assign is skipped.
void SetActive(fw::GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

void ShowGamePlayBanner() {
    if (MyAdmobAds_Manager* ads = Ads()) ads->ShowGamePlayAdmobBanner();
}
void HideGamePlayBanner() {
    if (MyAdmobAds_Manager* ads = Ads()) ads->HideGamePlayAdmobBanner();
}
void ShowLargeBanner() {
    if (MyAdmobAds_Manager* ads = Ads()) ads->ShowLargeAdmobBanner();
}
void HideLargeBanner() {
    if (MyAdmobAds_Manager* ads = Ads()) ads->HideLargeAdmobBanner();
}

}  // namespace

// The registered strings are a contract: Timer, for one, reaches GameoverFunction through Invoke
// with its name as text, so renaming a method here without its callers compiles but breaks the
// call.
MyCanvasMannager::MyCanvasMannager() {
    // The checkpoints and the finish read the marker templates through Instance when they start.
    SetExecutionOrder(-100);
    RegisterMethod("CameraChangeBtnFunction", &MyCanvasMannager::CameraChangeBtnFunction);
    // The crash and the time over call game over by name, the finish calls completion by name; the rest are
    // the panels' buttons and the advertising manager's continuations.
    RegisterMethod("GameoverFunction", &MyCanvasMannager::GameoverFunction);
    RegisterMethod("CompleteLevelFunction", &MyCanvasMannager::CompleteLevelFunction);
    RegisterMethod("PauseAfterAdsShowFun", &MyCanvasMannager::PauseAfterAdsShowFun);
    RegisterMethod("ResumeBtnFunction", &MyCanvasMannager::ResumeBtnFunction);
    RegisterMethod("MainMenuBtnFunction", &MyCanvasMannager::MainMenuBtnFunction);
    RegisterMethod("MainMenuPauseBtnFun", &MyCanvasMannager::MainMenuPauseBtnFun);
    RegisterMethod("RestartBtnFunction", &MyCanvasMannager::RestartBtnFunction);
    RegisterMethod("GameOverAfterAdShow", &MyCanvasMannager::GameOverAfterAdShow);
    RegisterMethod("CompleteAfterAdsShowFun", &MyCanvasMannager::CompleteAfterAdsShowFun);
    RegisterMethod("NextBtnFunction", &MyCanvasMannager::NextBtnFunction);
    RegisterMethod("SkipLevelBtnFunction", &MyCanvasMannager::SkipLevelBtnFunction);
    RegisterMethod("ExteraTimeBtnFunction", &MyCanvasMannager::ExteraTimeBtnFunction);
    RegisterMethod("ExteraTimeFunction", &MyCanvasMannager::ExteraTimeFunction);
    RegisterMethod("DoubleYourCoinsBtnFunction", &MyCanvasMannager::DoubleYourCoinsBtnFunction);
}

bool MyCanvasMannager::CheckpointLevelRow(int level, LevelRow& row) {
    // Each row is minutes, seconds, checkpoints: level 3 gives 2:15 and 10 checkpoints. Levels 0
    // and 1 hold 60 seconds with 0 minutes, which the countdown accepts as it stands.
    static constexpr LevelRow kRows[10] = {{0, 60, 5}, {0, 60, 5},  {1, 15, 7},  {2, 15, 10}, {3, 15, 11},
                                           {4, 0, 13}, {4, 15, 13}, {2, 30, 10}, {4, 0, 13},  {5, 15, 19}};
    if (level < 0 || level > 9) return false;
    row = kRows[level];
    return true;
}

MyCanvasMannager::LevelRow MyCanvasMannager::StuntLevelRow(int level) {
    static constexpr LevelRow kRows[10] = {{0, 45, 4},  {1, 30, 6},  {2, 30, 11}, {2, 30, 11}, {2, 30, 17},
                                           {3, 15, 22}, {5, 15, 26}, {2, 30, 11}, {3, 15, 22}, {4, 45, 26}};
    // A stunt level outside 0..9 still gets a full row, 5:15 with 5 checkpoints, so the caller can
    // apply the result without a test. CheckpointLevelRow instead returns false and leaves the row
    // alone.
    if (level < 0 || level > 9) return {5, 15, 5};
    return kRows[level];
}

int MyCanvasMannager::Checked(std::string_view key, int value, std::size_t size) {
    if (value >= 0 && static_cast<std::size_t>(value) < size) return value;
    stored::SayOutOfRange(
        key, value, "which has no entry in this scene (" + std::to_string(size) + " entries)", "using 0");
    return 0;
}

int MyCanvasMannager::LevelIndex() const {
    if (!ride_.timed()) return 0;
    return Checked(ride_.levelKey(), ride_.level, 10);
}

std::string MyCanvasMannager::NextLevelLockKey() const {
    if (!ride_.timed()) return {};
    const int level = LevelIndex();
    if (level >= 9) return {};
    return keys::Numbered(ride_.lockPrefix(), level + 1);
}

MyCanvasMannager::MapParts MyCanvasMannager::Parts(RideMap map) const {
    switch (map) {
        case RideMap::City:
            return {CheckPointCityLevels, CityLevelStartingPos, CityEnvironment};
        case RideMap::StuntPark:
            return {StuntLevels, StuntLevelStartingPos, StuntEnvironment};
        case RideMap::Mountain:
            break;
    }
    return {CheckPointsLevel, CheckPointStartingPos, VillageEnvironment};
}

void MyCanvasMannager::Awake() {
    LevelSetUp();
}

void MyCanvasMannager::LevelSetUp() {
    // An edited store or an older save may hold an index this scene does not have: use entry 0 instead.
    bike_ = Checked(keys::BikeNumber, stored::Read(keys::BikeNumber), MyPlayerCycle.size());
    const int b = bike_;
    const int c = Checked(keys::MyCharcter, stored::Read(keys::MyCharcter), MyHumanPerfebs.size());
    ride_ = RideChoice::Stored();

    // 1. Rig.
    if (auto* animator = session::At(MyPlayerAnimator, b);
        animator && static_cast<std::size_t>(c) < MyPlayerAvatars.size())
        animator->SetAvatar(MyPlayerAvatars[static_cast<std::size_t>(c)]);
    // 2. Rider model, seated where the bicycle's rider object is.
    fw::GameObject* hips = session::At(MyPlayerHips, b);
    fw::GameObject* human = session::At(MyHumanPerfebs, c);
    if (hips && human) {
        CurrentHuman = &gameObject().world().Instantiate(*human, hips->transform().position(),
                                                         hips->transform().rotation());
        CurrentHuman->transform().SetParent(&hips->transform(), true);
    }
    fw::GameObject* bike = session::At(MyPlayerCycle, b);
    if (!bike) {
        fw::Log::Error("MyCanvasMannager: the scene has no bicycles");
        return;
    }

    // 3. The map; a free ride starts at the map's first marker, a timed ride at its level's.
    const RideMap map = ride_.map;
    const MapParts parts = Parts(map);
    if (parts.environment) parts.environment->SetActive(true);
    SetFarClip(map == RideMap::City ? 50.0f : map == RideMap::StuntPark ? 250.0f : 100.0f);
    if (!ride_.timed()) {
        PlaceBicycle(*bike, session::At(parts.starts, 0));
    } else {
        const auto& levels = parts.layouts;
        const auto& starts = parts.starts;
        const int l = Checked(ride_.levelKey(), ride_.level, std::min(levels.size(), starts.size()));
        if (auto* layout = session::At(levels, l)) layout->SetActive(true);
        PlaceBicycle(*bike, session::At(starts, l));
        SpawnArrow(*bike);
        LevelRow row{};
        if (ride_.mode == LevelMode::Stunt)
            ApplyRow(StuntLevelRow(ride_.level));
        else if (CheckpointLevelRow(ride_.level, row))
            ApplyRow(row);
        ShowTimedGroups();
        MyStaticMannager::Timmer = true;
    }
    // 4. The bicycle wakes up at its start marker.
    bike->SetActive(true);
    // 5. The follow camera stands at its resting place behind the chosen bicycle, so the ride's first frame
    // is the usual view and not the way up from where the bicycles waited to be chosen.
    if (auto* follow = MainCamera ? MainCamera->GetComponent<FollowCamera>() : nullptr)
        if (fw::Transform* target = follow->ChosenTarget()) follow->StandBehind(*target);
}

// Without a marker the bicycle keeps the pose it has in the scene. LevelSetUp calls this while
// setting up the map, before it activates the bicycle.
void MyCanvasMannager::PlaceBicycle(fw::GameObject& bike, fw::GameObject* marker) {
    if (!marker) return;
    bike.transform().SetPosition(marker->transform().position());
    bike.transform().SetRotation(marker->transform().rotation());
}

// Called after PlaceBicycle, so the arrow is created at the bicycle's start pose; as its child it
// then moves along with it.
void MyCanvasMannager::SpawnArrow(fw::GameObject& bike) {
    if (!MyArrow) return;
    CurrentArrow =
        &gameObject().world().Instantiate(*MyArrow, bike.transform().position(), bike.transform().rotation());
    CurrentArrow->transform().SetParent(&bike.transform(), true);
}

void MyCanvasMannager::ApplyRow(const LevelRow& row) {
    // A new run starts on a whole second: hundredths left over by the last run would make its first second
    // short.
    MyStaticMannager::miliSec = 0.0f;
    MyStaticMannager::seconds = row.seconds;
    MyStaticMannager::minutes = row.minutes;
    PlayerPrefs::SetInt(keys::CheckPointRemaining, row.checkpoints);
}

void MyCanvasMannager::ShowTimedGroups() {
    for (fw::GameObject* g : {MyTimeImage, MyRemaingCheckPointImage, MyDistanceImage})
        if (g) g->SetActive(true);
}

// MyMainCamera is a separate field from MainCamera, which the view toggle switches. The distance
// depends on the map: 50 for the city, 100 for the mountain map and 250 for the stunt map.
void MyCanvasMannager::SetFarClip(float distance) {
    if (!MyMainCamera) return;
    if (auto* cam = MyMainCamera->GetComponent<fw::Camera>()) cam->farClipPlane = distance;
}

void MyCanvasMannager::Start() {
    // The time scale is global, so it is set here and does not depend on what ran before this
    // scene.
    fw::Time::timeScale = 1.0f;
    MyStaticMannager::GameStart = true;
    Instance = this;
    if (MyCanvasAnimator) {
        MyCanvasAnimator->SetBool("GamePlayPannel", true);
        MyCanvasAnimator->SetBool("PausePannel", false);
        MyCanvasAnimator->SetBool("GameOverPannel", false);
        MyCanvasAnimator->SetBool("CompletePannel", false);
    }
    HideLargeBanner();
    ShowGamePlayBanner();
}

void MyCanvasMannager::OnDestroy() {
    fw::KeepScreenOn(false);
    // Continuations must never reach a controller whose scene is gone.
    if (Instance == this) Instance = nullptr;
    MyAdmobAds_Manager::ClearContinuations(this);
}

void MyCanvasMannager::OnApplicationPause(bool pauseStatus) {
    // The pause keys' own rule (no advertisement flow, loading picture or finished run), and only a ride on
    // the heads-up display: the pause step itself, game over and completion take the heads-up display away
    // first, and a second pause step would count one more pause for the advertisements.
    if (!pauseStatus || !GamePlayPannel || !GamePlayPannel->activeInHierarchy()) return;
    if (CanPause()) PauseStep();
}

void MyCanvasMannager::Update() {
    using fw::Input;
    using fw::KeyCode;
    // Key step. P (also a game controller's Start) and Escape (also a phone's Back) pause the ride, paused
    // included, but never break an advertisement flow or a run that is over.
    if ((Input::GetKeyDown(KeyCode::P) || Input::GetKeyDown(KeyCode::Escape)) && CanPause()) PauseStep();
    // Behind a full-screen advertisement the ride stands still: no horn starts and the view stays.
    const MyAdmobAds_Manager* ads = Ads();
    const bool ridingKeys = !(ads && ads->FullScreenAdInFront());
    if (MyHornAudioSource) {
        if (ridingKeys && Input::GetKeyDown(KeyCode::H) && !MyHornAudioSource->isPlaying()) {
            MyHornAudioSource->Play();
            MyHornAudioSource->loop = true;
        }
        // Releasing H lets the current cycle of the horn finish.
        if (Input::GetKeyUp(KeyCode::H) && MyHornAudioSource->loop) MyHornAudioSource->loop = false;
    }
    if (ridingKeys && Input::GetKeyDown(KeyCode::L)) CameraChangeBtnFunction();

    // Text step.
    if (MyDistance)
        MyDistance->text = std::to_string(static_cast<long long>(std::floor(MyStaticMannager::MyDistance)));
    if (MyCheckPointRemaing)
        MyCheckPointRemaing->text = std::to_string(stored::Read(keys::CheckPointRemaining));
    if (MyTotalCoins) MyTotalCoins->text = std::to_string(stored::Read(keys::TotalCoins));
    // The speedometer, in whole km/h, where the settings leave it shown.
    if (MySpeedImage) {
        const bool shown = settings::Get(settings::Setting::Speedometer) != 0;
        if (MySpeedImage->activeSelf() != shown) MySpeedImage->SetActive(shown);
    }
    if (MySpeed) {
        const fw::GameObject* bike = session::At(MyPlayerCycle, bike_);
        const bicycle_code* code = bike ? bike->GetComponent<bicycle_code>() : nullptr;
        const long long kmh = code ? std::lround(std::max(0.0f, code->bikeSpeed)) : 0;
        std::string text = std::to_string(kmh);
        if (MySpeed->text != text) MySpeed->text = std::move(text);
    }
    // The screen stays on while the heads-up display is up (riding); paused, over or in the menu it may dim.
    fw::KeepScreenOn(GamePlayPannel && GamePlayPannel->activeInHierarchy());
}

// The current view is read from MainCamera before anything changes, and the first-person objects
// get the opposite state. If MainCamera is active it goes off while the front camera and hands go
// on; the next call reverses this. With no MainCamera assigned, the first-person objects are
// switched off.
void MyCanvasMannager::CameraChangeBtnFunction() {
    fw::GameObject* front = session::At(FrontCamera, bike_);
    fw::GameObject* hands = session::At(FrontHands, bike_);
    const bool thirdPerson = MainCamera && MainCamera->activeInHierarchy();
    if (MainCamera) MainCamera->SetActive(!thirdPerson);
    if (front) front->SetActive(thirdPerson);
    if (hands) hands->SetActive(thirdPerson);
}

// ---------------- pause, game over, completion ----------------

void MyCanvasMannager::SetParameter(const char* parameter, bool on) {
    if (MyCanvasAnimator) MyCanvasAnimator->SetBool(parameter, on);
}

// The rigid body may sit on the bicycle object itself or on one of its children, so the children
// are searched only when the object has none.
void MyCanvasMannager::FreezeBicycle(bool frozen) {
    fw::GameObject* bike = session::At(MyPlayerCycle, bike_);
    if (!bike) return;
    fw::Rigidbody* rb = bike->GetComponent<fw::Rigidbody>();
    if (!rb) rb = bike->GetComponentInChildren<fw::Rigidbody>(true);
    if (rb) rb->isKinematic = frozen;
}

bool MyCanvasMannager::CanPause() const {
    if (LoadingPannel && LoadingPannel->activeInHierarchy()) return false;
    // The finish and the crash or time-over steps hand over by name: from then on the run is over.
    if (runOver_ || IsInvoking("GameoverFunction") || IsInvoking("CompleteLevelFunction")) return false;
    if (const MyAdmobAds_Manager* ads = Ads(); ads && ads->AdFlowUnderWay()) return false;
    return true;
}

void MyCanvasMannager::PauseStep() {
    FreezeBicycle(true);
    MyStaticMannager::Timmer = false;
    SetParameter("GamePlayPannel", false);
    SetActive(GamePlayPannel, false);
    HideGamePlayBanner();
    // Every second pause, counted across runs, shows an advertisement first.
    if (stored::Read(keys::PauseInterAd) == 1) {
        MyAdmobAds_Manager::RequestAd(InterstitialCode::Pause, this, [this] { PauseAfterAdsShowFun(); },
                                      {{keys::PauseInterAd, 0}});
    } else {
        PlayerPrefs::SetInt(keys::PauseInterAd, 1);
        PauseAfterAdsShowFun();
    }
}

void MyCanvasMannager::PauseAfterAdsShowFun() {
    SetActive(PausePannel, true);
    SetParameter("PausePannel", true);
    ShowLargeBanner();
}

void MyCanvasMannager::ResumeBtnFunction() {
    FreezeBicycle(false);
    SetParameter("GamePlayPannel", true);
    SetParameter("PausePannel", false);
    MyStaticMannager::Timmer = true;
    SetActive(GamePlayPannel, true);
    SetActive(PausePannel, false);
    HideLargeBanner();
    ShowGamePlayBanner();
}

void MyCanvasMannager::MainMenuBtnFunction() {
    HideLargeBanner();
    MyAdmobAds_Manager::RequestAd(InterstitialCode::MainMenuFromPause, this,
                                  [this] { MainMenuPauseBtnFun(); });
    SetActive(LoadingPannel, true);
}

void MyCanvasMannager::MainMenuPauseBtnFun() {
    gameObject().world().LoadScene(scenes::kMainMenu);
}

void MyCanvasMannager::RestartBtnFunction() {
    gameObject().world().LoadScene(scenes::kGamePlay);
}

void MyCanvasMannager::GameoverFunction() {
    // The crash or time-over step already hid the heads-up display and chose the message and the offer.
    runOver_ = true;
    HideGamePlayBanner();
    MyAdmobAds_Manager::RequestAd(InterstitialCode::GameOver, this, [this] { GameOverAfterAdShow(); });
    SetParameter("GamePlayPannel", false);
}

void MyCanvasMannager::GameOverAfterAdShow() {
    SetActive(GameOverPannel, true);
    SetParameter("GameOverPannel", true);
    ShowLargeBanner();
}

void MyCanvasMannager::CompleteLevelFunction() {
    runOver_ = true;
    HideGamePlayBanner();
    MyAdmobAds_Manager::RequestAd(InterstitialCode::Complete, this, [this] { CompleteAfterAdsShowFun(); });
    if (fw::GameObject* finishCam = gameObject().world().FindWithTag("CompleteCam"))
        gameObject().world().Destroy(*finishCam);
    SetActive(MainCamera, true);
    SetParameter("GamePlayPannel", false);
}

void MyCanvasMannager::CompleteAfterAdsShowFun() {
    SetActive(CompletePannel, true);
    SetParameter("CompletePannel", true);
    // The level after the one just completed opens in the menu; the last level (9) opens nothing. The finish
    // has already saved it with its coins; this is for a completion reached another way.
    if (const std::string lock = NextLevelLockKey(); !lock.empty())
        PlayerPrefs::SetInt(lock, keys::kUnlocked);
    ShowLargeBanner();
}

void MyCanvasMannager::NextBtnFunction() {
    if (SkipLevelWatchVideoBtn) SkipLevelWatchVideoBtn->interactable = true;
    if (!ride_.timed()) return;
    // No lock key is written: a level reached this way stays locked in the menu until the one before it is
    // completed.
    const int level = LevelIndex();
    if (level >= 9) {
        SetActive(LoadingPannel, true);
        MainMenuBtnFunction();
        return;
    }
    PlayerPrefs::SetInt(ride_.levelKey(), level + 1);
    gameObject().world().LoadScene(scenes::kGamePlay);
}

void MyCanvasMannager::SkipLevelBtnFunction() {
    WatchVideo(SkipLevelWatchVideoBtn, RewardCode::SkipLevel, this, [this] { NextBtnFunction(); });
}

void MyCanvasMannager::ExteraTimeBtnFunction() {
    WatchVideo(ExteraTimeWatchVideoBtn, RewardCode::ExtraTime, this, [this] { ExteraTimeFunction(); });
}

void MyCanvasMannager::DoubleYourCoinsBtnFunction() {
    WatchVideo(DoubleCoinsWatchVideoBtn, RewardCode::DoubleCoins, this, [this] {
        if (DoubleYourCoinBtn) DoubleYourCoinBtn->SetActive(false);
        if (DoubleCoinsWatchVideoBtn) DoubleCoinsWatchVideoBtn->interactable = true;
    });
}

void MyCanvasMannager::ExteraTimeFunction() {
    HideLargeBanner();
    ShowGamePlayBanner();
    if (ExteraTimeWatchVideoBtn) ExteraTimeWatchVideoBtn->interactable = true;
    MyStaticMannager::seconds = 40.0f;
    MyStaticMannager::minutes = 0.0f;
    SetActive(ExteraTimmerBtn, false);
    SetActive(ExteraTimePannel, false);
    SetParameter("GamePlayPannel", true);
    SetParameter("GameOverPannel", false);
    SetActive(GamePlayPannel, true);
    SetActive(GameOverPannel, false);
    // The rider goes on from where the time ran out; the bicycle was never frozen.
    MyStaticMannager::Timmer = true;
    runOver_ = false;
}
