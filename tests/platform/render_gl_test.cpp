// The OpenGL backend drawing the test scene offscreen (SDL's offscreen driver: EGL on Mesa), and once
// in a real window of the test run's X server (Xvfb).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/image.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/static_batch.h"
#include "platform/render_alloc_count.h"
#include "platform/render_test_scene.h"
#include "support/gl_test_window.h"

using namespace platform;

namespace {

class GlRenderTest : public ::testing::Test {
protected:
    static constexpr int W = 640, H = 360;
    void SetUp() override { open("offscreen"); }
    void TearDown() override {
        tree_.clear_root();
        renderer_ = nullptr;
        gl_.close();
    }
    // Skips (or fails, when the renderer refuses the context) from SetUp or a test body.
    void open(const char* driver) {
        set_resource_root(VANTREL_SOURCE_DIR);
        tree_.clear_root();
        renderer_ = nullptr;
        test_support::GlTestWindow::Options o;
        o.title = "render test";
        o.size = {W, H};
        o.driver = driver;
        OPEN_GL_TEST_WINDOW_OR_SKIP(gl_, o);
        renderer_ = &gl_.renderer();
    }
    Image frame() {
        tree_.advance_frame(1.0 / 60.0);
        renderer_->draw_frame(tree_, tree_.physics_interpolation_fraction(), {W, H});
        auto img = renderer_->capture_frame();
        EXPECT_TRUE(img);
        return img ? *img : Image{};
    }
    SceneTree tree_;
    test_support::GlTestWindow gl_;
    Renderer* renderer_ = nullptr;
};

bool near(glm::u8vec4 p, glm::ivec3 want, int tolerance) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance;
}

// What the test scene must show wherever it is drawn.
void expect_test_scene(const Image& img, const render_test::TestScene& scene, int W, int H) {
    ASSERT_EQ(img.width, W);
    ASSERT_EQ(img.height, H);
    // The unshaded red box sits at the centre of the frame.
    EXPECT_TRUE(near(pixel_at(img, W / 2, H / 2 + 10), {255, 0, 0}, 3));
    // The top edge, between the two split views, is sky: blue-grey, bluer than it is red.
    glm::u8vec4 sky = pixel_at(img, W / 2, 6);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 100);
    // The bottom is lit floor, greener than blue.
    glm::u8vec4 ground = pixel_at(img, W / 2, H - 4);
    EXPECT_GT(ground.g, ground.b);
    // The split views drew: their corners are not the sky behind them, and each ran once.
    EXPECT_EQ(scene.left->texture()->_render_count, 1u);
    EXPECT_EQ(scene.right->texture()->_render_count, 1u);
    // White frame around the left view.
    EXPECT_TRUE(near(pixel_at(img, 5, 40), {255, 255, 255}, 2));
    // The left view's own red box near its centre: that view looks at the box as well.
    int reds = 0;
    for (int y = 4; y < 4 + H / 4; ++y)
        for (int x = 4; x < 4 + W / 4; ++x)
            reds += near(pixel_at(img, x, y), {255, 0, 0}, 3);
    EXPECT_GT(reds, 20);
    // Not blank: many distinct colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 7) {
            auto p = pixel_at(img, x, y);
            colours.insert((p.r << 16) | (p.g << 8) | p.b);
        }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(scene.camera->viewport()->stats().draw_calls, 8);
    // The label: yellow glyph pixels with their dark outline around the point above the red box.
    const glm::vec2 label = scene.camera->unproject_position(scene.label->global_position());
    int fill = 0, outline = 0;
    for (int y = int(label.y) - 12; y <= int(label.y) + 12; ++y)
        for (int x = int(label.x) - 50; x <= int(label.x) + 50; ++x) {
            const glm::u8vec4 p = pixel_at(img, x, y);
            fill += p.r > 200 && p.g > 170 && p.b < 120;
            outline += p.r < 40 && p.g < 40 && p.b < 40;
        }
    EXPECT_GT(fill, 30);
    EXPECT_GT(outline, 30);
    // The additive glow brightens what is behind it, and in its own blue.
    const glm::vec2 glow = scene.camera->unproject_position(scene.glow->global_position());
    const glm::u8vec4 g = pixel_at(img, int(glow.x), int(glow.y));
    EXPECT_GT(g.b, 200);
    EXPECT_GT(g.b, g.r);
    // The decal's gradient: yellow at its centre on the floor.
    const glm::vec2 decal = scene.camera->unproject_position(scene.decal->global_position());
    const glm::u8vec4 d = pixel_at(img, int(decal.x), int(decal.y));
    EXPECT_GT(d.r, 200);
    EXPECT_GT(d.g, 150);
    EXPECT_LT(d.b, 120);
}

TEST_F(GlRenderTest, TestSceneShowsTheRedBoxSkyAndSplitViews) {
    auto scene = render_test::build_test_scene(tree_, {W, H});
    LogCapture log;
    Image img = frame();
    EXPECT_TRUE(log.warnings().empty()) << log.warnings()[0];
    ASSERT_TRUE(save_png(std::string(VANTREL_BINARY_DIR) + "/render_test_scene.png", img));
    expect_test_scene(img, scene, W, H);
}

// The same scene through GLX in a window of the X server (Xvfb during a test run); skipped with no
// display. The picture must match the offscreen one.
TEST_F(GlRenderTest, TestSceneDrawsTheSameInAWindowUnderXvfb) {
    render_test::build_test_scene(tree_, {W, H});
    const Image offscreen = frame();
    open("x11");
    if (IsSkipped() || HasFatalFailure()) return;
    auto scene = render_test::build_test_scene(tree_, {W, H});
    LogCapture log;
    Image img = frame();
    EXPECT_TRUE(log.warnings().empty()) << log.warnings()[0];
    ASSERT_TRUE(save_png(std::string(VANTREL_BINARY_DIR) + "/render_test_scene_x11.png", img));
    expect_test_scene(img, scene, W, H);
    // Same driver underneath: at most edge pixels differ.
    ASSERT_EQ(offscreen.pixels.size(), img.pixels.size());
    int off = 0;
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
        off += std::abs(int(img.pixels[i]) - int(offscreen.pixels[i])) > 24 ||
               std::abs(int(img.pixels[i + 1]) - int(offscreen.pixels[i + 1])) > 24 ||
               std::abs(int(img.pixels[i + 2]) - int(offscreen.pixels[i + 2])) > 24;
    EXPECT_LT(off, W * H / 100);
}

}  // namespace

