/*
 * Plays the click on MyAudioSorce, or nothing when no source is set.
 */
#include "game/menu/MainMenuMusicMannager.h"

#include "engine/audio/AudioSource.h"

void MainMenuMusicMannager::ClickSoundBtnFunction() {
    if (MyAudioSorce) MyAudioSorce->PlayOneShot(MyAudioClip);
}
