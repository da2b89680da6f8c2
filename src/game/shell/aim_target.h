#pragma once
// What the camera asks of the body it follows about aiming.
namespace vantrel {

class AimTarget {
public:
    virtual ~AimTarget() = default;
    // Cannon out, a shot skill armed, or splash mode.
    virtual bool is_aiming() const = 0;
    virtual bool is_cannon_zoomed() const = 0;
    // The camera has been pressed close to the body (a wall right behind): 0 drawn whole, toward 1 the
    // body fades so that it does not fill the view, without ever quite disappearing.
    virtual void set_camera_fade(float) {}
};

}  // namespace vantrel
