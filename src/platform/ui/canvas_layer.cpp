#include "platform/ui/canvas_layer.h"

#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"

namespace platform {

namespace {
uint64_t next_layer_serial = 1;
}

CanvasLayer::CanvasLayer(std::string name, int layer)
    : Node(std::move(name)), layer_(layer), canvas_name_("ui:" + std::to_string(next_layer_serial++)) {}

void CanvasLayer::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (!v && is_inside_tree()) {
        if (Gui* g = tree()->find_service<Gui>()) g->_node_hidden(this);
    }
    visibility_changed.emit();
}

void CanvasLayer::set_process_while_paused(bool on) {
    process_while_paused_ = on;
    set_process_mode(on ? ProcessMode::Always : ProcessMode::Inherit);
}

void CanvasLayer::_platform_exit_tree() {
    if (Canvas* canvas = tree()->find_service<Canvas>()) canvas->remove_layer(canvas_name_);
}

CanvasLayer* canvas_layer_of(const Node* node) {
    for (Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
        if (auto* l = dynamic_cast<CanvasLayer*>(n)) return l;
    }
    return nullptr;
}

}  // namespace platform
