#pragma once
// How each bicycle looks: frame size, tubes, wheels and tyres, fork and bars. Only what is drawn; the physics
// of a bicycle (wheel places and sizes, springs, masses) is its setup in assets/bikes/, and the drawn wheel
// takes its size from there. The handlebar's centre line, where the rider's hands hold it, and the saddle,
// where the rider sits, are the same on every bicycle; the frame, fork and bar are drawn to meet them.

#include <string>

namespace content {

/// The fork's kind.
enum class ForkKind {
    Rigid,       ///< two straight legs from the crown to the hub (road, BMX)
    Suspension,  ///< stanchions in a crown under the head tube, sliding into lowers at the hub
    DualCrown,   ///< long stanchions held by a crown under and a crown over the head tube (downhill)
};

/// The handlebar's kind.
enum class BarKind {
    Flat,   ///< straight across
    Riser,  ///< low in the middle, rising to wide grips
    Drop,   ///< straight tops with hoods, curling forward and down into the drops (road)
    Bmx,    ///< tall two-piece bar with a crossbar, rising from a low stem
};

/// Sizes in metres; heights are above the ground the tyres stand on.
struct BikeLook {
    /// Tyre section radius (half the tyre's width).
    float tyre = 0.029f;
    /// Tread blocks round the tyre.
    bool knobs = true;
    int spokes = 16;
    /// A disc brake rotor beside the hub.
    bool discs = true;
    /// Main tube radius; the stays are thinner.
    float tube = 0.024f;
    /// Top of the seat tube, where the top tube meets it; the seat post shows above it up to the saddle.
    float seatJoint = 0.74f;
    /// Ends of the head tube.
    float headTop = 0.88f, headBottom = 0.74f;
    ForkKind fork = ForkKind::Suspension;
    /// Colour of the fork's sliding lowers, or of a rigid fork's legs: true black, false bright metal.
    bool darkFork = true;
    /// Radius of the fork's stanchions (or of a rigid fork's legs).
    float forkTube = 0.018f;
    BarKind bar = BarKind::Flat;
    /// Half the bar's width, to its ends.
    float barHalfWidth = 0.33f;
    /// Pegs on both axles.
    bool pegs = false;
    /// Saddle length and width.
    float saddleLength = 0.26f, saddleWidth = 0.12f;
    /// How far the saddle sits below the rider's seat; a BMX rider rides standing over a low seat.
    float saddleDrop = 0.0f;
};

/// The look of a bicycle by its setup's name ("hardtail", "fullsuspension", "roadster", "bmx",
/// "downhill"); any other name looks like the hardtail.
BikeLook BikeLookFor(const std::string& name);

}  // namespace content
