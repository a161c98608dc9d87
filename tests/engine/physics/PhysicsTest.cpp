#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBoardLayer = 8;
constexpr int kUnitLayer = 9;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Counts trigger events per other collider's object name.
class TriggerLog : public Component {
 public:
  void OnTriggerEnter(Component* other) override { events.push_back("enter " + other->gameObject()->name); }
  void OnTriggerExit(Component* other) override { events.push_back("exit " + other->gameObject()->name); }
  std::vector<std::string> events;
};

class PhysicsTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  template <class C>
  C* Make(const std::string& name, Vec3 pos, int layer = 0) {
    GameObject* go = world.CreateGameObject(name);
    go->layer = layer;
    go->transform().SetPosition(pos);
    return go->AddComponent<C>();
  }
  BoxCollider* Box(const std::string& name, Vec3 pos, Vec3 size, int layer = 0) {
    auto* b = Make<BoxCollider>(name, pos, layer);
    b->size = size;
    return b;
  }
  SphereCollider* Sphere(const std::string& name, Vec3 pos, float r, int layer = 0) {
    auto* s = Make<SphereCollider>(name, pos, layer);
    s->radius = r;
    return s;
  }
  World world;
};

// A touch ray from a camera above the board: the slot sits on top of a larger board
// collider, so the ray crosses the slot first and the board behind it.
TEST_F(PhysicsTest, TouchRayHitsTheSlotBeforeTheBoardBehindIt) {
  BoxCollider* board = Box("Board", {0, 0, 0}, {20, 0.2f, 20}, kBoardLayer);
  BoxCollider* slot = Box("Slot", {1, 0.2f, 2}, {1.5f, 0.2f, 1.5f}, kBoardLayer);
  Vec3 eye{0, 10, -8};
  Vec3 target{1, 0.3f, 2};  // the slot's top face
  Ray ray{eye, (target - eye).Normalized()};

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit, INFINITY, 1 << kBoardLayer));
  EXPECT_EQ(hit.collider, slot);
  ExpectNear(hit.point, target);
  ExpectNear(hit.normal, {0, 1, 0});
  EXPECT_NEAR(hit.distance, Distance(eye, target), 1e-4f);

  std::vector<RaycastHit> all = Physics::RaycastAll(ray, INFINITY, 1 << kBoardLayer);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, slot);
  EXPECT_EQ(all[1].collider, board);
  EXPECT_LT(all[0].distance, all[1].distance);
  EXPECT_NEAR(all[1].point.y, 0.1f, 1e-4f);  // the board's top face under the slot
}

TEST_F(PhysicsTest, LayerMaskDistanceAndActivationFilterHits) {
  BoxCollider* board = Box("Board", {0, 0, 0}, {20, 0.2f, 20}, kBoardLayer);
  SphereCollider* unit = Sphere("Unit", {0, 2, 0}, 0.5f, kUnitLayer);
  Ray down{{0, 10, 0}, {0, -1, 0}};  // unit top at 7.5, board top at 9.9

  struct Case {
    const char* what;
    int mask;
    float maxDistance;
    const Collider* expected;
  };
  const Case cases[] = {
      {"all layers", -1, INFINITY, unit},
      {"board only", 1 << kBoardLayer, INFINITY, board},
      {"unit only", 1 << kUnitLayer, INFINITY, unit},
      {"both", (1 << kBoardLayer) | (1 << kUnitLayer), INFINITY, unit},
      {"other layer", 1 << 3, INFINITY, nullptr},
      {"empty mask", 0, INFINITY, nullptr},
      {"short of the unit", -1, 7.4f, nullptr},
      {"exactly to the unit", -1, 7.5f, unit},
      {"negative distance", -1, -1.0f, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool any = Physics::Raycast(down, hit, c.maxDistance, c.mask);
    EXPECT_EQ(any, c.expected != nullptr) << c.what;
    if (any) {
      EXPECT_EQ(hit.collider, c.expected) << c.what;
    }
  }

  // Disabled colliders and inactive objects are not hit; enabling brings them back.
  unit->SetEnabled(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(down, hit));
  EXPECT_EQ(hit.collider, board);
  unit->SetEnabled(true);
  board->gameObject()->SetActive(false);
  EXPECT_EQ(Physics::RaycastAll(down).size(), 1u);
  unit->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(down));
  board->gameObject()->SetActive(true);
  unit->gameObject()->SetActive(true);
  EXPECT_EQ(Physics::RaycastAll(down).size(), 2u);

  // A layer outside 0..31 matches no mask.
  unit->gameObject()->layer = 40;
  EXPECT_EQ(Physics::RaycastAll(down).size(), 1u);

  // A zero direction finds nothing; a direction that is not unit length is normalised.
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 10, 0}, {0, 0, 0}}));
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, {0, -5, 0}}, hit));
  EXPECT_NEAR(hit.distance, 9.9f, 1e-4f);
}

