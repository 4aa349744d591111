/*
 * Runs advertisements on a clock of its own that moves when Pump or Advance is called. Loads and
 * starts take a plan (PlanInitialize, PlanLoad) and put the answer on a timed list with After;
 * Advance carries out what is due and moves the one full-screen ad in shown_ towards its reward,
 * close or failure. Results leave through Emit, which either calls the handler at once or queues
 * it for RaisePendingEvents. Pump does both steps in order and belongs on the thread that
 * constructed the network. The end of the code keeps the process's current network, made on first
 * use.
 */
#include "engine/ads/AdNetwork.h"

#include <algorithm>
#include <cstdio>

#include "engine/ads/LocalAdNetwork.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "engine/render/Texture.h"

namespace fw {
namespace {

// Clock comparisons allow for the sums of float frame times.
constexpr double kClockSlack = 1e-6;

bool Online() {
    return InternetReachability() != NetworkReachability::NotReachable;
}

LoadAdError MakeLoadError(int code, std::string message) {
    LoadAdError e;
    e.code = code;
    e.message = std::move(message);
    return e;
}

AdError MakeAdError(int code, std::string message) {
    AdError e;
    e.code = code;
    e.message = std::move(message);
    return e;
}

LoadAdError OfflineError() {
    return MakeLoadError(AdErrorCode::kNetwork, "Network error: no connection.");
}

}  // namespace

// self_ is a shared cell that points back to this network and is given to each ad and banner as
// its network_. mainThread_ is whichever thread runs this constructor, and RaisePendingEvents
// asserts that it is called there.
AdNetwork::AdNetwork() : self_(std::make_shared<AdNetwork*>(this)), mainThread_(std::this_thread::get_id()) {}

AdNetwork::~AdNetwork() = default;

// ---------------- events ----------------

void AdNetwork::Emit(std::function<void()> event) {
    // Without the queue the handler runs inside the caller, so code that emits should have its own
    // state settled first. Finish, for one, clears shown_ before it emits.
    if (raiseOnMainThread_)
        Post(std::move(event));
    else
        event();
}

void AdNetwork::Post(std::function<void()> event) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(event));
}

std::size_t AdNetwork::pendingEventCount() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void AdNetwork::RaisePendingEvents() {
    FW_ASSERT(std::this_thread::get_id() == mainThread_);
    std::vector<std::function<void()>> batch;
    {
        // The queue is swapped out under the lock and run without it, so a handler may call Post
        // without a deadlock. Whatever it posts waits for the next call.
        std::lock_guard lock(queueMutex_);
        batch.swap(queue_);
    }
    for (auto& e : batch) e();
}

// Events of an advertisement or a banner view are dropped once it is destroyed, even when already queued.
template <class Obj, class Fn>
void AdNetwork::EmitFor(const std::shared_ptr<Obj>& obj, Fn fn) {
    // The weak pointer keeps a waiting event from prolonging the object's life; the locked one
    // keeps it alive while fn runs.
    std::weak_ptr<Obj> weak = obj;
    Emit([weak, fn = std::move(fn)] {
        if (auto o = weak.lock(); o && !o->destroyed()) fn(*o);
    });
}

// ---------------- clock ----------------

void AdNetwork::After(float seconds, std::function<void()> act) {
    // Negative waits count as zero. Even After(0) runs from Advance and not from here, and seq_
    // keeps actions with the same due time in the order they were asked for.
    timed_.push_back({clock_ + std::max(0.0f, seconds), ++seq_, std::move(act)});
}

void AdNetwork::Pump(float seconds) {
    // Advancing first lets events queued by this frame's answers reach their handlers in the same
    // frame.
    Advance(seconds);
    RaisePendingEvents();
}

