#pragma once
// The scene's animation service: evaluates every enabled Animator on an active object once per frame in the
// World's Animate hook (after Update, routines and delayed calls; before LateUpdate), in the order the
// Animators were enabled.

#include <vector>

#include "engine/core/World.h"

namespace fw {

class Animator;

class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(World& world);

    /// Starts evaluating an animator (called by Animator::OnEnable).
    void Add(Animator& a);
    /// Stops evaluating it (called by Animator::OnDisable).
    void Remove(Animator& a);
    /// Animators evaluated each frame.
    std::size_t animatorCount() const;

    void Animate(float dt) override;
    void OnObjectDestroyed(GameObject& obj) override;

private:
    std::vector<Animator*> animators_;
};

}  // namespace fw
