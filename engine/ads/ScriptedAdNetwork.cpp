/*
 * Answers each plan request of the base network from queues filled in advance. A plan takes the
 * front entry of its queue, or the default from settings when the queue is empty, and loads and
 * shows are logged as they are planned.
 */
#include "engine/ads/ScriptedAdNetwork.h"

namespace fw {

ScriptedAdNetwork::ScriptedAdNetwork(ScriptedAdSettings s) : settings(s) {}

AdNetwork::InitPlan ScriptedAdNetwork::PlanInitialize() {
    ++initializations_;
    bool succeeds = settings.initializeSucceeds;
    // An entry serves one initialisation; later ones fall back to the setting.
    if (!inits_.empty()) {
        succeeds = inits_.front();
        inits_.pop_front();
    }
    InitPlan plan;
    plan.seconds = settings.initializeSeconds;
    if (succeeds) {
        InitializationStatus status;
        status.adapterStatusMap["Scripted"] = {AdapterState::Ready, "Scripted test network", 0};
        status.adapterStatusMap["ScriptedIdle"] = {AdapterState::NotReady,
                                                   "Scripted adapter that never starts", 0};
        plan.status = std::move(status);
    }
    return plan;
}

AdNetwork::LoadPlan ScriptedAdNetwork::PlanLoad(AdKind kind, const std::string& adUnitId) {
    // Copied at each load because settings is public and may change between loads.
    giveResponseInfo_ = settings.responseInfo;
    auto& queue = kind == AdKind::Banner ? bannerLoads_ : loads_;
    LoadOutcome outcome = kind == AdKind::Banner ? settings.defaultBannerLoad : settings.defaultLoad;
    if (!queue.empty()) {
        outcome = queue.front();
        queue.pop_front();
    }
    // Logged after the queue is read, so the record holds the outcome really given.
    loadLog_.push_back({kind, adUnitId, outcome});
    return {outcome, settings.loadSeconds};
}

AdNetwork::ShowPlan ScriptedAdNetwork::PlanShow(AdKind kind) {
    showLog_.push_back(kind);
    ShowPlan plan;
    plan.outcome = settings.defaultShow;
    if (!shows_.empty()) {
        plan.outcome = shows_.front();
        shows_.pop_front();
    }
    plan.seconds = settings.adSeconds;
    plan.earlySeconds = settings.earlySeconds;
    plan.closeAfter = 0.0f;
    // Holds have their own queue: the next show takes the front one whatever its outcome, even if
    // that came from the default.
    if (!holds_.empty()) {
        plan.holdSeconds = holds_.front();
        holds_.pop_front();
    }
    return plan;
}

}  // namespace fw
