package org.freewheel.freewheel;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's own, which loads libSDL2.so and the game's libmain.so and runs the game's main on
 * its thread. The app's package and name are the only things that differ from SDL's.
 */
public class FreewheelActivity extends SDLActivity {
}
