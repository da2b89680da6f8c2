#pragma once
// Images on the CPU and textures that the renderer uploads. A texture keeps its pixels (generated
// textures and font atlases change them; `version` tells the backend to upload again). The GPU side
// is the backend's business: game and UI code only hold shared_ptr<Texture>.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 4;  // 1 (alpha or luminance) or 4 (RGBA), 8 bits each
    std::vector<uint8_t> pixels;
    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
};

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Repeat, Clamp };

class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    explicit Texture(Image image) : image_(std::move(image)) {}
    virtual ~Texture() {
        if (_gpu_handle && _gpu_release) _gpu_release(_gpu_handle);
    }

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }
    // Replaces the pixels; the backend uploads them again before the next draw.
    void set_image(Image image) {
        image_ = std::move(image);
        ++version_;
    }
    Image& edit_image() {
        ++version_;
        return image_;
    }
    uint64_t version() const { return version_; }
    // The backend's part of keep_pixels: the pixels go, the size and channels stay, the version too
    // (nothing to upload again).
    void _drop_pixels() {
        std::vector<uint8_t>().swap(image_.pixels);
    }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
    bool mipmaps = true;
    std::string path;  // where it was loaded from, if anywhere
    // False on a texture nothing edits or reads back once it is drawn (one read from a file): a
    // backend asked to (Renderer::set_release_uploaded_pixels) then drops the pixels after the upload,
    // so they are not held twice. Width, height and channels stay.
    bool keep_pixels = true;

    // Backend data (a GL name, say); owned and interpreted by the backend only.
    uint32_t _gpu_handle = 0;
    uint64_t _gpu_version = 0;
    // Set on a texture whose pixels the renderer draws into (a sub-viewport's output): the backend
    // never uploads it, the image only carries its size.
    bool _render_target = false;
    // Bumped by the backend each time it draws into a render target (how tests see a view ran).
    uint64_t _render_count = 0;
    // Set by a live backend: hands the GPU name of a dying texture back to it.
    static inline void (*_gpu_release)(uint32_t handle) = nullptr;

private:
    Image image_;
    uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace platform
