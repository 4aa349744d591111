#pragma once
// The animator's own form of a controller: every state, parameter and clip name resolved to an index once,
// when the controller is set, so that evaluating a frame never looks a name up.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"

namespace fw {

// The controller with every name resolved to an index.
struct Animator::Compiled {
    struct Child {
        const AnimationClip* clip = nullptr;
        float threshold = 0.0f;
        Vector2 position;
    };
    struct State {
        std::string name;
        BlendTreeType type = BlendTreeType::None;
        const AnimationClip* clip = nullptr;
        std::vector<Child> children;
        int paramX = -1, paramY = -1;
        float speed = 1.0f;
        bool loop = true;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<int> params;
        std::vector<ConditionMode> modes;
        std::vector<float> thresholds;
        bool hasExitTime = false;
        float exitTime = 1.0f;
        float duration = 0.0f;
        bool toSelf = false;
    };
    struct Layer {
        std::vector<State> states;
        std::vector<Transition> transitions;  // any-state transitions first
        int defaultState = -1;
        LayerBlending blending = LayerBlending::Override;
        bool ikPass = false;
        float weight = 1.0f;
    };
    std::vector<Layer> layers;
    std::vector<const AnimationClip*> clips;
    std::shared_ptr<const AnimatorController> source;  // keeps the clips alive

    /// Resolves the controller's names against the animator's parameters (in their order); what names an
    /// unknown state or parameter is logged and left out.
    static std::shared_ptr<Compiled> Build(std::shared_ptr<const AnimatorController> controller,
                                           const std::vector<std::string>& parameterNames);

private:
    struct Builder;
};

}  // namespace fw
