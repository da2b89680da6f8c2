#pragma once
// What the camera asks of the body it follows about aiming.
namespace vantrel {

class AimTarget {
public:
    virtual ~AimTarget() = default;
    // Cannon out, a shot skill armed, or splash mode.
    virtual bool is_aiming() const = 0;
    virtual bool is_cannon_zoomed() const = 0;
    // The camera has been pushed into the body (a wall right behind): the body should not fill the view.
    virtual void set_camera_inside(bool) {}
};

}  // namespace vantrel
