#pragma once
// Themes: named style boxes, colours, constants, fonts and font sizes per control type ("Button",
// "Label"...). A control looks an item up in its own overrides, then in the theme of the nearest
// ancestor that has one, then in the built-in default theme.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/assets/font.h"
#include "platform/ui/style_box.h"

namespace platform {

// One set of named items; used both for a control's overrides and for a theme's type.
struct ThemeItems {
    std::map<std::string, StyleBoxPtr> styles;
    std::map<std::string, glm::vec4> colors;
    std::map<std::string, float> constants;
    std::map<std::string, FontPtr> fonts;
    std::map<std::string, int> font_sizes;
};

class Theme {
public:
    void set_stylebox(const std::string& type, const std::string& name, StyleBoxPtr style) {
        types_[type].styles[name] = std::move(style);
    }
    void set_color(const std::string& type, const std::string& name, const glm::vec4& c) {
        types_[type].colors[name] = c;
    }
    void set_constant(const std::string& type, const std::string& name, float v) {
        types_[type].constants[name] = v;
    }
    void set_font(const std::string& type, const std::string& name, FontPtr f) {
        types_[type].fonts[name] = std::move(f);
    }
    void set_font_size(const std::string& type, const std::string& name, int s) {
        types_[type].font_sizes[name] = s;
    }
    // Used for any type without its own font or font size.
    FontPtr default_font;
    int default_font_size = 0;

    const ThemeItems* items(const std::string& type) const {
        auto it = types_.find(type);
        return it == types_.end() ? nullptr : &it->second;
    }

    // The built-in look: dark flat buttons, light text, the default font at 16 pixels.
    static Theme& fallback();

private:
    std::map<std::string, ThemeItems> types_;
};

using ThemePtr = std::shared_ptr<Theme>;

}  // namespace platform
