#include "platform/render/material.h"

#include <atomic>
#include <regex>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "platform/assets/shader_file.h"
#include "platform/core/log.h"

namespace platform {

bool StandardMaterial3D::is_transparent() const {
    return transparency == Transparency::Alpha || blend_mode != BlendMode::Mix;
}

std::shared_ptr<StandardMaterial3D> StandardMaterial3D::unshaded_color(const glm::vec4& color) {
    auto m = std::make_shared<StandardMaterial3D>();
    m->shading_mode = ShadingMode::Unshaded;
    m->albedo_color = color;
    if (color.a < 1.0f) m->transparency = Transparency::Alpha;
    return m;
}

ToonMaterial::ToonMaterial() {
    diffuse_mode = DiffuseMode::Toon;
    specular_mode = SpecularMode::Toon;
}

std::shared_ptr<StandardMaterial3D> ToonMaterial::set_outline(float width, const glm::vec4& color) {
    auto o = std::make_shared<StandardMaterial3D>();
    o->shading_mode = ShadingMode::Unshaded;
    o->albedo_color = color;
    o->cull_mode = CullMode::Front;
    o->grow = true;
    o->grow_amount = width;
    o->receive_shadows = false;
    next_pass = o;
    return o;
}

// ---------------------------------------------------------------- shaders

namespace {

std::atomic<uint64_t> g_next_shader_id{1};

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

Shader::~Shader() {
    if (_gpu_handle && _gpu_release) _gpu_release(_gpu_handle);
}

std::shared_ptr<Shader> Shader::from_source(const std::string& source, const std::string& path) {
    std::shared_ptr<Shader> s(new Shader());
    s->path_ = path;
    s->id_ = g_next_shader_id++;
    enum Section { Common, Vertex, Fragment } section = Common;
    bool saw_fragment = false;
    std::istringstream in(source);
    std::string line;
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        if (s->error_.empty())
            s->error_ =
                strformat("%s:%d: %s", path.empty() ? "<source>" : path.c_str(), line_no, why.c_str());
    };
    while (std::getline(in, line)) {
        ++line_no;
        std::string t = trim(line);
        if (!t.empty() && t[0] == '@') {
            std::istringstream words(t);
            std::string directive;
            words >> directive;
            if (directive == "@kind") {
                std::string k;
                words >> k;
                if (k == "surface")
                    s->kind_ = ShaderKind::Surface;
                else if (k == "screen")
                    s->kind_ = ShaderKind::Screen;
                else
                    fail("unknown kind '" + k + "'");
            } else if (directive == "@options") {
                std::string o;
                while (words >> o) {
                    ShaderOptions& op = s->options_;
                    if (o == "unshaded")
                        op.unshaded = true;
                    else if (o == "cull_back")
                        op.cull = CullMode::Back;
                    else if (o == "cull_front")
                        op.cull = CullMode::Front;
                    else if (o == "cull_none")
                        op.cull = CullMode::Disabled;
                    else if (o == "transparent")
                        op.transparent = true;
                    else if (o == "blend_mix")
                        op.blend = BlendMode::Mix;
                    else if (o == "blend_add")
                        op.blend = BlendMode::Add, op.transparent = true;
                    else if (o == "blend_sub")
                        op.blend = BlendMode::Subtract, op.transparent = true;
                    else if (o == "blend_mul")
                        op.blend = BlendMode::Multiply, op.transparent = true;
                    else if (o == "blend_premul")
                        op.blend = BlendMode::PremultipliedAlpha, op.transparent = true;
                    else if (o == "depth_write_off")
                        op.depth_write = false;
                    else if (o == "depth_test_off")
                        op.depth_test = false;
                    else if (o == "no_shadows")
                        op.cast_shadows = false;
                    else if (o == "no_fog")
                        op.fog = false;
                    else
                        fail("unknown option '" + o + "'");
                }
            } else if (directive == "@vertex") {
                section = Vertex;
            } else if (directive == "@fragment") {
                section = Fragment;
                saw_fragment = true;
            } else {
                fail("unknown directive '" + directive + "'");
            }
            // Keep line numbers of GLSL errors meaningful.
            line.clear();
        }
        std::string& out = section == Common ? s->common_ : section == Vertex ? s->vertex_ : s->fragment_;
        out += line;
        out += '\n';
    }
    if (!saw_fragment) fail("no @fragment section");
    if (s->fragment_.find("fragment_main") == std::string::npos)
        fail("the @fragment section has no fragment_main()");
    if (!s->vertex_.empty() && trim(s->vertex_).size() > 0 &&
        s->vertex_.find("vertex_main") == std::string::npos)
        fail("the @vertex section has no vertex_main()");
    static const std::regex uniform_re(R"(^\s*uniform\s+(\w+)\s+(\w+))");
    std::istringstream common(s->common_);
    while (std::getline(common, line)) {
        std::smatch m;
        if (std::regex_search(line, m, uniform_re)) s->uniforms_.push_back({m[1].str(), m[2].str()});
    }
    return s;
}

const ShaderUniform* Shader::find_uniform(const std::string& name) const {
    for (const auto& u : uniforms_)
        if (u.name == name) return &u;
    return nullptr;
}

namespace {
std::unordered_map<std::string, ShaderPtr>& shader_cache() {
    static std::unordered_map<std::string, ShaderPtr> cache;
    return cache;
}
}  // namespace

ShaderPtr load_shader(const std::string& path) {
    auto& cache = shader_cache();
    // "shaders/x" and "shaders/x.glsl" name one program: one cache entry, one GPU program.
    constexpr std::string_view EXT = ".glsl";
    const bool has_ext =
        path.size() > EXT.size() && path.compare(path.size() - EXT.size(), EXT.size(), EXT) == 0;
    const std::string key = has_ext ? path.substr(0, path.size() - EXT.size()) : path;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string error;
    ShaderPtr result;
    if (auto src = load_shader_file(path, &error)) {
        auto s = Shader::from_source(*src, path);
        if (s->valid())
            result = s;
        else
            log_warn("shader " + path + " is malformed: " + s->error());
    } else {
        log_warn("shader " + path + " could not be loaded: " + error);
    }
    cache.emplace(key, result);
    return result;
}

void clear_shader_cache() {
    shader_cache().clear();
}

const ShaderParam* ShaderMaterial::shader_parameter(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

float ShaderMaterial::shader_parameter_float(const std::string& name, float fallback) const {
    const ShaderParam* p = shader_parameter(name);
    if (!p) return fallback;
    if (auto f = std::get_if<float>(p)) return *f;
    if (auto i = std::get_if<int>(p)) return static_cast<float>(*i);
    return fallback;
}

}  // namespace platform
