#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kNotOnMesh = "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.";

float Speed(const NavAgent* a) { return a->velocity().Magnitude(); }

// Leaves height out, so agents at different heights can still measure as touching.
float GroundDistance(Vec3 a, Vec3 b) {
  Vec3 d = a - b;
  d.y = 0;
  return d.Magnitude();
}

class NavTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // The position is set before the component is added, so the agent begins its life at the given
  // place. Radius and acceleration keep their defaults, which the numbers in the tests below
  // depend on.
  NavAgent* Agent(Vec3 at, float speed = 6, float stop = 0) {
    auto* go = world.CreateGameObject("unit" + std::to_string(agents.size()));
    go->transform().SetPosition(at);
    auto* a = go->AddComponent<NavAgent>();
    a->speed = speed;
    a->stoppingDistance = stop;
    agents.push_back(a);
    return a;
  }
  // Smallest gap between two agents' discs (negative: overlap).
  float SmallestGap() const {
    // Visits each pair once. With radii of 0.5, centres 1.5 apart give a gap of 0.5 and centres
    // 0.9 apart give -0.1. Fewer than two agents leave the huge starting value.
    float gap = 1e9f;
    for (size_t i = 0; i < agents.size(); ++i)
      for (size_t j = i + 1; j < agents.size(); ++j)
        gap = std::min(gap, GroundDistance(agents[i]->transform().position(), agents[j]->transform().position()) -
                                agents[i]->radius - agents[j]->radius);
    return gap;
  }
  bool AllAtRest() const {
    for (auto* a : agents)
      if (!(a->velocity() == Vec3{})) return false;
    return true;
  }
  World world;
  // In creation order, so an index here matches the index used by the test. A deactivated agent
  // stays in the list and still counts in SmallestGap and AllAtRest.
  std::vector<NavAgent*> agents;
};

TEST_F(NavTest, WalksOverTheGroundAcceleratesBrakesAndRestsExactlyAtTheDestination) {
  NavAgent* a = Agent({0, 2, 0});
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  EXPECT_TRUE(a->hasPath());
  // The start is 2 higher than the destination, yet the distance is 10 and not about 10.2: only
  // the ground plane counts.
  EXPECT_FLOAT_EQ(a->remainingDistance(), 10);

  // Speeds up by acceleration × frame time, up to its speed.
  Frames(1);
  EXPECT_NEAR(Speed(a), 8 * kFrame, 1e-4f);
  // At 8 units per second squared, a speed of 6 is reached after 0.75 s, or 45 frames, so by frame
  // 60 the limit must be holding.
  Frames(59);
  EXPECT_NEAR(Speed(a), 6, 1e-4f);

  float lastX = 0;
  int frames = 60;
  while (!(a->velocity() == Vec3{}) && frames < 600) {
    Frames(1);
    ++frames;
    Vec3 p = a->transform().position();
    EXPECT_LE(p.x, 10.0f);  // never overshoots
    EXPECT_GE(p.x, lastX);
    EXPECT_FLOAT_EQ(p.y, 2);  // keeps its height
    EXPECT_FLOAT_EQ(p.z, 0);
    lastX = p.x;
  }
  // Speeding up and braking at 8 take 0.75 s and 2.25 units each, and the remaining 5.5 units at
  // speed 6 take about 0.92 s. That is about 145 frames, so 200 leaves some room.
  EXPECT_LT(frames, 200);
  EXPECT_EQ(a->transform().position(), (Vec3{10, 2, 0}));
  EXPECT_EQ(a->remainingDistance(), 0);
  EXPECT_TRUE(a->isAtRest());
  Frames(30);
  EXPECT_EQ(a->velocity(), Vec3{});
  EXPECT_EQ(a->transform().position(), (Vec3{10, 2, 0}));
}

