#pragma once
// The best time under a level button: the record of that level ("BestTimeCity3" ...) as "01:23.45", or
// nothing while the level has none. Read from the store whenever it changes, so it is right each time the
// level panel opens.

#include <string>

#include "engine/core/Object.h"

namespace fw {
class Text;
}

class LevelBestTime : public fw::Behaviour<LevelBestTime> {
public:
    /// The level's record key.
    std::string recordKey;
    /// Where the time is written.
    fw::Text* timeText = nullptr;

    void OnEnable() override;
    void Update() override;
    void RemapReferences(const fw::CloneMap& map) override;

private:
    void Refresh();
    int shown_ = -1;
};
