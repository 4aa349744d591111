#include "game/state/Preloader.h"

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"

void Preloader::Update() {
    if (++frames_ < 2) return;
    fw::RenderSystem& render = gameObject().world().GetSystem<fw::RenderSystem>();
    if (pictures)
        for (const auto& picture : pictures()) render.Preload(picture);
    if (!glyphs.empty()) fw::Draw2D::PrepareGlyphs(glyphs);
    SetEnabled(false);
}
