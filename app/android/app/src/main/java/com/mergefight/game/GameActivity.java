package com.mergefight.game;

import org.libsdl.app.SDLActivity;

// The game's activity: SDL's, loading the game's native library ("main") after SDL's own.
public class GameActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] { "SDL2", "SDL2_image", "SDL2_ttf", "main" };
    }
}
