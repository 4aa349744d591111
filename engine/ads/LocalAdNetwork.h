#pragma once
// The ad network the game uses here: it serves the game's own house advertisements. Full-screen ones show a
// picture with a countdown, then a close control (rewarded ones earn their reward when the countdown ends
// and offer a skip that gives it up before); banners show a small picture and a headline. Every way a load
// or a show can go is a setting, so each path of the game's advertising flow can be reached by hand.
//
// The player closes an advertisement with the close control (pointer released on it) or Escape, and taps
// the advertisement or a banner anywhere else.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdNetwork.h"

namespace fw {

/// How the local network behaves; readable from a JSON file (ParseLocalAdSettings).
struct LocalAdSettings {
    /// Seconds from a load to its answer (>= 0).
    float loadSeconds = 1.0f;
    /// Seconds initialisation takes (>= 0).
    float initializeSeconds = 0.5f;
    /// Initialisation fails (answers no status).
    bool initializeFails = false;
    /// What full-screen loads answer.
    LoadOutcome load = LoadOutcome::Fill;
    /// What banner loads answer (empty counts as no fill).
    LoadOutcome bannerLoad = LoadOutcome::Fill;
    /// Shown advertisements fail to open.
    bool failToOpen = false;
    /// Shown advertisements close themselves after earlySeconds, before their countdown ends (no reward).
    bool closeEarly = false;
    /// When an early close happens, seconds after opening.
    float earlySeconds = 2.0f;
    /// Countdown of an interstitial before its close control, seconds.
    float interstitialSeconds = 5.0f;
    /// Countdown of a rewarded advertisement before its reward, seconds.
    float rewardedSeconds = 10.0f;
    /// Countdown of an app-open advertisement before its close control, seconds.
    float appOpenSeconds = 3.0f;
    /// After its countdown an advertisement closes itself after this many seconds; negative: waits for the
    /// player.
    float autoCloseSeconds = -1.0f;
    /// Loaded banners load a new advertisement this often, seconds (0 = never).
    float bannerRefreshSeconds = 60.0f;
    /// A loaded full-screen advertisement can be shown for this long, seconds (0 = always).
    float adLifetimeSeconds = 3600.0f;
    /// Answers carry response information.
    bool responseInfo = true;
    /// This device's name, matched against the test devices.
    std::string deviceId = kSimulatorDeviceId;
    /// The advertisements served, in turn.
    std::vector<HouseAd> houseAds = DefaultHouseAds();
};

/// Result of reading settings: the settings, or an error naming the file and the cause.
struct LocalAdSettingsLoad {
    LocalAdSettings settings;
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Reads settings from JSON text: an object whose keys are the field names above (every key optional;
/// outcomes as "fill", "notready", "nofill", "error", "empty"; "houseAds" an array of objects with
/// "headline", "tagline", "picture" and colours as "#RRGGBB"). Unknown keys and wrong types are errors.
LocalAdSettingsLoad ParseLocalAdSettings(std::string_view json, std::string_view name = "ads.json");
/// Reads settings from a JSON file.
LocalAdSettingsLoad LoadLocalAdSettings(const std::string& path);

class LocalAdNetwork : public AdNetwork {
public:
    explicit LocalAdNetwork(LocalAdSettings settings = {});

    const LocalAdSettings& settings() const { return settings_; }
    /// Replaces the settings; later loads and shows follow them.
    void SetSettings(LocalAdSettings settings);

protected:
    InitPlan PlanInitialize() override;
    LoadPlan PlanLoad(AdKind kind, const std::string& adUnitId) override;
    ShowPlan PlanShow(AdKind kind) override;
    void OnAdvance(float seconds) override;
    std::string AdapterName() const override { return "HouseAds"; }

private:
    void HandlePlayer();

    LocalAdSettings settings_;
    float sinceRefresh_ = 0;
};

}  // namespace fw
