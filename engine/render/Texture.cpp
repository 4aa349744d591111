/*
 * Turns picture files and raw bytes into RGBA textures held bottom row first, and writes such
 * bytes back out as PNG. The stb libraries work from the top row down, so both LoadFile and
 * WritePng pass their pixels through FlipRows on the way. FromPixels builds the textures, and a
 * texture keeps one id for its life while its version rises when SetPixels swaps the pixels.
 */
#include "engine/render/Texture.h"

#include <cstring>
#include <filesystem>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

// Third-party code: its own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_HDR
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace fw {

namespace {

// stb's pictures start at the top row; ours start at the bottom (GL's order).
void FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Half the rows are enough, as each step swaps a pair: with height 5, rows 0 and 4, then 1 and
    // 3, change places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, TextureDesc desc)
    : width_(width), height_(height), pixels_(std::move(rgba)), desc_(desc), id_(NewGpuId()) {
    FW_ASSERT(width > 0 && height > 0);
    // Tests pixels_, as rgba has been moved from by now. A 2x3 picture needs 24 bytes.
    FW_ASSERT(pixels_.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

Texture::~Texture() {
    ReleaseGpuId(id_);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             TextureDesc desc) {
    return std::make_shared<Texture>(width, height, std::move(rgba), desc);
}

TextureLoad Texture::LoadFile(const std::string& path, TextureDesc desc) {
    TextureLoad out;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        out.error = "Texture '" + path + "' couldn't be loaded: no such file";
        return out;
    }
    int w = 0, h = 0, n = 0;
    // The 4 makes stb give four channels whatever the file holds, so the size below is w * h * 4;
    // n receives the file's own channel count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        out.error = "Texture '" + path + "' couldn't be loaded: " + std::string(stbi_failure_reason());
        return out;
    }
    std::vector<uint8_t> rgba(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    FlipRows(rgba, w, h);
    out.texture = FromPixels(w, h, std::move(rgba), desc);
    return out;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white =
        FromPixels(1, 1, {255, 255, 255, 255}, TextureDesc{.linear = false, .mipmaps = false});
    return white;
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
    FW_ASSERT(rgba.size() == pixels_.size());
    pixels_ = std::move(rgba);
    // A renderer that remembers the version it uploaded can tell by the change that its copy is
    // stale.
    ++version_;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Screenshot " + path + " not written: no picture");
        return false;
    }
    std::vector<uint8_t> top = rgba;
    FlipRows(top, width, height);
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // ec keeps a failure here from throwing; the write below decides the result.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, top.data(), width * 4)) {
        Log::Error("Picture " + path + " couldn't be written");
        return false;
    }
    return true;
}

}  // namespace fw
