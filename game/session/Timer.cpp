#include "game/session/Timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/platform/Lang.h"
#include "engine/ui/Text.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"

std::string Timer::Format(float minutes, float seconds) {
    // Whole seconds past 59 belong to the minutes: a level of 0 minutes 60 seconds shows "01:00".
    const double m = static_cast<double>(fw::Mathf::Round(minutes));
    double s = static_cast<double>(fw::Mathf::Round(seconds));
    const double carry = s >= 60.0 ? std::floor(s / 60.0) : 0.0;
    s -= carry * 60.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02.0f:%02.0f", m + carry, s);
    return buf;
}

std::string Timer::Shown() {
    using S = MyStaticMannager;
    // The time left, rounded up: a second still under way counts as a whole one, so a run of one minute
    // shows 01:00 from its first frame and 00:00 only when the time is over.
    return Format(S::minutes, S::seconds + (S::miliSec > 0.0f ? 1.0f : 0.0f));
}

void Timer::Start() {
    if (timertext && MyStaticMannager::Timmer) timertext->text = Shown();
}

void Timer::Update() {
    using S = MyStaticMannager;
    if (!S::Timmer) return;
    // A new second starts when the hundredths have run out. What the last frame overshot belongs to the new
    // second: dropping it would make every second a part of a frame too long (61 s a minute at 60 fps).
    if (!(S::miliSec > 0.0f)) {
        if (!(S::seconds > 0.0f)) {
            S::minutes = S::minutes - 1.0f;
            S::seconds = 59.0f;
        } else {
            S::seconds = S::seconds - 1.0f;
        }
        S::miliSec = S::miliSec + 100.0f;
    }
    S::miliSec = S::miliSec - 100.0f * fw::Time::deltaTime;
    if (timertext) timertext->text = Shown();

    if (S::miliSec <= 0.0f && S::seconds <= 0.0f && S::minutes <= 0.0f) {
        S::Timmer = false;
        MyCanvasMannager* c = MyCanvasMannager::Instance;
        if (!c) return;
        if (c->ExteraTimmerBtn) c->ExteraTimmerBtn->SetActive(true);
        if (c->SkipLevelBtn) c->SkipLevelBtn->SetActive(false);
        if (c->failText) c->failText->text = fw::Tr("over.time_up");
        if (c->GamePlayPannel) c->GamePlayPannel->SetActive(false);
        c->Invoke("GameoverFunction", 1.0f);
    }
}