void AdNetwork::Advance(float seconds) {
    FW_ASSERT(seconds >= 0);
    // Impressions first, so a view loaded and hidden by its handler in the same frame never records one.
    for (auto& weak : banners_) {
        auto view = weak.lock();
        if (!view || !view->onScreen() || !view->impressionDue_) continue;
        // Cleared before the events go out, so one load gives at most one impression. A view that
        // is off screen keeps the flag and records it once it is seen.
        view->impressionDue_ = false;
        EmitFor(view, [](BannerView& v) { v.OnAdImpressionRecorded.Raise(); });
        EmitFor(view, [value = impressionValue_](BannerView& v) { v.OnAdPaid.Raise(value); });
    }

    clock_ += std::max(0.0f, seconds);
    // Answers that are due, earliest first; an answer raised at once may ask for another one that is due now.
    for (;;) {
        // The search starts afresh each time round because an action may add to timed_. The clock
        // already stands at the end of the frame: in a step from 0 to 1 s, an action due at 0.2
        // that asks for 0.5 more is answered at 1.5, not 0.7.
        auto due = std::min_element(timed_.begin(), timed_.end(), [](const Timed& a, const Timed& b) {
            return a.due < b.due || (a.due == b.due && a.seq < b.seq);
        });
        if (due == timed_.end() || due->due > clock_ + kClockSlack) break;
        // Moved out and erased before the call, since an action that calls After can reallocate
        // the list and invalidate the iterator.
        auto act = std::move(due->act);
        timed_.erase(due);
        act();
    }

    if (shown_) {
        ShownAd& s = *shown_;
        s.elapsed += std::max(0.0f, seconds);
        // The order settles what a long frame does. An early close comes first and skips the
        // reward; a planned failure excludes reward and close; otherwise the reward goes out
        // before the close, even when both fall due in the same step.
        if (s.earlyAt && s.elapsed + kClockSlack >= *s.earlyAt) {
            Finish();
        } else if (s.failAt) {
            if (s.elapsed + kClockSlack >= *s.failAt) FailShown();
        } else {
            if (s.ad->kind() == AdKind::Rewarded && !s.rewardEarned && s.elapsed + kClockSlack >= s.seconds) {
                s.rewardEarned = true;
                // The callback and reward are copied into the event, because shown_ may be gone by
                // the time a queued event runs.
                if (s.onReward) EmitFor(s.ad, [cb = s.onReward, r = reward_](FullScreenAd&) { cb(r); });
            }
            if (s.closeAt && s.elapsed + kClockSlack >= *s.closeAt) Finish();
        }
    }

    OnAdvance(seconds);
}

// ---------------- initialisation ----------------

void AdNetwork::Initialize(InitCallback onComplete) {
    FW_ASSERT(onComplete != nullptr);
    InitPlan plan = PlanInitialize();
    // The connection is checked when the answer falls due, not when it was asked for. Offline,
    // onComplete still runs, but with an empty status.
    After(plan.seconds,
          [this, onComplete = std::move(onComplete), status = std::move(plan.status)]() mutable {
              // Starting needs the network's servers.
              if (!Online()) status.reset();
              Emit([onComplete, status] { onComplete(status); });
          });
}

// ---------------- full-screen loads ----------------

std::optional<LoadAdError> AdNetwork::RefuseLoad(const std::string& adUnitId) const {
    // The id is checked before the connection, so a malformed unit is reported as an invalid
    // request even when offline.
    if (!IsAdUnitId(adUnitId))
        return MakeLoadError(AdErrorCode::kInvalidRequest, "Invalid ad unit: " + adUnitId);
    if (!Online()) return OfflineError();
    return std::nullopt;
}

ResponseInfo AdNetwork::MakeResponseInfo(const std::string& adUnitId) {
    char id[32];
    // A running count padded to at least six digits, so 7 becomes 000007.
    std::snprintf(id, sizeof id, "%06llu", static_cast<unsigned long long>(++responses_));
    return ResponseInfo{id, AdapterName(), adUnitId};
}

