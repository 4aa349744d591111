#pragma once
// Textures: 8-bit RGBA pixels kept on the CPU (so headless runs and tests can read them) and uploaded by the
// renderer on first use. Rows run from the bottom of the picture up (GL's order); PNG files are flipped on
// load.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assert.h"

namespace fw {

/// Largest picture file read, bytes, and most pixels a decoded picture may have (8192 x 8192).
constexpr std::size_t kMaxPictureFileBytes = 64u * 1024u * 1024u;
constexpr int64_t kMaxPicturePixels = 8192 * 8192;

/// How a texture is sampled.
struct TextureDesc {
    bool linear = true;   ///< bilinear filtering; false = nearest pixel
    bool mipmaps = true;  ///< build mipmaps (trilinear filtering when linear)
    /// With linear mipmaps: blend the two nearest levels (false reads one level, half the reads, for a
    /// picture whose level steps do not show, such as the maps' noisy surfaces).
    bool blendLevels = true;
    bool repeat = true;  ///< wrap coordinates outside 0..1; false = clamp to the edge
    /// Square pictures stacked from the bottom up (height = width x layers), sampled as one layered texture
    /// by layer number (the maps' surface set); 1 = an ordinary picture.
    int layers = 1;
    /// One byte a pixel, the alpha; the picture reads as black with that alpha (the font's atlas, whose
    /// quads take their colour from the text). A quarter of the memory of RGBA, here and on the GPU.
    bool alphaOnly = false;
};

class Texture;

/// Result of loading a texture file: a texture, or an error message naming the file and the cause.
struct TextureLoad {
    std::shared_ptr<Texture> texture;
    std::string error;
    bool ok() const { return texture != nullptr; }
};

class Texture {
public:
    /// A texture of width x height pixels from RGBA bytes (4 per pixel, 1 for TextureDesc::alphaOnly;
    /// bottom row first).
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               TextureDesc desc = {});
    /// Loads a PNG picture as RGBA.
    static TextureLoad LoadFile(const std::string& path, TextureDesc desc = {});
    /// Decodes a PNG file's bytes as RGBA; `name` names it in the error. Pictures over 64 million pixels or
    /// 16384 pixels a side, and chunks that claim more bytes than the file has, are refused before decoding.
    static TextureLoad Decode(std::string_view bytes, const std::string& name, TextureDesc desc = {});
    /// A 1x1 white texture (what untextured materials sample).
    static const std::shared_ptr<Texture>& White();

    Texture(int width, int height, std::vector<uint8_t> rgba, TextureDesc desc);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const TextureDesc& desc() const { return desc_; }
    /// RGBA bytes (one alpha byte a pixel for TextureDesc::alphaOnly), bottom row first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Bytes a pixel: 4, or 1 for an alpha-only picture.
    int bytesPerPixel() const { return desc_.alphaOnly ? 1 : 4; }
    /// Replaces the pixels (same size); the GPU copy is refreshed at the next draw.
    void SetPixels(std::vector<uint8_t> rgba);
    /// Lets `edit` change the pixels in place (keeping their size), without a second copy of the picture;
    /// the GPU copy is refreshed at the next draw.
    template <class Edit>
    void EditPixels(Edit&& edit) {
        const std::size_t size = pixels_.size();
        edit(pixels_);
        FW_ASSERT(pixels_.size() == size);
        ++version_;
    }
    /// Process-unique id (the renderer's key for the GPU copy).
    uint64_t id() const { return id_; }
    /// Increases with every SetPixels and EditPixels.
    uint64_t version() const { return version_; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    TextureDesc desc_;
    uint64_t id_;
    uint64_t version_ = 1;
};

/// Writes RGBA bytes (bottom row first, as the renderer reads them) to a PNG file; false with an error line.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace fw
