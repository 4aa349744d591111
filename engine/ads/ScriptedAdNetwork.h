#pragma once
// The ad network of tests and scenarios: a script says what the next loads and shows do; with nothing
// scripted they follow the defaults. Loads answer at the next Advance (or after loadSeconds), shown
// advertisements close by themselves after their time (or after a scripted hold), and every load and show is
// recorded.

#include <deque>
#include <string>
#include <vector>

#include "engine/ads/AdNetwork.h"

namespace fw {

/// Defaults of the scripted network.
struct ScriptedAdSettings {
    /// What a full-screen load answers when nothing is scripted.
    LoadOutcome defaultLoad = LoadOutcome::Fill;
    /// What a banner load answers when nothing is scripted.
    LoadOutcome defaultBannerLoad = LoadOutcome::Fill;
    /// What a show does when nothing is scripted.
    ShowOutcome defaultShow = ShowOutcome::Close;
    /// Seconds from a load to its answer.
    float loadSeconds = 0.0f;
    /// Seconds initialisation takes.
    float initializeSeconds = 0.0f;
    /// Initialisation answers a status when nothing is scripted.
    bool initializeSucceeds = true;
    /// An advertisement's time: it earns its reward and closes after this many seconds.
    float adSeconds = 1.0f;
    /// An early close comes after this many seconds (kept below adSeconds).
    float earlySeconds = 0.5f;
    /// Answers carry response information.
    bool responseInfo = true;
};

class ScriptedAdNetwork : public AdNetwork {
public:
    explicit ScriptedAdNetwork(ScriptedAdSettings settings = {});

    /// What the next full-screen load answers (queued: each call scripts one more load).
    void ScriptLoad(LoadOutcome outcome) { loads_.push_back(outcome); }
    /// What the next banner load answers (NotShowable counts as a fill, Empty as no fill).
    void ScriptBannerLoad(LoadOutcome outcome) { bannerLoads_.push_back(outcome); }
    /// What the next shown advertisement does.
    void ScriptShow(ShowOutcome outcome) { shows_.push_back(outcome); }
    /// The next shown advertisement stays on screen this many seconds before it closes or fails, its
    /// content (a reward) at the start (see AdNetwork::ShowPlan::holdSeconds).
    void ScriptHold(float seconds) { holds_.push_back(seconds); }
    /// Whether the next initialisation answers a status.
    void ScriptInitialize(bool succeeds) { inits_.push_back(succeeds); }

    /// One load asked of the network.
    struct LoadRecord {
        AdKind kind;
        std::string adUnitId;
        LoadOutcome outcome;
    };
    /// Every load that reached the network (connected, valid ad unit), in order.
    const std::vector<LoadRecord>& loads() const { return loadLog_; }
    /// Kinds of the advertisements whose show reached the script (opened, or failed as scripted), in order.
    const std::vector<AdKind>& shows() const { return showLog_; }
    /// Number of initialisations asked for.
    int initializations() const { return initializations_; }
    /// Scripted entries not used yet.
    std::size_t pendingScript() const {
        return loads_.size() + bannerLoads_.size() + shows_.size() + holds_.size() + inits_.size();
    }

    ScriptedAdSettings settings;

protected:
    InitPlan PlanInitialize() override;
    LoadPlan PlanLoad(AdKind kind, const std::string& adUnitId) override;
    ShowPlan PlanShow(AdKind kind) override;
    std::string AdapterName() const override { return "Scripted"; }

private:
    std::deque<LoadOutcome> loads_, bannerLoads_;
    std::deque<ShowOutcome> shows_;
    std::deque<float> holds_;
    std::deque<bool> inits_;
    std::vector<LoadRecord> loadLog_;
    std::vector<AdKind> showLog_;
    int initializations_ = 0;
};

}  // namespace fw
