#pragma once
// The description of an animation controller: parameters, layers, and per layer a small state machine of
// states (a clip or a blend tree driven by parameters) and transitions (conditions on parameters, an optional
// exit time, a blend time). Plain structs with defaults: a scene builder fills one and hands it to Animators;
// many Animators share one description.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"

namespace fw {

/// Kind of an animator parameter.
enum class AnimatorParameterType { Float, Bool, Trigger };

/// A named parameter with its starting value.
struct AnimatorParameterDesc {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    /// Starting value of a float parameter.
    float defaultFloat = 0.0f;
    /// Starting value of a bool parameter.
    bool defaultBool = false;
};

/// How a condition tests its parameter.
enum class ConditionMode {
    If,        ///< bool true, or trigger set (the trigger is used up when the transition fires)
    IfNot,     ///< bool false
    Greater,   ///< float > threshold
    Less,      ///< float < threshold
    Equals,    ///< float == threshold
    NotEqual,  ///< float != threshold
};

/// One test of a transition.
struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

/// One clip of a blend tree with the parameter value(s) at which it plays alone.
struct BlendChild {
    std::shared_ptr<const AnimationClip> clip;
    /// Parameter value of a 1D tree.
    float threshold = 0.0f;
    /// Parameter values (x, y) of a 2D tree.
    Vector2 position;
};

/// Kind of a blend tree.
enum class BlendTreeType {
    None,        ///< not a tree: the state plays its clip
    Simple1D,    ///< blends the two children whose thresholds surround the parameter
    Freeform2D,  ///< gradient-band weights over children placed anywhere in the plane of two parameters
};

/// Clips mixed by parameters; every child plays in step with the others.
struct BlendTree {
    BlendTreeType type = BlendTreeType::None;
    /// Parameter of the 1D tree, or the x parameter of the 2D tree.
    std::string parameterX;
    /// The y parameter of the 2D tree.
    std::string parameterY;
    std::vector<BlendChild> children;
};

/// One state of a layer.
struct AnimatorStateDesc {
    std::string name;
    /// What plays when the tree has no type (nullptr: nothing; the layer then leaves the pose alone).
    std::shared_ptr<const AnimationClip> clip;
    BlendTree tree;
    /// Playback rate of this state (1 = the clips' own speed).
    float speed = 1.0f;
    /// Plays round and round; otherwise holds its last frame once done.
    bool loop = true;
};

/// A move from one state to another.
struct AnimatorTransitionDesc {
    /// Source state name; empty means from any state.
    std::string from;
    /// Destination state name.
    std::string to;
    /// Every condition must hold.
    std::vector<AnimatorCondition> conditions;
    /// Also waits for the source state to reach exitTime.
    bool hasExitTime = false;
    /// Normalised time of the source state (1 = its end) after which the transition may fire.
    float exitTime = 1.0f;
    /// Cross-fade time, seconds of animation time.
    float duration = 0.1f;
    /// A transition from any state may restart the state that is playing.
    bool canTransitionToSelf = false;
};

/// How a layer's pose is combined with the layers below it.
enum class LayerBlending {
    Override,  ///< replaces the bones it animates, faded by the layer weight
    Additive,  ///< adds its offsets from the rest pose, scaled by the layer weight
};

/// One layer: its own state machine and weight.
struct AnimatorLayerDesc {
    std::string name;
    /// Weight 0..1 at start.
    float defaultWeight = 1.0f;
    LayerBlending blending = LayerBlending::Override;
    /// OnAnimatorIK(layerIndex) is called for this layer during IK evaluation.
    bool ikPass = false;
    /// State entered at start and by one-shots when they end (empty: the first state).
    std::string defaultState;
    std::vector<AnimatorStateDesc> states;
    std::vector<AnimatorTransitionDesc> transitions;
};

/// Parameters and layers of a controller.
struct AnimatorController {
    /// Name for logs.
    std::string name = "controller";
    std::vector<AnimatorParameterDesc> parameters;
    std::vector<AnimatorLayerDesc> layers;

    /// Adds a parameter; returns *this for chaining.
    AnimatorController& AddFloat(std::string paramName, float value = 0.0f);
    AnimatorController& AddBool(std::string paramName, bool value = false);
    AnimatorController& AddTrigger(std::string paramName);
    /// Adds a layer and returns it (the reference is valid until the next AddLayer).
    AnimatorLayerDesc& AddLayer(std::string layerName, float weight = 1.0f, bool ikPass = false);
    /// Adds to `layer` a state that plays `clip` once when `trigger` is set, from any state, fading in over
    /// fadeIn seconds and back to the layer's default state over fadeOut seconds as the clip ends. A layer
    /// without states first gets an empty default state named "Empty".
    void AddOneShot(AnimatorLayerDesc& layer, std::string stateName,
                    std::shared_ptr<const AnimationClip> clip, const std::string& trigger,
                    float fadeIn = 0.1f, float fadeOut = 0.2f);
};

}  // namespace fw