void AdNetwork::RequestFullScreen(AdKind kind, const std::string& adUnitId, ScreenOrientation orientation,
                                  Deliver deliver) {
    FW_ASSERT(deliver != nullptr);
    // Banners load through LoadBanner; the Banner case further down returns without delivering an
    // answer.
    FW_ASSERT(kind != AdKind::Banner);
    auto fail = [this, deliver](LoadAdError e) { Emit([deliver, e] { deliver(nullptr, e); }); };
    if (auto refused = RefuseLoad(adUnitId)) {
        // Refusals go through After as well, so the callback does not run inside the caller's own
        // load call.
        After(0, [fail, e = *refused] { fail(e); });
        return;
    }
    // The outcome is fixed at the request, but the connection is tested again when the answer is
    // due, so a planned fill can still end as a network error.
    LoadPlan plan = PlanLoad(kind, adUnitId);
    After(plan.seconds, [this, kind, adUnitId, orientation, deliver, fail, outcome = plan.outcome] {
        if (!Online()) return fail(OfflineError());
        std::optional<ResponseInfo> info;
        if (giveResponseInfo_) info = MakeResponseInfo(adUnitId);
        switch (outcome) {
            case LoadOutcome::NoFill: {
                LoadAdError e = MakeLoadError(AdErrorCode::kNoFill, "No ad to show.");
                e.responseInfo = info;
                return fail(e);
            }
            case LoadOutcome::Error:
                return fail(MakeLoadError(AdErrorCode::kInternal, "Internal error."));
            case LoadOutcome::Empty:
                // The callback gets neither an ad nor an error here, so it has to test both.
                Emit([deliver] { deliver(nullptr, std::nullopt); });
                return;
            case LoadOutcome::Fill:
            case LoadOutcome::NotShowable:
                break;
        }
        std::shared_ptr<FullScreenAd> ad;
        switch (kind) {
            case AdKind::Interstitial:
                ad.reset(new InterstitialAd(adUnitId));
                break;
            case AdKind::Rewarded:
                ad.reset(new RewardedAd(adUnitId));
                break;
            case AdKind::AppOpen:
                ad.reset(new AppOpenAd(adUnitId, orientation));
                break;
            case AdKind::Banner:
                return;
        }
        ad->network_ = self_;
        ad->responseInfo_ = info;
        // A NotShowable ad is delivered like a good one; the trouble appears in Show, which fails
        // with kNotReady.
        ad->showable_ = outcome == LoadOutcome::Fill;
        // Zero stands for no expiry. With a lifetime of 3600 s, an ad loaded at clock 100 can no
        // longer be shown from 3700 on.
        ad->expiresAt_ = adLifetimeSeconds_ > 0 ? clock_ + adLifetimeSeconds_ : 0;
        // Ads and banners take turns from one shared counter: with 3 house ads, a count of 4 picks
        // number 1.
        ad->creative_ = houseAds_.empty() ? 0 : nextCreative_++ % static_cast<int>(houseAds_.size());
        Emit([deliver, ad] { deliver(ad, std::nullopt); });
    });
}

void AdNetwork::LoadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                   InterstitialAd::LoadCallback callback) {
    // The orientation is passed on to AppOpenAd objects alone, so the value given here has no
    // effect.
    RequestFullScreen(AdKind::Interstitial, adUnitId, ScreenOrientation::LandscapeLeft,
                      [callback](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> e) {
                          // The static cast holds because RequestFullScreen builds the class that
                          // matches the kind; a null ad stays null.
                          callback(std::static_pointer_cast<InterstitialAd>(ad), std::move(e));
                      });
}

void AdNetwork::LoadRewardedAd(const std::string& adUnitId, const AdRequest&,
                               RewardedAd::LoadCallback callback) {
    RequestFullScreen(AdKind::Rewarded, adUnitId, ScreenOrientation::LandscapeLeft,
                      [callback](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> e) {
                          callback(std::static_pointer_cast<RewardedAd>(ad), std::move(e));
                      });
}

void AdNetwork::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest&,
                              AppOpenAd::LoadCallback callback) {
    RequestFullScreen(AdKind::AppOpen, adUnitId, orientation,
                      [callback](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> e) {
                          callback(std::static_pointer_cast<AppOpenAd>(ad), std::move(e));
                      });
}

// ---------------- showing ----------------

