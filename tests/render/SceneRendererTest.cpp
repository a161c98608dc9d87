// The scene renderer draws each object by its type: the world pass by the renderer's class
// (a mesh renderer's shape, a sprite renderer's picture, the content's visuals), the UI pass
// by the image's class (a shape image's shape, else its sprite).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "TestEnvironment.h"
#include "app/scene/Offscreen.h"
#include "content/assets/AssetIndex.h"
#include "content/assets/SpriteId.h"
#include "content/visuals/Visuals.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

namespace sprite = content::assets::sprite;
using engine::GameObject;
using engine::Vec3;

// Renders a small world offscreen and compares whole pictures to see how each kind of object is
// drawn. Every test starts with a camera aimed at the origin and a UI canvas, then adds objects,
// steps the world and reads the pixels. A frame taken before an object is added serves as the
// measure of drawing nothing. Objects are destroyed between cases so that each picture holds only
// its own, and the renderer's counters back up what the pixels show.
constexpr int kW = 270, kH = 480;

// A world with a camera looking down at the floor round the origin, and a UI canvas.
class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen gets the size of the offscreen renderer before the camera and canvas are made, so
    // that all of them agree on it.
    engine::Screen::SetSize(kW, kH);
    GameObject* cam = world.CreateGameObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>()->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
    cam->transform().localPosition = {0, 6, -7};
    // Comes after the position is set, because the direction to the origin depends on where the
    // camera stands.
    cam->transform().LookAt({0, 0, 0});
    canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
  }
  // The screen size is shared by the whole process, so it is set back for the tests that follow.
  void TearDown() override { engine::Screen::SetSize(1080, 1920); }

  // R must be a component type with a size member; the default place for the cases here is the
  // origin, where the camera looks.
  template <class R>
  R* Put(Vec3 at, Vec3 size = {1, 1, 1}) {
    GameObject* go = world.CreateGameObject("Thing");
    go->transform().localPosition = at;
    auto* r = go->AddComponent<R>();
    r->size = size;
    return r;
  }
  // A UI rectangle in the middle of the screen (canvas units: the 1080 x 1920 reference).
  GameObject* Rect(float w = 400, float h = 400) {
    // The object hangs under the canvas made in SetUp. On this 270 pixel wide screen, 400 canvas
    // units come to 100 pixels.
    GameObject* go = world.CreateGameObject("Ui", canvas);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {w, h};
    return go;
  }
  // Moves the world on by a sixtieth of a second before drawing, so two calls show different
  // moments. Tests that expect equal frames therefore rely on objects that do not change with
  // time.
  std::vector<uint32_t> Frame() {
    world.Step(1.0f / 60);
    app::Canvas* c = shots.Render(world);
    EXPECT_NE(c, nullptr);
    // A failed render is recorded above without ending the test, and the caller gets an empty
    // vector instead of reading through null.
    return c ? c->ReadPixels() : std::vector<uint32_t>{};
  }
  // Stops at the shorter vector, so the empty result of a failed frame counts as no change.
  static int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  }

  engine::World world;
  GameObject* canvas = nullptr;
  app::OffscreenRenderer shots{kW, kH};
};

TEST_F(SceneRendererTest, EachRendererDrawsAsItsTypeSays) {
  const std::vector<uint32_t> empty = Frame();
  struct Case {
    const char* what;
    // A function rather than a finished object, so that each renderer enters the world only when
    // its case runs and never shares a picture with the others.
    std::function<engine::Renderer*()> make;
    bool draws;
  };
  const Case cases[] = {
      {"box",
       [&] {
         return Put<engine::MeshRenderer>({0, 0, 0});
       },
       true},
      {"sphere",
       [&] {
         auto* r = Put<engine::MeshRenderer>({0, 0, 0});
         r->mesh = engine::Mesh::Sphere;
         return r;
       },
       true},
      {"quad",
       [&] {
         auto* r = Put<engine::MeshRenderer>({0, 0, 0}, {2, 0, 2});
         r->mesh = engine::Mesh::Quad;
         return r;
       },
       true},
      {"sprite",
       [&] {
         auto* r = Put<engine::SpriteRenderer>({0, 0, 0}, {2, 0, 2});
         r->sprite = sprite::slot_default;
         return r;
       },
       true},
      {"plain renderer",
       [&] {
         return Put<engine::Renderer>({0, 0, 0});
       },
       false},
  };
  std::vector<std::vector<uint32_t>> looks;
  for (const Case& c : cases) {
    engine::Renderer* r = c.make();
    std::vector<uint32_t> drawn = Frame();
    EXPECT_EQ(shots.renderer().stats().renderers, c.draws ? 1 : 0) << c.what;
    EXPECT_EQ(Changed(drawn, empty) > 0, c.draws) << c.what;
    // Each picture is held against all the earlier ones, which covers every pair of kinds. The
    // plain renderer paints nothing and is not added to the list.
    for (const auto& other : looks) EXPECT_NE(drawn, other) << c.what << " looks like another kind";
    if (c.draws) looks.push_back(drawn);
    // Left in place, this object would raise the next case's count to 2 and show up in its
    // picture.
    world.Destroy(r->gameObject());
  }
}

