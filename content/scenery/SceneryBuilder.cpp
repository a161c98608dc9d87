/*
 * Rooms under the LocationSwitcher object get moving decorations chosen by the start of their
 * names, and the first room also gets a small tank battle. BuildScenery walks the rooms and calls
 * Factory, Junk, Park and Diorama, which place objects in local coordinates through Piece and give
 * them a look through Draw or DrawAs. Behaviour comes from the scenery components; the code here
 * only sets their numbers and links. Shells, enemy tanks and effects are passed on as prefabs,
 * nested so that a tank's prefab carries its shell's and the shell's carries its impact, and
 * copies are made while the game runs.
 */
#include "content/scenery/SceneryBuilder.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "content/assets/SpriteId.h"
#include "content/visuals/Visuals.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "game/scenery/BulletTank.h"
#include "game/scenery/DioramaTags.h"
#include "game/scenery/EnemyHp.h"
#include "game/scenery/FerrisWheel_Rotation.h"
#include "game/scenery/FerrisWheel_SeatsPos.h"
#include "game/scenery/FloatingImage.h"
#include "game/scenery/ObjectInstance.h"
#include "game/scenery/ProjectileMover.h"
#include "game/scenery/PropellersRotate.h"
#include "game/scenery/RotateAroundZ.h"
#include "game/scenery/SimpleMover.h"
#include "game/scenery/TankEnemy.h"
#include "game/scenery/TankEnemyBullet.h"
#include "game/scenery/TowerHP.h"
#include "game/scenery/UVMoving.h"
#include "game/scenery/WaveSpawnTanks.h"
#include "game/scenery/WheelsRotate.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

// --- design data (room-local positions: a room is 12 wide and 20 deep around its origin;
// the board and both armies keep to |x| < 5, so the decorations stand along the walls) ----
constexpr int kDioramaLayer = 9;  // away from the board's ray casts

constexpr Color kChimneyColor{0.35f, 0.33f, 0.32f, 1};
constexpr Color kSmokeColor{0.75f, 0.75f, 0.78f, 0.8f};
constexpr Color kPostColor{0.45f, 0.4f, 0.36f, 1};
constexpr Color kBladeColor{0.85f, 0.3f, 0.25f, 1};
constexpr Color kWheelColor{0.9f, 0.9f, 0.95f, 1};
constexpr std::array<Color, 3> kSeatColors{{{0.95f, 0.35f, 0.35f, 1}, {0.3f, 0.6f, 0.95f, 1}, {0.98f, 0.8f, 0.25f, 1}}};
constexpr Color kBalloonColor{0.95f, 0.4f, 0.7f, 1};

// Factory: a crate sliding toward the camera along the left wall, popping in and out.
constexpr Vec3 kCrateStart{-5.6f, 0, 8};
constexpr Vec3 kCrateSize{0.7f, 0.7f, 0.7f};
// The step counts frames, not seconds: at 60 frames a second it is 0.72 a second, so a 5-second
// trip covers about 3.6 units, from z 8 to about 4.4, leaving the random part aside.
constexpr float kCrateStep = 0.012f;  // per frame
constexpr float kCrateTripSeconds = 5;
constexpr float kCrateRandomSeconds = 1.5f;
constexpr Vec3 kGearAt{5.6f, 1.2f, 3};
constexpr Vec3 kGearSize{0.9f, 0.9f, 0.9f};
constexpr float kGearSpeed = 60;
// Junk: a chimney puffing smoke, a propeller on a post.
constexpr Vec3 kChimneyAt{-5.6f, 0, 9};
constexpr Vec3 kChimneySize{0.6f, 1.6f, 0.6f};
constexpr float kSmokeEvery = 2.5f;
constexpr float kSmokeFirst = 0.5f;
constexpr float kSmokeLives = 2;
constexpr Vec3 kPropellerAt{5.6f, 0, 4};
constexpr float kPropellerSpeed = 240;
// Park: a Ferris wheel, a balloon.
constexpr Vec3 kFerrisAt{-5.4f, 2.2f, 9};
constexpr float kFerrisSpeed = 20;
constexpr float kFerrisRadius = 1.3f;
constexpr int kFerrisSeats = 6;
constexpr Vec3 kBalloonAt{5.5f, 1.5f, 5};

