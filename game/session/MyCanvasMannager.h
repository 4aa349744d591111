#pragma once
// The session controller of the gameplay scene. When the scene loads it sets up the ride the menu chose
// (bicycle, rider, map, level, countdown, heads-up groups); when it starts it publishes itself; every frame
// it reads the pause (P or Escape), H and L keys and refreshes the heads-up texts (the speedometer among
// them).
//
// A run ends in a panel: pause (P), game over (crash or time over) or completion (the finish). Each freezes
// the run and asks the advertising manager for an interstitial with its code and what follows it
// (PauseAfterAdsShowFun, MainMenuPauseBtnFun, GameOverAfterAdShow, CompleteAfterAdsShowFun), which runs once
// the advertisement is over, at once when none can be shown. The offers (skip level, extra time, double
// coins) ask for a rewarded advertisement with their reward code and reward; the reward runs only when the
// player has earned it. Every panel change sets the panel object and the panel controller's
// parameter of the same name together.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/state/RideChoice.h"

namespace fw {
class Animator;
class AudioSource;
class Button;
class PanelController;
class Text;
struct Avatar;
}  // namespace fw

class MyCanvasMannager : public fw::Behaviour<MyCanvasMannager> {
public:
    MyCanvasMannager();

    /// The single session controller; set when it starts, never cleared.
    static inline MyCanvasMannager* Instance = nullptr;

    fw::GameObject* GamePlayPannel = nullptr;
    fw::GameObject* PausePannel = nullptr;
    fw::GameObject* GameOverPannel = nullptr;
    fw::GameObject* CompletePannel = nullptr;
    fw::GameObject* LoadingPannel = nullptr;
    fw::GameObject* ExteraTimePannel = nullptr;
    fw::GameObject* SkipLevelPannel = nullptr;
    fw::GameObject* DoubleCoinsPannel = nullptr;
    /// By bicycle: the bicycles; the chosen one is activated last.
    std::vector<fw::GameObject*> MyPlayerCycle;
    /// By rider: the skeleton mapping of each rider model.
    std::vector<std::shared_ptr<const fw::Avatar>> MyPlayerAvatars;
    /// By bicycle: the rider animation controller of each bicycle.
    std::vector<fw::Animator*> MyPlayerAnimator;
    /// By bicycle: the rider object under which the chosen rider model is placed.
    std::vector<fw::GameObject*> MyPlayerHips;
    /// By rider: rider model templates, each named "character".
    std::vector<fw::GameObject*> MyHumanPerfebs;
    /// By level: layouts of the mountain map, the stunt map and the city map.
    std::vector<fw::GameObject*> CheckPointsLevel;
    std::vector<fw::GameObject*> StuntLevels;
    std::vector<fw::GameObject*> CheckPointCityLevels;
    /// By level: start markers; entry 0 of the mountain and city lists is also the free-ride start.
    std::vector<fw::GameObject*> CheckPointStartingPos;
    std::vector<fw::GameObject*> StuntLevelStartingPos;
    std::vector<fw::GameObject*> CityLevelStartingPos;
    /// Checkpoint marker templates (mountain, stunt, city) and the finish marker template.
    fw::GameObject* MyCheckPointsPrefeb = nullptr;
    fw::GameObject* MyCheckPointStuntPerfeb = nullptr;
    fw::GameObject* MyFinalPointPerfeb = nullptr;
    fw::GameObject* MyCheckPointCityPerfeb = nullptr;
    /// The rider model spawned for this run.
    fw::GameObject* CurrentHuman = nullptr;
    /// The third-person camera object.
    fw::GameObject* MainCamera = nullptr;
    /// Template of the camera that films the finish, tagged "CompleteCam".
    fw::GameObject* CompeleteCamera = nullptr;
    /// The object whose camera gets the map's far clipping distance.
    fw::GameObject* MyMainCamera = nullptr;
    /// Direction arrow template, and the arrow spawned for this run.
    fw::GameObject* MyArrow = nullptr;
    fw::GameObject* CurrentArrow = nullptr;
    fw::GameObject* VillageEnvironment = nullptr;
    fw::GameObject* StuntEnvironment = nullptr;
    fw::GameObject* CityEnvironment = nullptr;
    /// Heads-up groups: distance, countdown, checkpoints remaining.
    fw::GameObject* MyDistanceImage = nullptr;
    fw::GameObject* MyTimeImage = nullptr;
    fw::GameObject* MyRemaingCheckPointImage = nullptr;
    fw::Text* MyDistance = nullptr;
    fw::Text* MyTotalCoins = nullptr;
    fw::Text* MyCheckPointRemaing = nullptr;
    /// The speedometer: its group (shown unless the settings hide it) and the speed in whole km/h.
    fw::GameObject* MySpeedImage = nullptr;
    fw::Text* MySpeed = nullptr;
    fw::AudioSource* MyHornAudioSource = nullptr;
    /// By bicycle: first-person camera and hands.
    std::vector<fw::GameObject*> FrontCamera;
    std::vector<fw::GameObject*> FrontHands;
    fw::GameObject* ExteraTimmerBtn = nullptr;
    fw::GameObject* SkipLevelBtn = nullptr;
    fw::GameObject* DoubleYourCoinBtn = nullptr;
    fw::Button* SkipLevelWatchVideoBtn = nullptr;
    fw::Button* ExteraTimeWatchVideoBtn = nullptr;
    fw::Button* DoubleCoinsWatchVideoBtn = nullptr;
    /// The panel animation controller ("GamePlayPannel", "PausePannel", "GameOverPannel", "CompletePannel").
    fw::PanelController* MyCanvasAnimator = nullptr;
    /// The game-over message.
    fw::Text* failText = nullptr;

