#pragma once
// A world for the audio and settings tests, stepped by exact 0.02 s frames (one fixed step
// each), over a preference store in a fresh directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "tests/support/GameRuntime.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "tests/support/TempDir.h"

namespace audiotest {

inline constexpr float kStep = 0.02f;  // one frame = one fixed step

class AudioTestWorld : public ::testing::Test {
 protected:
  mftest::GameRuntime game;  // the store outlives the worlds a test makes
  void SetUp() override {
    ASSERT_TRUE(engine::PlayerPrefs::Open(_dir.Path()));
    engine::PlayerPrefs::DeleteAll();
  }
  void TearDown() override {
    world.reset();
    engine::PlayerPrefs::Close();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kStep);
  }

  std::unique_ptr<engine::World> world = std::make_unique<engine::World>(game.runtime);

 private:
  mftest::TempDir _dir;
};

}  // namespace audiotest