TEST_F(SceneRendererTest, ASpriteRendererShowsItsMaterialsTextureOverItsSprite) {
  auto* slot = Put<engine::SpriteRenderer>({0, 0, 0}, {2, 0, 2});
  slot->sprite = sprite::slot_default;
  std::vector<uint32_t> plain = Frame();
  // Must stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(shots.renderer().drawnSprites().size(), 1u);
  EXPECT_EQ(shots.renderer().drawnSprites()[0].sprite, sprite::slot_default);

  slot->material().mainTexture = sprite::slot_dotted;  // how the board marks a drop target
  std::vector<uint32_t> dotted = Frame();
  EXPECT_EQ(shots.renderer().drawnSprites()[0].sprite, sprite::slot_dotted);
  EXPECT_GT(Changed(dotted, plain), 50);

  slot->material().mainTexture = engine::kNoSprite;
  // Taking the texture away has to bring back the sprite's picture exactly, so the override leaves
  // nothing behind.
  EXPECT_EQ(Frame(), plain);
  // A sprite the art does not have draws a plain tinted quad, never nothing at all.
  slot->sprite = engine::SpriteId{60000};
  EXPECT_NE(Frame(), plain);
  EXPECT_EQ(shots.renderer().stats().renderers, 1);
}

// A box or ball whose material has a picture (the scenery's props) stands upright as that
// picture, as wide as the prop and in the picture's proportions, in place of a shaded shape.
TEST_F(SceneRendererTest, APropWithAPictureStandsUprightAsItsPicture) {
  const std::vector<uint32_t> empty = Frame();
  struct Bounds {
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
  };
  auto changedBounds = [&](const std::vector<uint32_t>& drawn) {
    Bounds b;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (drawn[static_cast<size_t>(y) * kW + x] != empty[static_cast<size_t>(y) * kW + x])
          b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    return b;
  };
  for (engine::Mesh mesh : {engine::Mesh::Box, engine::Mesh::Sphere}) {
    SCOPED_TRACE(mesh == engine::Mesh::Box ? "box" : "ball");
    auto* prop = Put<engine::MeshRenderer>({0, 0, 0}, {1.5f, 1.5f, 1.5f});
    prop->mesh = mesh;
    std::vector<uint32_t> plain = Frame();
    prop->material().mainTexture = sprite::prop_castle;
    std::vector<uint32_t> pictured = Frame();
    EXPECT_NE(pictured, plain);
    EXPECT_EQ(shots.renderer().stats().renderers, 1);
    Bounds b = changedBounds(pictured);
    ASSERT_GE(b.x1, b.x0);
    const content::assets::SpriteEntry* art = content::assets::Sprite(sprite::prop_castle);
    float aspect = static_cast<float>(b.y1 - b.y0 + 1) / static_cast<float>(b.x1 - b.x0 + 1);
    EXPECT_NEAR(aspect, static_cast<float>(art->h) / static_cast<float>(art->w), 0.15f);
    world.Destroy(prop->gameObject());
  }
}