    /// The level set-up: runs when the scene is built, before any component of the scene starts.
    void Awake() override;
    /// The start-up step.
    void Start() override;
    /// The key step, then the text step.
    void Update() override;

    /// Clears Instance when this controller goes with its scene.
    void OnDestroy() override;
    /// Going to the background pauses a ride through the pause step, as key P would; a run that is not being
    /// ridden (paused, over, completed, loading) is left as it is. Coming back changes nothing: the player
    /// resumes.
    void OnApplicationPause(bool pauseStatus) override;

    /// The view toggle: third-person camera or the chosen bicycle's first-person view.
    void CameraChangeBtnFunction();

    /// May the ride be paused now? Not while an advertisement flow is under way (asked for, behind its
    /// curtain or on screen), not while the loading picture is up, and not once the run is over (the finish
    /// reached, a crash, the time over) unless extra time has put it back on the road. The pause keys ask
    /// this, and so must anything else that would pause a ride.
    bool CanPause() const;

    // ---- pause, game over, completion and their continuations ----
    /// The pause step (key P, a game controller's Start, Escape or a phone's Back, when CanPause):
    /// freezes the bicycle and the countdown; every second pause shows an interstitial.
    void PauseStep();
    /// Pause panel and large banner.
    void PauseAfterAdsShowFun();
    void ResumeBtnFunction();
    /// Back to the menu through an interstitial (code 4).
    void MainMenuBtnFunction();
    /// Loads "MainMenu".
    void MainMenuPauseBtnFun();
    /// Reloads "GamePlay" at once, without an advertisement.
    void RestartBtnFunction();
    /// Called by name 3 s after a crash and 1 s after time over: interstitial code 5.
    void GameoverFunction();
    void GameOverAfterAdShow();
    /// Called by name 5 s after the finish: interstitial code 6.
    void CompleteLevelFunction();
    /// Completion panel, unlock of the next level of the same map, large banner.
    void CompleteAfterAdsShowFun();
    /// Next level of the map, or the menu after level 9; also the skip-level reward.
    void NextBtnFunction();
    void SkipLevelBtnFunction();
    void ExteraTimeBtnFunction();
    /// The extra-time reward: 0:40 on the clock and the ride goes on.
    void ExteraTimeFunction();
    void DoubleYourCoinsBtnFunction();

    /// "BikeNumber" as the set-up used it (an index outside MyPlayerCycle falls back to 0).
    int BikeIndex() const { return bike_; }
    /// The ride being ridden, as the level set-up read it from the store.
    const RideChoice& Ride() const { return ride_; }
    /// The level being ridden, 0..9; a stored level outside that range (an edited store) is level 0, the
    /// level the set-up falls back to, with an error line. 0 in free ride.
    int LevelIndex() const;
    /// The lock key that completing the level being ridden opens: the next level's of the same map. Empty
    /// after the last level (9) and in free ride.
    std::string NextLevelLockKey() const;
    /// What the scene holds for a map: its level layouts, their start markers and its environment.
    struct MapParts {
        const std::vector<fw::GameObject*>& layouts;
        const std::vector<fw::GameObject*>& starts;
        fw::GameObject* environment;
    };
    MapParts Parts(RideMap map) const;

    /// The level tables: countdown start and checkpoints to pass for a level value; false for a value the
    /// table leaves unchanged.
    struct LevelRow {
        float minutes, seconds;
        int checkpoints;
    };
    static bool CheckpointLevelRow(int level, LevelRow& row);
    static LevelRow StuntLevelRow(int level);

private:
    void LevelSetUp();
    void PlaceBicycle(fw::GameObject& bike, fw::GameObject* marker);
    void SpawnArrow(fw::GameObject& bike);
    void ApplyRow(const LevelRow& row);
    void ShowTimedGroups();
    void SetFarClip(float distance);
    /// Makes the chosen bicycle's rigid body kinematic (frozen in place) or not.
    void FreezeBicycle(bool frozen);
    /// Sets a parameter of the panel controller.
    void SetParameter(const char* parameter, bool on);
    /// A stored index valid for a list of `size` entries; outside it, 0 with one error line naming the key.
    static int Checked(std::string_view key, int value, std::size_t size);

    int bike_ = 0;
    RideChoice ride_;
    /// Game over or completion has begun: no pause until extra time puts the ride back on the road.
    bool runOver_ = false;
};
