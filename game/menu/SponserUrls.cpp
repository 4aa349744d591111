/*
 * Two methods keep each other going: each sets ChangeURL and the picture, then schedules the other
 * through Invoke, so Start needs to call only the first.
 */
#include "game/menu/SponserUrls.h"

#include "engine/platform/Url.h"
#include "engine/ui/Image.h"

SponserUrls::SponserUrls() {
    // Invoke takes its target as a string, so these names must match the ones passed to it below.
    RegisterMethod("ChangeOneFunction", &SponserUrls::ChangeOneFunction);
    RegisterMethod("ChangeTwoFunction", &SponserUrls::ChangeTwoFunction);
}

void SponserUrls::Start() {
    ChangeOneFunction();
}

void SponserUrls::ChangeOneFunction() {
    ChangeURL = GameOneURL;
    ShowPicture(GameOneImage);
    Invoke("ChangeTwoFunction", TIME);
}

void SponserUrls::ChangeTwoFunction() {
    ChangeURL = GameTwoURL;
    ShowPicture(GameTwoImage);
    Invoke("ChangeOneFunction", TIME);
}

void SponserUrls::GameLinkBTnFunction() {
    fw::OpenURL(ChangeURL);
}

void SponserUrls::ShowPicture(const std::shared_ptr<fw::Texture>& picture) {
    if (auto* image = gameObject().GetComponent<fw::Image>()) image->sprite = picture;
}
