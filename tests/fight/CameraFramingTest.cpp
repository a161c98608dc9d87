// The main camera in a fight: the framed view of the armies (no nearer to the room than the
// board's view, the figures inside the screen band between the HUD's bars), and the board's
// own view, field of view included, whenever the lobby is on.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "content/camera/FightFraming.h"
#include "content/gameplay/GameLayout.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "game/units/Entity.h"
#include "tests/support/GameSceneFixture.h"

namespace mftest {
namespace {

using content::CameraPose;
using content::FramingView;
using engine::Vec2;
using engine::Vec3;

FramingView BoardsView() {
  FramingView v;
  v.fieldOfView = 60;
  v.aspect = 9.0f / 16.0f;
  v.lobby.position = content::layout::kCameraPosition;
  v.lobby.rotation = engine::Quat::LookRotation(content::layout::kCameraLookAt - content::layout::kCameraPosition);
  v.nearestPoint = content::layout::kRoomCenter - Vec3{0, 0, content::layout::kRoomSize.z * 0.5f};
  return v;
}

// The viewport box of the figures standing at `feet`, as the framing counts them.
void FigureBounds(const FramingView& v, const CameraPose& pose, const std::vector<Vec3>& feet, Vec2& lo, Vec2& hi) {
  lo = {1e9f, 1e9f};
  hi = {-1e9f, -1e9f};
  for (Vec3 p : feet)
    for (Vec3 d : {Vec3{-v.figureHalfWidth, 0, 0}, Vec3{v.figureHalfWidth, 0, 0}, Vec3{-v.figureHalfWidth, v.figureHeight, 0},
                   Vec3{v.figureHalfWidth, v.figureHeight, 0}}) {
      Vec2 s = content::ViewportPoint(v, pose, p + d);
      lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
      hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
}

std::vector<Vec3> Formation(float frontZ, float step, int rows) {
  std::vector<Vec3> out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 5; ++c) out.push_back({(static_cast<float>(c) - 2) * 2.2f, 0, frontZ + step * static_cast<float>(r)});
  return out;
}

TEST(FramedFightPose, CentresTheFiguresOnTheBandAtTheBoardsViewDistance) {
  struct Case {
    const char* name;
    std::vector<Vec3> feet;
    bool fitsTheBand;
  };
  std::vector<Vec3> armies = Formation(-1, -2, 3), enemies = Formation(7, 2.2f, 3);
  armies.insert(armies.end(), enemies.begin(), enemies.end());
  const Case cases[] = {
      {"both formations, the board's three rows", armies, false},
      {"the board's front row against the formation",
       [] {
         std::vector<Vec3> v = Formation(-1, -2, 1), e = Formation(7, 2.2f, 3);
         v.insert(v.end(), e.begin(), e.end());
         return v;
       }(),
       true},
      {"a melee in the middle", {{-1, 0, 4}, {0.5f, 0, 4.5f}, {1, 0, 3.2f}}, true},
      {"one enemy left at the back", {{3, 0, 11}}, true},
  };
  FramingView v = BoardsView();
  const float lobbyDepth = content::DepthAlong(v.lobby, v.nearestPoint);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraPose pose = content::FramedFightPose(v, c.feet);
    // The pitch asked for, the lobby's heading.
    Vec3 forward = pose.rotation * Vec3::Forward();
    EXPECT_NEAR(std::asin(-forward.y) * engine::kRad2Deg, v.pitch, 0.05f);
    EXPECT_NEAR(forward.x, 0, 1e-4f);
    // The nearest floor point of the room keeps its lobby depth: nothing is drawn larger
    // than in the lobby, and the units' frame sizes are the lobby's.
    EXPECT_NEAR(content::DepthAlong(pose, v.nearestPoint), lobbyDepth, 1e-3f);
    // The figures' middle on the band's; inside it, and the screen from side to side, when
    // they are not deeper than it.
    Vec2 lo, hi;
    FigureBounds(v, pose, c.feet, lo, hi);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, (v.bandBottom + v.bandTop) * 0.5f, 0.01f);
    if (c.fitsTheBand) {
      EXPECT_GE(lo.y, v.bandBottom - 2e-3f);
      EXPECT_LE(hi.y, v.bandTop + 2e-3f);
      EXPECT_GE(lo.x, 0.0f);
      EXPECT_LE(hi.x, 1.0f);
    }
  }
}