bool AdNetwork::ShownAd::closeAvailable() const {
    // A rewarded ad can be closed at any moment before its reward, which gives the reward up;
    // other kinds must run their time. Of two ads 10 s long, after 4 s the rewarded one can be
    // closed and the interstitial cannot.
    return elapsed + kClockSlack >= seconds || (ad && ad->kind() == AdKind::Rewarded && !rewardEarned);
}

void AdNetwork::Show(FullScreenAd& ad, std::function<void(Reward)> onReward) {
    if (ad.destroyed_) {
        Log::Error(std::string("A destroyed ") + AdKindName(ad.kind()) + " ad cannot be shown");
        return;
    }
    std::shared_ptr<FullScreenAd> self = ad.shared_from_this();
    auto failed = [this, &self](int code, std::string message) {
        EmitFor(self, [e = MakeAdError(code, std::move(message))](FullScreenAd& a) {
            a.OnAdFullScreenContentFailed.Raise(e);
        });
    };
    if (ad.shown_) return failed(AdErrorCode::kAdReused, "The ad was already shown.");
    // Marked before the remaining checks, so an attempt that fails below also uses the ad up, and
    // showing it again reports kAdReused.
    ad.shown_ = true;
    if (!ad.showable_ || (ad.expiresAt_ > 0 && clock_ >= ad.expiresAt_))
        return failed(AdErrorCode::kNotReady, "The ad is not ready to be shown.");
    if (shown_) return failed(AdErrorCode::kAnotherAdShowing, "Another ad is showing.");

    ShowPlan plan = PlanShow(ad.kind());
    // A failure without a hold is reported at once and does not occupy the screen. With a hold it
    // takes shown_ until failAt, when FailShown reports it.
    if (plan.outcome == ShowOutcome::Fail && !plan.holdSeconds)
        return failed(AdErrorCode::kFailedToOpen, "The ad failed to open.");

    ShownAd s;
    s.ad = self;
    s.onReward = std::move(onReward);
    // A hold replaces the plan's own seconds, earlySeconds and closeAfter. Held for 3 s, an Early
    // ad closes at 3 while its reward would fall at 4.
    if (plan.holdSeconds) {
        const float hold = std::max(0.0f, *plan.holdSeconds);
        switch (plan.outcome) {
            case ShowOutcome::Fail:
                s.seconds = hold;
                s.failAt = hold;
                break;
            case ShowOutcome::Early:
                s.seconds = hold + 1.0f;  // never reached: closed before its reward
                s.earlyAt = hold;
                break;
            case ShowOutcome::Close:
            case ShowOutcome::Reward:
                // With no running time the ad can be closed straight away, and a rewarded one
                // earns its reward on the next Advance. It closes by itself after the hold.
                s.seconds = 0.0f;
                s.closeAt = hold;
                break;
        }
    } else {
        s.seconds = std::max(0.0f, plan.seconds);
        // An early close is kept 1 ms short of the full time: for a 5 s ad, an earlySeconds of 9
        // becomes 4.999. Without closeAfter there is no closeAt, and the ad stays until PressClose
        // or Forget.
        if (plan.outcome == ShowOutcome::Early)
            s.earlyAt = std::clamp(plan.earlySeconds, 0.0f, std::max(0.0f, s.seconds - 0.001f));
        else if (plan.closeAfter)
            s.closeAt = s.seconds + std::max(0.0f, *plan.closeAfter);
    }
    // Read before s is moved from. A show that is going to fail takes the slot but raises no
    // opened, impression or paid event.
    const bool opens = !s.failAt;
    shown_ = std::move(s);
    if (!opens) return;

    EmitFor(self, [](FullScreenAd& a) { a.OnAdFullScreenContentOpened.Raise(); });
    EmitFor(self, [](FullScreenAd& a) { a.OnAdImpressionRecorded.Raise(); });
    EmitFor(self, [v = impressionValue_](FullScreenAd& a) { a.OnAdPaid.Raise(v); });
}

