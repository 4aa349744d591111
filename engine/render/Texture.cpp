#include "engine/render/Texture.h"

#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/File.h"
#include "engine/render/Mesh.h"

// Third-party code: its own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_HDR
#define STBI_NO_STDIO
// A picture's size comes from its file: refuse sizes no game picture has before allocating them.
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace fw {

namespace {

// stb's pictures start at the top row; ours start at the bottom (GL's order).
void FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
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
    FileBytes file = ReadFile(path, kMaxPictureFileBytes);
    if (!file.ok()) {
        TextureLoad out;
        out.error = "Texture '" + path + "' couldn't be loaded: " + file.error;
        return out;
    }
    return Decode(file.bytes, path, desc);
}

TextureLoad Texture::Decode(std::string_view bytes, const std::string& name, TextureDesc desc) {
    TextureLoad out;
    auto fail = [&](const std::string& why) {
        out.error = "Texture '" + name + "' couldn't be loaded: " + why;
        return out;
    };
    if (bytes.empty()) return fail("the file is empty");
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail("the file is too large");
    const auto* data0 = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data0, len, &w, &h, &n)) return fail(stbi_failure_reason());
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxPicturePixels)
        return fail("a picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large");
    stbi_uc* data = stbi_load_from_memory(data0, len, &w, &h, &n, 4);
    if (!data) return fail(stbi_failure_reason());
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
    ++version_;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Screenshot " + path + " not written: no picture");
        return false;
    }
    std::vector<uint8_t> top = rgba;
    FlipRows(top, width, height);
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, top.data(), width * 4)) {
        Log::Error("Picture " + path + " couldn't be written: it could not be encoded");
        return false;
    }
    if (std::string why = WriteFile(path, png); !why.empty()) {
        Log::Error("Picture " + path + " couldn't be written: " + why);
        return false;
    }
    return true;
}

}  // namespace fw