// The unit's walk/idle switch reads 0.2: it must be crossed once upward when the walk
// starts and once downward when it ends, never flickering around the threshold.
TEST_F(NavTest, SpeedCrossesTheWalkThresholdOnceEachWayForEveryStoppingDistance) {
  for (float stop : {0.0f, 1.5f, 4.0f}) {
    SCOPED_TRACE(stop);
    NavAgent* a = Agent({0, 0, 0}, 6, stop);
    Vec3 target{0, 0, 12};
    a->SetDestination(target);
    int up = 0, down = 0, restFrame = -1;
    bool above = false;
    for (int f = 1; f <= 400; ++f) {
      Frames(1);
      float s = Speed(a);
      // Both comparisons are strict, so a speed of exactly 0.2 changes nothing. Any wobble across
      // the threshold would raise one of the counts above 1.
      if (!above && s > 0.2f) {
        above = true;
        ++up;
      }
      if (above && s < 0.2f) {
        above = false;
        ++down;
      }
      if (restFrame < 0 && a->velocity() == Vec3{}) restFrame = f;
    }
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 1);
    ASSERT_GT(restFrame, 0);
    float left = GroundDistance(a->transform().position(), target);
    EXPECT_LE(left, stop + 1e-3f);
    // For a stopping distance of 1.5 the agent must rest between 1.39 and 1.501 from the target.
    // For 0 this lower bound is negative and only the upper one matters.
    EXPECT_GT(left, stop - 0.11f);  // stops at the stopping distance, not deep inside it
    EXPECT_EQ(a->velocity(), Vec3{});
    // The next round starts a new agent on the same line, and an active one resting there would
    // stand in its way.
    a->gameObject()->SetActive(false);
  }
}

TEST_F(NavTest, AtRestWithinStoppingDistanceUntilTheDestinationMovesAway) {
  NavAgent* a = Agent({0, 0, 0}, 6, 2);
  a->SetDestination({0, 0, 1.5f});  // already close enough
  Frames(5);
  EXPECT_EQ(a->velocity(), Vec3{});
  EXPECT_EQ(a->transform().position(), Vec3{});

  a->SetDestination({0, 0, 6});
  Frames(120);
  ASSERT_EQ(a->velocity(), Vec3{});
  float z = a->transform().position().z;
  // The remaining distance runs to the destination itself, not to the edge of the stopping
  // distance, so it reads about 2 at rest.
  EXPECT_NEAR(a->remainingDistance(), 2, 0.11f);
  // A destination that drifts by a few centimetres (a target being jostled) keeps it
  // standing; one that walks off sets it going again.
  a->SetDestination({0, 0, 6.1f});
  // The agent stands near z = 4, so the new destination is about 2.1 away, slightly more than the
  // stopping distance. Staying still here needs some slack before a resting agent sets off again.
  Frames(5);
  EXPECT_EQ(a->velocity(), Vec3{});
  EXPECT_EQ(a->transform().position().z, z);
  a->SetDestination({0, 0, 9});
  Frames(5);
  EXPECT_GT(Speed(a), 0.2f);
  Frames(120);
  EXPECT_EQ(a->velocity(), Vec3{});
  EXPECT_NEAR(a->remainingDistance(), 2, 0.11f);
}

TEST_F(NavTest, TurnsTowardItsDirectionOfTravelAtItsAngularSpeed) {
  NavAgent* a = Agent({0, 0, 0});
  a->angularSpeed = 120;
  a->SetDestination({20, 0, 0});  // facing +Z, walking toward +X
  Frames(15);                     // 0.25 s at 120 deg/s: 30 degrees
  float yaw = a->transform().eulerAngles().y;
  EXPECT_NEAR(yaw, 30, 3);
  // Another second allows 120 degrees of turning, more than the 60 or so still missing, so the
  // agent must end up facing +X without turning past it.
  Frames(60);
  Vec3 f = a->transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-3f);
  EXPECT_NEAR(f.y, 0, 1e-4f);

  NavAgent* b = Agent({0, 0, 5});
  b->updateRotation = false;
  b->SetDestination({20, 0, 5});
  Frames(30);
  EXPECT_EQ(b->transform().rotation(), Quat::Identity());
}

