/*
 * Plays show and hide transitions for panels, each driven by a named boolean. SetBool only records
 * where an entry's progress should head; LateUpdate advances progress and has Apply turn it into
 * group alpha and RectTransform::animationOffset, so the laid-out anchoredPosition stays
 * untouched. Resolve binds an entry to its object and stores the group's resting alpha, so it has
 * to run before Apply first changes that alpha.
 */
#include "engine/ui/PanelController.h"

#include "engine/core/Assert.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace fw {
namespace {

// Eases both ends and maps 0 to 0 and 1 to exactly 1, so a panel at rest keeps no leftover offset.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void PanelController::AddPanel(const PanelDesc& desc) {
    FW_ASSERT(!desc.parameter.empty());
    Entry* e = FindEntry(desc.parameter);
    if (!e) {
        entries_.emplace_back();
        e = &entries_.back();
    } else {
        // Puts the old panel back at rest before the binding changes. Otherwise it would keep its
        // offset, and rebinding the same panel mid-fade would make Resolve store a half-faded
        // alpha as baseAlpha.
        Apply(*e, 1.0f);
    }
    e->desc = desc;
    e->panel = desc.panel;
    e->resolved = desc.panel != nullptr;
    e->group = nullptr;
    if (e->resolved) Resolve(*e);
}

void PanelController::SetBool(std::string_view name, bool value) {
    Entry* e = FindEntry(name);
    if (!e) {
        PanelDesc d;
        d.parameter = std::string(name);
        d.motion = defaultMotion;
        d.duration = defaultDuration;
        entries_.emplace_back();
        e = &entries_.back();
        e->desc = std::move(d);
    }
    if (!e->panel) e->resolved = false;  // look again: the panel may exist by now
    Resolve(*e);
    // Only a change of value starts a transition, so repeating the same call every frame is
    // harmless. Turning true restarts from 0 even if the panel was still on its way out.
    if (value && !e->value) {
        e->progress = 0.0f;
        e->target = 1.0f;
    } else if (!value && e->value) {
        GameObject* p = e->panel.get();
        // Progress is kept here, so a panel caught halfway in leaves from where it is. An inactive
        // or missing panel heads for rest instead.
        e->target = p && p->activeInHierarchy() ? 0.0f : 1.0f;
    }
    e->value = value;
}

bool PanelController::GetBool(std::string_view name) const {
    const Entry* e = FindEntry(name);
    return e && e->value;
}

bool PanelController::HasParameter(std::string_view name) const {
    return FindEntry(name) != nullptr;
}

float PanelController::Progress(std::string_view name) const {
    const Entry* e = FindEntry(name);
    return e ? e->progress : 1.0f;
}

bool PanelController::IsAnimating(std::string_view name) const {
    const Entry* e = FindEntry(name);
    if (!e) return false;
    GameObject* p = e->panel.get();
    // A panel waiting for its object to be activated does not count as animating, although its
    // progress differs from its target.
    return p && p->activeInHierarchy() && e->progress != e->target;
}

GameObject* PanelController::PanelOf(std::string_view name) const {
    const Entry* e = FindEntry(name);
    return e ? e->panel.get() : nullptr;
}

void PanelController::LateUpdate() {
    float dt = Time::unscaledDeltaTime;
    for (Entry& e : entries_) {
        if (!e.resolved) Resolve(e);
        GameObject* p = e.panel.get();
        if (!p) continue;
        if (!p->activeInHierarchy()) {
            // At rest for a later activation without the parameter.
            if (!e.value) e.progress = e.target = 1.0f;
        } else {
            // With dt 0.05 and duration 0.25 the step is 0.2, about five updates for a full
            // transition; a duration of 0 or less finishes in one.
            float step = e.desc.duration > 0 ? dt / e.desc.duration : 1.0f;
            e.progress = Mathf::MoveTowards(e.progress, e.target, step);
        }
        Apply(e, e.progress);
    }
}

void PanelController::OnDisable() {
    // Only the pose is reset; progress and target are kept, so a later LateUpdate carries on from
    // them.
    for (Entry& e : entries_) Apply(e, 1.0f);
}

PanelController::Entry* PanelController::FindEntry(std::string_view name) {
    for (Entry& e : entries_)
        if (e.desc.parameter == name) return &e;
    return nullptr;
}

const PanelController::Entry* PanelController::FindEntry(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.desc.parameter == name) return &e;
    return nullptr;
}

void PanelController::Resolve(Entry& e) {
    if (!e.resolved) {
        // Set even when the search finds nothing, so LateUpdate does not search the world each
        // frame; SetBool clears it to try again.
        e.resolved = true;
        e.panel = gameObject().world().FindIncludingInactive(e.desc.parameter);
    }
    GameObject* p = e.panel.get();
    // Leaving early once a group is known keeps baseAlpha from being read again in the middle of a
    // fade.
    if (!p || e.group) return;
    bool fades = e.desc.motion == PanelMotion::Fade || e.desc.fade;
    if (!fades) return;
    e.group = p->GetComponent<CanvasGroup>();
    if (!e.group) e.group = &p->AddComponent<CanvasGroup>();
    e.baseAlpha = e.group->alpha;
}

void PanelController::Apply(Entry& e, float progress) {
    GameObject* p = e.panel.get();
    if (!p) return;
    float shown = Smooth(Mathf::Clamp01(progress));
    // The group is a raw pointer, so it is written through only while the panel still has that
    // same component.
    if (e.group && p->GetComponent<CanvasGroup>() == e.group) e.group->alpha = e.baseAlpha * shown;
    auto* rt = p->GetComponent<RectTransform>();
    if (!rt) return;
    Vector2 dir;
    switch (e.desc.motion) {
        case PanelMotion::Fade:
            break;
        case PanelMotion::SlideFromLeft:
            dir = {-1, 0};
            break;
        case PanelMotion::SlideFromRight:
            dir = {1, 0};
            break;
        case PanelMotion::SlideFromTop:
            dir = {0, 1};
            break;
        case PanelMotion::SlideFromBottom:
            dir = {0, -1};
            break;
    }
    Canvas* canvas = rt->canvas();
    Vector2 span = canvas ? canvas->size() : Canvas::ScreenSize();
    // Progress 0.25 eases to about 0.156, leaving 0.844 of the span: a slide from the left on a
    // 1280-wide canvas sits at x offset -1080.
    float away = 1.0f - shown;
    rt->animationOffset = {dir.x * span.x * away, dir.y * span.y * away};
}

void PanelController::RemapReferences(const CloneMap& map) {
    for (Entry& e : entries_) {
        GameObject* p = e.panel.get();
        map.Remap(p);
        map.Remap(e.desc.panel);
        e.panel = p;
        // The copied pointer refers to the source's group. Apply leaves alpha alone until the next
        // SetBool lets Resolve fetch the group of the remapped panel.
        e.group = nullptr;
    }
}

}  // namespace fw
