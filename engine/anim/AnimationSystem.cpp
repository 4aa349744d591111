#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace fw {

AnimationSystem::AnimationSystem(World& world) {
    // Animators that stay enabled across a scene load (persistent objects) are picked up again here.
    for (GameObject* g : world.AllObjects()) {
        if (!g->activeInHierarchy()) continue;
        for (Animator* a : g->GetComponents<Animator>())
            if (a->enabled()) Add(*a);
    }
}

void AnimationSystem::Add(Animator& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::Remove(Animator& a) {
    std::replace(animators_.begin(), animators_.end(), &a, static_cast<Animator*>(nullptr));
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::Animate(float dt) {
    // Index loop: an OnAnimatorIK may enable another animator (appended) or disable one (nulled).
    for (std::size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->Evaluate(dt);
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

void AnimationSystem::OnObjectDestroyed(GameObject& obj) {
    for (Animator*& a : animators_)
        if (a && &a->gameObject() == &obj) a = nullptr;
}

}  // namespace fw