TEST_F(NavTest, DisabledOrInactiveAgentsStayPutReportNoVelocityAndRefuseDestinations) {
  // Has to exist before the refused calls, since it counts their messages. The count runs over the
  // whole test: 1 after the disabled component, 2 after the inactive object.
  LogCapture log;
  NavAgent* a = Agent({0, 0, 0});
  a->SetDestination({10, 0, 0});
  Frames(20);
  ASSERT_GT(Speed(a), 1);
  a->SetEnabled(false);
  Vec3 at = a->transform().position();
  EXPECT_EQ(a->velocity(), Vec3{});
  Frames(20);
  EXPECT_EQ(a->transform().position(), at);
  EXPECT_FALSE(a->SetDestination({0, 0, 10}));
  EXPECT_EQ(log.Count(kNotOnMesh), 1);

  // Placed by hand while switched off, then switched on: it starts from there, with no path.
  a->transform().SetPosition({3, 0, 3});
  a->SetEnabled(true);
  EXPECT_FALSE(a->hasPath());
  Frames(10);
  EXPECT_EQ(a->transform().position(), (Vec3{3, 0, 3}));
  EXPECT_TRUE(a->SetDestination({3, 0, 6}));
  Frames(120);
  EXPECT_EQ(a->transform().position(), (Vec3{3, 0, 6}));

  a->gameObject()->SetActive(false);
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  EXPECT_EQ(a->velocity(), Vec3{});
  EXPECT_EQ(log.Count(kNotOnMesh), 2);
}

TEST_F(NavTest, IsStoppedBrakesToExactlyZeroAndKeepsThePath) {
  NavAgent* a = Agent({0, 0, 0});
  a->SetDestination({0, 0, 30});
  Frames(60);
  a->isStopped = true;
  Frames(1);
  // One frame of braking takes off 8/60, about 0.133, leaving about 5.867. The halt is gradual,
  // and the remaining speed needs about 44 more frames.
  EXPECT_NEAR(Speed(a), 6 - 8 * kFrame, 1e-3f);
  Frames(60);
  EXPECT_EQ(a->velocity(), Vec3{});
  EXPECT_TRUE(a->hasPath());
  // No new destination is given: the agent must finish the walk on the path it kept while stopped.
  a->isStopped = false;
  Frames(600);
  EXPECT_EQ(a->transform().position(), (Vec3{0, 0, 30}));
}

TEST_F(NavTest, WarpMovesAtOnceAndResetPathBrakesToAHalt) {
  NavAgent* a = Agent({0, 0, 0});
  a->SetDestination({0, 0, 20});
  Frames(60);
  a->Warp({5, 1, 5});
  EXPECT_EQ(a->transform().position(), (Vec3{5, 1, 5}));
  EXPECT_EQ(a->velocity(), Vec3{});
  // Warp clears the velocity but not the path, so the agent sets off again from its new place.
  EXPECT_TRUE(a->hasPath());
  Frames(60);
  EXPECT_GT(Speed(a), 1);
  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0);
  // ResetPath drops the path at once but not the speed, so the agent needs these frames to brake.
  // Its remaining distance is already 0 although it is still moving.
  Frames(60);
  EXPECT_EQ(a->velocity(), Vec3{});
  Vec3 at = a->transform().position();
  Frames(10);
  EXPECT_EQ(a->transform().position(), at);
}

TEST_F(NavTest, NothingMovesWhileGameTimeIsStopped) {
  NavAgent* a = Agent({0, 0, 0});
  a->SetDestination({0, 0, 30});
  Frames(30);
  Vec3 at = a->transform().position(), v = a->velocity();
  world.time().timeScale = 0;
  Frames(30);
  EXPECT_EQ(a->transform().position(), at);
  // The velocity is kept, not zeroed, while time stands still, so a pause does not look like a
  // stop to code that reads the speed.
  EXPECT_EQ(a->velocity(), v);
}

