package com.mergefight.game;

// An older ad manager that has only Init: every other method the game calls is missing.
public class AdManager {
    public void Init(Object activity) {}
}