TEST_F(PhysicsTest, RaysStartingInsideAColliderSkipItAndHitWhatIsBeyond) {
  BoxCollider* room = Box("Room", {0, 0, 0}, {4, 4, 4});
  SphereCollider* ball = Sphere("Ball", {0, 0, 0}, 1.0f);
  BoxCollider* wall = Box("Wall", {0, 0, 10}, {4, 4, 1});
  Ray ray{{0, 0, 0}, {0, 0, 1}};
  std::vector<RaycastHit> all = Physics::RaycastAll(ray);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].collider, wall);
  EXPECT_NEAR(all[0].distance, 9.5f, 1e-4f);
  ExpectNear(all[0].normal, {0, 0, -1});
  RaycastHit hit;
  EXPECT_FALSE(room->Raycast(ray, hit));
  EXPECT_FALSE(ball->Raycast(ray, hit));
}

TEST_F(PhysicsTest, BoxesFollowRotationAndLossyScaleAndSpheresTheLargestScale) {
  GameObject* parent = world.CreateGameObject("Parent");
  parent->transform().localScale = {2, 2, 2};
  GameObject* go = world.CreateGameObject("Box", parent);
  go->transform().SetPosition({0, 0, 10});
  go->transform().SetEulerAngles({0, 45, 0});
  auto* box = go->AddComponent<BoxCollider>();
  box->size = {1, 1, 1};  // 2x2x2 in the world, rotated: its corner faces the ray

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-4f);
  // Just past the rotated corner at x = sqrt(2): a hit only because the box is rotated.
  EXPECT_TRUE(Physics::Raycast(Ray{{1.3f, 0, 0}, {0, 0, 1}}));
  EXPECT_FALSE(Physics::Raycast(Ray{{1.5f, 0, 0}, {0, 0, 1}}));

  SphereCollider* ball = Sphere("Ball", {0, 0, -10}, 0.5f);
  ball->center = {0, 1, 0};
  ball->transform().localScale = {1, 3, 2};  // radius 1.5, centre 3 above the origin
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 3, -20}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider, ball);
  EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
  ExpectNear(hit.normal, {0, 0, -1});
}

TEST_F(PhysicsTest, OverlapTestsAreExactForEachShapePair) {
  BoxCollider* a = Box("A", {0, 0, 0}, {2, 2, 2});
  BoxCollider* b = Box("B", {0, 0, 0}, {2, 2, 2});
  SphereCollider* s = Sphere("S", {0, 0, 0}, 1);
  SphereCollider* t = Sphere("T", {0, 0, 0}, 1);
  struct Case {
    const char* what;
    Collider* first;
    Collider* second;
    Vec3 secondPos;
    Vec3 secondEuler;
    bool overlap;
    Vec3 firstEuler = {};
  };
  const float kDiag = 1 + std::sqrt(2.0f);  // box centre distance where a rotated corner touches
  const Case cases[] = {
      {"spheres touching", s, t, {2, 0, 0}, {}, true},
      {"spheres apart", s, t, {2.01f, 0, 0}, {}, false},
      {"sphere on box face", a, s, {2, 0, 0}, {}, true},
      {"sphere near box corner, inside the AABB test", a, s, {1.8f, 1.8f, 0}, {}, false},
      {"sphere at box corner", a, s, {1.7f, 1.7f, 0}, {}, true},
      {"boxes face to face", a, b, {2, 0, 0}, {}, true},
      {"boxes apart", a, b, {2.01f, 0, 0}, {}, false},
      {"rotated box corner touching", a, b, {kDiag - 0.01f, 0, 0}, {0, 45, 0}, true},
      {"rotated box corner just apart", a, b, {kDiag + 0.01f, 0, 0}, {0, 45, 0}, false},
      // A's top edge runs along X, B's bottom edge along Z; they cross at a height of
      // 2 sqrt(2). Just above it only the edge-edge axis (world Y) separates the boxes.
      {"crossed edges just apart", a, b, {0, 2.9f, 0}, {0, 0, 45}, false, {45, 0, 0}},
      {"crossed edges overlapping", a, b, {0, 2.8f, 0}, {0, 0, 45}, true, {45, 0, 0}},
  };
  for (const Case& c : cases) {
    c.first->transform().SetEulerAngles(c.firstEuler);
    c.second->transform().SetPosition(c.secondPos);
    c.second->transform().SetEulerAngles(c.secondEuler);
    EXPECT_EQ(c.first->Overlaps(*c.second), c.overlap) << c.what;
    EXPECT_EQ(c.second->Overlaps(*c.first), c.overlap) << c.what;
    c.first->transform().SetEulerAngles({});
    c.second->transform().SetPosition({50, 50, 50});
    c.second->transform().SetEulerAngles({});
  }
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersOnTheMask) {
  Box("Near", {1.5f, 0, 0}, {1, 1, 1}, kUnitLayer);
  Sphere("Far", {5, 0, 0}, 1, kUnitLayer);
  Sphere("OtherLayer", {0, 1, 0}, 1, kBoardLayer);
  std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << kUnitLayer);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject()->name, "Near");
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f).size(), 2u);
}