namespace {

// One small scene per case on a black background, looked at straight on from (0, 0, 5).
class GlFeatureTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        root = tree_.set_root(std::make_unique<Node3D>("Root"));
        auto* env = root->make_child<WorldEnvironment>();
        env->environment->background = Environment::Background::Color;
        env->environment->background_color = {0, 0, 0};
        camera = root->make_child<Camera3D>();
        camera->set_position({0, 0, 5});
    }
    void TearDown() override {
        EXPECT_FALSE(gl_log_.contains("GL error")) << "the renderer left a GL error";
        GlRenderTest::TearDown();
    }
    ShaderPtr shader(const char* src) {
        auto s = Shader::from_source(src, "test");
        EXPECT_TRUE(s->valid()) << s->error();
        return s;
    }
    LogCapture gl_log_;
    Node3D* root = nullptr;
    Camera3D* camera = nullptr;
};

TEST_F(GlFeatureTest, ShaderMaterialParametersReachTheProgram) {
    auto s = shader(
        "@options unshaded\nuniform vec4 ink_color;\nuniform float amount;\n@fragment\n"
        "void fragment_main() { ALBEDO = ink_color.rgb * amount; }\n");
    auto set = std::make_shared<ShaderMaterial>(s);
    set->set_shader_parameter("ink_color", glm::vec4(0.2f, 0.8f, 0.4f, 1));
    set->set_shader_parameter("amount", 1.0f);
    auto unset = std::make_shared<ShaderMaterial>(s);  // shares the program; sets nothing
    root->make_child<MeshInstance3D>(box_mesh(), set)->set_position({-1, 0, 0});
    root->make_child<MeshInstance3D>(box_mesh(), unset)->set_position({1, 0, 0});
    Image img = frame();
    const Camera3D& cam = *camera;
    const glm::vec2 left = cam.unproject_position({-1, 0, 0.5f}),
                    right = cam.unproject_position({1, 0, 0.5f});
    EXPECT_TRUE(near(pixel_at(img, int(left.x), int(left.y)), {51, 204, 102}, 3));
    // The second material never set its parameters: zero, not the first material's colour.
    EXPECT_TRUE(near(pixel_at(img, int(right.x), int(right.y)), {0, 0, 0}, 3));
}

// Parameters arrive the way game code writes them: an integer for a float, a colour without alpha
// for a vec4, one with alpha for a vec3. A value that fits nowhere is left unset with one warning,
// never a GL error.
TEST_F(GlFeatureTest, ShaderParametersOfANeighbouringTypeAreConvertedAndWrongOnesSkipped) {
    auto s = shader(
        "@options unshaded\nuniform vec4 tint;\nuniform vec3 base;\nuniform float amount;\n"
        "uniform int steps;\n@fragment\n"
        "void fragment_main() { ALBEDO = (base + tint.rgb * tint.a) * amount * float(steps) * 0.5; }\n");
    auto m = std::make_shared<ShaderMaterial>(s);
    m->set_shader_parameter("tint", glm::vec3(0.2f, 0.0f, 0.0f));        // alpha 1 added
    m->set_shader_parameter("base", glm::vec4(0.0f, 0.4f, 0.0f, 0.3f));  // alpha dropped
    m->set_shader_parameter("amount", 1);                                // int to float
    m->set_shader_parameter("steps", 2.0f);                              // float to int
    root->make_child<MeshInstance3D>(box_mesh(), m);
    LogCapture log;
    Image img = frame();
    EXPECT_TRUE(near(pixel_at(img, W / 2, H / 2), {51, 102, 0}, 3));
    EXPECT_TRUE(log.warnings().empty()) << log.warnings()[0];
    // A texture for a number: skipped, said once however many frames draw it.
    m->set_shader_parameter("amount", make_texture(make_image(1, 1, 4, {255, 255, 255, 255})));
    img = frame();
    img = frame();
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_TRUE(log.contains("amount"));
}

TEST_F(GlFeatureTest, MultiMeshInstancesCarryColourAndCustomData) {
    auto s = shader(
        "@options unshaded cull_none\n@fragment\n"
        "void fragment_main() { ALBEDO = COLOR.rgb * INSTANCE_CUSTOM.x; }\n");
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = quad_mesh({1, 1});
    mm->set_instance_count(3);
    const glm::vec3 colours[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        mm->set_instance_transform(i, Transform3D::from_position({(i - 1) * 1.5f, 0, 0}));
        mm->set_instance_color(i, glm::vec4(colours[i], 1));
        mm->set_instance_custom_data(i, {i == 2 ? 0.5f : 1.0f, 0, 0, 0});
    }
    auto* node = root->make_child<MultiMeshInstance3D>();
    node->multimesh = mm;
    node->material_override = std::make_shared<ShaderMaterial>(s);
    Image img = frame();
    const glm::ivec3 want[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 128}};
    for (int i = 0; i < 3; ++i) {
        glm::vec2 p = camera->unproject_position({(i - 1) * 1.5f, 0, 0});
        EXPECT_TRUE(near(pixel_at(img, int(p.x), int(p.y)), want[i], 3)) << i;
    }
    // Only the visible count draws.
    mm->set_visible_instance_count(1);
    img = frame();
    glm::vec2 p = camera->unproject_position({1.5f, 0, 0});
    EXPECT_TRUE(near(pixel_at(img, int(p.x), int(p.y)), {0, 0, 0}, 3));
}

