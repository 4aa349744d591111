#pragma once
// Behind the boot splash (from its second frame, so the splash is on screen first): decodes the pictures the
// scene's builder names, paints the house advertisements and hands them all to the renderer, draws the font's
// glyphs and runs the scene's own work set for it, so neither the menu's first frame nor a ride's waits for
// them. It then switches itself off.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

class Preloader : public fw::Behaviour<Preloader> {
public:
    /// Called once, on the second frame: the pictures to hand to the renderer (a nullptr is passed over).
    std::function<std::vector<std::shared_ptr<fw::Texture>>()> pictures;
    /// The characters whose glyphs are drawn ahead (UTF-8).
    std::string glyphs;
    /// Called once, on the second frame, after the pictures: the scene's own work done ahead (building the
    /// maps), so a ride's first frame does not wait for it.
    std::function<void()> ahead;

    void Update() override;

private:
    int frames_ = 0;
};
