package com.mergefight.game;

// The app's activity, a subclass as on a device (where it extends SDL's activity).
public class GameActivity extends android.app.Activity {
}