// A glow emits each instance's own colour at its energy: a bright ink at energy 2 (three times its
// colour) keeps its hue, its brightest channel full, the others lifted a third of 0.35 toward white
// (never clipped to white); a dark ink is brightened three times; without the glow the plain colour.
TEST_F(GlFeatureTest, AGlowBrightensEachInstancesColourKeepingItsHue) {
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = quad_mesh({1, 1});
    mm->set_instance_count(2);
    const glm::vec3 inks[2] = {{1.0f, 0.5f, 0.1f}, {0.2f, 0.1f, 0.02f}};
    for (int i = 0; i < 2; ++i) {
        mm->set_instance_transform(i, Transform3D::from_position({(i - 0.5f) * 1.5f, 0, 0}));
        mm->set_instance_color(i, glm::vec4(inks[i], 1));
    }
    auto glow = std::make_shared<StandardMaterial3D>();
    glow->shading_mode = ShadingMode::Unshaded;
    glow->cull_mode = CullMode::Disabled;
    glow->emission_enabled = true;
    glow->emission_from_albedo = true;
    glow->emission_energy = 2.0f;
    glow->emission = {0, 0, 1};  // not used by a glow
    auto* node = root->make_child<MultiMeshInstance3D>();
    node->multimesh = mm;
    node->material_override = glow;
    Image img = frame();
    const glm::vec2 bright = camera->unproject_position({-0.75f, 0, 0}), dark = camera->unproject_position({0.75f, 0, 0});
    const float lift = 0.35f * (1.0f - 1.0f / 3.0f);
    EXPECT_TRUE(near(pixel_at(img, int(bright.x), int(bright.y)),
                     {255, int(255 * (0.5f + (1 - 0.5f) * lift) + 0.5f), int(255 * (0.1f + (1 - 0.1f) * lift) + 0.5f)},
                     3));
    EXPECT_TRUE(near(pixel_at(img, int(dark.x), int(dark.y)), {153, 77, 15}, 3));
    glow->emission_enabled = false;
    img = frame();
    EXPECT_TRUE(near(pixel_at(img, int(bright.x), int(bright.y)), {255, 128, 26}, 3));
    EXPECT_TRUE(near(pixel_at(img, int(dark.x), int(dark.y)), {51, 26, 5}, 3));
}

TEST_F(GlFeatureTest, ScreenShadersRenderScaleAndMultisamplingKeepThePicture) {
    root->make_child<MeshInstance3D>(box_mesh(), StandardMaterial3D::unshaded_color({1, 0, 0, 1}));
    auto& vp = tree_.service<RenderWorld>().main_viewport();
    struct Case {
        float scale;
        Msaa msaa;
        bool invert;
        glm::ivec3 centre;
    } cases[] = {
        {1.0f, Msaa::Off, false, {255, 0, 0}}, {0.5f, Msaa::Off, false, {255, 0, 0}},
        {1.0f, Msaa::X4, false, {255, 0, 0}},  {1.0f, Msaa::X2, true, {0, 255, 255}},
        {0.5f, Msaa::X4, true, {0, 255, 255}},
    };
    auto invert = std::make_shared<ShaderMaterial>(
        shader("@kind screen\n@fragment\nvoid fragment_main() { COLOR = vec4(1.0 - texture(SCREEN_TEXTURE, "
               "SCREEN_UV).rgb, 1.0); }\n"));
    for (const Case& c : cases) {
        vp.set_render_scale(c.scale);
        vp.msaa = c.msaa;
        vp.screen_shaders.clear();
        if (c.invert) vp.screen_shaders.push_back(invert);
        Image img = frame();
        EXPECT_TRUE(near(pixel_at(img, W / 2, H / 2), c.centre, 3)) << c.scale << " " << int(c.msaa);
        // The corner is background: black, or white once inverted.
        EXPECT_TRUE(near(pixel_at(img, 2, 2), c.invert ? glm::ivec3(255) : glm::ivec3(0), 3));
        EXPECT_EQ(vp.stats().screen_passes, c.invert ? 1 : 0);
    }
}

TEST_F(GlFeatureTest, SkinnedVerticesFollowTheBonePalette) {
    auto box = box_mesh({1, 1, 1});
    SurfaceArrays a = box->surface(0).arrays;
    a.bone_indices.assign(a.positions.size(), glm::u16vec4(1, 0, 0, 0));
    a.bone_weights.assign(a.positions.size(), glm::vec4(1, 0, 0, 0));
    auto skinned = std::make_shared<Mesh>();
    ASSERT_EQ(skinned->add_surface(PrimitiveType::Triangles, a), 0);
    auto* node = root->make_child<MeshInstance3D>(skinned, StandardMaterial3D::unshaded_color({0, 1, 0, 1}));
    Image img = frame();
    EXPECT_TRUE(near(pixel_at(img, W / 2, H / 2), {0, 255, 0}, 3));  // no palette: drawn as modelled
    node->bone_palette = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0, 0))};
    img = frame();
    EXPECT_TRUE(near(pixel_at(img, W / 2, H / 2), {0, 0, 0}, 3));
    glm::vec2 p = camera->unproject_position({1.5f, 0, 0.5f});
    EXPECT_TRUE(near(pixel_at(img, int(p.x), int(p.y)), {0, 255, 0}, 3));
}

// Sprites turn to the camera (fully, or about the world's up axis only) or keep their own facing;
// seen from the side or from above, their covered area tells which way they faced.
TEST_F(GlFeatureTest, SpritesFaceTheCameraByTheirBillboardMode) {
    auto* sprite = root->make_child<Sprite3D>();
    sprite->texture = make_texture(make_image(16, 16, 4, {255, 255, 255, 255}));
    sprite->pixel_size = 1.0f / 16.0f;  // a 1 m square
    auto covered = [&] {
        Image img = frame();
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                n += pixel_at(img, x, y).r > 128;
        return n;
    };
    camera->set_position({0, 0, 5});
    const int head_on = covered();
    ASSERT_GT(head_on, 1000);
    struct Case {
        BillboardMode mode;
        glm::vec3 eye;
        bool full;  // covers about as much as head on; else hardly anything
    } cases[] = {
        {BillboardMode::Disabled, {5, 0, 0}, false},  {BillboardMode::Enabled, {5, 0, 0}, true},
        {BillboardMode::FixedY, {5, 0, 0}, true},     {BillboardMode::Enabled, {0, 5, 0.5f}, true},
        {BillboardMode::FixedY, {0, 5, 0.5f}, false},
    };
    for (const Case& c : cases) {
        sprite->billboard = c.mode;
        camera->set_transform(Transform3D::from_position(c.eye).looking_at({0, 0, 0}));
        const int n = covered();
        if (c.full)
            EXPECT_NEAR(n, head_on, head_on * 0.15) << int(c.mode) << " " << c.eye.x << " " << c.eye.y;
        else
            EXPECT_LT(n, head_on / 5) << int(c.mode) << " " << c.eye.x << " " << c.eye.y;
    }
}

