#include "content/bike/BikeLook.h"

namespace content {

BikeLook BikeLookFor(const std::string& name) {
    BikeLook look;  // the hardtail: a trail bicycle with a suspension fork and a flat bar
    if (name == "fullsuspension") {
        look.tyre = 0.031f;
        look.tube = 0.027f;
        look.seatJoint = 0.7f;
        look.forkTube = 0.019f;
        look.bar = BarKind::Riser;
        look.barHalfWidth = 0.36f;
    } else if (name == "roadster") {
        // A road bicycle: thin tyres on deep rims, thin tubes with a level top tube, a rigid fork, drop bars.
        look.tyre = 0.0125f;
        look.knobs = false;
        look.spokes = 20;
        look.discs = false;
        look.tube = 0.016f;
        look.seatJoint = 0.8f;
        look.headTop = 0.86f;
        look.headBottom = 0.71f;
        look.fork = ForkKind::Rigid;
        look.forkTube = 0.014f;
        look.bar = BarKind::Drop;
        look.barHalfWidth = 0.29f;
        look.saddleLength = 0.27f;
        look.saddleWidth = 0.09f;
    } else if (name == "bmx") {
        // A BMX: a small frame on 20-inch wheels, a chrome rigid fork, a tall bar, pegs, a padded seat low
        // on its post.
        look.tyre = 0.027f;
        look.spokes = 24;
        look.discs = false;
        look.tube = 0.025f;
        look.seatJoint = 0.5f;
        look.headTop = 0.71f;
        look.headBottom = 0.575f;
        look.fork = ForkKind::Rigid;
        look.darkFork = false;
        look.forkTube = 0.016f;
        look.bar = BarKind::Bmx;
        look.barHalfWidth = 0.36f;
        look.pegs = true;
        look.saddleLength = 0.22f;
        look.saddleWidth = 0.13f;
        look.saddleDrop = 0.2f;
    } else if (name == "downhill") {
        // A downhill bicycle: fat knobbly tyres, thick tubes, a low top tube, a long fork held by two
        // crowns, a wide riser bar.
        look.tyre = 0.045f;
        look.tube = 0.031f;
        look.seatJoint = 0.62f;
        look.headTop = 0.9f;
        look.headBottom = 0.76f;
        look.fork = ForkKind::DualCrown;
        look.forkTube = 0.021f;
        look.bar = BarKind::Riser;
        look.barHalfWidth = 0.39f;
    }
    return look;
}

}  // namespace content
