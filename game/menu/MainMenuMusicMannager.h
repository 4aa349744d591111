#pragma once
// The click of the menu's buttons: every control of the menu plays it when pressed.

#include <memory>

#include "engine/core/Object.h"

namespace fw {
class AudioClip;
class AudioSource;
}  // namespace fw

class MainMenuMusicMannager : public fw::Behaviour<MainMenuMusicMannager> {
public:
    fw::AudioSource* MyAudioSorce = nullptr;
    std::shared_ptr<fw::AudioClip> MyAudioClip;

    /// Plays the click once over whatever the source plays; quick presses overlap.
    void ClickSoundBtnFunction();
};
