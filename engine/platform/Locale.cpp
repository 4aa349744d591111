/*
 * Builds the list anew on each call, with one flag that leaves out the system's part.
 */
#include "engine/platform/Locale.h"

#include <SDL.h>

#include <cstdlib>

namespace fw {
namespace {
bool gIgnored = false;
}

std::vector<std::string> PreferredLocales() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("FW_LANG"); env && *env) out.emplace_back(env);
    if (gIgnored) return out;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null; a null country leaves the
        // language bare, as "en".
        for (SDL_Locale* l = list; l->language; ++l)
            out.push_back(l->country ? std::string(l->language) + "_" + l->country
                                     : std::string(l->language));
        SDL_free(list);
    }
    return out;
}

void SetSystemLocalesIgnored(bool ignored) {
    gIgnored = ignored;
}

}  // namespace fw
