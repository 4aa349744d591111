#include "engine/render/Texture.h"

#include <cstring>
#include <memory>
#include <new>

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
// The game's pictures are PNG files; the other decoders would only widen what a bad file can reach.
#define STBI_ONLY_PNG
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

// Checks a PNG file's chunks before stb sees them: every chunk must lie inside the file (stb allocates what
// a data chunk claims before reading it, so a few bytes could ask for gigabytes), and empty data chunks,
// which PNG allows but stb copies from a null buffer, are left out. Gives the cleaned file, or why it is
// refused.
std::string TidyPng(std::string_view in, std::string& out) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (in.substr(0, 8) != kSignature) return "not a PNG picture";
    out.assign(in.substr(0, 8));
    std::size_t at = 8;
    while (at < in.size()) {
        if (in.size() - at < 12) return "the picture is cut short";
        const auto* p = reinterpret_cast<const unsigned char*>(in.data() + at);
        const uint32_t length =
            (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        if (length > in.size() - at - 12) return "the picture is cut short";
        const std::string_view type = in.substr(at + 4, 4);
        if (at == 8) {
            // The header comes first and gives the size, checked before anything is allocated for it.
            if (type != "IHDR" || length != 13) return "the picture has no header";
            auto be32 = [&](std::size_t k) {
                return (uint32_t{p[k]} << 24) | (uint32_t{p[k + 1]} << 16) | (uint32_t{p[k + 2]} << 8) |
                       p[k + 3];
            };
            const uint32_t w = be32(8), h = be32(12);
            if (w == 0 || h == 0) return "the picture has no pixels";
            if (w > 16384 || h > 16384 || static_cast<int64_t>(w) * h > kMaxPicturePixels)
                return "a picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large";
        }
        const std::size_t whole = 12 + static_cast<std::size_t>(length);
        if (!(type == "IDAT" && length == 0)) out.append(in.substr(at, whole));
        at += whole;
        if (type == "IEND") break;
    }
    return {};
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, TextureDesc desc)
    : width_(width), height_(height), pixels_(std::move(rgba)), desc_(desc), id_(NewGpuId()) {
    FW_ASSERT(width > 0 && height > 0);
    FW_ASSERT(pixels_.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                    static_cast<std::size_t>(bytesPerPixel()));
    FW_ASSERT(desc.layers == 1 || (desc.layers > 1 && height == width * desc.layers && !desc.alphaOnly));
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

// Why stb refused the last picture. stb keeps the reason of its last failure and gives up on some damaged
// data without setting one, so the reason is cleared before each picture (an older picture's reason would be
// wrong; a call that succeeds sets none) and an unset one reads as damaged data (it was a null string, which
// aborted the game).
static void ForgetStbFailure() {
    stbi__g_failure_reason = nullptr;
}
static std::string StbFailure() {
    const char* why = stbi_failure_reason();
    return why && *why ? why : "the picture data is damaged";
}

// Decode without its guard against running out of memory.
static TextureLoad DecodeBytes(std::string_view bytes, const std::string& name, TextureDesc desc) {
    TextureLoad out;
    auto fail = [&](const std::string& why) {
        out.error = "Texture '" + name + "' couldn't be loaded: " + why;
        return out;
    };
    if (bytes.empty()) return fail("the file is empty");
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail("the file is too large");
    std::string png;
    if (std::string why = TidyPng(bytes, png); !why.empty()) return fail(why);
    const auto* data0 = reinterpret_cast<const stbi_uc*>(png.data());
    const int len = static_cast<int>(png.size());
    int w = 0, h = 0, n = 0;
    ForgetStbFailure();
    if (!stbi_info_from_memory(data0, len, &w, &h, &n)) return fail(StbFailure());
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxPicturePixels)
        return fail("a picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large");
    stbi_uc* data = stbi_load_from_memory(data0, len, &w, &h, &n, 4);
    if (!data) return fail(StbFailure());
    std::unique_ptr<stbi_uc, void (*)(void*)> owned(data, stbi_image_free);
    std::vector<uint8_t> rgba(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    owned.reset();
    FlipRows(rgba, w, h);
    out.texture = Texture::FromPixels(w, h, std::move(rgba), desc);
    return out;
}

TextureLoad Texture::Decode(std::string_view bytes, const std::string& name, TextureDesc desc) {
    try {
        return DecodeBytes(bytes, name, desc);
    } catch (const std::bad_alloc&) {
        TextureLoad out;
        out.error = "Texture '" + name + "' couldn't be loaded: not enough memory";
        return out;
    }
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
