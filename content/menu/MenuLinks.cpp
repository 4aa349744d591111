/*
 * Turns the menu's JSON settings into a MenuLinksResult and loads the pictures they name.
 * LoadMenuLinks finds and reads the file and passes its text to ParseMenuLinks, which checks field
 * by field and stops at the first error. The small helpers return false after writing a message
 * with the member's path, so callers just pass the failure on.
 */
#include "content/menu/MenuLinks.h"

#include <cmath>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/File.h"
#include "engine/platform/Lifecycle.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Url.h"
#include "engine/render/Texture.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path MenuAsset(const std::string& fileName) {
    fs::path path = fs::path(fw::AssetsDir()) / "menu" / fileName;
#ifdef FW_SOURCE_ASSETS
    // Builds that define FW_SOURCE_ASSETS fall back to the source tree when the file is not
    // installed. The fallback is not tested for existence, so a missing file shows up when it is
    // read.
    if (!fw::FileExists(path.string())) path = fs::path(FW_SOURCE_ASSETS) / "menu" / fileName;
#endif
    return path;
}

bool PlainPictureName(const std::string& name) {
    // The allowed characters include no slash, backslash or colon, so the name cannot contain a
    // folder. "sponsor_first.png" passes, "Logo.png" fails on the capital, and ".png" is too
    // short.
    return name.size() > 4 && name.size() <= 64 && name.compare(name.size() - 4, 4, ".png") == 0 &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-.") == std::string::npos &&
           name.front() != '.';
}

// Reads a string member; an error names the member's path.
bool Text(const json& obj, const char* key, const std::string& where, std::string& out, std::string& error) {
    // where already ends in a dot, so the message reads like "links[2].title: a text is needed".
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) {
        error = where + key + ": a text is needed";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool Address(const json& obj, const std::string& where, std::string& out, std::string& error) {
    if (!Text(obj, "url", where, out, error)) return false;
    if (!fw::IsOpenableUrl(out)) {
        error = where + "url: '" + out + "' is not an http(s) address that can be opened";
        return false;
    }
    return true;
}

bool Side(const json& sponsor, const char* key, SponsorSide& out, std::string& error) {
    auto it = sponsor.find(key);
    const std::string where = std::string("sponsor.") + key;
    if (it == sponsor.end() || !it->is_object()) {
        error = where + ": an object is needed";
        return false;
    }
    if (!Address(*it, where + ".", out.url, error)) return false;
    if (!Text(*it, "picture", where + ".", out.picture, error)) return false;
    if (!PlainPictureName(out.picture)) {
        error = where + ".picture: '" + out.picture + "' is not a plain .png file name";
        return false;
    }
    return true;
}

}  // namespace

MenuLinksResult ParseMenuLinks(const std::string& jsonText) {
    MenuLinksResult r;
    // With exceptions turned off in this call, malformed text gives a discarded value, which the
    // next line tests together with the type.
    json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        r.error = "not a JSON object";
        return r;
    }
    auto links = root.find("links");
    // Exactly four are demanded because the result is a fixed array of four and the loop below
    // indexes both without further checks.
    if (links == root.end() || !links->is_array() || links->size() != 4) {
        r.error = "links: a list of four links is needed";
        return r;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const json& l = (*links)[i];
        const std::string where = "links[" + std::to_string(i) + "].";
        if (!l.is_object()) {
            r.error = where + ": an object is needed";
            return r;
        }
        if (!Text(l, "title", where, r.value.links[i].title, r.error)) return r;
        if (!Address(l, where, r.value.links[i].url, r.error)) return r;
    }
    auto sponsor = root.find("sponsor");
    if (sponsor == root.end() || !sponsor->is_object()) {
        r.error = "sponsor: an object is needed";
        return r;
    }
    auto seconds = sponsor->find("seconds");
    // is_number must be tested first, since get<double> throws on other types. The finite test is
    // needed because NaN compares false with both limits and would slip through. So 5 passes,
    // while 0.4 and the text "5" do not.
    if (seconds == sponsor->end() || !seconds->is_number() || !std::isfinite(seconds->get<double>()) ||
        seconds->get<double>() < 0.5 || seconds->get<double>() > 3600.0) {
        r.error = "sponsor.seconds: a number from 0.5 to 3600 is needed";
        return r;
    }
    r.value.seconds = seconds->get<float>();
    if (!Side(*sponsor, "first", r.value.first, r.error)) return r;
    if (!Side(*sponsor, "second", r.value.second, r.error)) return r;
    return r;
}

MenuLinksResult LoadMenuLinks() {
    const fs::path file = MenuAsset("links.json");
    fw::FileBytes bytes = fw::ReadFile(file.string());
    MenuLinksResult r;
    if (!bytes.ok()) {
        r.error = file.string() + ": " + bytes.error;
        return r;
    }
    try {
        r = ParseMenuLinks(bytes.bytes);
    } catch (const std::exception& e) {
        // Starting from a fresh result drops anything left from the failed attempt.
        r = {};
        r.error = e.what();
    }
    // The parser knows no file name, so the path is put in front here. Read errors got theirs
    // above and have already returned.
    if (!r.ok()) r.error = file.string() + ": " + r.error;
    return r;
}

std::shared_ptr<fw::Texture> LoadMenuPicture(const std::string& fileName) {
    static std::map<std::string, std::shared_ptr<fw::Texture>> cache;
    // A static initialiser runs once, so the handler is registered on the first call only. The
    // cache is static as well and can be used by the lambda without capturing it.
    static const bool dropsOnLowMemory = fw::AddLowMemoryHandler([] { fw::DropUnshared(cache); });
    (void)dropsOnLowMemory;
    if (auto it = cache.find(fileName); it != cache.end()) return it->second;
    if (!PlainPictureName(fileName)) {
        fw::Log::Error("LoadMenuPicture: '" + fileName + "' is not a plain .png file name");
        return nullptr;
    }
    fw::TextureLoad load =
        fw::Texture::LoadFile(MenuAsset(fileName).string(), {.mipmaps = false, .repeat = false});
    if (!load.ok()) {
        fw::Log::ErrorOnce("LoadMenuPicture: " + load.error);
        return nullptr;
    }
    // Only successful loads are stored. A picture that failed is tried again on the next call.
    cache[fileName] = load.texture;
    return load.texture;
}

}  // namespace content
