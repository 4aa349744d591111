/*
 * Turns advertising values into log text, reads outcome words and checks the form of ad unit ids.
 * No function keeps state, so they can be called in any order. The two parsers answer nullopt for
 * a word they do not know, which leaves the error message to the caller.
 */
#include "engine/ads/AdTypes.h"

#include <cctype>

namespace fw {

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::AppOpen:
            return "app open";
    }
    // Reached only by a number cast to AdKind that matches none of the named kinds.
    return "?";
}

const char* AdapterStateName(AdapterState state) {
    return state == AdapterState::Ready ? "Ready" : "NotReady";
}

std::string ResponseInfo::ToString() const {
    return "Response ID: " + responseId + ", Adapter: " + adapterName + ", Ad unit: " + adUnitId;
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

// Matches the whole word in lower case: "fill" is found, "Fill" or "fill " gives nullopt.
std::optional<LoadOutcome> ParseLoadOutcome(std::string_view word) {
    if (word == "fill") return LoadOutcome::Fill;
    if (word == "notready") return LoadOutcome::NotShowable;
    if (word == "nofill") return LoadOutcome::NoFill;
    if (word == "error") return LoadOutcome::Error;
    if (word == "empty") return LoadOutcome::Empty;
    return std::nullopt;
}

std::optional<ShowOutcome> ParseShowOutcome(std::string_view word) {
    if (word == "close") return ShowOutcome::Close;
    if (word == "fail") return ShowOutcome::Fail;
    if (word == "early") return ShowOutcome::Early;
    if (word == "reward") return ShowOutcome::Reward;
    return std::nullopt;
}

namespace {
bool Digits(std::string_view s, std::size_t n) {
    if (s.size() != n) return false;
    // isdigit is undefined for negative values, so each char goes through unsigned char first.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

bool IsAdUnitId(std::string_view text) {
    constexpr std::string_view kPrefix = "fw-pub-";
    // substr stops at the end of a short text, so "fw" compares unequal here and remove_prefix
    // never cuts too much.
    if (text.substr(0, kPrefix.size()) != kPrefix) return false;
    text.remove_prefix(kPrefix.size());
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    // With nothing after the slash the second part is empty and fails the count of 10; a second
    // slash fails as a non-digit.
    return Digits(text.substr(0, slash), 16) && Digits(text.substr(slash + 1), 10);
}

bool SampleAdUnits::IsSample(std::string_view adUnitId) {
    return adUnitId == kBanner || adUnitId == kInterstitial || adUnitId == kRewarded || adUnitId == kAppOpen;
}

}  // namespace fw
