/*
 * Checks the settings screen from its smallest part up: the sliding switch, the panel that pauses
 * the game, the haptic pulse and the camera fit. A switch ties together a toggle, a stored key and
 * a handle; a press stores the new state at once, while the handle needs several frames to follow.
 * The panel tests build a merge board and a UI controller around the settings panel, since opening
 * depends on the board's state and hides the controller's other panels. Preferences must be
 * written before a switch is first shown, because that is when it reads them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/Haptics.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/CameraScreenSize.h"
#include "game/audio/SettingsPanel.h"
#include "game/audio/SwitchToggle.h"
#include "game/audio/Vibration.h"
#include "game/merge/MergeGrid.h"
#include "game/progression/ResultPanel.h"
#include "game/progression/UIController.h"
#include "tests/game/audio/AudioTestWorld.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using game::SwitchToggle;

constexpr engine::SpriteId kOn{1}, kOff{2};  // the handle's two pictures

// --- switches -----------------------------------------------------------------------------

class SwitchToggleTest : public audiotest::AudioTestWorld {
 protected:
  // A switch under a hidden panel, as the scene lays it out; shown by Show().
  SwitchToggle* Make(bool sceneOn, Vec2 handleOff = {-55, 0}) {
    // The panel starts hidden so that the key name, the handle and the pictures are set before the
    // switch first wakes; Show then makes it read its key. `handleOff` is the off position and the
    // on position is its mirror image: {-55, 0} gives {55, 0}.
    panel = world->CreateGameObject("Panel", nullptr, false);
    GameObject* go = world->CreateGameObject("SoundToggle", panel);
    toggle = go->AddComponent<engine::Toggle>(sceneOn);
    GameObject* handle = world->CreateGameObject("Handle", go);
    handleRect = handle->AddComponent<engine::RectTransform>();
    handleRect->anchoredPosition = handleOff;
    handleImage = handle->AddComponent<engine::Image>();
    sw = go->AddComponent<SwitchToggle>();
    sw->_toggleName = "sound";
    sw->_handleRect = handleRect;
    sw->_activeSprite = kOn;
    sw->_unactiveSprite = kOff;
    sw->onSwitched.AddListener([this](bool) { ++switched; });
    return sw;
  }
  void Show() { panel->SetActive(true); }

  GameObject* panel = nullptr;
  engine::Toggle* toggle = nullptr;
  engine::RectTransform* handleRect = nullptr;
  engine::Image* handleImage = nullptr;
  SwitchToggle* sw = nullptr;
  int switched = 0;
};

TEST(MoveHandleTowards, StepsStraightAndLandsExactly) {
  // The way is 50 long, so a step of 10 covers a fifth of it: (6, 8). From (25, 35) only about
  // 7.07 remain, less than a step, and the result is the target itself, so it can be compared for
  // equality.
  EXPECT_EQ(game::MoveHandleTowards({0, 0}, {30, 40}, 10), Vec2(6, 8));
  EXPECT_EQ(game::MoveHandleTowards({25, 35}, {30, 40}, 10), Vec2(30, 40)) << "within reach";
  EXPECT_EQ(game::MoveHandleTowards({30, 40}, {30, 40}, 10), Vec2(30, 40));
}

TEST_F(SwitchToggleTest, ReadsItsKeyOnceWhenFirstShownAndStoresADifferingState) {
  // Only 1 reads as on. With 7 stored and the scene on, the switch turns off, reports once and
  // stores 0. With no key and the scene off nothing changes, so no key is created.
  struct Case {
    const char* label;
    bool present;
    int stored;
    bool sceneOn;
    bool on;       // after it is shown
    bool written;  // a change was reported and stored
  } cases[] = {
      {"on, scene on", true, 1, true, true, false},          {"on, scene off", true, 1, false, true, true},
      {"off, scene on", true, 0, true, false, true},         {"off, scene off", true, 0, false, false, false},
      {"absent, scene on", false, 0, true, false, true},     {"absent, scene off", false, 0, false, false, false},
      {"other value, scene on", true, 7, true, false, true},
  };
  for (const Case& c : cases) {
    world = std::make_unique<engine::World>(game.runtime);
    engine::PlayerPrefs::DeleteAll();
    if (c.present) engine::PlayerPrefs::SetInt("sound", c.stored);
    switched = 0;
    Make(c.sceneOn);
    Frames(1);
    EXPECT_EQ(toggle->isOn(), c.sceneOn) << c.label << ": nothing is read while hidden";
    Show();
    EXPECT_EQ(toggle->isOn(), c.on) << c.label;
    EXPECT_EQ(switched, c.written ? 1 : 0) << c.label;
    if (c.written) {
      EXPECT_EQ(engine::PlayerPrefs::GetInt("sound", -1), c.on ? 1 : 0) << c.label;
    } else {
      EXPECT_EQ(engine::PlayerPrefs::HasKey("sound"), c.present) << c.label;
      if (c.present) {
        EXPECT_EQ(engine::PlayerPrefs::GetInt("sound", -1), c.stored) << c.label;
      }
    }
    // Shown, the handle stands at once where the state puts it.
    EXPECT_EQ(handleRect->anchoredPosition, c.on ? Vec2(55, 0) : Vec2(-55, 0)) << c.label;
    EXPECT_EQ(handleImage->sprite, c.on ? kOn : kOff) << c.label;
  }
}

TEST_F(SwitchToggleTest, ATapStoresTheNewStateAndFiresOnlyOnARealChange) {
  engine::PlayerPrefs::SetInt("sound", 1);
  Make(true);
  Show();
  ASSERT_EQ(switched, 0);
  toggle->SetIsOn(true);  // no change
  EXPECT_EQ(switched, 0);
  // No frame is stepped in this test: the press has stored the state and fired the event by the
  // time it returns.
  toggle->Press();
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("sound", -1), 0);
  EXPECT_EQ(switched, 1);
  toggle->SetIsOn(false);  // no change
  EXPECT_EQ(switched, 1);
  toggle->Press();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("sound", -1), 1);
  EXPECT_EQ(switched, 2);
}

TEST_F(SwitchToggleTest, TheHandleReachesItsGoalInCeilingOfDistanceOverTenFrames) {
  // The handle travels twice its off distance, from one side to the other: {-37, 0} gives 74,
  // which is 7.4 steps of 10 and so takes 8, and {-30, -40} gives 100 and takes 10.
  struct Case {
    Vec2 off;
    int steps;  // ceiling(distance / 10)
  } cases[] = {{{-55, 0}, 11}, {{-37, 0}, 8}, {{-30, -40}, 10}, {{-3, 0}, 1}};
  for (const Case& c : cases) {
    world = std::make_unique<engine::World>(game.runtime);
    engine::PlayerPrefs::SetInt("sound", 0);
    Make(false, c.off);
    Show();
    Frames(1);
    Vec2 goal{-c.off.x, -c.off.y};
    toggle->Press();  // the first step is taken in the moment of the change
    // Each further step comes at the end of a frame, the game's time scale regardless.
    world->time().timeScale = 0;
    // The press took the first step, so steps - 2 frames leave the handle one step short: for 11
    // steps, 1 + 9 = 10. The old picture must still be there, since it changes only on arrival.
    // With a single step the press itself lands the handle, and the frame count is held at 0.
    Frames(c.steps - 2 > 0 ? c.steps - 2 : 0);
    if (c.steps > 1) {
      EXPECT_NE(handleRect->anchoredPosition, goal) << c.steps;
      EXPECT_EQ(handleImage->sprite, kOff) << c.steps;
      Frames(1);
    }
    EXPECT_EQ(handleRect->anchoredPosition, goal) << c.steps;
    EXPECT_EQ(handleImage->sprite, kOn) << c.steps;
  }
}

TEST_F(SwitchToggleTest, AQuickSecondTapTakesTheHandleOverInsteadOfFightingIt) {
  engine::PlayerPrefs::SetInt("sound", 1);
  Make(true);
  Show();
  Frames(1);
  toggle->Press();  // toward off
  // Three steps of 10 have taken the handle from 55 to 25 when the second tap comes, so it has 30
  // to go back.
  Frames(2);
  toggle->Press();  // back toward on
  Frames(20);
  EXPECT_EQ(handleRect->anchoredPosition, Vec2(55, 0));
  EXPECT_EQ(handleImage->sprite, kOn);
  EXPECT_EQ(world->routineCount(), 0u);
}

TEST_F(SwitchToggleTest, HiddenMidwayTheHandleIsPlacedWhenShownAgain) {
  engine::PlayerPrefs::SetInt("sound", 1);
  Make(true);
  Show();
  Frames(1);
  toggle->Press();
  Frames(2);
  panel->SetActive(false);
  // Only 8 steps were left, so a slide that kept running while hidden would have arrived within
  // these frames.
  Frames(20);
  EXPECT_NE(handleRect->anchoredPosition, Vec2(-55, 0)) << "the slide stopped with the panel";
  Show();
  EXPECT_EQ(handleRect->anchoredPosition, Vec2(-55, 0));
  EXPECT_EQ(handleImage->sprite, kOff);
}

// --- the panel ----------------------------------------------------------------------------

class SettingsPanelTest : public audiotest::AudioTestWorld {
 protected:
  void SetUp() override {
    AudioTestWorld::SetUp();
    grid = world->CreateGameObject("MergeGrid")->AddComponent<game::MergeGrid>();
    ui = world->CreateGameObject("UIController")->AddComponent<game::UIController>();
    ui->inGamePanel = world->CreateGameObject("InGamePanel", nullptr, false);
    ui->resultPanel = world->CreateGameObject("ResultPanel", nullptr, false)->AddComponent<game::ResultPanel>();
    ui->settingsPanel = world->CreateGameObject("SettingsPanel", nullptr, false);
    settings = ui->settingsPanel->AddComponent<game::SettingsPanel>();
    Frames(1);
  }
  // The panels have no parent, so their own switch is enough to tell whether they are visible.
  bool Shown(const GameObject* go) const { return go->activeSelf(); }
  GameObject* result() const { return ui->resultPanel->gameObject(); }

  game::MergeGrid* grid = nullptr;
  game::UIController* ui = nullptr;
  game::SettingsPanel* settings = nullptr;
};

// Closing brings back just the panels that were open before. The lobby case, with neither open,
// shows that it does not simply switch both on.
TEST_F(SettingsPanelTest, OpeningPausesAndHidesTheFightAndResultPanelsClosingRestoresThem) {
  struct Case {
    const char* label;
    bool inGame, result;
  } cases[] = {{"lobby", false, false}, {"fight", true, false}, {"result", false, true}};
  for (const Case& c : cases) {
    ui->inGamePanel->SetActive(c.inGame);
    result()->SetActive(c.result);
    settings->OpenSettings();
    EXPECT_TRUE(Shown(ui->settingsPanel)) << c.label;
    EXPECT_FALSE(Shown(ui->inGamePanel)) << c.label;
    EXPECT_FALSE(Shown(result())) << c.label;
    EXPECT_EQ(world->time().timeScale, 0) << c.label;
    double before = world->time().time;
    Frames(30);
    EXPECT_EQ(world->time().time, before) << c.label << ": game time stands still";

    settings->CloseSettings();
    EXPECT_FALSE(Shown(ui->settingsPanel)) << c.label;
    EXPECT_EQ(Shown(ui->inGamePanel), c.inGame) << c.label;
    EXPECT_EQ(Shown(result()), c.result) << c.label;
    EXPECT_EQ(world->time().timeScale, 1) << c.label;
    ui->inGamePanel->SetActive(false);
    result()->SetActive(false);
  }
}

TEST_F(SettingsPanelTest, OpeningDoesNothingWhileTheBoardIsBusy) {
  struct Case {
    const char* label;
    bool canMove, isDrag;
  } cases[] = {{"dragging", true, true}, {"dropping", false, false}, {"both", false, true}};
  ui->inGamePanel->SetActive(true);
  for (const Case& c : cases) {
    grid->canMove = c.canMove;
    grid->isDrag = c.isDrag;
    settings->OpenSettings();
    EXPECT_FALSE(Shown(ui->settingsPanel)) << c.label;
    EXPECT_TRUE(Shown(ui->inGamePanel)) << c.label;
    EXPECT_EQ(world->time().timeScale, 1) << c.label;
  }
  grid->canMove = true;
  grid->isDrag = false;
  settings->OpenSettings();
  EXPECT_TRUE(Shown(ui->settingsPanel));
}

TEST_F(SettingsPanelTest, ASecondCloseBringsNothingBackAgain) {
  ui->inGamePanel->SetActive(true);
  settings->OpenSettings();
  settings->CloseSettings();
  ui->inGamePanel->SetActive(false);  // the fight ended meanwhile
  // The first close used up the record of what to restore. If it were kept, this call would show
  // the fight panel after the fight was over.
  settings->CloseSettings();
  EXPECT_FALSE(Shown(ui->inGamePanel));
}

// --- haptic pulse and camera fit ---------------------------------------------------------

class PulseAndCameraTest : public audiotest::AudioTestWorld {};

// A stored 3 still pulses here, unlike the sound key, where only 1 counts as on. A missing key
// reads as 0 and gives no pulse.
TEST_F(PulseAndCameraTest, TheHapticPulseIsSkippedWhileVibrationReadsZero) {
  struct Case {
    const char* label;
    bool present;
    int stored;
    bool pulses;
  } cases[] = {{"on", true, 1, true}, {"off", true, 0, false}, {"absent", false, 0, false}, {"other", true, 3, true}};
  for (const Case& c : cases) {
    engine::PlayerPrefs::DeleteAll();
    if (c.present) engine::PlayerPrefs::SetInt("vibration", c.stored);
    // The recorder is shared and keeps its pulses between calls, so each case empties it first,
    // and the test leaves it empty at the end.
    engine::Haptics::Recorder().pulses.clear();
    game::Vibration::Vibrate(150, 2, false);
    ASSERT_EQ(engine::Haptics::Recorder().pulses.size(), c.pulses ? 1u : 0u) << c.label;
    if (c.pulses) {
      EXPECT_EQ(engine::Haptics::Recorder().pulses[0].milliseconds, 150) << c.label;
      EXPECT_EQ(engine::Haptics::Recorder().pulses[0].amplitude, 2) << c.label;
    }
  }
  engine::Haptics::Recorder().pulses.clear();
}

TEST(CameraScreenSize, FieldOfViewFollowsTheAspectRatioAboveTheMinimum) {
  // The view is multiplier x height / width x 10, but not below the minimum: 3.375 x 2340 / 1080 x
  // 10 = 73.125, while 1920 x 1080 gives about 19 and is raised to 60. A width of 0 can't be
  // divided by and yields the minimum.
  struct Case {
    float multiplier, minSize;
    int w, h;
    float fov;
  } cases[] = {
      {3.375f, 60, 1080, 1920, 60},                             // 9:16 at the reference
      {3.375f, 60, 1080, 2340, 73.125f},                        // a taller phone sees more
      {3.375f, 60, 1920, 1080, 60},                             // wide screens keep the minimum
      {4, 10, 1000, 1000, 40},           {4, 10, 0, 1000, 10},  // no width: the minimum
  };
  for (const Case& c : cases)
    EXPECT_NEAR(game::FittedFieldOfView(c.multiplier, c.minSize, c.w, c.h), c.fov, 1e-3f) << c.w << "x" << c.h;
}

TEST_F(PulseAndCameraTest, TheCameraIsFittedWhenCreated) {
  // Created switched off so that both numbers are in place when SetActive fits the camera, with no
  // frame stepped. The expected value comes from the same function, so this checks the link
  // between screen and camera, not the formula.
  GameObject* go = world->CreateGameObject("Main Camera", nullptr, false);
  auto* cam = go->AddComponent<engine::Camera>();
  auto* fit = go->AddComponent<game::CameraScreenSize>();
  fit->cameraSizeMultiplier = 5;
  fit->minSize = 30;
  go->SetActive(true);
  EXPECT_NEAR(cam->fieldOfView, game::FittedFieldOfView(5, 30, engine::Screen::width(), engine::Screen::height()), 1e-4f);
}

}  // namespace
