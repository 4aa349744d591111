#pragma once
// The small line that tells the player when progress cannot be saved (a full disk, a file-size limit, a
// folder that cannot be written) and, for a few seconds, when it is saved again. It watches the preference
// store in use and writes its text; an empty text shows nothing.

#include "engine/core/Object.h"

namespace fw {
class Text;
}

class SavingNotice : public fw::Behaviour<SavingNotice> {
public:
    /// The text it writes: "Progress cannot be saved: the disk is full", then "Progress is saved again".
    fw::Text* noticeText = nullptr;
    /// Real seconds "Progress is saved again" stays up.
    float savedAgainSeconds = 4.0f;

    void Start() override;
    void Update() override;
    void RemapReferences(const fw::CloneMap& map) override;

    /// What the notice says for a store whose saving fails for `problem` (empty: saving works).
    static std::string CannotSaveText(const std::string& problem);

private:
    int recoveries_ = 0;
    float savedAgainLeft_ = 0.0f;
};
