#pragma once
// Plain values of the advertising layer: sizes and positions of banner views, ad values, rewards, errors,
// response information, requests and the initialisation status. The text forms are what the game writes
// to its log.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// Size of a banner view in reference units (a 1280 x 720 screen is 1280 x 720 units).
struct AdSize {
    int width = 320;
    int height = 50;
    constexpr bool operator==(const AdSize&) const = default;
    /// The standard banner, 320 x 50 units.
    static constexpr AdSize Banner() { return {320, 50}; }
    /// The medium rectangle, 300 x 250 units.
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
};

/// Where a banner view sits on the screen; the numbers are the positions' fixed values (top 0, top right 3).
enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

/// Screen orientation an app-open advertisement is loaded for.
enum class ScreenOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4
};

/// The four kinds of advertisement.
enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };
/// "banner", "interstitial", "rewarded" or "app open".
const char* AdKindName(AdKind kind);

/// What an impression earned: an amount in millionths of the currency unit and an ISO currency code.
struct AdValue {
    int64_t value = 0;
    std::string currencyCode;
};

/// The reward a rewarded advertisement reports: an amount (may be fractional) and a type text.
struct Reward {
    double amount = 0;
    std::string type;
};

/// Which network answered a load, for the log.
struct ResponseInfo {
    std::string responseId;
    std::string adapterName;
    std::string adUnitId;
    /// One-line text form: "Response ID: ..., Adapter: ..., Ad unit: ...".
    std::string ToString() const;
};

/// Error codes of loads and shows.
namespace AdErrorCode {
inline constexpr int kInternal = 0;          ///< the network failed on its own side
inline constexpr int kInvalidRequest = 1;    ///< malformed ad unit
inline constexpr int kNetwork = 2;           ///< no connection
inline constexpr int kNoFill = 3;            ///< no advertisement to serve
inline constexpr int kAdReused = 4;          ///< a full-screen advertisement can be shown once
inline constexpr int kAnotherAdShowing = 5;  ///< another full-screen advertisement is on screen
inline constexpr int kNotReady = 6;          ///< the advertisement cannot be shown
inline constexpr int kFailedToOpen = 7;      ///< the advertisement could not open its screen
}  // namespace AdErrorCode

/// Why a show failed, or (as LoadAdError) why a load failed.
struct AdError {
    int code = AdErrorCode::kInternal;
    std::string domain = "fw.ads";
    std::string message;
    /// One-line text form: "Code: 3, Domain: fw.ads, Message: No ad to show.".
    std::string ToString() const;
};

/// Why a load failed, with the response information when the network answered.
struct LoadAdError : AdError {
    std::optional<ResponseInfo> responseInfo;
};

/// An advertisement request; the game sends empty ones.
struct AdRequest {
    std::vector<std::string> keywords;
};

/// Settings for every request: the devices that get test advertisements.
struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

/// State of one adapter after initialisation.
enum class AdapterState : int { NotReady = 0, Ready = 1 };
/// "NotReady" or "Ready".
const char* AdapterStateName(AdapterState state);

/// One adapter's state with a description and how long it took to start, milliseconds.
struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;
    int latencyMillis = 0;
};

/// What initialisation reports: adapter name to adapter status.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapterStatusMap;
};

/// What a load answers (the networks decide it).
enum class LoadOutcome {
    Fill,         ///< an advertisement
    NotShowable,  ///< an advertisement that says it cannot be shown
    NoFill,       ///< a load error: nothing to serve
    Error,        ///< a load error: the network failed
    Empty,        ///< neither an advertisement nor an error
};
/// What a shown full-screen advertisement does (the networks decide it).
enum class ShowOutcome {
    Close,   ///< runs its time and closes (a rewarded one earns its reward at the end of its time)
    Fail,    ///< fails to open
    Early,   ///< is closed before its time is up: no reward
    Reward,  ///< earns its reward at the end of its time, then closes
};
/// Parses "fill", "notready", "nofill", "error", "empty".
std::optional<LoadOutcome> ParseLoadOutcome(std::string_view word);
/// Parses "close", "fail", "early", "reward".
std::optional<ShowOutcome> ParseShowOutcome(std::string_view word);

/// Ad units have an account part and a unit part: "fw-pub-<16 digits>/<10 digits>".
bool IsAdUnitId(std::string_view text);

/// The published sample ad units: they always serve test advertisements.
namespace SampleAdUnits {
inline constexpr const char* kBanner = "fw-pub-0000000000000000/1000000001";
inline constexpr const char* kInterstitial = "fw-pub-0000000000000000/1000000002";
inline constexpr const char* kRewarded = "fw-pub-0000000000000000/1000000003";
inline constexpr const char* kAppOpen = "fw-pub-0000000000000000/1000000004";
/// True for one of the four sample units.
bool IsSample(std::string_view adUnitId);
}  // namespace SampleAdUnits

/// The device name the desktop runs as; listing it among the test devices makes every advertisement a test
/// one.
inline constexpr const char* kSimulatorDeviceId = "SIMULATOR";

}  // namespace fw
