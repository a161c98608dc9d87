/*
 * Checks the mapping between world, viewport and screen coordinates, the choice of main camera,
 * and how renderers handle materials and get listed. The camera tests build cameras in a fresh
 * World and compare projected points with values worked out by hand or with the reverse mapping.
 * Screen size is static state that the projection depends on, so tests that change it must put
 * 1080 by 1920 back. The renderer tests follow material() as it swaps a shared material for a
 * private copy, then the order and filtering of the render system's list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Removes the part of the offset that runs along the ray and measures what is left. This needs a
// unit direction, and it treats the ray as an endless line, so a point behind the origin can also
// measure zero.
float DistanceToRay(const Ray& r, Vec3 p) {
  Vec3 d = p - r.origin;
  return (d - r.direction * Dot(d, r.direction)).Magnitude();
}

class CameraTest : public ::testing::Test {
 protected:
  // Resetting on both sides protects these tests from an earlier size and later tests from the one
  // set here, even when an assertion ends a test early.
  void SetUp() override { Screen::SetSize(1080, 1920); }
  void TearDown() override { Screen::SetSize(1080, 1920); }
  Camera* MakeCamera(const std::string& name, Vec3 pos, Vec3 lookAt, std::string tag = "") {
    GameObject* go = world.CreateGameObject(name);
    go->tag = std::move(tag);
    go->transform().SetPosition(pos);
    go->transform().LookAt(lookAt);
    return go->AddComponent<Camera>();
  }
  // gtest builds a new fixture for each test, so cameras from one test are not around when the
  // next asks for the main camera.
  World world;
};

TEST_F(CameraTest, IdentityCameraLooksDownZWithScreenOriginBottomLeft) {
  Camera* cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 1});
  // The tangent is about 0.577, so at depth 10 the view reaches 5.77 units up from the centre and,
  // with an aspect of 0.5625, about 3.25 units sideways.
  float t = std::tan(30 * kDeg2Rad);  // half of the 60 degree vertical field of view
  float aspect = 1080.0f / 1920.0f;
  struct Case {
    const char* what;
    Vec3 world;
    Vec3 screen;
  };
  // The third screen component is depth in world units, not pixels. The last case halves both
  // depth and offset: x is about 1.62 at depth 5, which still lands on the right edge at 1080.
  const Case cases[] = {
      {"centre", {0, 0, 10}, {540, 960, 10}},
      {"top edge", {0, 10 * t, 10}, {540, 1920, 10}},
      {"bottom-left corner", {-10 * t * aspect, -10 * t, 10}, {0, 0, 10}},
      {"right edge, nearer", {5 * t * aspect, 0, 5}, {1080, 960, 5}},
  };
  for (const Case& c : cases) {
    // Tolerances follow the units: a hundredth of a pixel on the way out, a ten-thousandth of a
    // world unit on the way back.
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f);
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-4f);
  }
  // Behind the camera the depth is negative.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -3}).z, 0);
  ExpectNear(cam->WorldToViewportPoint({0, 10 * t, 10}), {0.5f, 1, 10}, 1e-5f);

  // The projection and view matrices agree with the mapping.
  cam->transform().SetPosition({1, 2, 3});
  cam->transform().SetEulerAngles({20, 30, 0});
  Vec3 p{2, 1, 12};
  // The view matrix applies first, then the projection. The result runs from -1 to 1, so adding 1
  // and halving gives viewport coordinates: -1 becomes 0 and 1 becomes 1.
  Vec3 ndc = (cam->projectionMatrix() * cam->viewMatrix()).MultiplyPoint(p);
  Vec3 vp = cam->WorldToViewportPoint(p);
  EXPECT_NEAR((ndc.x + 1) / 2, vp.x, 1e-5f);
  EXPECT_NEAR((ndc.y + 1) / 2, vp.y, 1e-5f);
  // View space has positive z in front of the camera, so its z equals the viewport depth with no
  // change of sign.
  EXPECT_NEAR(cam->viewMatrix().MultiplyPoint3x4(p).z, vp.z, 1e-4f);
}

TEST_F(CameraTest, LookAtPointIsTheScreenCentreAndRaysRoundTrip) {
  Vec3 eye{0, 12, -9};
  Vec3 target{1, 0, 2};
  Camera* cam = MakeCamera("Cam", eye, target);
  // Depth is measured along the view axis, and equals the straight distance here only because the
  // target lies on that axis: the square root of 1 + 144 + 121, about 16.31.
  ExpectNear(cam->WorldToScreenPoint(target), {540, 960, Distance(eye, target)}, 1e-2f);

  const Vec3 points[] = {{0, 0, 0}, {3, 0, 5}, {-4, 1.5f, 1}, {2, -1, 8}};
  for (Vec3 p : points) {
    Vec3 s = cam->WorldToScreenPoint(p);
    // Only x and y are passed on, so the depth is lost and the original point can be recovered
    // only as lying somewhere on the ray.
    Ray r = cam->ScreenPointToRay({s.x, s.y});
    EXPECT_NEAR(r.direction.Magnitude(), 1, 1e-5f);
    EXPECT_LT(DistanceToRay(r, p), 1e-3f);
    EXPECT_GT(Dot(p - r.origin, r.direction), 0);  // in front of the ray's origin
    // The ray starts on the near plane.
    EXPECT_NEAR(Dot(r.origin - eye, cam->transform().forward()), cam->nearClipPlane, 1e-4f);
    ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f);
  }

  // The aspect follows the screen.
  Screen::SetSize(1920, 1080);
  Vec3 s = cam->WorldToScreenPoint({3, 0, 5});
  EXPECT_LT(DistanceToRay(cam->ScreenPointToRay({s.x, s.y}), {3, 0, 5}), 1e-3f);
  // Resizing moves the centre to 960, 540 but leaves the depth alone.
  ExpectNear(cam->WorldToScreenPoint(target), {960, 540, Distance(eye, target)}, 1e-2f);
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCameraThenTheFirst) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera("A", {}, {0, 0, 1});
  Camera* second = MakeCamera("B", {}, {0, 0, 1});
  EXPECT_EQ(Camera::main(), first);
  Camera* tagged = MakeCamera("Main", {}, {0, 0, 1}, "MainCamera");
  EXPECT_EQ(Camera::main(), tagged);
  // Disabling the component and deactivating its object, as done next, both take a camera out of
  // the running.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  first->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), second);
  // Re-enabled cameras keep their creation order.
  first->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::main(), first);
  tagged->SetEnabled(true);
  EXPECT_EQ(Camera::main(), tagged);
  world.Destroy(tagged->gameObject());
  EXPECT_EQ(Camera::main(), first);
}

TEST(ScreenTest, SizeDefaultsAndClamps) {
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  // Both sizes are clamped to at least 1, so width divided by height never divides by zero.
  Screen::SetSize(0, -5);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::SetSize(1080, 1920);
}

TEST(RendererTest, MaterialMakesAPrivateCopyOnFirstUse) {
  World world;
  auto shared = std::make_shared<Material>();
  shared->name = "Slot";
  shared->mainTexture = SpriteId{7};
  shared->color = {0.5f, 0.5f, 0.5f, 1};
  Renderer* a = world.CreateGameObject("A")->AddComponent<Renderer>();
  Renderer* b = world.CreateGameObject("B")->AddComponent<Renderer>();
  a->sharedMaterial = shared;
  b->sharedMaterial = shared;

  // The first call puts the copy into the renderer's sharedMaterial, so edits through this
  // reference reach neither the original nor the other renderer.
  Material& mine = a->material();
  mine.color = Color::Red();
  mine.mainTexture = SpriteId{8};
  mine.mainTextureOffset = {0.5f, 0};
  EXPECT_EQ(mine.name, "Slot (Instance)");
  EXPECT_EQ(shared->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(shared->mainTexture, SpriteId{7});
  EXPECT_EQ(b->sharedMaterial, shared);
  // The copy is what the renderer now draws, and later calls return the same copy.
  EXPECT_EQ(a->sharedMaterial.get(), &mine);
  EXPECT_EQ(&a->material(), &mine);
  EXPECT_TRUE(a->hasInstanceMaterial());
  EXPECT_FALSE(b->hasInstanceMaterial());

  // A new shared material replaces the copy; the next material() copies that one.
  auto other = std::make_shared<Material>();
  other->name = "Gold";
  a->sharedMaterial = other;
  EXPECT_EQ(a->material().name, "Gold (Instance)");
  // The assigned material was replaced by its copy again, so the renderer no longer points at the
  // one it was given.
  EXPECT_NE(a->sharedMaterial, other);

  // With no shared material the copy starts from the defaults.
  Renderer* c = world.CreateGameObject("C")->AddComponent<Renderer>();
  EXPECT_EQ(c->material().color, Color::White());
}

TEST(RendererTest, RenderSystemListsLiveRenderersInCreationOrder) {
  World world;
  Renderer* a = world.CreateGameObject("A")->AddComponent<Renderer>();
  Renderer* b = world.CreateGameObject("B")->AddComponent<Renderer>();
  Renderer* c = world.CreateGameObject("C")->AddComponent<Renderer>();
  auto& sys = world.GetSystem<RenderSystem>();
  a->SetEnabled(false);
  c->gameObject()->SetActive(false);
  EXPECT_EQ(sys.renderers(), (std::vector<Renderer*>{b}));
  c->gameObject()->SetActive(true);
  a->SetEnabled(true);
  // The third renderer came back before the first, yet the list follows creation order, not the
  // order of re-enabling.
  EXPECT_EQ(sys.renderers(), (std::vector<Renderer*>{a, b, c}));
  world.Destroy(b->gameObject());
  EXPECT_EQ(sys.renderers(), (std::vector<Renderer*>{a, c}));
}

TEST(RendererTest, ASpriteRendererShowsItsMaterialsTextureElseItsSprite) {
  World world;
  auto* r = world.CreateGameObject("Slot")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(r->shownSprite(), kNoSprite);
  r->sprite = SpriteId{3};
  EXPECT_EQ(r->shownSprite(), SpriteId{3});
  r->material().mainTexture = SpriteId{4};  // the game swaps a look through the material
  EXPECT_EQ(r->shownSprite(), SpriteId{4});
  // Clearing the texture brings sprite 3 back, so the material only overrides the sprite field and
  // never overwrites it.
  r->material().mainTexture = kNoSprite;
  EXPECT_EQ(r->shownSprite(), SpriteId{3});
  // Every kind of renderer is listed for the front end.
  auto* box = world.CreateGameObject("Box")->AddComponent<MeshRenderer>();
  EXPECT_EQ(box->mesh, Mesh::Box);
  EXPECT_EQ(world.GetSystem<RenderSystem>().renderers(), (std::vector<Renderer*>{r, box}));
}

}  // namespace