// --- crowds -------------------------------------------------------------------------------

TEST_F(NavTest, ADestinationInsideAStandingAgentEndsAtRestAgainstItAndResumesWhenItLeaves) {
  NavAgent* standing = Agent({0, 0, 0});
  NavAgent* walker = Agent({0, 0, -8});
  walker->SetDestination({0, 0, 0});
  Frames(180);
  EXPECT_EQ(walker->velocity(), Vec3{});
  EXPECT_TRUE(walker->isBlocked());
  // The destination is the other agent's centre, so the walker can get no closer than the two
  // radii together, which is 1. It rests there as blocked, not as arrived.
  EXPECT_NEAR(GroundDistance(walker->transform().position(), standing->transform().position()), 1, 0.06f);
  Frames(60);
  EXPECT_EQ(walker->velocity(), Vec3{});  // stays at rest, no creeping
  EXPECT_EQ(standing->velocity(), Vec3{});

  // The walker gets no new call: it must notice by itself that the way is free and finish its old
  // path.
  standing->SetDestination({10, 0, 10});
  Frames(300);
  EXPECT_EQ(walker->velocity(), Vec3{});
  EXPECT_LT(GroundDistance(walker->transform().position(), {0, 0, 0}), 1e-3f);
  EXPECT_FALSE(walker->isBlocked());
}

TEST_F(NavTest, TwoUnitsClosingOnEachOtherBelowTheirCombinedRadiusBothComeToRest) {
  // Each chases the other's position (a fight's target updates every 0.1 s) with a
  // stopping distance shorter than the two radii together.
  NavAgent* a = Agent({-6, 0, 0}, 6, 0.6f);
  NavAgent* b = Agent({6, 0, 0.3f}, 6, 0.6f);
  int restFrame = -1;
  for (int f = 0; f < 600 && restFrame < 0; ++f) {
    if (f % 6 == 0) {
      a->SetDestination(b->transform().position());
      b->SetDestination(a->transform().position());
    }
    Frames(1);
    if (a->velocity() == Vec3{} && b->velocity() == Vec3{}) restFrame = f;
  }
  ASSERT_GT(restFrame, 0);
  EXPECT_LT(restFrame, 150);
  EXPECT_GE(GroundDistance(a->transform().position(), b->transform().position()), 1 - 1e-3f);
  Frames(60);
  // Fresh destinations keep arriving every 6 frames, and none of them may wake a resting unit.
  for (int f = 0; f < 60; ++f) {
    if (f % 6 == 0) {
      a->SetDestination(b->transform().position());
      b->SetDestination(a->transform().position());
    }
    Frames(1);
    EXPECT_EQ(a->velocity(), Vec3{});
    EXPECT_EQ(b->velocity(), Vec3{});
  }
}

TEST_F(NavTest, ThirtyUnitsSentToOnePointNeverStackAndAllComeToRest) {
  // Two armies of 15 walk at each other toward the middle of the room.
  for (int i = 0; i < 15; ++i) Agent({-3 + (i % 5) * 1.5f, 0, -10 - (i / 5) * 1.5f});
  // Rows of five, 1.5 apart: i = 7 stands at x = 0, z = 11.5. The first army mirrors this on the
  // other side.
  for (int i = 0; i < 15; ++i) Agent({-3 + (i % 5) * 1.5f, 0, 10 + (i / 5) * 1.5f});
  for (auto* a : agents) a->SetDestination({0, 0, 0});
  float worstGap = 1e9f;
  int restFrame = -1;
  for (int f = 0; f < 900; ++f) {
    Frames(1);
    // Measured after every frame, because an overlap in the crush could be gone again by the end.
    worstGap = std::min(worstGap, SmallestGap());
    // Only the first moment of rest is noted and the loop runs on, so the AllAtRest check
    // afterwards also shows that the crowd is at rest at the end.
    if (restFrame < 0 && AllAtRest()) restFrame = f;
  }
  EXPECT_GT(worstGap, -0.1f);  // discs never sink more than 10 cm into each other
  ASSERT_GE(restFrame, 0);
  EXPECT_LT(restFrame, 600);
  EXPECT_TRUE(AllAtRest());
  EXPECT_GT(SmallestGap(), -0.02f);
  // A clump around the point: everyone within a few rings of it.
  for (auto* a : agents) EXPECT_LT(GroundDistance(a->transform().position(), {0, 0, 0}), 5.0f);
}

