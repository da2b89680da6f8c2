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
    explicit Texture(Image image) : image_(std::move(image)) {}
    virtual ~Texture() = default;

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

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
    bool mipmaps = true;
    std::string path;  // where it was loaded from, if anywhere

    // Backend data (a GL name, say); owned and interpreted by the backend only.
    uint32_t _gpu_handle = 0;
    uint64_t _gpu_version = 0;

private:
    Image image_;
    uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace platform