void AdNetwork::Finish() {
    if (!shown_) return;
    // The ad is kept and the slot freed before the event, so a handler of the close can show the
    // next ad without meeting kAnotherAdShowing.
    std::shared_ptr<FullScreenAd> ad = shown_->ad;
    shown_.reset();
    EmitFor(ad, [](FullScreenAd& a) { a.OnAdFullScreenContentClosed.Raise(); });
}

void AdNetwork::FailShown() {
    if (!shown_) return;
    std::shared_ptr<FullScreenAd> ad = shown_->ad;
    shown_.reset();
    EmitFor(ad, [e = MakeAdError(AdErrorCode::kFailedToOpen, "The ad failed to open.")](FullScreenAd& a) {
        a.OnAdFullScreenContentFailed.Raise(e);
    });
}

void AdNetwork::Forget(FullScreenAd& ad) {
    // Frees the slot without raising any event, and just when this very ad is the one showing.
    if (shown_ && shown_->ad.get() == &ad) shown_.reset();
}

bool AdNetwork::PressClose() {
    if (!shown_ || !shown_->closeAvailable()) return false;
    Finish();
    return true;
}

void AdNetwork::ClickShownAd() {
    if (shown_) EmitFor(shown_->ad, [](FullScreenAd& a) { a.OnAdClicked.Raise(); });
}

// ---------------- banners ----------------

std::shared_ptr<BannerView> AdNetwork::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                        AdPosition position) {
    std::shared_ptr<BannerView> view(new BannerView(adUnitId, size, position));
    view->network_ = self_;
    view->creative_ = houseAds_.empty() ? 0 : nextCreative_++ % static_cast<int>(houseAds_.size());
    // The network keeps weak pointers, so the caller owns the view and has to hold on to the
    // returned pointer. Entries of released views are cleared out here.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    banners_.push_back(view);
    return view;
}

std::vector<std::shared_ptr<BannerView>> AdNetwork::BannerViews() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (auto& weak : banners_)
        if (auto v = weak.lock(); v && !v->destroyed()) out.push_back(v);
    return out;
}

void AdNetwork::LoadBanner(BannerView& view) {
    std::shared_ptr<BannerView> self = view.shared_from_this();
    // Each load takes a new ticket, and an answer with an older one is dropped silently. If load 2
    // is asked for while load 1 waits, load 1 finds ticket 2 on the view and does nothing.
    const int ticket = ++view.loadTicket_;
    auto fail = [this](const std::shared_ptr<BannerView>& v, LoadAdError e) {
        EmitFor(v, [e](BannerView& b) { b.OnBannerAdLoadFailed.Raise(e); });
    };
    std::weak_ptr<BannerView> weak = self;
    if (auto refused = RefuseLoad(view.adUnitId())) {
        After(0, [weak, ticket, fail, e = *refused] {
            if (auto v = weak.lock(); v && v->loadTicket_ == ticket) fail(v, e);
        });
        return;
    }
    LoadPlan plan = PlanLoad(AdKind::Banner, view.adUnitId());
    After(plan.seconds, [this, weak, ticket, fail, outcome = plan.outcome] {
        auto v = weak.lock();
        if (!v || v->destroyed() || v->loadTicket_ != ticket) return;
        if (!Online()) return fail(v, OfflineError());
        std::optional<ResponseInfo> info;
        if (giveResponseInfo_) info = MakeResponseInfo(v->adUnitId());
        switch (outcome) {
            case LoadOutcome::Fill:
            case LoadOutcome::NotShowable:
                break;
            case LoadOutcome::Error:
                return fail(v, MakeLoadError(AdErrorCode::kInternal, "Internal error."));
            case LoadOutcome::NoFill:
            case LoadOutcome::Empty: {
                // A banner answers with an advertisement or an error; an empty answer counts as no fill.
                LoadAdError e = MakeLoadError(AdErrorCode::kNoFill, "No ad to show.");
                e.responseInfo = info;
                return fail(v, e);
            }
        }
        // CreateBannerView has already picked the first creative, so the picture changes from the
        // second successful load on.
        if (v->loaded_ && !houseAds_.empty())
            v->creative_ = nextCreative_++ % static_cast<int>(houseAds_.size());
        v->loaded_ = true;
        v->responseInfo_ = info;
        // Advance handles impressions before answers, so this one is recorded on a later Advance,
        // provided the view is on screen then.
        v->impressionDue_ = true;
        EmitFor(v, [](BannerView& b) { b.OnBannerAdLoaded.Raise(); });
    });
}

