/*
 * Turns the local settings into the behaviour of the ad network. JSON text is read through a table
 * of readers, one per key, each writing straight into its setting. SetSettings copies some values
 * into inherited fields for the base network, and the Plan methods translate others into a plan
 * when one is asked for. OnAdvance passes the player's input to the shown advertisement or to the
 * banners, then times the banner refresh.
 */
#include "engine/ads/LocalAdNetwork.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/ads/AdOverlay.h"
#include "engine/input/Input.h"
#include "engine/platform/File.h"

namespace fw {
namespace {

using Json = nlohmann::json;

// Accepts exactly "#" and six hex digits of either case. Each digit shifts the value by four bits,
// so "#0E1A33" gives 0x0E1A33; the short form "#FFF" is refused.
std::optional<uint32_t> ParseColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    uint32_t v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return v;
}

// Each reader checks the type and stores the value; it returns the cause of an error, or "".
using Reader = std::function<std::string(const Json&)>;

// The reader keeps a reference to out, so it must not outlive that variable. On a wrong value it
// leaves out unchanged and returns words that complete "must be ...", as the readers below do too.
Reader Seconds(float& out) {
    return [&out](const Json& v) -> std::string {
        if (!v.is_number() || v.get<double>() < 0) return "a number of seconds (>= 0)";
        out = v.get<float>();
        return "";
    };
}
// Unlike Seconds this lets negative numbers through; autoCloseSeconds needs them to mean that the
// advertisement waits for the player.
Reader Signed(float& out) {
    return [&out](const Json& v) -> std::string {
        if (!v.is_number()) return "a number";
        out = v.get<float>();
        return "";
    };
}
Reader Flag(bool& out) {
    return [&out](const Json& v) -> std::string {
        if (!v.is_boolean()) return "true or false";
        out = v.get<bool>();
        return "";
    };
}
Reader Text(std::string& out) {
    return [&out](const Json& v) -> std::string {
        if (!v.is_string()) return "a text";
        out = v.get<std::string>();
        return "";
    };
}
Reader Outcome(LoadOutcome& out) {
    return [&out](const Json& v) -> std::string {
        // A value that is not a text takes the same path as an unknown word, so both get the list
        // of valid ones.
        auto o = v.is_string() ? ParseLoadOutcome(v.get<std::string>()) : std::nullopt;
        if (!o) return "one of \"fill\", \"notready\", \"nofill\", \"error\", \"empty\"";
        out = *o;
        return "";
    };
}
Reader Colour(uint32_t& out) {
    return [&out](const Json& v) -> std::string {
        auto c = v.is_string() ? ParseColour(v.get<std::string>()) : std::nullopt;
        if (!c) return "a colour \"#RRGGBB\"";
        out = *c;
        return "";
    };
}

// Reads the keys of an object with their readers; an unknown key is an error (it is most likely a typo).
std::string ReadObject(const Json& obj, const std::map<std::string, Reader>& readers,
                       const std::string& where) {
    if (!obj.is_object()) return where + " must be an object";
    // Stops at the first error, but values read before it are already stored. The JSON library
    // keeps keys sorted by default, so of two wrong keys the alphabetically first is reported, not
    // the first in the text.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        auto r = readers.find(it.key());
        if (r == readers.end()) return where + ": unknown key \"" + it.key() + "\"";
        if (std::string cause = r->second(it.value()); !cause.empty())
            return where + ": \"" + it.key() + "\" must be " + cause;
    }
    return "";
}

}  // namespace

LocalAdSettingsLoad ParseLocalAdSettings(std::string_view json, std::string_view name) {
    LocalAdSettingsLoad out;
    const std::string file(name);
    // The last argument turns exceptions off, so malformed text gives a discarded value to test
    // for.
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) {
        out.error = file + ": not valid JSON";
        return out;
    }
    // The readers write into out.settings directly: absent keys keep their defaults, and after an
    // error the settings may be partly filled, so callers must look at ok() first.
    LocalAdSettings& s = out.settings;
    std::vector<HouseAd> houseAds;
    bool hasHouseAds = false;
    std::map<std::string, Reader> readers = {
        {"loadSeconds", Seconds(s.loadSeconds)},
        {"initializeSeconds", Seconds(s.initializeSeconds)},
        {"initializeFails", Flag(s.initializeFails)},
        {"load", Outcome(s.load)},
        {"bannerLoad", Outcome(s.bannerLoad)},
        {"failToOpen", Flag(s.failToOpen)},
        {"closeEarly", Flag(s.closeEarly)},
        {"earlySeconds", Seconds(s.earlySeconds)},
        {"interstitialSeconds", Seconds(s.interstitialSeconds)},
        {"rewardedSeconds", Seconds(s.rewardedSeconds)},
        {"appOpenSeconds", Seconds(s.appOpenSeconds)},
        {"autoCloseSeconds", Signed(s.autoCloseSeconds)},
        {"bannerRefreshSeconds", Seconds(s.bannerRefreshSeconds)},
        {"adLifetimeSeconds", Seconds(s.adLifetimeSeconds)},
        {"responseInfo", Flag(s.responseInfo)},
        {"deviceId", Text(s.deviceId)},
        {"houseAds",
         [&](const Json& v) -> std::string {
             if (!v.is_array() || v.empty()) return "a non-empty array of house ads";
             hasHouseAds = true;
             for (std::size_t i = 0; i < v.size(); ++i) {
                 // A fresh HouseAd for each entry, so keys left out fall back to the struct's
                 // defaults and not to the entry before.
                 HouseAd ad;
                 std::map<std::string, Reader> fields = {
                     {"headline", Text(ad.headline)},       {"tagline", Text(ad.tagline)},
                     {"picture", Text(ad.picture)},         {"skyTop", Colour(ad.skyTop)},
                     {"skyHorizon", Colour(ad.skyHorizon)}, {"ground", Colour(ad.ground)},
                     {"accent", Colour(ad.accent)}};
                 // Entries are numbered from 1, and causes nest: a bad ground colour in the second
                 // one reads ads.json: "houseAds" must be a list of house ads (house ad 2:
                 // "ground" must be a colour "#RRGGBB").
                 std::string e = ReadObject(v[i], fields, "house ad " + std::to_string(i + 1));
                 if (!e.empty()) return "a list of house ads (" + e + ")";
                 houseAds.push_back(ad);
             }
             return "";
         }},
    };
    out.error = ReadObject(root, readers, file);
    // The list was gathered apart so that it replaces the default catalogue as a whole instead of
    // adding to it.
    if (out.error.empty() && hasHouseAds) s.houseAds = std::move(houseAds);
    return out;
}

