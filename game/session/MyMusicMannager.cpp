/*
 * Plays a fixed entry of the sound list on the shared source, with each effect also callable by
 * name.
 */
#include "game/session/MyMusicMannager.h"

#include "engine/core/Log.h"

MyMusicMannager::MyMusicMannager() {
    RegisterMethod("CheckPointSoundFunction", &MyMusicMannager::CheckPointSoundFunction);
    RegisterMethod("FinalPointSoundFunction", &MyMusicMannager::FinalPointSoundFunction);
    RegisterMethod("ClickSoundBtnFunction", &MyMusicMannager::ClickSoundBtnFunction);
}

// A missing source, short list or empty entry costs one error line, not the game.
void MyMusicMannager::PlayEntry(std::size_t i) {
    if (!MyAudioSource || i >= CheckPointSound.size() || !CheckPointSound[i]) {
        fw::Log::Error("MyMusicMannager: no source or no sound " + std::to_string(i) + " to play");
        return;
    }
    MyAudioSource->PlayOneShot(CheckPointSound[i]);
}
