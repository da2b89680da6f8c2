#pragma once
// CanvasLayer: a layer of the 2D canvas with an index (higher draws over lower and is hit first),
// shown or hidden, with an optional offset and scale for everything under it. Controls below it (not
// under another layer) draw into it. Controls outside any layer draw into the default layer, index 0.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/node.h"
#include "platform/render/canvas.h"

namespace platform {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = "CanvasLayer", int layer = 1);

    int layer() const { return layer_; }
    void set_layer(int layer);
    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    glm::vec2 offset() const { return offset_; }
    void set_offset(glm::vec2 o);
    glm::vec2 scale() const { return scale_; }
    void set_scale(glm::vec2 s);
    Transform2D transform() const { return Transform2D::translation(offset_) * Transform2D::scaling(scale_); }
    // The layer and everything under it keeps running (processing, input, tweens) while the tree is
    // paused.
    void set_process_while_paused(bool on);
    bool processes_while_paused() const { return process_while_paused_; }

    // Name of its list in the tree's Canvas.
    const std::string& canvas_name() const { return canvas_name_; }

    Signal<> visibility_changed;

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    // The Gui re-sorts, re-lays out and records again what is under this layer.
    void changed(bool layout);
    int layer_;
    bool visible_ = true;
    bool process_while_paused_ = false;
    glm::vec2 offset_{0.0f};
    glm::vec2 scale_{1.0f};
    std::string canvas_name_;
};

// The nearest CanvasLayer above a node, or null.
CanvasLayer* canvas_layer_of(const Node* node);

}  // namespace platform