TEST_F(NavTest, TwoArmiesChasingTheirNearestEnemiesSettleIntoAFightWithoutFlicker) {
  // 15 against 15; every 0.1 s each unit is sent to its nearest enemy. Melee units stop at
  // 1.5, ranged ones at 4; a unit attacks once at rest within 1.25 × its stopping distance.
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 15; ++i)
      Agent({-2.5f + (i % 5) * 1.25f, 0, (side ? 1.0f : -1.0f) * (8 + (i / 5) * 1.25f)}, 6, i % 3 == 2 ? 4.0f : 1.5f);
  std::vector<size_t> target(30);
  std::vector<int> flips(30, 0);
  std::vector<bool> walking(30, false);
  float worstGap = 1e9f;
  for (int f = 0; f < 600; ++f) {
    if (f % 6 == 0)
      for (size_t i = 0; i < 30; ++i) {
        float best = 1e9f;
        // The first 15 agents are one army and the last 15 the other: agent 3 searches 15 to 29,
        // agent 20 searches 0 to 14.
        for (size_t j = i < 15 ? 15 : 0, end = i < 15 ? 30 : 15; j < end; ++j) {
          float d = GroundDistance(agents[i]->transform().position(), agents[j]->transform().position());
          if (d < best) {
            best = d;
            target[i] = j;
          }
        }
        agents[i]->SetDestination(agents[target[i]]->transform().position());
      }
    Frames(1);
    worstGap = std::min(worstGap, SmallestGap());
    for (size_t i = 0; i < 30; ++i) {
      bool w = Speed(agents[i]) > 0.2f;
      // Counts starts and stops alike: one walk gives 2, and one later shuffle brings it to 4.
      if (w != walking[i]) ++flips[i];
      walking[i] = w;
    }
  }
  EXPECT_GT(worstGap, -0.1f);
  EXPECT_TRUE(AllAtRest());
  int attacking = 0;
  for (size_t i = 0; i < 30; ++i) {
    float d = GroundDistance(agents[i]->transform().position(), agents[target[i]]->transform().position());
    // Adds 1 when the unit is in reach of its last target: 1.875 for a stopping distance of 1.5,
    // and 5 for one of 4.
    attacking += d < agents[i]->stoppingDistance * 1.25f;
    EXPECT_LE(flips[i], 4) << i;  // walk, stop, and at most one shuffle
  }
  EXPECT_GE(attacking, 28);
}

TEST_F(NavTest, AnArmyPlacedOnOneSpotWalksOntoItsOwnSlotsAndComesToRest) {
  // A room entry: every unit starts on the entry point and walks to its board slot. The
  // slots are only a quarter unit wider apart than the units, so the back rows have to
  // squeeze past the front rows.
  std::vector<Vec3> slots;
  for (int i = 0; i < 15; ++i) slots.push_back({-2.5f + (i % 5) * 1.25f, 0, 4 + (i / 5) * 1.25f});
  for (int i = 0; i < 15; ++i) Agent({0, 0, -6})->SetDestination(slots[static_cast<size_t>(i)]);
  // All fifteen begin on the same point, fully overlapping, so the gap is first checked after a
  // second of spreading out.
  Frames(60);
  EXPECT_GT(SmallestGap(), -0.1f);
  int restFrame = -1;
  // Starts at 60 to count the frames already run, so restFrame is measured from the start of the
  // walk.
  for (int f = 60; f < 1200 && restFrame < 0; ++f) {
    Frames(1);
    if (AllAtRest()) restFrame = f;
  }
  ASSERT_GE(restFrame, 0);
  for (size_t i = 0; i < agents.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(GroundDistance(agents[i]->transform().position(), slots[i]), 0.21f);
  }
}

