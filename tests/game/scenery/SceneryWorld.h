/*
 * Gives each scenery test its own world, which the test fills with Make, advances with Frames and
 * searches by name with Count and Named.
 */
#pragma once
// A world for the scenery tests, stepped by exact frames of a chosen length.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace scenerytest {

class SceneryWorld : public ::testing::Test {
 protected:
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }
  engine::GameObject* Make(const std::string& name, engine::Vec3 at = {}, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = world->CreateGameObject(name, parent);
    go->transform().SetPosition(at);
    return go;
  }
  // Live objects of that name.
  int Count(const std::string& name) const {
    int n = 0;
    for (engine::GameObject* go : world->AllObjects())
      if (go->name == name && !go->isDestroyed()) ++n;
    return n;
  }
  // Gives null once every object of the name is destroyed; of several live ones it returns the
  // first in the world's own list.
  engine::GameObject* Named(const std::string& name) const {
    for (engine::GameObject* go : world->AllObjects())
      if (go->name == name && !go->isDestroyed()) return go;
    return nullptr;
  }

  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

// Each axis may be off by eps on its own, and all three are checked even when an earlier one
// fails.
inline void ExpectNear(engine::Vec3 a, engine::Vec3 b, float eps, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

}  // namespace scenerytest