TEST_F(SceneRendererTest, EachEffectDrawsItsLookAndAPlainOneSparks) {
  // Does not use Frame, whose short step would catch the effect barely started. Stepping 0.3
  // seconds into a 2 second effect shows it well under way, and at the same age for every look, so
  // that differences come from the look and not from timing.
  auto frameOf = [&](engine::ParticleEffect* fx) {
    fx->duration = 2;
    fx->size = 1.5f;
    fx->Play();
    world.Step(0.3f);
    app::Canvas* c = shots.Render(world);
    EXPECT_EQ(shots.renderer().stats().effects, 1);
    std::vector<uint32_t> px = c ? c->ReadPixels() : std::vector<uint32_t>{};
    world.Destroy(fx->gameObject());
    world.Step(1.0f / 60);
    return px;
  };
  auto visual = [&](content::EffectLook look) {
    auto* fx = world.CreateGameObject("Effect")->AddComponent<content::EffectVisual>();
    // The kind is set before frameOf starts the effect, so it plays with its look already chosen.
    fx->kind = look;
    return frameOf(fx);
  };
  using content::EffectLook;
  std::vector<std::vector<uint32_t>> looks;
  for (EffectLook look :
       {EffectLook::Sparks, EffectLook::Dust, EffectLook::Cloud, EffectLook::Slash, EffectLook::Arrow, EffectLook::Meteor,
        EffectLook::Lightning, EffectLook::Frost, EffectLook::Heal, EffectLook::Shield, EffectLook::Explosion}) {
    std::vector<uint32_t> px = visual(look);
    // A look that fell back to another one's drawing would give the same pixels and fail here,
    // named by its number.
    for (const auto& other : looks) EXPECT_NE(px, other) << "look " << static_cast<int>(look) << " looks like another";
    looks.push_back(px);
  }
  // Sparks comes first in the list above, so front() is its picture. Exact equality also needs two
  // separate effects of the same age to give the same pixels; particles that scattered differently
  // on each run would break this check.
  EXPECT_EQ(frameOf(world.CreateGameObject("Plain")->AddComponent<engine::ParticleEffect>()), looks.front());
}

TEST_F(SceneRendererTest, ShapeImagesDrawTheirShapeAndPlainImagesTheirSprite) {
  const std::vector<uint32_t> empty = Frame();
  // Gives a fresh rectangle to the callback, which adds the components that make up the case, then
  // draws it and removes it. Each result can thus be compared with the empty frame and with the
  // other cases.
  auto frameOf = [&](const std::function<void(GameObject*)>& dress) {
    GameObject* go = Rect();
    dress(go);
    std::vector<uint32_t> px = Frame();
    world.Destroy(go);
    return px;
  };
  // Returns the image so that a caller can go on to set its colour.
  auto shape = [](GameObject* go, content::UiShape s, engine::SpriteId id) {
    auto* img = go->AddComponent<content::ShapeImage>();
    img->shape = s;
    img->sprite = id;
    return img;
  };
  // A red square of the same size and colour as the dot below, so the two can differ only by
  // shape.
  std::vector<uint32_t> plain = frameOf([](GameObject* go) { go->AddComponent<engine::Image>()->color = {1, 0, 0, 1}; });
  std::vector<uint32_t> dot = frameOf([&](GameObject* go) {
    shape(go, content::UiShape::Dot, engine::kNoSprite)->color = {1, 0, 0, 1};
  });
  EXPECT_GT(Changed(plain, empty), 0);
  EXPECT_GT(Changed(dot, empty), 0);
  EXPECT_NE(dot, plain);  // round and ringed, not a red square

  // Sparkles are made of their sprite: with none they show nothing.
  EXPECT_EQ(frameOf([&](GameObject* go) { shape(go, content::UiShape::Sparkles, engine::kNoSprite); }), empty);
  EXPECT_GT(Changed(frameOf([&](GameObject* go) { shape(go, content::UiShape::Sparkles, sprite::star); }), empty), 0);

  // The wheel's labels go over its picture.
  std::vector<uint32_t> wheel = frameOf([](GameObject* go) { go->AddComponent<engine::Image>()->sprite = sprite::wheel; });
  std::vector<uint32_t> labelled = frameOf([&](GameObject* go) { shape(go, content::UiShape::WheelLabels, sprite::wheel); });
  EXPECT_GT(Changed(wheel, empty), 0);
  // Compared with the bare wheel and not with the empty frame, so that it is the labels that must
  // show and not just the picture under them.
  EXPECT_GT(Changed(labelled, wheel), 0);

  // A switch shows its toggle's state; a bare toggle draws as one too.
  auto switchFrame = [&](bool on, bool shaped) {
    return frameOf([&](GameObject* go) {
      if (shaped) shape(go, content::UiShape::Switch, engine::kNoSprite);
      else go->AddComponent<engine::Image>();
      // Both forms carry the same toggle and differ only in their image: a switch shape or a plain
      // one.
      go->AddComponent<engine::Toggle>(on);
    });
  };
  EXPECT_NE(switchFrame(true, true), switchFrame(false, true));
  EXPECT_EQ(switchFrame(true, false), switchFrame(true, true));
  // Guards against a switch that is drawn as an ordinary filled image.
  EXPECT_NE(switchFrame(false, true), plain);
}

