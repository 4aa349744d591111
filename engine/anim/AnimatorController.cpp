/*
 * Fills in an AnimatorController description piece by piece: parameters and layers are appended to
 * plain vectors, and AddOneShot writes a state together with the two transitions that lead into it
 * and out of it. Nothing plays here. States and transitions refer to each other by name, so a
 * state's name must match the text its transitions carry.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace fw {

AnimatorController& AnimatorController::AddFloat(std::string paramName, float value) {
    parameters.push_back({std::move(paramName), AnimatorParameterType::Float, value, false});
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string paramName, bool value) {
    parameters.push_back({std::move(paramName), AnimatorParameterType::Bool, 0.0f, value});
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string paramName) {
    parameters.push_back({std::move(paramName), AnimatorParameterType::Trigger, 0.0f, false});
    return *this;
}

AnimatorLayerDesc& AnimatorController::AddLayer(std::string layerName, float weight, bool ikPass) {
    AnimatorLayerDesc layer;
    layer.name = std::move(layerName);
    layer.defaultWeight = weight;
    layer.ikPass = ikPass;
    layers.push_back(std::move(layer));
    return layers.back();
}

void AnimatorController::AddOneShot(AnimatorLayerDesc& layer, std::string stateName,
                                    std::shared_ptr<const AnimationClip> clip, const std::string& trigger,
                                    float fadeIn, float fadeOut) {
    // Read before the clip is moved into the state below, since the moved-from pointer could no
    // longer tell the length.
    float length = clip ? clip->duration() : 0.0f;
    // The state the one-shot returns to: the layer's default, or a state that plays nothing.
    if (layer.states.empty()) {
        AnimatorStateDesc empty;
        empty.name = "Empty";
        layer.states.push_back(std::move(empty));
    }
    if (layer.defaultState.empty()) layer.defaultState = layer.states.front().name;
    AnimatorStateDesc state;
    state.name = stateName;
    state.clip = std::move(clip);
    state.loop = false;
    layer.states.push_back(std::move(state));

    AnimatorTransitionDesc in;
    in.to = stateName;
    in.conditions.push_back({trigger, ConditionMode::If, 0.0f});
    in.duration = fadeIn;
    layer.transitions.push_back(std::move(in));

    AnimatorTransitionDesc out;
    out.from = std::move(stateName);
    out.to = layer.defaultState;
    out.hasExitTime = true;
    // Starts the fade-out so that it finishes with the clip: a clip of 2 s with fadeOut 0.5 gives
    // 1 - 0.25 = 0.75. A fade longer than the clip clamps to 0; a clip without length gives 1.
    out.exitTime = length > 0.0f ? std::clamp(1.0f - fadeOut / length, 0.0f, 1.0f) : 1.0f;
    out.duration = fadeOut;
    layer.transitions.push_back(std::move(out));
}

}  // namespace fw
