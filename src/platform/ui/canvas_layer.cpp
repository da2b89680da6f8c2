#include "platform/ui/canvas_layer.h"

#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"

namespace platform {

namespace {
uint64_t next_layer_serial = 1;
}

CanvasLayer::CanvasLayer(std::string name, int layer)
    : Node(std::move(name)), layer_(layer), canvas_name_("ui:" + std::to_string(next_layer_serial++)) {}

void CanvasLayer::changed(bool layout) {
    if (!is_inside_tree()) return;
    if (Gui* g = tree()->find_service<Gui>()) {
        g->_canvas_changed();
        g->_layers_changed();
        if (layout) g->_layout_changed();
    }
}

void CanvasLayer::set_layer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    changed(false);
}

void CanvasLayer::set_offset(glm::vec2 o) {
    offset_ = o;
    changed(false);
}

void CanvasLayer::set_scale(glm::vec2 s) {
    scale_ = s;
    changed(true);  // the controls' parent size is the viewport over the scale
}

void CanvasLayer::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    changed(false);
    if (!v && is_inside_tree()) {
        if (Gui* g = tree()->find_service<Gui>()) g->_node_hidden(this);
    }
    visibility_changed.emit();
}

void CanvasLayer::set_process_while_paused(bool on) {
    process_while_paused_ = on;
    changed(false);
    set_process_mode(on ? ProcessMode::Always : ProcessMode::Inherit);
}

void CanvasLayer::_platform_enter_tree() {
    if (Gui* g = tree()->find_service<Gui>()) g->_layers_changed();
}

void CanvasLayer::_platform_exit_tree() {
    if (Gui* g = tree()->find_service<Gui>()) g->_layers_changed();
    if (Canvas* canvas = tree()->find_service<Canvas>()) canvas->remove_layer(canvas_name_);
}

CanvasLayer* canvas_layer_of(const Node* node) {
    for (Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
        if (auto* l = dynamic_cast<CanvasLayer*>(n)) return l;
    }
    return nullptr;
}

}  // namespace platform
