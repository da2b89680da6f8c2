#include "platform/render/viewport.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera3d.h"
#include "platform/render/render_world.h"

namespace platform {

namespace {
constexpr int MAX_VIEWPORT_SIDE = 8192;  // px; larger than any target a GL 3.3 driver must offer
}

Viewport::~Viewport() = default;

void Viewport::set_size(glm::ivec2 s) { size_ = glm::clamp(s, glm::ivec2(1), glm::ivec2(MAX_VIEWPORT_SIDE)); }

void Viewport::set_render_scale(float s) {
    if (!std::isfinite(s)) s = 1.0f;
    render_scale_ = std::clamp(s, 0.25f, 2.0f);
}

glm::ivec2 Viewport::render_size() const {
    glm::ivec2 r(std::lround(size_.x * render_scale_), std::lround(size_.y * render_scale_));
    return glm::clamp(r, glm::ivec2(1), glm::ivec2(MAX_VIEWPORT_SIDE));
}

void Viewport::_add_camera(Camera3D* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void Viewport::_remove_camera(Camera3D* c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
    if (camera_ != c) return;
    // Another camera of this viewport takes over: the one that asked last, else the first.
    camera_ = nullptr;
    for (Camera3D* o : cameras_)
        if (o->_wants_current) camera_ = o;
    if (!camera_ && !cameras_.empty()) camera_ = cameras_.front();
}

SubViewport::SubViewport(std::string name) : Node(std::move(name)) {
    texture_ = std::make_shared<Texture>();
    texture_->_render_target = true;
    texture_->mipmaps = false;
    Image img;
    img.width = size_.x;
    img.height = size_.y;
    texture_->set_image(std::move(img));
}

SubViewport::~SubViewport() {
    if (world_) world_->_remove_sub_viewport(this);
}

bool SubViewport::_should_render() const {
    switch (update_mode) {
        case UpdateMode::Disabled: return false;
        case UpdateMode::Once: return true;
        case UpdateMode::WhenVisible: return visible;
        case UpdateMode::Always: return true;
    }
    return false;
}

void SubViewport::_rendered() {
    ++texture_->_render_count;
    if (texture_->width() != size_.x || texture_->height() != size_.y) {
        Image& img = texture_->edit_image();
        img.width = size_.x;
        img.height = size_.y;
    }
    if (update_mode == UpdateMode::Once) update_mode = UpdateMode::Disabled;
}

void SubViewport::_platform_enter_tree() {
    world_ = &tree()->service<RenderWorld>();
    world_->_add_sub_viewport(this);
}

void SubViewport::_platform_exit_tree() {
    if (world_) world_->_remove_sub_viewport(this);
    world_ = nullptr;
}

}  // namespace platform