// A mesh whose surfaces are cleared and made again (or rebuilt in place) draws its new shape, not the
// vertices it had when the backend first uploaded it.
TEST_F(GlFeatureTest, MeshesRebuiltAtRunTimeDrawTheirNewShape) {
    auto mesh = std::make_shared<Mesh>();
    auto shifted = [](float dx) {
        SurfaceArrays a = box_mesh({1, 1, 1})->surface(0).arrays;
        for (auto& p : a.positions)
            p.x += dx;
        return a;
    };
    ASSERT_EQ(mesh->add_surface(PrimitiveType::Triangles, shifted(-1.5f)), 0);
    root->make_child<MeshInstance3D>(mesh, StandardMaterial3D::unshaded_color({1, 0, 0, 1}));
    auto at = [&](const Image& img, float x) {
        glm::vec2 s = camera->unproject_position({x, 0, 0.5f});
        return pixel_at(img, int(s.x), int(s.y));
    };
    Image img = frame();
    EXPECT_TRUE(near(at(img, -1.5f), {255, 0, 0}, 3));
    EXPECT_TRUE(near(at(img, 1.5f), {0, 0, 0}, 3));

    mesh->clear_surfaces();
    ASSERT_EQ(mesh->add_surface(PrimitiveType::Triangles, shifted(1.5f)), 0);
    img = frame();
    EXPECT_TRUE(near(at(img, -1.5f), {0, 0, 0}, 3));
    EXPECT_TRUE(near(at(img, 1.5f), {255, 0, 0}, 3));

    mesh->update_surface(0, PrimitiveType::Triangles) = shifted(0.0f);
    mesh->commit_surface(0);
    img = frame();
    EXPECT_TRUE(near(at(img, 0.0f), {255, 0, 0}, 3));
    EXPECT_TRUE(near(at(img, 1.5f), {0, 0, 0}, 3));
}

// Filter and wrap are read at draw time: a texture changed to repeat or nearest after it was first
// drawn (a cached texture that a later user tiles) samples the new way.
TEST_F(GlFeatureTest, TextureFilterAndWrapChangesReachTheGpu) {
    Image img2 = make_image(2, 1, 4, {255, 0, 0, 255});
    set_pixel(img2, 1, 0, {0, 255, 0, 255});
    auto tex = make_texture(img2, TextureFilter::Nearest, TextureWrap::Clamp, false);
    auto mat = StandardMaterial3D::unshaded_color({1, 1, 1, 1});
    mat->albedo_texture = tex;
    root->make_child<MeshInstance3D>(quad_mesh({2, 2}), mat);
    struct Case {
        TextureFilter filter;
        TextureWrap wrap;
        float uv_scale;
        float x;  // on the quad, -1 .. 1
        glm::ivec3 want;
        int tolerance;
    } cases[] = {
        {TextureFilter::Nearest, TextureWrap::Clamp, 1, -0.5f, {255, 0, 0}, 3},   // u 0.25
        {TextureFilter::Nearest, TextureWrap::Clamp, 1, 0.5f, {0, 255, 0}, 3},    // u 0.75
        {TextureFilter::Linear, TextureWrap::Clamp, 1, 0.0f, {128, 128, 0}, 12},  // between the texels
        {TextureFilter::Nearest, TextureWrap::Clamp, 2, 0.2f, {0, 255, 0}, 3},    // u 1.2: the edge texel
        {TextureFilter::Nearest, TextureWrap::Repeat, 2, 0.2f, {255, 0, 0}, 3},   // u 1.2: 0.2 again
        {TextureFilter::Nearest, TextureWrap::Clamp, 2, 0.2f, {0, 255, 0}, 3},    // and back
    };
    for (const Case& c : cases) {
        tex->filter = c.filter;
        tex->wrap = c.wrap;
        mat->uv1_scale = {c.uv_scale, c.uv_scale, 1};
        Image img = frame();
        glm::vec2 p = camera->unproject_position({c.x, 0, 0});
        EXPECT_TRUE(near(pixel_at(img, int(p.x), int(p.y)), c.want, c.tolerance))
            << int(c.filter) << " " << int(c.wrap) << " " << c.uv_scale << " " << c.x;
    }
}

// A renderer asked to release uploaded pixels drops them from a texture that need not keep them,
// once drawn, and goes on drawing it from the driver's copy; a texture that keeps its pixels (one
// made or edited in code), and every texture of a renderer not asked, keeps them.
TEST_F(GlFeatureTest, UploadedPixelsAreReleasedOnlyWhenAskedAndAllowed) {
    auto mat = StandardMaterial3D::unshaded_color({1, 1, 1, 1});
    root->make_child<MeshInstance3D>(quad_mesh({2, 2}), mat);
    struct Case {
        bool release;
        bool keep_pixels;
        bool pixels_left;
    } cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        auto tex = make_texture(make_image(4, 2, 4, {0, 0, 255, 255}), TextureFilter::Nearest, TextureWrap::Clamp,
                                false);
        tex->keep_pixels = c.keep_pixels;
        mat->albedo_texture = tex;
        renderer_->set_release_uploaded_pixels(c.release);
        for (int i = 0; i < 2; ++i) {  // drawn again after the release, from the driver's copy
            Image img = frame();
            const glm::vec2 centre = camera->unproject_position({0, 0, 0});
            EXPECT_TRUE(near(pixel_at(img, int(centre.x), int(centre.y)), {0, 0, 255}, 3))
                << c.release << c.keep_pixels << " frame " << i;
        }
        EXPECT_EQ(!tex->image().pixels.empty(), c.pixels_left) << c.release << c.keep_pixels;
        EXPECT_EQ(tex->width(), 4);
        EXPECT_EQ(tex->height(), 2);
    }
    renderer_->set_release_uploaded_pixels(false);
}

// A texture wider than the driver takes is drawn from a copy scaled to fit (with a warning), not as
// a GL error and an empty texture.
TEST_F(GlFeatureTest, TexturesLargerThanTheDriverTakesAreScaledToFit) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    ASSERT_GT(max_size, 0);
    Image wide = make_image(max_size + 8, 1, 4, {0, 255, 0, 255});
    auto mat = StandardMaterial3D::unshaded_color({1, 1, 1, 1});
    mat->albedo_texture = make_texture(std::move(wide), TextureFilter::Linear, TextureWrap::Clamp, false);
    root->make_child<MeshInstance3D>(quad_mesh({2, 2}), mat);
    LogCapture log;
    Image img = frame();
    EXPECT_TRUE(near(pixel_at(img, W / 2, H / 2), {0, 255, 0}, 3));
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_FALSE(log.contains("GL error"));
}

