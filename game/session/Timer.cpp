#include "game/session/Timer.h"

#include <cstdio>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/platform/Lang.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"

std::string Timer::Format(float minutes, float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02.0f:%02.0f", static_cast<double>(fw::Mathf::Round(minutes)),
                  static_cast<double>(fw::Mathf::Round(seconds)));
    return buf;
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
    if (timertext) timertext->text = Format(S::minutes, S::seconds);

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