// While the game is paused under a full-screen shade, what lies under it is drawn once and
// kept; the frame is the one drawn afresh, and follows anything that changes under it.
TEST_F(SceneRendererTest, APausedGamesShadeKeepsWhatLiesUnderItAndTheFrameIsTheSame) {
  engine::MeshRenderer* box = Put<engine::MeshRenderer>({0, 0, 0});
  GameObject* label = Rect(300, 80);  // under the shade
  label->AddComponent<engine::Image>()->color = {0, 0, 1, 1};
  GameObject* shade = Rect(1400, 2400);
  shade->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
  GameObject* card = Rect(200, 200);  // over it
  auto* cardImage = card->AddComponent<engine::Image>();
  cardImage->color = {1, 0, 0, 1};
  card->GetComponent<engine::RectTransform>()->anchoredPosition = {0, 500};

  // Drawn afresh by a renderer of its own in a running game.
  app::OffscreenRenderer fresh(kW, kH);
  auto afresh = [&] {
    const float scale = world.time().timeScale;
    world.time().timeScale = 1;
    app::Canvas* c = fresh.Render(world);
    world.time().timeScale = scale;
    return c ? c->ReadPixels() : std::vector<uint32_t>{};
  };
  world.time().timeScale = 0;
  const std::vector<uint32_t> first = Frame(), kept = Frame();
  EXPECT_EQ(shots.renderer().stats().renderers, 1);  // the kept frame still counts what it shows
  EXPECT_EQ(first, afresh());
  EXPECT_EQ(kept, first);

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"the box moves",
       [&] {
         box->transform().localPosition = {1, 0, 0};
       }},
      {"the colour under the shade",
       [&] {
         label->GetComponent<engine::Image>()->color = {0, 1, 0, 1};
       }},
      {"the shade",
       [&] {
         shade->GetComponent<engine::Image>()->color = {0, 0, 0, 0.3f};
       }},
      {"the card over it",
       [&] {
         cardImage->color = {1, 1, 0, 1};
       }},
  };
  std::vector<uint32_t> before = kept;
  for (const Change& c : changes) {
    c.make();
    const std::vector<uint32_t> now = Frame();
    EXPECT_GT(Changed(now, before), 0) << c.what;
    EXPECT_EQ(now, afresh()) << c.what;
    EXPECT_EQ(Frame(), now) << c.what;
    before = now;
  }
  world.time().timeScale = 1;
  EXPECT_EQ(Frame(), afresh());
}

// A kept frame painted again whole after a cut repaint would not do (a stretched picture the
// cut crosses) shows what a fresh frame shows: each unit and damage number once, where a
// fresh renderer places it.
TEST_F(SceneRendererTest, APausedGamesLayerPaintedAgainShowsEachDamageNumberOnce) {
  auto* unit = Put<content::UnitVisual>({-1, 0, 1});
  unit->popups = {{25, 0.1f}, {7, 0.3f}};
  auto* floor = Put<engine::SpriteRenderer>({0, 0, 0}, {3, 0, 3});
  floor->sprite = sprite::slot_default;
  engine::MeshRenderer* box = Put<engine::MeshRenderer>({0, 0, 0}, {0.5f, 0.5f, 0.5f});
  GameObject* shade = Rect(1400, 2400);
  shade->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
  app::OffscreenRenderer fresh(kW, kH);
  world.time().timeScale = 0;
  for (int i = 0; i < 4; ++i) Frame();  // the layer is made once the paused picture holds
  for (Vec3 at : {Vec3{0.6f, 0, 0}, Vec3{1.2f, 0, 0.4f}}) {
    box->transform().localPosition = at;  // the box moves over the sprite's stretched copy
    const std::vector<uint32_t> now = Frame();
    EXPECT_EQ(shots.renderer().drawnNumbers().size(), 2u);
    EXPECT_EQ(shots.renderer().drawnUnits().size(), 1u);
    app::Canvas* c = fresh.Render(world);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(now, c->ReadPixels());
  }
}

}  // namespace