TEST_F(GlFeatureTest, BlendModesAndAlphaScissor) {
    auto back = StandardMaterial3D::unshaded_color({0, 0, 1, 1});
    root->make_child<MeshInstance3D>(quad_mesh({8, 8}), back)->set_position({0, 0, -1});
    auto add = StandardMaterial3D::unshaded_color({1, 0, 0, 1});
    add->blend_mode = BlendMode::Add;
    root->make_child<MeshInstance3D>(quad_mesh({1, 1}), add)->set_position({-1, 0, 0});
    auto half = StandardMaterial3D::unshaded_color({1, 0, 0, 0.5f});
    root->make_child<MeshInstance3D>(quad_mesh({1, 1}), half)->set_position({0, 0, 0});
    // Left half of the texture transparent: the scissor cuts it away.
    Image cut = make_image(2, 1, 4, {255, 255, 255, 255});
    set_pixel(cut, 0, 0, {255, 255, 255, 0});
    auto sc = StandardMaterial3D::unshaded_color({0, 1, 0, 1});
    sc->albedo_texture = make_texture(cut, TextureFilter::Nearest, TextureWrap::Clamp, false);
    sc->transparency = Transparency::AlphaScissor;
    root->make_child<MeshInstance3D>(quad_mesh({1, 1}), sc)->set_position({1, 0, 0});
    Image img = frame();
    auto at = [&](glm::vec3 p) {
        glm::vec2 s = camera->unproject_position(p);
        return pixel_at(img, int(s.x), int(s.y));
    };
    EXPECT_TRUE(near(at({-1, 0, 0}), {255, 0, 255}, 3));   // added onto blue
    EXPECT_TRUE(near(at({0, 0, 0}), {128, 0, 128}, 4));    // half over blue
    EXPECT_TRUE(near(at({1.25f, 0, 0}), {0, 255, 0}, 3));  // kept half
    EXPECT_TRUE(near(at({0.75f, 0, 0}), {0, 0, 255}, 3));  // cut half shows the back
}

// A dithered fade leaves out its share of the pixels in a fixed pattern, outline pass included, and
// stays in the opaque pass: what is left still hides what lies behind it.
TEST_F(GlFeatureTest, DitherFadeLeavesOutItsShareOfThePixels) {
    auto back = StandardMaterial3D::unshaded_color({0, 0, 1, 1});
    root->make_child<MeshInstance3D>(quad_mesh({8, 8}), back)->set_position({0, 0, -1});
    auto front = StandardMaterial3D::unshaded_color({1, 0, 0, 1});
    auto outline = StandardMaterial3D::unshaded_color({0, 1, 0, 1});
    outline->grow = true;
    outline->grow_amount = 0.0f;
    outline->no_depth_test = true;  // drawn over its own surface: only the pattern shows through
    front->next_pass = outline;
    auto* quad = root->make_child<MeshInstance3D>(quad_mesh({2, 2}), front);
    const struct {
        float fade;
        double drawn;  // share of the quad's pixels drawn
    } cases[] = {{0.0f, 1.0}, {0.25f, 0.75}, {0.75f, 0.25}, {1.0f, 0.0}};
    for (const auto& c : cases) {
        quad->dither_fade = c.fade;
        Image img = frame();
        const glm::vec2 a = camera->unproject_position({-0.5f, 0.5f, 0}), b = camera->unproject_position({0.5f, -0.5f, 0});
        int drawn = 0, seen = 0;
        for (int y = int(a.y); y < int(b.y); ++y)
            for (int x = int(a.x); x < int(b.x); ++x) {
                const auto p = pixel_at(img, x, y);
                ++seen;
                drawn += p.b < 128;  // the quad or its outline, not the blue behind
            }
        ASSERT_GT(seen, 0);
        EXPECT_NEAR(static_cast<double>(drawn) / seen, c.drawn, 0.02) << "fade " << c.fade;
    }
}

}  // namespace

namespace {

// Every program under shaders/ parses, compiles and links on this driver, drawn once on a box (or
// as a screen pass), with no warning from the renderer.
TEST_F(GlFeatureTest, EveryGameShaderProgramBuilds) {
    int programs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VANTREL_SOURCE_DIR) + "/shaders")) {
        if (entry.path().extension() != ".glsl") continue;
        const std::string path = "shaders/" + entry.path().stem().string();
        SCOPED_TRACE(path);
        LogCapture log;
        ShaderPtr s = load_shader(path);
        ASSERT_NE(s, nullptr) << (log.warnings().empty() ? "" : log.warnings()[0]);
        auto m = std::make_shared<ShaderMaterial>(s);
        auto& vp = tree_.service<RenderWorld>().main_viewport();
        vp.screen_shaders.clear();
        MeshInstance3D* box = nullptr;
        if (s->kind() == ShaderKind::Screen)
            vp.screen_shaders.push_back(m);
        else
            box = root->make_child<MeshInstance3D>(box_mesh(), m);
        frame();
        EXPECT_TRUE(log.warnings().empty()) << log.warnings()[0];
        if (box) root->remove_child(box);
        vp.screen_shaders.clear();
        ++programs;
    }
    EXPECT_GE(programs, 7);
}

}  // namespace

