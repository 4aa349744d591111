#include "game/state/Preloader.h"

#include "engine/ads/AdNetwork.h"
#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"

void Preloader::Update() {
    if (++frames_ < 2) return;
    fw::RenderSystem& render = gameObject().world().GetSystem<fw::RenderSystem>();
    if (pictures)
        for (const auto& picture : pictures()) render.Preload(picture);
    // The house advertisements' pictures are painted on their first showing: the menu's banner and a ride's
    // would each wait for theirs.
    fw::AdNetwork& network = fw::CurrentAdNetwork();
    for (int i = 0; i < static_cast<int>(network.houseAds().size()); ++i)
        render.Preload(network.HouseAdPicture(i));
    if (!glyphs.empty()) fw::Draw2D::PrepareGlyphs(glyphs);
    if (ahead) ahead();
    SetEnabled(false);
}
