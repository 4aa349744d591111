#pragma once
// The menu's web links and sponsor pictures, read from assets/menu/links.json:
//
//   { "links": [ {"title": "...", "url": "https://..."} x 4 ],  // other game 1, other game 2,
//                                                                // developer page, privacy policy
//     "sponsor": { "seconds": 5,
//                  "first":  {"url": "https://...", "picture": "sponsor_first.png"},
//                  "second": {"url": "https://...", "picture": "sponsor_second.png"} } }
//
// Addresses must be absolute http(s) addresses that the platform would open; pictures are plain PNG file
// names in assets/menu/ (no folders), so nothing in the file can reach outside the assets.

#include <array>
#include <memory>
#include <string>

namespace fw {
class Texture;
}

namespace content {

/// One link button.
struct MenuLink {
    std::string title;
    std::string url;
};

/// One side of the sponsor button.
struct SponsorSide {
    std::string url;
    std::string picture;  ///< file name in assets/menu/
};

struct MenuLinks {
    std::array<MenuLink, 4> links{};
    SponsorSide first{};
    SponsorSide second{};
    float seconds = 5.0f;  ///< between two sponsor switches, 0.5..3600
};

/// Settings read from text, or what was wrong with them.
struct MenuLinksResult {
    MenuLinks value;
    std::string error;  ///< empty when the text was good
    bool ok() const { return error.empty(); }
};

/// Reads the settings from JSON text; every field must be present and valid.
MenuLinksResult ParseMenuLinks(const std::string& jsonText);
/// Reads assets/menu/links.json (the source tree's when the installed assets lack it).
MenuLinksResult LoadMenuLinks();
/// A picture of assets/menu/ by plain file name; nullptr with an error line when it is missing or bad.
std::shared_ptr<fw::Texture> LoadMenuPicture(const std::string& fileName);

}  // namespace content