// The diorama, in the first room's back right corner; it plays along +z (away from the camera).
constexpr Vec3 kDioramaAt{5.5f, 0, 7.8f};
constexpr Vec3 kTankSize{0.9f, 0.55f, 1.0f};
constexpr Vec3 kTankDrawn{1.2f, 0.85f, 1.0f};  // the picture is a little wider than the hull
// The hull reaches 0.5 forward of the tank's origin, so the muzzle sits 0.1 beyond its front. Both
// sides use the same offset.
constexpr Vec3 kMuzzleAt{0, 0.45f, 0.6f};
constexpr int32_t kPlayerTankHp = 100;
constexpr float kPlayerFireEvery = 2;
constexpr float kPlayerFirstShot = 3.5f;
constexpr float kPlayerShellLives = 2.2f;
// In its 2.2 seconds a shell can fly 11 units. The castle's front is at z 4.5, about 3.9 from the
// muzzle, so a shell gets there in roughly 0.8 seconds; a slower shell needs a longer life.
constexpr float kPlayerShellSpeed = 5;
constexpr Vec3 kCastleAt{0, 0, 5};
constexpr Vec3 kCastleSize{1.2f, 1.6f, 1.0f};
constexpr int32_t kCastleHp = 150;
// Just in front of the castle, whose near face is at z 4.5.
constexpr Vec3 kSpawnAt{0, 0, 4.2f};
// Local to the diorama: enemies come from z 4.2 towards the player's tank at z 0 and end at 1.4.
// At 0.9 a second the whole way takes about 3.1 seconds.
constexpr std::array<Vec3, 2> kWaypoints{{{0, 0, 3.0f}, {0, 0, 1.4f}}};
constexpr int32_t kWaveSize = 3;
constexpr float kWaveFirst = 1.5f;
constexpr float kWaveEvery = 6;
constexpr float kEnemySpeed = 0.9f;
// The player's hull ends at z 0.5, so the volume first touches it when the enemy is at z 2.0,
// before its last waypoint at 1.4. A smaller radius or a farther last waypoint could leave the
// enemy with nothing in range.
constexpr float kEnemyRange = 1.5f;  // radius of its trigger volume
constexpr float kEnemyShootDelay = 1.2f;
constexpr float kEnemyShellSpeed = 4;
constexpr float kWheelsSpeed = 360;
constexpr float kTrackScroll = 1.5f;

constexpr Color kShellColor{1, 0.85f, 0.3f, 1};
constexpr Color kEnemyShellColor{1, 0.5f, 0.2f, 1};

// Makes a new material on each call, so recolouring one prop cannot change another. The material
// takes the object's name, and without a picture the mesh shows in the plain colour.
engine::Renderer* Draw(GameObject* go, engine::Mesh mesh, Vec3 size, Color color, assets::SpriteId picture = assets::kNoSprite) {
  auto* r = go->AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->size = size;
  auto m = std::make_shared<engine::Material>();
  m->name = go->name;
  m->color = color;
  m->mainTexture = picture;
  r->sharedMaterial = std::move(m);
  return r;
}

// A prop drawn as its baked picture, standing upright as wide as the prop (a box stands on
// its position, a ball is centred on it); the picture shows everything the prop is made of.
engine::Renderer* DrawAs(GameObject* go, engine::Mesh mesh, Vec3 size, assets::SpriteId picture) {
  // White leaves the picture's own colours untinted.
  return Draw(go, mesh, size, Color::White(), picture);
}

// The position is relative to the parent, so a whole group moves with its root.
GameObject* Piece(engine::World& w, const std::string& name, GameObject* parent, Vec3 at) {
  GameObject* go = w.CreateGameObject(name, parent);
  go->transform().localPosition = at;
  return go;
}