namespace {

// The environment's tone mapping, exposure and fog, checked against the curve the code exposes.
TEST_F(GlFeatureTest, ToneMappingExposureAndFogFollowTheEnvironment) {
    auto env = tree_.service<RenderWorld>().environment();
    ASSERT_TRUE(env);
    root->make_child<MeshInstance3D>(box_mesh(),
                                     StandardMaterial3D::unshaded_color({0.25f, 0.25f, 0.25f, 1}));
    struct Case {
        Environment::ToneMap map;
        float exposure;
        float expected;  // 0..1
    } cases[] = {
        {Environment::ToneMap::Linear, 1.0f, 0.25f},
        {Environment::ToneMap::Linear, 2.0f, 0.5f},
        {Environment::ToneMap::Filmic, 1.0f, filmic_tonemap(0.25f, 4.0f)},
        {Environment::ToneMap::Filmic, 3.0f, filmic_tonemap(0.75f, 4.0f)},
    };
    env->white = 4.0f;
    for (const Case& c : cases) {
        env->tonemap = c.map;
        env->exposure = c.exposure;
        Image img = frame();
        EXPECT_NEAR(pixel_at(img, W / 2, H / 2).g, c.expected * 255.0f, 2.0f)
            << int(c.map) << " " << c.exposure;
    }
    env->tonemap = Environment::ToneMap::Linear;
    env->exposure = 1.0f;
    env->fog_enabled = true;
    env->fog_color = {1, 1, 1};
    env->fog_density = 0.1f;
    Image img = frame();
    // The box's front face is 4.5 m away: 1 - e^-0.45 of the way to white.
    const float f = 1.0f - std::exp(-0.1f * 4.5f);
    EXPECT_NEAR(pixel_at(img, W / 2, H / 2).g, (0.25f + (1.0f - 0.25f) * f) * 255.0f, 3.0f);
}

// Toon light: bands (or the ramp's texels) instead of a smooth falloff, a rim toward the silhouette,
// and the outline pass: a dark hull just outside the body.
TEST_F(GlFeatureTest, ToonLightFallsInBandsWithRampRimAndOutline) {
    auto env = tree_.service<RenderWorld>().environment();
    env->background_color = {0.5f, 0.5f, 0.5f};
    auto* sun = root->make_child<DirectionalLight3D>();
    sun->set_transform(Transform3D().looking_at({0, 0, -1}));  // shining from the camera
    auto toon = std::make_shared<ToonMaterial>();
    toon->albedo_color = {1, 1, 1, 1};
    toon->specular_mode = SpecularMode::Disabled;
    toon->toon_bands = 3;
    root->make_child<MeshInstance3D>(sphere_mesh(1.0f, 2.0f, 64, 32), toon);
    Image img = frame();  // also gives the main view its size, which the camera's projection reads
    auto screen_x = [&](float x) { return int(camera->unproject_position({x, 0, 0}).x); };
    const int cy = H / 2, left = screen_x(-0.98f), right = screen_x(0.98f);
    std::set<int> levels;
    for (int x = left; x <= right; ++x) {
        const int r = pixel_at(img, x, cy).r;
        int nearest = int(std::lround(r / 85.0f)) * 85;
        EXPECT_NEAR(r, nearest, 3) << "between the bands at x " << x;
        levels.insert(nearest);
    }
    EXPECT_GE(levels.size(), 2u);
    EXPECT_TRUE(near(pixel_at(img, W / 2, cy), {255, 255, 255}, 3));  // facing the sun: the top band

    // A ramp replaces the bands: facing the light reads its last texel, the rim region an earlier one.
    Image ramp = make_image(4, 1, 4, {0, 0, 0, 255});
    const int ramp_r[4] = {0, 60, 120, 200};
    for (int i = 0; i < 4; ++i)
        set_pixel(ramp, i, 0, {uint8_t(ramp_r[i]), 0, 0, 255});
    toon->toon_ramp = make_texture(ramp, TextureFilter::Nearest, TextureWrap::Clamp, false);
    img = frame();
    EXPECT_NEAR(pixel_at(img, W / 2, cy).r, 200, 3);
    EXPECT_NEAR(pixel_at(img, screen_x(-0.97f), cy).r, 120, 3);

    // The rim lightens toward the silhouette and leaves the middle alone.
    const int edge_before = pixel_at(img, screen_x(-0.97f), cy).r;
    toon->rim = 1.0f;
    img = frame();
    EXPECT_GT(pixel_at(img, screen_x(-0.97f), cy).r, edge_before + 20);
    EXPECT_NEAR(pixel_at(img, W / 2, cy).r, 200, 3);

    // Outline: dark just outside the body, the background beyond it.
    EXPECT_TRUE(near(pixel_at(img, screen_x(1.04f), cy), {128, 128, 128}, 3));
    toon->set_outline(0.12f);
    img = frame();
    EXPECT_TRUE(near(pixel_at(img, screen_x(1.04f), cy), {2, 2, 3}, 3));
    EXPECT_TRUE(near(pixel_at(img, screen_x(1.3f), cy), {128, 128, 128}, 3));
    EXPECT_NEAR(pixel_at(img, W / 2, cy).r, 200, 3);  // the hull's front faces are culled
}

// In fog, blended looks fade instead of taking the fog's colour: an additive quad adds less light
// with distance (never a patch of fog colour), a multiplying one darkens less.
TEST_F(GlFeatureTest, FogFadesAdditiveAndMultiplyingLooks) {
    auto env = tree_.service<RenderWorld>().environment();
    env->background_color = {0.2f, 0.2f, 0.2f};
    env->fog_enabled = true;
    env->fog_color = {1, 1, 1};
    env->fog_density = 0.1f;
    auto add = StandardMaterial3D::unshaded_color({1, 0, 0, 1});
    add->blend_mode = BlendMode::Add;
    root->make_child<MeshInstance3D>(quad_mesh({1, 1}), add)->set_position({-1, 0, 0.5f});
    auto mul = StandardMaterial3D::unshaded_color({0, 0, 0, 1});
    mul->blend_mode = BlendMode::Multiply;
    root->make_child<MeshInstance3D>(quad_mesh({1, 1}), mul)->set_position({1, 0, 0.5f});
    Image img = frame();
    const float keep = std::exp(-0.1f * 4.5f);  // the quads are 4.5 m away
    glm::vec2 a = camera->unproject_position({-1, 0, 0.5f}), m = camera->unproject_position({1, 0, 0.5f});
    const glm::u8vec4 pa = pixel_at(img, int(a.x), int(a.y)), pm = pixel_at(img, int(m.x), int(m.y));
    EXPECT_NEAR(pa.r, 51 + 255 * keep, 3);
    EXPECT_NEAR(pa.g, 51, 3);  // no fog colour added
    EXPECT_NEAR(pm.g, 51 * (1 - keep), 3);
}

TEST_F(GlFeatureTest, PointLightsReachTheirRangeAndNoFurther) {
    auto white = std::make_shared<StandardMaterial3D>();
    white->specular_mode = SpecularMode::Disabled;
    root->make_child<MeshInstance3D>(quad_mesh({6, 3}), white);
    // More lights than a draw takes, all far off and added first: the one near the quad still lights it.
    for (int i = 0; i < 12; ++i)
        root->make_child<OmniLight3D>()->set_position({300.0f + i, 0, 0});
    auto* omni = root->make_child<OmniLight3D>();
    omni->range = 2.0f;
    omni->set_position({-1.5f, 0, 0.5f});
    auto at = [&](const Image& img, glm::vec3 p) {
        glm::vec2 s = camera->unproject_position(p);
        return pixel_at(img, int(s.x), int(s.y));
    };
    Image img = frame();
    const int under = at(img, {-1.5f, 0, 0}).r, edge = at(img, {0.0f, 0, 0}).r,
              beyond = at(img, {2.0f, 0, 0}).r;
    EXPECT_GT(under, 150);
    EXPECT_GT(under, edge);
    EXPECT_LE(beyond, 1);  // no ambient, no sun: outside the range stays dark
    // A spot light pointing away lights nothing.
    root->remove_child(omni);
    auto* spot = root->make_child<SpotLight3D>();
    spot->range = 5.0f;
    spot->set_position({0, 0, 1});
    spot->look_at({0, 0, 5});
    img = frame();
    EXPECT_LE(at(img, {0, 0, 0}).r, 1);
    spot->look_at({0, 0, 0});
    img = frame();
    EXPECT_GT(at(img, {0, 0, 0}).r, 100);
}

}  // namespace