// --- trigger volumes -------------------------------------------------------------------

class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    zone = Sphere("Zone", {0, 0, 0}, 1);
    zone->isTrigger = true;
    zoneLog = zone->gameObject()->AddComponent<TriggerLog>();
    zoneLog2 = zone->gameObject()->AddComponent<TriggerLog>();
    body = Box("Body", {10, 0, 0}, {1, 1, 1});
    bodyLog = body->gameObject()->AddComponent<TriggerLog>();
  }
  using Events = std::vector<std::string>;
  SphereCollider* zone = nullptr;
  BoxCollider* body = nullptr;
  TriggerLog* zoneLog = nullptr;
  TriggerLog* zoneLog2 = nullptr;
  TriggerLog* bodyLog = nullptr;
};

TEST_F(TriggerTest, EnterAndLeaveFireOnceEachToEveryComponentOfBothObjects) {
  Frames(10);
  EXPECT_TRUE(zoneLog->events.empty());
  body->transform().SetPosition({1.2f, 0, 0});
  // Not before a fixed step has run.
  EXPECT_TRUE(zoneLog->events.empty());
  Frames(60);  // 50 fixed steps while overlapping
  EXPECT_EQ(zoneLog->events, Events{"enter Body"});
  EXPECT_EQ(zoneLog2->events, Events{"enter Body"});
  EXPECT_EQ(bodyLog->events, Events{"enter Zone"});
  EXPECT_TRUE(world.GetSystem<PhysicsSystem>().AreOverlapping(zone, body));

  body->transform().SetPosition({1.4f, 0, 0});  // still inside (closest point at 0.9)
  Frames(30);
  EXPECT_EQ(bodyLog->events.size(), 1u);

  body->transform().SetPosition({3, 0, 0});
  Frames(60);
  EXPECT_EQ(zoneLog->events, (Events{"enter Body", "exit Body"}));
  EXPECT_EQ(zoneLog2->events, (Events{"enter Body", "exit Body"}));
  EXPECT_EQ(bodyLog->events, (Events{"enter Zone", "exit Zone"}));
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().overlapCount(), 0u);
}

TEST_F(TriggerTest, EventsComeFromFixedStepsOnly) {
  body->transform().SetPosition({0.5f, 0, 0});
  world.Step(0.01f);  // less than one fixed step (0.02 s)
  EXPECT_TRUE(bodyLog->events.empty());
  world.Step(0.011f);
  EXPECT_EQ(bodyLog->events, Events{"enter Zone"});
  // Paused time runs no fixed steps, so nothing leaves.
  world.time().timeScale = 0;
  body->transform().SetPosition({10, 0, 0});
  Frames(30);
  EXPECT_EQ(bodyLog->events, Events{"enter Zone"});
  world.time().timeScale = 1;
  Frames(2);
  EXPECT_EQ(bodyLog->events, (Events{"enter Zone", "exit Zone"}));
}

