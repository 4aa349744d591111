#pragma once
// The boot scene's component. Three seconds after the boot scene starts it asks the advertising manager for
// the app-open advertisement; the manager loads "MainMenu" when that flow ends, whatever happens to the
// advertisement, so this component never loads a scene itself.

#include <functional>

#include "engine/core/Object.h"

class LoadScene : public fw::Behaviour<LoadScene> {
public:
    LoadScene();

    /// Schedules LoadMainMenu 3 s later.
    void Start() override;
    /// Asks for the app-open advertisement.
    void LoadMainMenu();

    /// Who the start is handed over to: the advertising manager sets its app-open request here when it
    /// becomes the single instance, and clears it when that instance goes.
    static inline std::function<void()> handOver;
};
