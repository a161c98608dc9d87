/*
 * Runs the diorama's tanks, shells, hit points and waves in a small physics world, stepped by hand
 * so that each event falls in a known frame. Tags carry much of the control: hit points that run
 * out retag their object, tanks stop for objects tagged as tanks, and the diorama's own shells
 * choose what to strike by tag. Fixtures build the objects, tests advance frames, then positions,
 * tags and counts of named objects are compared. Many checks come in pairs just before and just
 * after a due time, so changing kDt or a speed means working the frame numbers out again.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Physics.h"
#include "game/scenery/BulletTank.h"
#include "game/scenery/DioramaTags.h"
#include "game/scenery/EnemyBullet.h"
#include "game/scenery/EnemyHp.h"
#include "game/scenery/TankEnemy.h"
#include "game/scenery/TankEnemyBullet.h"
#include "game/scenery/TowerHP.h"
#include "game/scenery/WaveSpawnTanks.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using scenerytest::ExpectNear;
namespace tags = game::diorama;

constexpr float kDt = 0.02f;  // one fixed step (and trigger pass) per frame

// The object carries the given name, which is how Count() and Named() find it. The lambda keeps
// the bare pointer and runs later, so the name has to outlive the prefab, as a string literal
// does.
engine::Prefab Effect(const char* name) {
  return engine::Prefab{name, [name](engine::World& w) {
                          GameObject* go = w.CreateGameObject(name);
                          go->AddComponent<engine::ParticleEffect>()->duration = 0.5f;
                          return go;
                        }};
}

class Diorama : public scenerytest::SceneryWorld {
 protected:
  // A target tank (tag "Tank") with hit points and a solid hull.
  GameObject* TargetTank(Vec3 at, int hp = 100) {
    GameObject* go = Make("Target", at);
    go->tag = tags::kTank;
    // A unit cube reaches half a unit each way, so a target at z = 6 is first touched at 5.5.
    go->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    go->AddComponent<game::TowerHP>()->CastleHp = hp;
    return go;
  }
  // An enemy tank with a trigger volume of radius `range`, a body and a muzzle; driving at
  // `speed` along `waypoints`.
  game::TankEnemy* EnemyTank(Vec3 at, float speed, std::vector<Vec3> waypoints, float range = 2) {
    // The root holds the trigger volume and the driving script, while the child "Body" holds the
    // tag and hit points that others strike. The tank watches that child through Enemybug.
    GameObject* go = Make("EnemyTank", at);
    auto* volume = go->AddComponent<engine::SphereCollider>();
    volume->radius = range;
    volume->isTrigger = true;
    auto* tank = go->AddComponent<game::TankEnemy>();
    tank->Speed = speed;
    tank->shootDelay = 0.5f;
    tank->waypoints = std::move(waypoints);
    GameObject* body = Make("Body", at, go);
    body->tag = tags::kEnemyBug;
    body->AddComponent<game::EnemyHp>();
    tank->Enemybug = body;
    GameObject* muzzle = Make("Muzzle", at + Vec3{0, 0.5f, 0}, go);
    tank->shootElement = &muzzle->transform();
    flash = Make("Flash", at, go)->AddComponent<engine::ParticleEffect>();
    flash->playOnAwake = false;
    flash->Stop();  // it has already started on being added
    tank->ShootFX.push_back(flash);
    tank->DestroyParticle = Effect("Explosion");
    tank->bullet = engine::Prefab{"Shell", [](engine::World& w) {
                                    GameObject* s = w.CreateGameObject("Shell");
                                    s->AddComponent<game::TankEnemyBullet>()->Speed = 5;
                                    return s;
                                  }};
    return tank;
  }

  // Belongs to the tank built last; a second EnemyTank() call replaces it.
  engine::ParticleEffect* flash = nullptr;
};

TEST_F(Diorama, HitPointsTagTheirObjectOnceGone) {
  // An object is gone once hit points minus damage is 0 or less, so 20 against 20 counts, and so
  // does -5 without any damage. In the last case the plain subtraction would leave the range of
  // int, and a wrapped result would be positive and look healthy.
  struct Case {
    int hp, damage;
    bool gone;
  } cases[] = {{20, 10, false},
               {20, 20, true},
               {20, 35, true},
               {-5, 0, true},
               {std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max(), true}};
  for (const Case& c : cases) {
    GameObject* castle = Make("Castle");
    castle->tag = tags::kCastle;
    auto* tower = castle->AddComponent<game::TowerHP>();
    tower->CastleHp = c.hp;
    GameObject* bug = Make("Bug");
    bug->tag = tags::kEnemyBug;
    auto* enemy = bug->AddComponent<game::EnemyHp>();
    enemy->EnemyHP = c.hp;
    tower->Dmg_2(c.damage);
    enemy->Dmg(c.damage);
    // Tagging happens in the frame update and not in the damage call, so one frame has to pass
    // before the tags are read.
    Frames(1, kDt);
    EXPECT_EQ(castle->tag, c.gone ? tags::kCastleDestroyed : tags::kCastle) << c.hp << "-" << c.damage;
    EXPECT_EQ(bug->tag, c.gone ? tags::kDead : tags::kEnemyBug) << c.hp << "-" << c.damage;
    EXPECT_LE(tower->CastleHp, c.hp) << "saturates instead of wrapping";
  }
  // Components built without a world still have their starting hit points, which later tests count
  // down from.
  EXPECT_EQ(game::TowerHP().CastleHp, 20);
  EXPECT_EQ(game::EnemyHp().EnemyHP, 30);
}

TEST_F(Diorama, ATankDrivesItsWaypointsAndStaysAfterTheLast) {
  game::TankEnemy* tank = EnemyTank({0, 0, 0}, 2, {{0, 0, 2}, {2, 0, 2}});
  Frames(25, kDt);  // 0.5 s: 1 along the first leg
  ExpectNear(tank->transform().position(), {0, 0, 1}, 1e-4f);
  ExpectNear(tank->transform().forward(), {0, 0, 1}, 1e-4f, "faces its waypoint");
  EXPECT_EQ(tank->currentWaypoint(), 0);
  Frames(13, kDt);  // 1.52 along: within 0.5 of the first, on to the next
  EXPECT_EQ(tank->currentWaypoint(), 1);
  // 200 frames are 4 s, or 8 units of driving, far more than the second leg needs.
  Frames(200, kDt);
  // Within 0.5 of the last waypoint it has passed them all, and stays where it is.
  EXPECT_EQ(tank->currentWaypoint(), 2);
  Vec3 end = tank->transform().position();
  // One frame covers 0.04, so the tank halts less than that inside the 0.5 radius. The lower bound
  // of 0.4 shows that it does not drive on to the waypoint itself.
  EXPECT_LT(engine::Distance(end, {2, 0, 2}), 0.5f);
  EXPECT_GT(engine::Distance(end, {2, 0, 2}), 0.4f);
  Frames(50, kDt);
  ExpectNear(tank->transform().position(), end, 1e-6f);
}

TEST_F(Diorama, ATankStopsForATargetAndDrivesOnOnceTheTargetIsDestroyed) {
  GameObject* target = TargetTank({0, 0, 6});
  game::TankEnemy* tank = EnemyTank({0, 0, 0}, 2, {{0, 0, 20}});
  // The volume (radius 2) meets the hull (z from 5.5) when the tank is at 3.5.
  Frames(90, kDt);
  // 90 frames at 0.04 each would reach 3.6, so a tank near 3.5 has really stopped. The tolerance
  // of 0.05 leaves room for one step.
  float stopped = tank->transform().position().z;
  EXPECT_NEAR(stopped, 3.5f, 0.05f);
  EXPECT_EQ(tank->currentTarget(), target);
  // The halt works by setting the public speed to 0. The old value has to be kept elsewhere, since
  // the tank gets its 2 back further down.
  EXPECT_EQ(tank->Speed, 0);
  Frames(30, kDt);
  EXPECT_EQ(tank->transform().position().z, stopped);

  // The target's hit points run out: it is tagged destroyed and the tank drives on toward
  // its waypoint at the speed it had.
  target->GetComponent<game::TowerHP>()->CastleHp = 0;
  // Two frames leave room for the target to be retagged first and for the tank to notice the new
  // tag after that.
  Frames(2, kDt);
  EXPECT_EQ(target->tag, tags::kCastleDestroyed);
  EXPECT_EQ(tank->currentTarget(), nullptr);
  EXPECT_EQ(tank->Speed, 2);
  Frames(10, kDt);
  // Ten frames at the restored speed are 0.4 units, so a tank that lost its speed fails this
  // clearly.
  EXPECT_GT(tank->transform().position().z, stopped + 0.3f);
  ExpectNear(tank->transform().forward(), {0, 0, 1}, 1e-4f);
}

TEST_F(Diorama, ATankShootsAtItsTargetAfterItsDelay) {
  GameObject* target = TargetTank({0, 0, 1.5f});
  // With no speed and no waypoints, turning and shooting are all that is left to see. The target's
  // hull starts at z = 1, already inside the volume of radius 2.
  game::TankEnemy* tank = EnemyTank({0, 0, 0}, 0, {});
  Frames(1, kDt);  // the volume meets the target; the sequence starts at game time 0.02
  ASSERT_EQ(tank->currentTarget(), target);
  EXPECT_TRUE(tank->isShooting());
  ExpectNear(tank->transform().forward(), {0, 0, 1}, 1e-4f, "turned to the target");
  // The shot is due at 0.02 + 0.5 = 0.52. This stops at 0.50 and the next check is at 0.54, so
  // rounding in the summed time cannot tip the result.
  Frames(24, kDt);  // 0.5 s: just before
  EXPECT_EQ(Count("Shell"), 0);
  EXPECT_FALSE(flash->isPlaying());
  Frames(2, kDt);  // just after
  ASSERT_EQ(Count("Shell"), 1);
  GameObject* shell = Named("Shell");
  EXPECT_EQ(shell->GetComponent<game::TankEnemyBullet>()->target.Get(), target);
  EXPECT_TRUE(flash->isPlaying());
  // And again while the target stays.
  Frames(28, kDt);
  EXPECT_EQ(Count("Shell"), 2);
}

TEST_F(Diorama, ATankWhoseTargetIsGoneBeforeTheDelayDoesNotShoot) {
  GameObject* target = TargetTank({0, 0, 1.5f});
  EnemyTank({0, 0, 0}, 0, {});
  Frames(5, kDt);
  // The target goes at 0.1 s, well before the shot is due at 0.52. The 60 frames after it run past
  // that moment.
  world->Destroy(target);
  Frames(60, kDt);
  EXPECT_EQ(Count("Shell"), 0);
}

TEST_F(Diorama, ATankIgnoresVolumesThatAreNotTanks) {
  GameObject* crate = Make("Crate", {0, 0, 3});
  crate->AddComponent<engine::BoxCollider>();
  game::TankEnemy* tank = EnemyTank({0, 0, 0}, 2, {{0, 0, 10}});
  Frames(60, kDt);
  EXPECT_EQ(tank->currentTarget(), nullptr);
  // The volume reaches the crate's centre when the tank is at z = 1. Arriving at 60 times 0.04 =
  // 2.4 shows that it never slowed down.
  EXPECT_NEAR(tank->transform().position().z, 2.4f, 1e-3f);
}

TEST_F(Diorama, ATankLeftByItsTargetResumesItsWaypoint) {
  GameObject* target = TargetTank({0, 0, 4});
  game::TankEnemy* tank = EnemyTank({0, 0, 0}, 1, {{0, 0, 10}});
  Frames(100, kDt);  // the volume meets the hull (z from 3.5) when the tank is at 1.5
  ASSERT_EQ(tank->currentTarget(), target);
  // The target still exists with all its hit points. Leaving the volume alone has to release the
  // tank.
  target->transform().SetPosition({50, 0, 50});
  Frames(2, kDt);
  EXPECT_EQ(tank->currentTarget(), nullptr);
  EXPECT_EQ(tank->Speed, 1);
}

TEST_F(Diorama, ATankWhoseBodyRunsOutOfHitPointsBlowsUpWhereItsBodyIs) {
  game::TankEnemy* tank = EnemyTank({3, 0, 1}, 0, {});
  Frames(1, kDt);
  // 30 is the whole of the body's starting hit points, so one blow finishes it.
  tank->Enemybug->GetComponent<game::EnemyHp>()->Dmg(30);
  Frames(1, kDt);
  EXPECT_EQ(Count("EnemyTank"), 0);
  ASSERT_EQ(Count("Explosion"), 1);
  ExpectNear(Named("Explosion")->transform().position(), {3, 0, 1}, 1e-5f);
  // The explosion stays for 3 s, not for its effect's own 0.5 s. The checks stand at 2.98 and
  // 3.02.
  Frames(149, kDt);  // 2.98 s
  EXPECT_EQ(Count("Explosion"), 1);
  Frames(2, kDt);
  EXPECT_EQ(Count("Explosion"), 0);
}

class HomingShells : public Diorama {
 protected:
  // Serves both homing shell types, which share these fields. The target is held through a weak
  // reference, so it can be destroyed while the shell is still flying.
  template <class Shell>
  Shell* Fire(Vec3 at, GameObject* target) {
    GameObject* go = Make("Shell", at);
    auto* shell = go->AddComponent<Shell>();
    shell->Speed = 5;
    shell->target = target->weak();
    shell->impactParticle = Effect("Impact");
    auto* c = go->AddComponent<engine::SphereCollider>();
    c->radius = 0.1f;
    c->isTrigger = true;
    return shell;
  }
};

TEST_F(HomingShells, AShellWhoseTargetDisappearsEndsOnTheTargetsLastPosition) {
  // This target has no collider, so no trigger contact can end the flight. Only reaching the
  // position does.
  GameObject* target = Make("Target", {0, 0, 4});
  auto* shell = Fire<game::TankEnemyBullet>({0, 0, 0}, target);
  Frames(10, kDt);  // 1 unit on
  ExpectNear(shell->transform().position(), {0, 0, 1}, 1e-4f);
  target->transform().SetPosition({0, 0, 3});
  // The shell needs this frame to see the target at z = 3. If the target were destroyed at once,
  // the last position known to the shell would still be z = 4.
  Frames(1, kDt);
  world->Destroy(target);
  // From z = 1.1, 0.1 a frame: 19 frames to the last position.
  Frames(18, kDt);
  EXPECT_FALSE(shell->ended());
  EXPECT_EQ(Count("Impact"), 0);
  Frames(1, kDt);
  ASSERT_TRUE(shell->ended());
  ExpectNear(shell->transform().position(), {0, 0, 3}, 1e-6f);
  EXPECT_EQ(Count("Impact"), 1);
  // A landed shell stays for 0.05 s before it is removed. The effect count at the end shows that
  // it does not land again in that time.
  Frames(2, kDt);  // 0.04 s: still there
  EXPECT_EQ(Count("Shell"), 1);
  Frames(2, kDt);  // past 0.05 s
  EXPECT_EQ(Count("Shell"), 0);
  EXPECT_EQ(Count("Impact"), 1) << "one landing, one effect";
}

TEST_F(HomingShells, AShellReachingItsTargetTakesItsDamageFromTheTargetsHitPoints) {
  GameObject* target = TargetTank({0, 0, 3});
  auto* shell = Fire<game::TankEnemyBullet>({0, 0, 0}, target);
  shell->TankEnemyDamage = 15;
  // 60 frames are 6 units of flight for a distance of 3, which leaves time for a second hit if the
  // shell could deal one.
  Frames(60, kDt);
  EXPECT_EQ(target->GetComponent<game::TowerHP>()->CastleHp, 85) << "one hit only";
  EXPECT_EQ(Count("Shell"), 0);
  ASSERT_EQ(Count("Impact"), 1);
  // The effect becomes a child of what was hit, so it moves along with the target.
  EXPECT_EQ(Named("Impact")->parent(), target);
}

TEST_F(HomingShells, AShellIgnoresVolumesOtherThanItsTarget) {
  GameObject* target = TargetTank({0, 0, 6});
  // The other tank stands right in the path. It also carries the target's tag, so the shell has to
  // compare the object itself and not the tag.
  GameObject* other = TargetTank({0, 0, 3});
  Fire<game::TankEnemyBullet>({0, 0, 0}, target);
  Frames(100, kDt);
  EXPECT_EQ(other->GetComponent<game::TowerHP>()->CastleHp, 100);
  // Fire() sets no damage, so the 10 taken here is the shell's default.
  EXPECT_EQ(target->GetComponent<game::TowerHP>()->CastleHp, 90);
}

TEST_F(HomingShells, AnEnemyBulletDealsItsShootersDamage) {
  GameObject* target = TargetTank({0, 0, 3});
  // The shooter is only a source of the damage value. It stands far off with a small volume, so it
  // finds no target of its own.
  game::TankEnemy* shooter = EnemyTank({20, 0, 20}, 0, {}, 0.5f);
  shooter->Creature_Damage = 7;
  auto* shell = Fire<game::EnemyBullet>({0, 0, 0}, target);
  // The damage is read from the shooter through this reference: 100 - 7 = 93, where the default of
  // the other shell type would leave 90.
  shell->twr = shooter->WeakSelf<game::TankEnemy>();
  Frames(60, kDt);
  EXPECT_EQ(target->GetComponent<game::TowerHP>()->CastleHp, 93);
}

// The diorama's own tank fires along +z from a muzzle at the origin.
class TankShells : public Diorama {
 protected:
  void SetUp() override { muzzle = Make("Muzzle", {0, 0.5f, 0}); }
  // The shell's place decides what it touches, while the muzzle decides the line that is struck.
  // The tests rely on the two being separate.
  game::BulletTank* Shell(Vec3 at) {
    GameObject* go = Make("TankShell", at);
    auto* c = go->AddComponent<engine::SphereCollider>();
    c->radius = 0.2f;
    c->isTrigger = true;
    auto* shell = go->AddComponent<game::BulletTank>();
    shell->ShootElement = &muzzle->transform();
    shell->impactParticle = Effect("Impact");
    return shell;
  }
  // Hit points are left to the caller, because whether something is struck depends on its tag. A
  // building gets an effect without having any.
  GameObject* Struck(const char* name, const char* tag, Vec3 at) {
    GameObject* go = Make(name, at);
    go->tag = tag;
    go->AddComponent<engine::BoxCollider>();
    return go;
  }
  GameObject* muzzle = nullptr;
};

TEST_F(TankShells, AShellReachingAnEnemyHitsEverythingOnTheLineOfFire) {
  GameObject* bug = Struck("Bug", tags::kEnemyBug, {0, 0.5f, 4});
  bug->AddComponent<game::EnemyHp>();
  GameObject* castle = Struck("Castle", tags::kCastle, {0, 0.5f, 8});
  castle->AddComponent<game::TowerHP>();
  Struck("House", tags::kBuilding, {0, 0.5f, 6});
  // It stands between the house and the castle, where it neither gets an effect nor shields the
  // castle behind it.
  Struck("Untagged", "", {0, 0.5f, 7});
  Struck("OffTheLine", tags::kCastle, {5, 0.5f, 4})->AddComponent<game::TowerHP>();
  Shell({0, 0.5f, 3.5f});  // touching the bug
  Frames(1, kDt);
  // Both lose the default 10: the bug goes from 30 to 20 and the castle from 20 to 10. Distance
  // along the line makes no difference.
  EXPECT_EQ(bug->GetComponent<game::EnemyHp>()->EnemyHP, 20);
  EXPECT_EQ(castle->GetComponent<game::TowerHP>()->CastleHp, 10);
  EXPECT_EQ(Named("OffTheLine")->GetComponent<game::TowerHP>()->CastleHp, 20);
  EXPECT_EQ(Count("Impact"), 3) << "the bug, the house and the castle";
  EXPECT_EQ(Count("TankShell"), 0);
  Frames(99, kDt);
  EXPECT_EQ(Count("Impact"), 3);
  // The effects last 2 s from the hit. After 100 frames they are still there, after 102 they are
  // gone.
  Frames(2, kDt);  // 2 s on
  EXPECT_EQ(Count("Impact"), 0);
}

TEST_F(TankShells, AShellTouchingAnythingElseFliesOn) {
  Struck("Untagged", "", {0, 0.5f, 4});
  Struck("Friend", tags::kTank, {0, 0.5f, 4.5f});
  game::BulletTank* shell = Shell({0, 0.5f, 3.5f});
  // Neither an untagged object nor the shell's own side sets it off, though the first one is
  // touched from the start.
  Frames(3, kDt);
  EXPECT_FALSE(shell->spent());
  EXPECT_EQ(Count("TankShell"), 1);
  EXPECT_EQ(Count("Impact"), 0);
}

TEST_F(TankShells, AShellDamagesOnceEvenWhenItTouchesSeveralTargets) {
  GameObject* a = Struck("BugA", tags::kEnemyBug, {0, 0.5f, 4});
  a->AddComponent<game::EnemyHp>();
  GameObject* b = Struck("BugB", tags::kEnemyBug, {0.9f, 0.5f, 4});  // beside the line of fire
  b->AddComponent<game::EnemyHp>();
  // Contact with either bug may set the shell off, but damage goes along x = 0 from the muzzle,
  // where only the first one stands. A second contact in the same pass must not fire that line
  // again.
  Shell({0.45f, 0.5f, 3.5f});  // touching both at once
  Frames(1, kDt);
  EXPECT_EQ(a->GetComponent<game::EnemyHp>()->EnemyHP, 20) << "one hit for one shell";
  EXPECT_EQ(b->GetComponent<game::EnemyHp>()->EnemyHP, 30) << "b is not on the muzzle's line";
}

TEST_F(Diorama, AWaveSpawnsItsTanksOnTimeWithTheirWaypointsThenStops) {
  GameObject* spawner = Make("Waves");
  GameObject* point = Make("SpawnPoint", {4, 0, 9});
  auto* waves = spawner->AddComponent<game::WaveSpawnTanks>();
  waves->WaveSize = 3;
  waves->EnemyInterval = 1;
  waves->startTime = 0.5f;
  waves->spawnPoint = &point->transform();
  waves->WayPoints = {{4, 0, 9}, {4, 0, 0}};
  waves->EnemyTemplate = engine::Prefab{"Tank", [](engine::World& w) {
                                          GameObject* go = w.CreateGameObject("Tank");
                                          go->AddComponent<game::TankEnemy>();
                                          return go;
                                        }};
  // An eighth of a second is exact in binary, so the summed times meet the due times without
  // rounding.
  const float dt = 0.125f;
  Frames(4, dt);  // t = 0.5: started at 0.125, due at 0.625
  EXPECT_EQ(Count("Tank"), 0);
  Frames(1, dt);
  ASSERT_EQ(Count("Tank"), 1);
  GameObject* first = Named("Tank");
  ExpectNear(first->transform().position(), {4, 0, 9}, 1e-6f);
  EXPECT_EQ(first->GetComponent<game::TankEnemy>()->waypoints, waves->WayPoints);
  Frames(7, dt);  // t = 1.5
  EXPECT_EQ(Count("Tank"), 1);
  Frames(1, dt);  // t = 1.625
  EXPECT_EQ(Count("Tank"), 2);
  // Five more seconds would fit five more tanks at one per second, so it is the wave size of 3
  // that ends the spawning.
  Frames(40, dt);
  EXPECT_EQ(Count("Tank"), 3);
  EXPECT_EQ(waves->spawned(), 3);
}

TEST_F(Diorama, AnEmptyWaveSpawnsNothing) {
  // The wave size is left at its default, which has to mean no tanks. Over 5 s at this short
  // interval a running wave would show.
  auto* waves = Make("Waves")->AddComponent<game::WaveSpawnTanks>();
  waves->EnemyInterval = 0.1f;
  waves->EnemyTemplate = engine::Prefab{"Tank", [](engine::World& w) { return w.CreateGameObject("Tank"); }};
  Frames(50, 0.1f);
  EXPECT_EQ(Count("Tank"), 0);
}

}  // namespace