TEST_F(TriggerTest, SolidPairsAndCollidersOfOneObjectRaiseNothing) {
  zone->isTrigger = false;
  body->transform().SetPosition({0.5f, 0, 0});
  auto* inner = zone->gameObject()->AddComponent<BoxCollider>();
  inner->isTrigger = true;  // overlaps its own object's sphere
  Frames(10);
  EXPECT_EQ(zoneLog->events, Events{"enter Body"});  // from the inner trigger
  // The only pair is the inner trigger with the body.
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().overlapCount(), 1u);
  EXPECT_EQ(bodyLog->events, Events{"enter Zone"});
  inner->isTrigger = false;  // now both pairs are solid-solid: the pair leaves
  Frames(2);
  EXPECT_EQ(bodyLog->events, (Events{"enter Zone", "exit Zone"}));
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().overlapCount(), 0u);
}

TEST_F(TriggerTest, DisablingDeactivatingOrDestroyingEitherSideLeavesAtOnce) {
  body->transform().SetPosition({0.5f, 0, 0});
  Frames(2);
  ASSERT_EQ(bodyLog->events, Events{"enter Zone"});

  body->SetEnabled(false);  // the leave comes from OnDisable, not a later step
  EXPECT_EQ(bodyLog->events, (Events{"enter Zone", "exit Zone"}));
  EXPECT_EQ(zoneLog->events, (Events{"enter Body", "exit Body"}));
  Frames(10);
  EXPECT_EQ(zoneLog->events.size(), 2u);

  body->SetEnabled(true);  // back inside: a new enter on the next fixed step
  EXPECT_EQ(zoneLog->events.size(), 2u);
  Frames(2);
  EXPECT_EQ(zoneLog->events.back(), "enter Body");

  zone->gameObject()->SetActive(false);  // the trigger's own object goes away
  EXPECT_EQ(bodyLog->events.back(), "exit Zone");
  EXPECT_EQ(zoneLog->events.back(), "exit Body");
  zone->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(bodyLog->events.back(), "enter Zone");

  // Destroyed during a frame (from a component's Update): the leave reaches the survivor.
  struct Killer : Component {
    GameObject* victim = nullptr;
    void Update() override {
      if (victim) world().Destroy(victim);
      victim = nullptr;
    }
  };
  auto* killer = world.CreateGameObject("Killer")->AddComponent<Killer>();
  killer->victim = body->gameObject();
  Frames(2);
  EXPECT_EQ(zoneLog->events, (Events{"enter Body", "exit Body", "enter Body", "exit Body", "enter Body", "exit Body"}));
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().overlapCount(), 0u);
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().colliders().size(), 1u);
}

TEST_F(TriggerTest, DestroyedOutsideAFrameLeavesBeforeTheObjectIsFreed) {
  body->transform().SetPosition({0.5f, 0, 0});
  Frames(2);
  world.Destroy(body->gameObject());  // outside a frame: at once, memory freed
  EXPECT_EQ(zoneLog->events, (Events{"enter Body", "exit Body"}));
  Frames(5);  // nothing refers to the freed collider
  EXPECT_EQ(zoneLog->events.size(), 2u);
}

// Callbacks that switch off the other side while events are being sent keep every
// component's enter and leave paired.
TEST_F(TriggerTest, AnEnterCallbackThatDeactivatesTheOtherSideKeepsEventsPaired) {
  struct Bouncer : Component {
    void OnTriggerEnter(Component* other) override { other->gameObject()->SetActive(false); }
  };
  zone->gameObject()->AddComponent<Bouncer>();  // after zoneLog and zoneLog2
  body->transform().SetPosition({0.5f, 0, 0});
  Frames(2);
  // The zone's logs heard the enter before the bouncer ran, so they hear the leave;
  // the body was switched off before its own components were told: it hears neither.
  EXPECT_EQ(zoneLog->events, (Events{"enter Body", "exit Body"}));
  EXPECT_EQ(zoneLog2->events, (Events{"enter Body", "exit Body"}));
  EXPECT_TRUE(bodyLog->events.empty());
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().overlapCount(), 0u);
  Frames(5);
  EXPECT_EQ(zoneLog->events.size(), 2u);
}

TEST_F(TriggerTest, ALeaveCallbackThatDestroysItsObjectOutsideAFrameIsSafe) {
  struct SelfDestruct : Component {
    void OnTriggerExit(Component*) override { world().Destroy(gameObject()); }  // freed at once
  };
  zone->gameObject()->AddComponent<SelfDestruct>();
  body->transform().SetPosition({0.5f, 0, 0});
  Frames(2);
  ASSERT_EQ(bodyLog->events, Events{"enter Zone"});
  body->gameObject()->SetActive(false);
  // The zone heard the leave and is gone; the body's own leave would name a freed
  // collider, so it is not sent.
  EXPECT_EQ(world.FindIncludingInactive("Zone"), nullptr);
  EXPECT_EQ(bodyLog->events, Events{"enter Zone"});
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().overlapCount(), 0u);
  body->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(bodyLog->events, Events{"enter Zone"});
}