// --- room decorations -------------------------------------------------------------------

void Factory(engine::World& w, GameObject* room) {
  GameObject* crate = Piece(w, "SlidingCrate", room, kCrateStart);
  DrawAs(crate, engine::Mesh::Box, kCrateSize, assets::sprite::deco_crate);
  auto* mover = crate->AddComponent<game::SimpleMover>();
  mover->forward = {0, 0, -1};
  mover->speed = kCrateStep;
  mover->MoveTime = kCrateTripSeconds;
  mover->RandomFactorScale = kCrateRandomSeconds;
  // The keys give the size over the trip from 0 to 1: it grows during the first tenth, holds, then
  // shrinks during the last tenth. For a trip of 5 seconds that is half a second at each end,
  // which hides the jump back to the start.
  mover->curve.keys = {{0, 0}, {0.1f, 1}, {0.9f, 1}, {1, 0}};

  GameObject* gear = Piece(w, "Gear", room, kGearAt);
  DrawAs(gear, engine::Mesh::Sphere, kGearSize, assets::sprite::prop_cog);
  gear->AddComponent<game::RotateAroundZ>()->rotateSpeed = kGearSpeed;
}

void Junk(engine::World& w, GameObject* room) {
  GameObject* chimney = Piece(w, "Chimney", room, kChimneyAt);
  Draw(chimney, engine::Mesh::Box, kChimneySize, kChimneyColor);
  // A box stands on its position, so the chimney's top is at its height of 1.6 and the smoke
  // starts 0.1 above it.
  GameObject* spout = Piece(w, "ChimneySmoke", chimney, {0, kChimneySize.y + 0.1f, 0});
  auto* smoke = spout->AddComponent<game::ObjectInstance>();
  // The effect stays on when it ends, so the copy's removal is left to DestroyTimeDelay below.
  // Both use the same lifetime; change them together.
  smoke->objectTemplate = EffectPrefab("Smoke", EffectLook::Cloud, kSmokeLives, 1.2f, kSmokeColor, EffectEnd::StaysOn);
  smoke->RepeatTime = kSmokeEvery;
  smoke->StartTime = kSmokeFirst;
  smoke->DestroyTimeDelay = kSmokeLives;
  // Puffs become children of the room, not of the chimney, and so still belong to the room as a
  // whole.
  smoke->copyParent = room;

  GameObject* post = Piece(w, "PropellerPost", room, kPropellerAt);
  Draw(post, engine::Mesh::Box, {0.2f, 1.4f, 0.2f}, kPostColor);
  // The hub has no mesh and only turns; the blades are its children, so they swing round with it.
  // It sits just above the post, which is 1.4 high.
  GameObject* hub = Piece(w, "Propeller", post, {0, 1.45f, 0});
  hub->AddComponent<game::PropellersRotate>()->SpeedRotate = kPropellerSpeed;
  Draw(Piece(w, "PropellerBladeA", hub, {0.55f, 0, 0}), engine::Mesh::Box, {0.5f, 0.1f, 0.15f}, kBladeColor);
  Draw(Piece(w, "PropellerBladeB", hub, {-0.55f, 0, 0}), engine::Mesh::Box, {0.5f, 0.1f, 0.15f}, kBladeColor);
}