TEST(FramedFightPose, WithNoUnitToFrameItIsTheBoardsView) {
  FramingView v = BoardsView();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const std::vector<Vec3>& feet : {std::vector<Vec3>{}, std::vector<Vec3>{{nan, 0, 3}, {0, 0, nan}}}) {
    CameraPose pose = content::FramedFightPose(v, feet);
    EXPECT_EQ(pose.position, v.lobby.position);
    EXPECT_EQ(pose.rotation, v.lobby.rotation);
  }
  // A unit whose position is not a number is left out of the frame, not the whole frame.
  CameraPose one = content::FramedFightPose(v, std::vector<Vec3>{{0, 0, 6}});
  CameraPose withNan = content::FramedFightPose(v, std::vector<Vec3>{{0, 0, 6}, {nan, nan, nan}});
  EXPECT_EQ(one.position, withNan.position);
}

// The framing as first written, plainly: every corner projected through DepthAlong and
// ViewportPoint, 48 halvings. The search the camera runs must give its pose bit for bit
// (screenshots and recordings depend on it).
CameraPose PlainFramedPose(const FramingView& view, const std::vector<Vec3>& feet) {
  Vec3 lobbyForward = view.lobby.rotation.Normalized() * Vec3::Forward();
  Vec3 heading = Vec3{lobbyForward.x, 0, lobbyForward.z}.Normalized();
  float pitch = std::clamp(view.pitch, 5.0f, 90.0f) * engine::kDeg2Rad;
  Vec3 forward = heading * engine::Cos(pitch) + Vec3{0, -engine::Sin(pitch), 0};
  Vec3 right = engine::Cross(Vec3::Up(), heading).Normalized();
  Vec3 origin{view.lobby.position.x, 0, view.lobby.position.z};
  float box[5] = {1e9f, -1e9f, 1e9f, -1e9f, 0};
  for (Vec3 p : feet) {
    float across = engine::Dot(p - origin, right), along = engine::Dot(p - origin, heading);
    box[0] = std::min(box[0], across);
    box[1] = std::max(box[1], across);
    box[2] = std::min(box[2], along);
    box[3] = std::max(box[3], along);
    box[4] = box[4] + p.y / static_cast<float>(feet.size());
  }
  origin.y = box[4];
  const engine::Quat rotation = engine::Quat::LookRotation(forward, Vec3::Up());
  const float lobbyDepth = std::max(content::DepthAlong(view.lobby, view.nearestPoint), 0.3f);
  auto aim = [&](float s) { return origin + heading * s; };
  auto distance = [&](float s) { return lobbyDepth - engine::Dot(view.nearestPoint - aim(s), forward); };
  auto offset = [&](float s) {
    CameraPose pose{aim(s) - forward * distance(s), rotation};
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 8; ++i) {
      Vec3 p = origin + right * ((i & 1) ? box[1] + view.figureHalfWidth : box[0] - view.figureHalfWidth) +
               heading * ((i & 2) ? box[3] : box[2]);
      p.y = box[4] + ((i & 4) ? view.figureHeight : 0.0f);
      if (content::DepthAlong(pose, p) < 0.3f) return -1.0f;
      float y = content::ViewportPoint(view, pose, p).y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    return (lo + hi) * 0.5f - (view.bandBottom + view.bandTop) * 0.5f;
  };
  float a = box[2] - 4 * lobbyDepth, b = box[3];
  for (int i = 0; i < 48; ++i) {
    float m = 0.5f * (a + b);
    if (offset(m) > 0) a = m;
    else b = m;
  }
  float s = 0.5f * (a + b);
  return {aim(s) - forward * distance(s), rotation};
}