TEST_F(TriggerTest, ManyCollidersPairUpInCreationOrder) {
  // A row of bodies passing through the zone, each entering and leaving exactly once.
  std::vector<TriggerLog*> logs;
  std::vector<BoxCollider*> bodies;
  for (int i = 0; i < 20; ++i) {
    BoxCollider* b = Box("B" + std::to_string(i), {-3.0f - 0.5f * static_cast<float>(i), 0, 0}, {0.2f, 0.2f, 0.2f});
    logs.push_back(b->gameObject()->AddComponent<TriggerLog>());
    bodies.push_back(b);
  }
  struct Mover : Component {
    std::vector<BoxCollider*>* bodies = nullptr;
    void FixedUpdate() override {
      for (BoxCollider* b : *bodies) b->transform().Translate({0.05f, 0, 0});
    }
  };
  world.CreateGameObject("Mover")->AddComponent<Mover>()->bodies = &bodies;
  Frames(600);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(logs[i]->events, (Events{"enter Zone", "exit Zone"})) << i;
  ASSERT_EQ(zoneLog->events.size(), 40u);
  EXPECT_EQ(zoneLog->events[0], "enter B0");
  EXPECT_EQ(zoneLog->events[1], "enter B1");
}

}  // namespace

// The kept world box follows every input it is made from: a change anywhere up the parent
// chain, of the collider's own shape, or of the parent link itself moves the pair in and out.
TEST_F(TriggerTest, KeptBoxesFollowEveryTransformUpToTheRootAndTheShape) {
  GameObject* root = world.CreateGameObject("Root");
  GameObject* mid = world.CreateGameObject("Mid");
  mid->transform().SetParent(&root->transform(), false);
  mid->transform().localPosition = {1.5f, 0, 0};
  body->transform().SetParent(&mid->transform(), false);
  body->transform().localPosition = {1.5f, 0, 0};
  GameObject* other = world.CreateGameObject("Other");
  other->transform().localPosition = {-3, 0, 0};
  struct Case {
    const char* what;
    std::function<void()> into, outOf;
  };
  const Case cases[] = {
      {"root position",
       [&] {
         root->transform().localPosition = {-2.5f, 0, 0};
       },
       [&] { root->transform().localPosition = {}; }},
      {"mid rotation",
       [&] {
         mid->transform().localRotation = Quat::Euler({0, 180, 0});
       },
       [&] { mid->transform().localRotation = Quat::Identity(); }},
      {"root scale",
       [&] {
         root->transform().localScale = {0.2f, 1, 1};
       },
       [&] {
         root->transform().localScale = {1, 1, 1};
       }},
      {"box centre",
       [&] {
         body->center = {-2.5f, 0, 0};
       },
       [&] { body->center = {}; }},
      {"box size",
       [&] {
         body->size = {5, 1, 1};
       },
       [&] {
         body->size = {1, 1, 1};
       }},
      {"parent link", [&] { mid->transform().SetParent(&other->transform(), false); },
       [&] { mid->transform().SetParent(&root->transform(), false); }},
  };
  Frames(3);
  EXPECT_TRUE(bodyLog->events.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bodyLog->events.clear();
    c.into();
    Frames(3);
    EXPECT_EQ(bodyLog->events, Events{"enter Zone"});
    c.outOf();
    Frames(3);
    EXPECT_EQ(bodyLog->events, (Events{"enter Zone", "exit Zone"}));
    Bounds kept = body->cachedBounds(), fresh = body->bounds();
    EXPECT_EQ(std::memcmp(&kept, &fresh, sizeof kept), 0);
  }
}

// With no trigger left, the pairs it had still leave.
TEST_F(TriggerTest, ThePairLeavesWhenTheLastTriggerStopsBeingOne) {
  body->transform().SetPosition({0.5f, 0, 0});
  Frames(3);
  ASSERT_EQ(bodyLog->events, Events{"enter Zone"});
  zone->isTrigger = false;
  Frames(3);
  EXPECT_EQ(bodyLog->events, (Events{"enter Zone", "exit Zone"}));
}