TEST_F(NavTest, DisabledAgentsAreNoObstacle) {
  NavAgent* board = Agent({0, 0, 0});
  // The agent stands right on the walker's straight line. Once disabled, it must neither stop nor
  // deflect the walker, nor be pushed aside itself.
  board->SetEnabled(false);
  NavAgent* walker = Agent({0, 0, -5});
  walker->SetDestination({0, 0, 5});
  Frames(240);
  EXPECT_EQ(walker->transform().position(), (Vec3{0, 0, 5}));
  EXPECT_EQ(board->transform().position(), Vec3{});
}

TEST_F(NavTest, SameScriptSameRun) {
  // Each run builds its own World, so nothing carries over from the first run to the second.
  auto run = [](std::vector<Vec3>& out) {
    World w;
    std::vector<NavAgent*> list;
    for (int i = 0; i < 20; ++i) {
      auto* go = w.CreateGameObject("u");
      // The grid spacing of 1 equals two radii, so neighbours start out touching and the crowd
      // handling takes part in the result.
      go->transform().SetPosition({static_cast<float>(i % 4), 0, static_cast<float>(i / 4)});
      list.push_back(go->AddComponent<NavAgent>());
    }
    for (int f = 0; f < 240; ++f) {
      if (f % 6 == 0)
        for (size_t i = 0; i < list.size(); ++i)
          list[i]->SetDestination({std::sin(f * 0.05f + i) * 5, 0, std::cos(f * 0.03f + i) * 5});
      w.Step(kFrame);
    }
    for (auto* a : list) out.push_back(a->transform().position());
  };
  std::vector<Vec3> first, second;
  run(first);
  run(second);
  // Compares exact floating-point positions in creation order, so even a rounding difference
  // between the runs fails the test.
  EXPECT_EQ(first, second);
}

}  // namespace

namespace {

// The walkable area: an agent sent past its edge, or pushed out by a crowd, ends every step
// on it.
TEST_F(NavTest, AgentsKeepToTheWalkableArea) {
  NavSystem& nav = world.GetSystem<NavSystem>();
  nav.walkable.minX = -2;
  nav.walkable.maxX = 2;
  NavAgent* walker = Agent({0, 0, 0});
  ASSERT_TRUE(walker->SetDestination({6, 0, 3}));
  std::vector<NavAgent*> crowd;
  for (int i = 0; i < 8; ++i) {
    NavAgent* a = Agent({-1.9f + 0.1f * static_cast<float>(i % 2), 0, 5.0f + 0.3f * static_cast<float>(i)});
    ASSERT_TRUE(a->SetDestination({-1.8f, 0, 6}));  // they all want one spot by the edge
    crowd.push_back(a);
  }
  for (int f = 0; f < 300; ++f) {
    Frames(1);
    for (NavAgent* a : agents) {
      float x = a->transform().position().x;
      ASSERT_GE(x, -2.0f) << "frame " << f;
      ASSERT_LE(x, 2.0f) << "frame " << f;
    }
  }
  // Its destination off the area counts as the nearest point on it: it rests there.
  EXPECT_TRUE(walker->isAtRest());
  EXPECT_NEAR(GroundDistance(walker->transform().position(), {2, 0, 3}), 0.0f, 0.01f);
  EXPECT_GE(SmallestGap(), -0.05f) << "the crowd still keeps apart along the edge";
}

}  // namespace