// A file that cannot be read, or an exception while parsing, becomes an error that starts with the
// path and comes with default settings.
LocalAdSettingsLoad LoadLocalAdSettings(const std::string& path) {
    FileBytes file = ReadFile(path);
    if (!file.ok()) {
        LocalAdSettingsLoad out;
        out.error = path + ": " + file.error;
        return out;
    }
    try {
        return ParseLocalAdSettings(file.bytes, path);
    } catch (const std::exception& e) {
        LocalAdSettingsLoad out;
        out.error = path + ": " + e.what();
        return out;
    }
}

LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings) {
    SetSettings(std::move(settings));
}

// The inherited copies are set only here, so settings must change through this method to take
// effect. An empty catalogue is replaced by the default one, so there is something to serve. The
// refresh timer runs on.
void LocalAdNetwork::SetSettings(LocalAdSettings settings) {
    settings_ = std::move(settings);
    if (settings_.houseAds.empty()) settings_.houseAds = DefaultHouseAds();
    houseAds_ = settings_.houseAds;
    adLifetimeSeconds_ = settings_.adLifetimeSeconds;
    giveResponseInfo_ = settings_.responseInfo;
    deviceId_ = settings_.deviceId;
}

AdNetwork::InitPlan LocalAdNetwork::PlanInitialize() {
    InitPlan plan;
    plan.seconds = settings_.initializeSeconds;
    // A failure takes just as long but leaves plan.status empty, which is how the base network is
    // told of it.
    if (!settings_.initializeFails) {
        InitializationStatus status;
        status.adapterStatusMap["HouseAds"] = {AdapterState::Ready, "House advertisements of the game",
                                               static_cast<int>(settings_.initializeSeconds * 1000)};
        plan.status = std::move(status);
    }
    return plan;
}

// The ad unit plays no part: only banners and full-screen kinds can answer differently, and both
// take loadSeconds.
AdNetwork::LoadPlan LocalAdNetwork::PlanLoad(AdKind kind, const std::string&) {
    return {kind == AdKind::Banner ? settings_.bannerLoad : settings_.load, settings_.loadSeconds};
}

AdNetwork::ShowPlan LocalAdNetwork::PlanShow(AdKind kind) {
    ShowPlan plan;
    // failToOpen wins when closeEarly is set too.
    plan.outcome = settings_.failToOpen   ? ShowOutcome::Fail
                   : settings_.closeEarly ? ShowOutcome::Early
                                          : ShowOutcome::Close;
    plan.seconds = kind == AdKind::Rewarded  ? settings_.rewardedSeconds
                   : kind == AdKind::AppOpen ? settings_.appOpenSeconds
                                             : settings_.interstitialSeconds;
    plan.earlySeconds = settings_.earlySeconds;
    // Zero closes the advertisement as soon as its countdown ends; a negative value clears
    // closeAfter, so it stays until the player closes it.
    if (settings_.autoCloseSeconds >= 0)
        plan.closeAfter = settings_.autoCloseSeconds;
    else
        plan.closeAfter.reset();
    return plan;
}

void LocalAdNetwork::OnAdvance(float seconds) {
    HandlePlayer();
    if (settings_.bannerRefreshSeconds > 0) {
        sinceRefresh_ += seconds;
        if (sinceRefresh_ >= settings_.bannerRefreshSeconds) {
            // Starting again from zero drops any excess, so a step of 150 seconds with a 60-second
            // interval refreshes once, not twice.
            sinceRefresh_ = 0;
            RefreshBanners();
        }
    }
}

void LocalAdNetwork::HandlePlayer() {
    const Vector2 screen = screenSize();
    if (CoversScreen()) {
        if (Input::GetKeyDown(KeyCode::Escape)) PressClose();
        for (const PointerEvent& e : Input::PointerEvents()) {
            // Asked again for each event, because an earlier press in the same frame may have
            // taken the advertisement away; later releases must not act on it.
            if (e.phase != PointerPhase::Up || !CoversScreen()) continue;
            if (AdOverlay::CloseRect(screen).Contains(e.position))
                PressClose();
            else
                ClickShownAd();
        }
        // Input under a full-screen advertisement ends here, so the release that closes it cannot
        // also tap a banner in this frame.
        return;
    }
    for (const PointerEvent& e : Input::PointerEvents()) {
        if (e.phase != PointerPhase::Up) continue;
        for (auto& view : BannerViews())
            if (view->onScreen() &&
                AdOverlay::BannerRect(view->size(), view->position(), screen).Contains(e.position))
                ClickBanner(*view);
    }
}

}  // namespace fw