void Park(engine::World& w, GameObject* room) {
  // The stand starts on the floor and is as tall as the wheel's centre is high, so raising
  // kFerrisAt keeps the two joined.
  Draw(Piece(w, "FerrisStand", room, {kFerrisAt.x, 0, kFerrisAt.z}), engine::Mesh::Box, {0.3f, kFerrisAt.y, 0.3f}, kPostColor);
  GameObject* wheel = Piece(w, "FerrisWheel", room, kFerrisAt);
  Draw(wheel, engine::Mesh::Sphere, {0.35f, 0.35f, 0.35f}, kWheelColor);
  wheel->AddComponent<game::FerrisWheel_Rotation>()->speed = kFerrisSpeed;
  for (int i = 0; i < kFerrisSeats; ++i) {
    // Spreads the seats evenly round the circle, 60 degrees apart for six. Seat 0 is at (1.3, 0)
    // and seat 1 at about (0.65, 1.13), both measured from the wheel's centre.
    float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(kFerrisSeats);
    GameObject* seat = Piece(w, "FerrisSeat" + std::to_string(i), wheel,
                             {kFerrisRadius * engine::Cos(a), kFerrisRadius * engine::Sin(a), 0});
    // Three colours repeat over six seats, so seats 0 and 3, which face each other, look the same.
    Draw(seat, engine::Mesh::Box, {0.35f, 0.3f, 0.3f}, kSeatColors[static_cast<size_t>(i) % kSeatColors.size()]);
    // The seats are children of the wheel and are carried round by its rotation; each gets this
    // component besides.
    seat->AddComponent<game::FerrisWheel_SeatsPos>();
  }

  GameObject* balloon = Piece(w, "Balloon", room, kBalloonAt);
  Draw(balloon, engine::Mesh::Sphere, {0.6f, 0.6f, 0.6f}, kBalloonColor);
  // The limits lie evenly around the normal size, 0.85 to 1.15, so the balloon swells as much as
  // it shrinks.
  auto* bob = balloon->AddComponent<game::FloatingImage>();
  bob->floatAmplitude = 0.3f;
  bob->floatFrequency = 1.5f;
  bob->scaleSpeed = 0.15f;
  bob->maxScale = 1.15f;
  bob->minScale = 0.85f;
}

// --- the diorama ------------------------------------------------------------------------

engine::Prefab PlayerShell(engine::Transform* muzzle, engine::Prefab impact) {
  // The build function keeps the muzzle as a raw pointer, so that transform must still exist
  // whenever a shell is made. Diorama ensures this by putting the gun that makes the shells on the
  // muzzle object itself.
  return engine::Prefab{"TankShell", [muzzle, impact](engine::World& w) {
                          GameObject* go = w.CreateGameObject("TankShell");
                          go->layer = kDioramaLayer;
                          Draw(go, engine::Mesh::Sphere, {0.18f, 0.18f, 0.18f}, kShellColor);
                          auto* c = go->AddComponent<engine::SphereCollider>();
                          c->radius = 0.12f;
                          // As a trigger the shell reports what it touches without pushing it.
                          c->isTrigger = true;
                          go->AddComponent<game::ProjectileMover>()->speed = kPlayerShellSpeed;
                          auto* shell = go->AddComponent<game::BulletTank>();
                          shell->ShootElement = muzzle;
                          shell->impactParticle = impact;
                          return go;
                        }};
}

// Unlike the player's shell this one is not bound to a muzzle, because one prefab serves all the
// enemy tanks.
engine::Prefab EnemyShell(engine::Prefab impact) {
  return engine::Prefab{"EnemyShell", [impact](engine::World& w) {
                          GameObject* go = w.CreateGameObject("EnemyShell");
                          go->layer = kDioramaLayer;
                          Draw(go, engine::Mesh::Sphere, {0.15f, 0.15f, 0.15f}, kEnemyShellColor);
                          auto* c = go->AddComponent<engine::SphereCollider>();
                          c->radius = 0.12f;
                          c->isTrigger = true;
                          auto* shell = go->AddComponent<game::TankEnemyBullet>();
                          shell->Speed = kEnemyShellSpeed;
                          shell->impactParticle = impact;
                          return go;
                        }};
}

