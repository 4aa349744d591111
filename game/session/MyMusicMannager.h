#pragma once
// The gameplay sound-effect player: checkpoint, finish and button click sounds on one source, and the ride's
// music on its own source, which the finish turns down under its jingle.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

class MyMusicMannager : public fw::Behaviour<MyMusicMannager> {
public:
    MyMusicMannager();
    /// The source that plays the effects.
    fw::AudioSource* MyAudioSource = nullptr;
    /// Entry 0 the checkpoint sound, entry 1 the finish sound, entry 2 the button click.
    std::vector<std::shared_ptr<fw::AudioClip>> CheckPointSound;
    /// The ride's music loop; the finish lowers it (none: the finish leaves the sound as it is).
    fw::AudioSource* RideMusic = nullptr;

    void CheckPointSoundFunction() { PlayEntry(0); }
    void FinalPointSoundFunction() { PlayEntry(1); }
    void ClickSoundBtnFunction() { PlayEntry(2); }

    void RemapReferences(const fw::CloneMap& map) override {
        map.Remap(MyAudioSource);
        map.Remap(RideMusic);
    }

private:
    // A one-shot, so it may overlap other effects of the same source.
    void PlayEntry(std::size_t i);
};
