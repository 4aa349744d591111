#pragma once
// What the level set-up asks of the ride's follow camera (camSwitcher on the MainCamera object): once the
// bicycle stands at its start, the camera stands behind it, so the first frame of a ride is the usual view.
// The session sees the camera only through this.

namespace fw {
class Transform;
}

class FollowCamera {
public:
    /// The follow target of the chosen bicycle, or nullptr when the scene has none.
    virtual fw::Transform* ChosenTarget() const = 0;
    /// Puts the camera at once where the follow step comes to rest behind `target`.
    virtual void StandBehind(const fw::Transform& target) = 0;

protected:
    ~FollowCamera() = default;
};
