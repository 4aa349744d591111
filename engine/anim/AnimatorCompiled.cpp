/*
 * Turns a controller description, whose parts refer to one another by name, into tables that hold
 * indices. Build creates the result and a Builder fills it one layer at a time. Within a layer the
 * states come first, because the default state and the transitions are looked up in the finished
 * state list. Name mistakes are logged and worked around, so a faulty description still gives a
 * result.
 */
#include "engine/anim/AnimatorCompiled.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace fw {

// Resolves names while one controller is built; collects the clips it uses, each once.
struct Animator::Compiled::Builder {
    const AnimatorController& controller;
    const std::vector<std::string>& parameterNames;
    Compiled& out;

    // The index is the position in parameterNames, so that list must keep the order of the
    // animator's own parameters. With duplicate names the first one wins.
    int ParamIndex(const std::string& n) const {
        for (std::size_t i = 0; i < parameterNames.size(); ++i)
            if (parameterNames[i] == n) return static_cast<int>(i);
        return -1;
    }

    // Clips are compared by pointer, so two states that share a clip add one entry. A null clip is
    // ignored.
    void AddClip(const AnimationClip* clip) {
        if (clip && std::find(out.clips.begin(), out.clips.end(), clip) == out.clips.end())
            out.clips.push_back(clip);
    }

    // Returns the first match, so of two states with one name the second cannot be reached by
    // name.
    static int StateIndex(const Layer& layer, const std::string& n) {
        for (std::size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == n) return static_cast<int>(i);
        return -1;
    }

    State BuildState(const AnimatorStateDesc& sd, const std::string& where) {
        State st;
        st.name = sd.name;
        st.type = sd.tree.type;
        st.clip = sd.clip.get();
        st.speed = sd.speed;
        st.loop = sd.loop;
        AddClip(st.clip);
        if (st.type != BlendTreeType::None) {
            // An unknown parameter is logged, yet the state stays in the list with index -1, which
            // readers of paramX and paramY must expect.
            st.paramX = ParamIndex(sd.tree.parameterX);
            st.paramY = st.type == BlendTreeType::Freeform2D ? ParamIndex(sd.tree.parameterY) : -1;
            if (st.paramX < 0 || (st.type == BlendTreeType::Freeform2D && st.paramY < 0))
                Log::Error(where + ": blend tree of state '" + sd.name + "' names an unknown parameter");
            for (const auto& ch : sd.tree.children) {
                st.children.push_back({ch.clip.get(), ch.threshold, ch.position});
                AddClip(ch.clip.get());
            }
        }
        return st;
    }

    // Any-state transitions first, then the others, each group in the controller's order. A transition
    // naming an unknown state or parameter, or with nothing to wait for, is logged and left out.
    void BuildTransitions(const AnimatorLayerDesc& ld, const std::string& where, Layer& layer) {
        std::vector<Transition> any, own;
        for (const auto& td : ld.transitions) {
            Transition tr;
            // Here -1 can mean either any state or a name that was not found. The check below
            // tells them apart by looking at td.from again.
            tr.from = td.from.empty() ? -1 : StateIndex(layer, td.from);
            tr.to = StateIndex(layer, td.to);
            if ((!td.from.empty() && tr.from < 0) || tr.to < 0) {
                Log::Error(where + ": transition '" + td.from + "' -> '" + td.to +
                           "' names an unknown state");
                continue;
            }
            if (td.conditions.empty() && !td.hasExitTime) {
                Log::Error(where + ": transition '" + td.from + "' -> '" + td.to +
                           "' has neither conditions nor an exit time");
                continue;
            }
            // The flag carries the failure out of the inner loop, where a continue would merely
            // move on to the next condition.
            bool ok = true;
            for (const auto& cd : td.conditions) {
                int pi = ParamIndex(cd.parameter);
                if (pi < 0) {
                    Log::Error(where + ": transition to '" + td.to + "' tests unknown parameter '" +
                               cd.parameter + "'");
                    ok = false;
                    break;
                }
                // The three lists run in parallel: entry i of each belongs to condition i.
                tr.params.push_back(pi);
                tr.modes.push_back(cd.mode);
                tr.thresholds.push_back(cd.threshold);
            }
            if (!ok) continue;
            tr.hasExitTime = td.hasExitTime;
            tr.exitTime = td.exitTime;
            tr.duration = std::max(0.0f, td.duration);
            tr.toSelf = td.canTransitionToSelf;
            (tr.from < 0 ? any : own).push_back(std::move(tr));
        }
        // For example A->B, any->C, B->A is stored as any->C, A->B, B->A.
        layer.transitions = std::move(any);
        layer.transitions.insert(layer.transitions.end(), own.begin(), own.end());
    }

    Layer BuildLayer(const AnimatorLayerDesc& ld) {
        Layer layer;
        layer.blending = ld.blending;
        layer.ikPass = ld.ikPass;
        layer.weight = std::clamp(ld.defaultWeight, 0.0f, 1.0f);
        const std::string where = "Animator controller '" + controller.name + "' layer '" + ld.name + "'";
        for (const auto& sd : ld.states) layer.states.push_back(BuildState(sd, where));
        // Without a name the first state is taken; a layer without states gets -1.
        layer.defaultState =
            ld.defaultState.empty() ? (layer.states.empty() ? -1 : 0) : StateIndex(layer, ld.defaultState);
        if (!ld.defaultState.empty() && layer.defaultState < 0) {
            Log::Error(where + ": default state '" + ld.defaultState + "' does not exist");
            layer.defaultState = layer.states.empty() ? -1 : 0;
        }
        BuildTransitions(ld, where, layer);
        return layer;
    }
};

std::shared_ptr<Animator::Compiled> Animator::Compiled::Build(
    std::shared_ptr<const AnimatorController> controller, const std::vector<std::string>& parameterNames) {
    auto out = std::make_shared<Compiled>();
    // The states hold raw clip pointers, so the result shares ownership of the controller that
    // owns the clips.
    out->source = controller;
    Builder builder{*controller, parameterNames, *out};
    for (const auto& ld : controller->layers) out->layers.push_back(builder.BuildLayer(ld));
    return out;
}

}  // namespace fw
