#pragma once
// The sponsor button: it alternates between two pictures and two web addresses every TIME seconds, starting
// with the first pair, and a press opens the address whose picture is shown.

#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace fw {
class Texture;
}

class SponserUrls : public fw::Behaviour<SponserUrls> {
public:
    SponserUrls();

    std::string GameOneURL;
    std::string GameTwoURL;
    std::shared_ptr<fw::Texture> GameOneImage;
    std::shared_ptr<fw::Texture> GameTwoImage;
    /// Seconds between two switches.
    float TIME = 5.0f;
    /// The address a press opens.
    std::string ChangeURL;

    void Start() override;
    /// First address and picture; the second follows TIME seconds later.
    void ChangeOneFunction();
    /// Second address and picture; the first follows TIME seconds later.
    void ChangeTwoFunction();
    /// Opens the current address.
    void GameLinkBTnFunction();

private:
    void ShowPicture(const std::shared_ptr<fw::Texture>& picture);
};