// The root moves and senses, while the Body child is what can be hit. The root's sphere is the
// firing range, so the hull's collider, tag and hit points need an object of their own; otherwise
// the wide range would count as part of the target.
engine::Prefab EnemyTank(engine::Prefab shell, engine::Prefab explosion) {
  return engine::Prefab{"EnemyTank", [shell, explosion](engine::World& w) {
                          GameObject* go = w.CreateGameObject("EnemyTank");
                          go->layer = kDioramaLayer;
                          DrawAs(go, engine::Mesh::Box, kTankDrawn, assets::sprite::prop_tank_enemy);
                          auto* range = go->AddComponent<engine::SphereCollider>();
                          range->radius = kEnemyRange;
                          range->isTrigger = true;
                          auto* tank = go->AddComponent<game::TankEnemy>();
                          tank->Speed = kEnemySpeed;
                          tank->shootDelay = kEnemyShootDelay;
                          tank->bullet = shell;
                          tank->DestroyParticle = explosion;

                          GameObject* body = Piece(w, "Body", go, {0, kTankSize.y * 0.5f, 0});
                          // Raised by half the hull's height so that the box, centred on this
                          // object, runs from the ground to 0.55.
                          body->layer = kDioramaLayer;
                          body->tag = game::diorama::kEnemyBug;
                          body->AddComponent<engine::BoxCollider>()->size = kTankSize;
                          body->AddComponent<game::EnemyHp>();
                          tank->Enemybug = body;
                          GameObject* muzzle = Piece(w, "Muzzle", go, kMuzzleAt);
                          tank->shootElement = &muzzle->transform();
                          GameObject* flash = Piece(w, "MuzzleFlash", muzzle, {0, 0, 0});
                          auto* fx = flash->AddComponent<EffectVisual>();
                          fx->kind = EffectLook::Cloud;
                          // The flash waits for the tank, which finds it in ShootFX; otherwise it
                          // would go off as soon as the tank appeared.
                          fx->playOnAwake = false;
                          fx->duration = 0.3f;
                          fx->size = 0.5f;
                          tank->ShootFX.push_back(fx);

                          auto* wheels = go->AddComponent<game::WheelsRotate>();
                          wheels->SpeedRotate = kWheelsSpeed;
                          wheels->RotationBase = &go->transform();
                          // The slots and the names below run in the same order, and the loop
                          // pairs them by index. Reordering one list alone would put a wheel's
                          // transform in the wrong field.
                          engine::Transform** slots[] = {&wheels->Wheel_Front_L, &wheels->Wheel_Front_R, &wheels->Wheel_Back_L,
                                                         &wheels->Wheel_Back_R};
                          const char* names[] = {"Wheel_Front_L", "Wheel_Front_R", "Wheel_Back_L", "Wheel_Back_R"};
                          for (int i = 0; i < 4; ++i) {
                            // Even indices are on the left and the first two in front: 0 gives
                            // (-0.5, 0.35) and 3 gives (0.5, -0.35). Front is +z, the side the
                            // muzzle is on. These wheels have no mesh, as the tank's picture
                            // already shows them.
                            float x = (i % 2 == 0) ? -0.5f : 0.5f, z = (i < 2) ? 0.35f : -0.35f;
                            GameObject* wheel = Piece(w, names[i], go, {x, 0.15f, z});
                            *slots[i] = &wheel->transform();
                          }
                          GameObject* track = Piece(w, "Track", go, {0, 0.06f, 0});
                          auto* belt = track->AddComponent<game::UVMoving>();
                          belt->scrollSpeed = kTrackScroll;
                          // Both links point at the tank's root and not at the track, because the
                          // root is the part that travels.
                          belt->MainObject = &go->transform();
                          belt->RotationBase = &go->transform();
                          return go;
                        }};
}