namespace {

// The canvas over the 3D view: layer order, clipping (GL's scissor counts from the bottom), coverage
// textures, and the frame saved as a PNG that reads back the same.
TEST_F(GlFeatureTest, CanvasLayersClipAndCoverageTexturesDrawOverTheView) {
    auto& canvas = tree_.service<Canvas>();
    auto& low = canvas.layer("low", 1).list;
    auto& high = canvas.layer("high", 2).list;
    high.draw_rect(Rect2(0, 0, 100, 100), {0, 1, 0, 1});  // over the red one
    low.draw_rect(Rect2(0, 0, 200, 100), {1, 0, 0, 1});
    low.push_clip(Rect2(0, 200, 100, 60));  // only the top 60 px of the band show
    low.draw_rect(Rect2(0, 150, 300, 200), {0, 0, 1, 1});
    low.pop_clip();
    Image mask = make_image(2, 1, 1, {0, 0, 0, 0});
    mask.pixels = {255, 0};  // left texel covered, right clear
    DrawTextureRect t;
    t.texture = make_texture(mask, TextureFilter::Nearest, TextureWrap::Clamp, false);
    t.rect = Rect2(400, 0, 200, 100);
    t.modulate = {1, 1, 0, 1};
    low.draw_texture_rect(t);
    Image img = frame();
    EXPECT_TRUE(near(pixel_at(img, 50, 50), {0, 255, 0}, 2));  // the higher layer on top
    EXPECT_TRUE(near(pixel_at(img, 150, 50), {255, 0, 0}, 2));
    EXPECT_TRUE(near(pixel_at(img, 50, 230), {0, 0, 255}, 2));    // inside the clip
    EXPECT_TRUE(near(pixel_at(img, 50, 180), {0, 0, 0}, 2));      // above it
    EXPECT_TRUE(near(pixel_at(img, 50, 300), {0, 0, 0}, 2));      // below it
    EXPECT_TRUE(near(pixel_at(img, 150, 230), {0, 0, 0}, 2));     // right of it
    EXPECT_TRUE(near(pixel_at(img, 450, 50), {255, 255, 0}, 2));  // covered texel in the colour
    EXPECT_TRUE(near(pixel_at(img, 550, 50), {0, 0, 0}, 2));      // clear texel: nothing
    EXPECT_EQ(tree_.service<RenderWorld>().main_viewport().stats().canvas_commands, 4);

    const std::string path = std::string(VANTREL_BINARY_DIR) + "/render_canvas_test.png";
    ASSERT_TRUE(renderer_->save_screenshot(path));
    auto back = load_image(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, W);
    EXPECT_EQ(pixel_at(*back, 50, 230), pixel_at(img, 50, 230));
    EXPECT_EQ(pixel_at(*back, 150, 50), pixel_at(img, 150, 50));
}

// Local versus: the main view's 3D is off and two half-screen views, each with its own camera, draw
// the same world side by side through the canvas.
TEST_F(GlFeatureTest, SplitScreenShowsTwoHalfViewsOfOneWorld) {
    root->make_child<MeshInstance3D>(box_mesh(), StandardMaterial3D::unshaded_color({1, 0, 0, 1}))
        ->set_position({-10, 0, 0});
    root->make_child<MeshInstance3D>(box_mesh(), StandardMaterial3D::unshaded_color({0, 0, 1, 1}))
        ->set_position({10, 0, 0});
    root->make_child<MeshInstance3D>(box_mesh(),
                                     StandardMaterial3D::unshaded_color({0, 1, 0, 1}));  // main only
    auto& main = tree_.service<RenderWorld>().main_viewport();
    main.disable_3d = true;
    SubViewport* halves[2];
    Camera3D* cams[2];
    auto& list = tree_.service<Canvas>().layer("split").list;
    for (int i = 0; i < 2; ++i) {
        halves[i] = root->make_child<SubViewport>(i == 0 ? "P1" : "P2");
        halves[i]->set_size({W / 2, H});
        cams[i] = halves[i]->make_child<Camera3D>();
        cams[i]->set_position({i == 0 ? -10.0f : 10.0f, 0, 5});
        DrawTextureRect t;
        t.texture = halves[i]->texture();
        t.rect = Rect2(i * W / 2.0f, 0, W / 2.0f, float(H));
        list.draw_texture_rect(t);
    }
    Image img = frame();
    const glm::ivec3 want[2] = {{255, 0, 0}, {0, 0, 255}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(cams[i]->is_current());
        EXPECT_EQ(halves[i]->texture()->_render_count, 1u);
        EXPECT_GT(halves[i]->stats().draw_calls, 0);
        // Each view's camera maps into its own half, at that half's aspect.
        glm::vec2 p = cams[i]->unproject_position({i == 0 ? -10.0f : 10.0f, 0, 0.5f});
        EXPECT_NEAR(p.x, W / 4.0f, 1.0f);
        EXPECT_TRUE(near(pixel_at(img, int(p.x) + i * W / 2, int(p.y)), want[i], 3)) << i;
        EXPECT_TRUE(near(pixel_at(img, i * W / 2 + 4, 4), {0, 0, 0}, 3)) << i;
    }
    // The main view drew no 3D at all: not even the box in front of its own camera.
    EXPECT_EQ(main.stats().draw_calls, 0);
    EXPECT_EQ(main.stats().visible_instances, 0);
    EXPECT_EQ(main.stats().canvas_commands, 2);
    // Back to one view.
    main.disable_3d = false;
    list.clear();
    for (auto* h : halves)
        h->update_mode = SubViewport::UpdateMode::Disabled;
    img = frame();
    EXPECT_TRUE(near(pixel_at(img, W / 2, H / 2), {0, 255, 0}, 3));
    EXPECT_EQ(halves[0]->texture()->_render_count, 1u);
}

TEST_F(GlFeatureTest, SubViewportPicturesKeepTheirTopRowFirst) {
    // A view of a red box above a blue one, shown by the canvas: red must stay on top.
    auto* sub = root->make_child<SubViewport>();
    sub->set_size({100, 100});
    sub->transparent_background = true;
    auto* cam = sub->make_child<Camera3D>();
    cam->set_position({0, 0, 6});
    root->make_child<MeshInstance3D>(box_mesh(), StandardMaterial3D::unshaded_color({1, 0, 0, 1}))
        ->set_position({0, 1, 0});
    root->make_child<MeshInstance3D>(box_mesh(), StandardMaterial3D::unshaded_color({0, 0, 1, 1}))
        ->set_position({0, -1, 0});
    camera->set_position({0, 0, -50});  // the main view looks away: only the canvas shows the boxes
    auto& list = tree_.service<Canvas>().layer("view").list;
    list.draw_rect(Rect2(0, 0, 200, 200), {0, 1, 0, 1});
    DrawTextureRect t;
    t.texture = sub->texture();
    t.rect = Rect2(0, 0, 200, 200);
    list.draw_texture_rect(t);
    Image img = frame();
    EXPECT_TRUE(near(pixel_at(img, 100, 70), {255, 0, 0}, 3));
    EXPECT_TRUE(near(pixel_at(img, 100, 130), {0, 0, 255}, 3));
    // The transparent background lets the green underneath through.
    EXPECT_TRUE(near(pixel_at(img, 5, 5), {0, 255, 0}, 3));
    // Drawn again at the same size: the same texture, not a new image; resized: the new size shows.
    const uint64_t version = sub->texture()->version();
    img = frame();
    EXPECT_EQ(sub->texture()->version(), version);
    EXPECT_EQ(sub->texture()->_render_count, 2u);
    EXPECT_TRUE(near(pixel_at(img, 100, 70), {255, 0, 0}, 3));
    sub->set_size({50, 50});
    img = frame();
    EXPECT_EQ(sub->texture()->width(), 50);
    EXPECT_TRUE(near(pixel_at(img, 100, 70), {255, 0, 0}, 3));
    EXPECT_TRUE(near(pixel_at(img, 100, 130), {0, 0, 255}, 3));
}

}  // namespace