TEST(FramedFightPose, IsThePlainSearchBitForBitAndRemembersOnlyTheSameBox) {
  FramingView v = BoardsView();
  std::vector<std::vector<Vec3>> fights = {
      Formation(-1, -2, 3), Formation(7, 2.2f, 3), {{3, 0, 11}}, {{-1, 0.2f, 4}, {0.5f, 0, 4.5f}, {1, 0, 3.2f}}};
  // Armies on the move: a spread of positions and heights as a fight goes.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int f = 0; f < 40; ++f) {
    std::vector<Vec3> feet;
    for (int i = 0, n = 1 + f % 15; i < n; ++i) feet.push_back({next() * 12 - 6, next() * 0.1f, next() * 16 - 3});
    fights.push_back(feet);
  }
  content::FramingMemo memo;
  for (const std::vector<Vec3>& feet : fights) {
    const CameraPose plain = PlainFramedPose(v, feet);
    for (int pass = 0; pass < 2; ++pass) {  // the second from the memo
      const CameraPose fast = content::FramedFightPose(v, feet, memo);
      ASSERT_EQ(std::memcmp(&fast.position, &plain.position, sizeof plain.position), 0) << feet.size() << " units";
      ASSERT_EQ(std::memcmp(&fast.rotation, &plain.rotation, sizeof plain.rotation), 0);
    }
  }
  // Another view with the same units is worked out afresh, not taken from the memo.
  FramingView steeper = v;
  steeper.pitch = 70;
  const CameraPose plain = PlainFramedPose(steeper, fights.back());
  EXPECT_EQ(content::FramedFightPose(steeper, fights.back(), memo).position, plain.position);
  EXPECT_NE(plain.position, content::FramedFightPose(v, fights.back(), memo).position);
}

// The real scene on a phone taller than 9:16, where the screen fit widens the field of view.
class FramedScene : public GameScene {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 2400);
    GameScene::SetUp();
  }
  void TearDown() override {
    GameScene::TearDown();
    engine::Screen::SetSize(1080, 1920);
  }
  engine::Camera* camera() { return engine::Camera::main(); }
  std::vector<Vec2> SlotPoints() {
    std::vector<Vec2> out(game::MergeGrid::kSlotCount);
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i)
      EXPECT_TRUE(content::BoardSlotScreenPoint(*world, i, out[static_cast<size_t>(i)]));
    return out;
  }
};

TEST_F(FramedScene, TheFightIsFramedAndTheLobbyGetsTheBoardsViewBackExactly) {
  Boot();
  auto* framing = world->FindObjectOfType<content::FightFraming>();
  ASSERT_NE(framing, nullptr);
  ASSERT_TRUE(UntilState(game::GameState::Lobby, 10));
  Frames(2);
  const Vec3 lobbyAt = camera()->transform().position();
  const engine::Quat lobbyTurn = camera()->transform().rotation();
  const float fitted = camera()->fieldOfView;
  EXPECT_GT(fitted, content::layout::kCameraFieldOfView);  // the fit of a tall screen
  EXPECT_EQ(lobbyAt, content::layout::kCameraPosition);
  const std::vector<Vec2> slots = SlotPoints();
  const float lobbyDepth = content::DepthAlong({lobbyAt, lobbyTurn}, framing->nearestPoint);

  gc()->StartFight();
  Seconds(2);
  ASSERT_EQ(gc()->gameState, game::GameState::Fight);
  EXPECT_FALSE(framing->atLobbyView());
  Vec3 forward = camera()->transform().forward();
  EXPECT_NEAR(std::asin(-forward.y) * engine::kRad2Deg, framing->pitch, 2.0f);
  EXPECT_EQ(camera()->fieldOfView, fitted);
  EXPECT_GE(content::DepthAlong({camera()->transform().position(), camera()->transform().rotation()}, framing->nearestPoint),
            lobbyDepth - 1e-3f);
  // Each living unit stands inside the screen.
  for (auto* army : {&gc()->playerArmy, &gc()->enemyArmy})
    for (game::Entity* e : *army) {
      if (e->isDeath) continue;
      Vec3 s = camera()->WorldToViewportPoint(e->transform().position());
      EXPECT_GT(s.x, 0.0f);
      EXPECT_LT(s.x, 1.0f);
      EXPECT_GT(s.y, framing->bandBottom - 0.01f);
      EXPECT_LT(s.y, framing->bandTop);
    }

  // The fight ends; back in the lobby the camera is where the scene put it, bit for bit, so
  // the board's slots are where they were.
  ASSERT_TRUE(Until(
      [&] {
        if (Visible("SkillNoThanksButton")) Press("SkillNoThanksButton");
        else if (Visible("SkillCard0")) Press("SkillCard0");
        if (Visible("NextButton")) Press("NextButton");
        if (Visible("ReplayButton")) Press("ReplayButton");
        return gc()->gameState == game::GameState::Lobby;
      },
      120));
  EXPECT_TRUE(framing->atLobbyView());
  EXPECT_EQ(camera()->transform().position(), lobbyAt);
  EXPECT_EQ(camera()->transform().rotation(), lobbyTurn);
  EXPECT_EQ(camera()->fieldOfView, fitted);
  EXPECT_EQ(SlotPoints(), slots);
}

}  // namespace
}  // namespace mftest