void AdNetwork::ClickBanner(BannerView& view) {
    if (!view.onScreen()) return;
    std::shared_ptr<BannerView> self = view.shared_from_this();
    EmitFor(self, [](BannerView& b) { b.OnAdClicked.Raise(); });
    // The house advertisements lead to the game itself, so the page closes as soon as it opens.
    EmitFor(self, [](BannerView& b) { b.OnAdFullScreenContentOpened.Raise(); });
    EmitFor(self, [](BannerView& b) { b.OnAdFullScreenContentClosed.Raise(); });
}

void AdNetwork::RefreshBanners() {
    // Views that are not loaded are left alone; the others get a new ticket, which overrides a
    // load still waiting.
    for (auto& v : BannerViews())
        if (v->loaded()) LoadBanner(*v);
}

// ---------------- screen ----------------

bool AdNetwork::IsTestDevice() const {
    const auto& ids = requestConfiguration_.testDeviceIds;
    return std::find(ids.begin(), ids.end(), deviceId_) != ids.end();
}

bool AdNetwork::IsTestAd(const std::string& adUnitId) const {
    return SampleAdUnits::IsSample(adUnitId) || IsTestDevice();
}

std::shared_ptr<Texture> AdNetwork::HouseAdPicture(int creative) {
    if (creative < 0 || creative >= static_cast<int>(houseAds_.size())) return nullptr;
    // The cache is emptied when its size no longer matches the number of house ads. Pictures are
    // made on first request and then shared.
    if (pictures_.size() != houseAds_.size()) pictures_.assign(houseAds_.size(), nullptr);
    auto& picture = pictures_[static_cast<std::size_t>(creative)];
    if (!picture) {
        const HouseAd& ad = houseAds_[static_cast<std::size_t>(creative)];
        // An ad without a picture file, or with one that fails to load, gets a painted picture.
        // That is cached too, so a failed file is not tried again at each call.
        if (!ad.picture.empty()) {
            TextureLoad load = Texture::LoadFile(ad.picture, TextureDesc{.mipmaps = false, .repeat = false});
            if (load.ok())
                picture = load.texture;
            else
                Log::Error("House ad picture not loaded, painting one instead: " + load.error);
        }
        if (!picture) picture = PaintHouseAd(ad, 640, 360);
    }
    return picture;
}

// ---------------- the current network ----------------

namespace {
std::mutex& CurrentMutex() {
    // A local static is built on first use, so these two work even when called during the start-up
    // of other statics.
    static std::mutex m;
    return m;
}
std::shared_ptr<AdNetwork>& CurrentSlot() {
    static std::shared_ptr<AdNetwork> current;
    return current;
}
}  // namespace

std::shared_ptr<AdNetwork> CurrentAdNetworkShared() {
    std::lock_guard lock(CurrentMutex());
    auto& slot = CurrentSlot();
    // Made under the lock, so the constructor of LocalAdNetwork must not ask for the current
    // network. The thread that makes this first call becomes the network's main thread.
    if (!slot) slot = std::make_shared<LocalAdNetwork>();
    return slot;
}

AdNetwork& CurrentAdNetwork() {
    // The temporary shared pointer ends with this statement, so the reference stays valid while
    // the slot or another owner holds the network. Code that may outlast a SetCurrentAdNetwork
    // should keep the shared pointer instead.
    return *CurrentAdNetworkShared();
}

void SetCurrentAdNetwork(std::shared_ptr<AdNetwork> network) {
    std::lock_guard lock(CurrentMutex());
    // Setting null is allowed: the next request for the current network then makes a new
    // LocalAdNetwork.
    CurrentSlot() = std::move(network);
}

}  // namespace fw