namespace {

// The GL backend's side of a steady frame: the test scene with shadows, split views, a multimesh,
// a screen shader and canvas layers, with things moving, allocates nothing once its storage grew.
TEST_F(GlRenderTest, AFrameThatChangesNothingAllocatesNothing) {
    auto scene = render_test::build_test_scene(tree_, {W, H});
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = quad_mesh();
    mm->set_instance_count(64);
    auto* marks = tree_.root()->make_child<MultiMeshInstance3D>();
    marks->multimesh = mm;
    marks->material_override = StandardMaterial3D::unshaded_color({0.2f, 0.2f, 0.9f, 0.8f});
    auto filter = Shader::from_source(
        "@kind screen\n@fragment\nvoid fragment_main() { COLOR = "
        "texture(SCREEN_TEXTURE, SCREEN_UV) * 0.9; }\n",
        "test_filter");
    ASSERT_TRUE(filter->valid()) << filter->error();
    tree_.service<RenderWorld>().main_viewport().screen_shaders.push_back(
        std::make_shared<ShaderMaterial>(filter));
    tree_.service<Canvas>().layer("hud", 3).list.draw_circle({60, 300}, 20, {1, 1, 1, 1});
    for (int i = 0; i < 3; ++i)
        renderer_->draw_frame(tree_, 0.5, {W, H});

    render_alloc_count::count = 0;
    render_alloc_count::counting = true;
    for (int i = 0; i < 5; ++i) {
        scene.red_box->set_position({0.05f * i, 0.5f, 0});
        mm->set_instance_color(i, {1, 0, 0, 1});
        renderer_->draw_frame(tree_, 0.5, {W, H});
    }
    render_alloc_count::counting = false;
    EXPECT_EQ(render_alloc_count::count, 0u);
    EXPECT_EQ(tree_.service<RenderWorld>().main_viewport().stats().screen_passes, 1);
}

}  // namespace

namespace {

// The kept shadow of what never moves: a floating slab that moves takes its shadow along (the old
// place is lit again, from the kept static depth), and the merged floor still receives it. From above,
// with the sun leaning east, the slab's shadow falls 1.5 m east of it.
TEST_F(GlRenderTest, AMovingCastersShadowMovesOverTheKeptStaticShadow) {
    auto* root = tree_.set_root(std::make_unique<Node3D>("Root"));
    auto* env = root->make_child<WorldEnvironment>();
    env->environment->background = Environment::Background::Color;
    env->environment->background_color = {0, 0, 0};
    env->environment->ambient_color = {0.2f, 0.2f, 0.2f};
    auto* sun = root->make_child<DirectionalLight3D>();
    sun->set_transform(Transform3D().looking_at({0.5f, -1.0f, 0.0f}));
    sun->shadow_enabled = true;
    sun->shadow_fit_box = AABB::from_min_max({-10, -1, -10}, {10, 5, 10});
    auto* floor = root->make_child<MeshInstance3D>(plane_mesh({20, 20}), std::make_shared<StandardMaterial3D>());
    root->make_child<StaticBatch3D>()->add_tree(*floor);
    auto* slab = root->make_child<MeshInstance3D>(box_mesh({2, 0.2f, 2}), std::make_shared<StandardMaterial3D>());
    auto* cam = root->make_child<Camera3D>();
    cam->set_transform(Transform3D::from_position({0, 30, 0.01f}).looking_at({0, 0, 0}));
    cam->make_current();
    auto brightness = [&](const Image& img, glm::vec3 at) {
        const glm::vec2 p = cam->unproject_position(at);
        const glm::u8vec4 c = pixel_at(img, static_cast<int>(p.x), static_cast<int>(p.y));
        return (c.r + c.g + c.b) / 3;
    };
    // In each place's shadow, on its east side, where the slab itself does not hide the floor from above.
    const glm::vec3 shadow_a(-2.8f, 0, 0), shadow_b(7.3f, 0, 0);
    slab->set_position({-5, 3, 0});
    slab->reset_physics_interpolation();
    frame();
    Image at_a = frame();
    EXPECT_LT(brightness(at_a, shadow_a) + 40, brightness(at_a, shadow_b)) << "the slab's shadow at A";
    slab->set_position({5, 3, 0});
    slab->reset_physics_interpolation();
    Image at_b = frame();
    EXPECT_LT(brightness(at_b, shadow_b) + 40, brightness(at_b, shadow_a)) << "the shadow went along to B";
    EXPECT_NEAR(brightness(at_b, shadow_a), brightness(at_a, shadow_b), 3) << "A lit as B was";
    EXPECT_EQ(tree_.service<RenderWorld>().main_viewport().stats().shadow_draws, 1) << "the slab alone";
}

}  // namespace