// Builds the player's tank, the castle and the spawner under one root, so their positions stay
// relative to each other. Only these are created now; shells and enemies appear later as copies
// under the same root.
void Diorama(engine::World& w, GameObject* room) {
  GameObject* root = Piece(w, "TankDiorama", room, kDioramaAt);
  // The shells of both sides share this impact effect.
  engine::Prefab impact = EffectPrefab("ShellImpact", EffectLook::Explosion, 0.5f, 0.8f, Color::White(), EffectEnd::StaysOn);
  engine::Prefab explosion = EffectPrefab("TankExplosion", EffectLook::Explosion, 0.9f, 1.6f, Color::White(), EffectEnd::StaysOn);

  GameObject* player = Piece(w, "PlayerTank", root, {0, 0, 0});
  player->layer = kDioramaLayer;
  player->tag = game::diorama::kTank;
  DrawAs(player, engine::Mesh::Box, kTankDrawn, assets::sprite::prop_tank_player);
  auto* hull = player->AddComponent<engine::BoxCollider>();
  // Here the collider is on the tank itself, whose origin is on the ground, so the box's centre is
  // lifted instead of the object.
  hull->center = {0, kTankSize.y * 0.5f, 0};
  hull->size = kTankSize;
  player->AddComponent<game::TowerHP>()->CastleHp = kPlayerTankHp;
  GameObject* muzzle = Piece(w, "Muzzle", player, kMuzzleAt);
  auto* gun = muzzle->AddComponent<game::ObjectInstance>();
  gun->objectTemplate = PlayerShell(&muzzle->transform(), impact);
  gun->RepeatTime = kPlayerFireEvery;
  // The first wave starts at 1.5 seconds and this gun at 3.5, so enemies are already on their way
  // when it opens fire.
  gun->StartTime = kPlayerFirstShot;
  gun->DestroyTimeDelay = kPlayerShellLives;
  // Shells are parented to the diorama's root and not to the muzzle, so they fly free of the gun.
  gun->copyParent = root;

  GameObject* castle = Piece(w, "EnemyCastle", root, kCastleAt);
  castle->layer = kDioramaLayer;
  castle->tag = game::diorama::kCastle;
  DrawAs(castle, engine::Mesh::Box, kCastleSize, assets::sprite::prop_castle);
  auto* walls = castle->AddComponent<engine::BoxCollider>();
  // Lifted by half its height for the same reason as the player's hull.
  walls->center = {0, kCastleSize.y * 0.5f, 0};
  walls->size = kCastleSize;
  castle->AddComponent<game::TowerHP>()->CastleHp = kCastleHp;

  GameObject* spawner = Piece(w, "TankWaves", root, kSpawnAt);
  auto* waves = spawner->AddComponent<game::WaveSpawnTanks>();
  waves->WaveSize = kWaveSize;
  waves->EnemyInterval = kWaveEvery;
  waves->startTime = kWaveFirst;
  waves->spawnPoint = &spawner->transform();
  waves->EnemyTemplate = EnemyTank(EnemyShell(impact), explosion);
  waves->copyParent = root;
  // Waypoints are stored in world space, so the root must already be in place. With a room at the
  // origin and unrotated, the first, (0, 0, 3.0), becomes (5.5, 0, 10.8). They are fixed here and
  // do not follow a room that is moved afterwards.
  for (Vec3 p : kWaypoints) waves->WayPoints.push_back(root->transform().TransformPoint(p));
}

}  // namespace

// Needs the rooms to exist already; without a LocationSwitcher object it does nothing.
void BuildScenery(engine::World& world) {
  GameObject* switcher = world.FindIncludingInactive("LocationSwitcher");
  if (!switcher) return;
  bool first = true;
  // Decorations are added below each room and never directly below the switcher, so the list being
  // walked does not change.
  for (engine::Transform* child : switcher->transform().children()) {
    GameObject* room = child->gameObject();
    std::string_view name = room->name;
    // Only the start of the name counts, with exact case, so several rooms can share one theme. A
    // room with another name gets no decorations.
    if (name.starts_with("Factory")) Factory(world, room);
    else if (name.starts_with("Junk")) Junk(world, room);
    else if (name.starts_with("Park")) Park(world, room);
    // The battle goes to the first child whatever its name, so reordering the rooms moves it.
    if (first) Diorama(world, room);
    first = false;
  }
}

}  // namespace content
