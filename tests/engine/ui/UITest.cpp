/*
 * Builds small UI hierarchies in a World and checks by numbers where rects land, what a point
 * hits, how controls raise events, how a row places its children and what gets drawn. The UITest
 * fixture supplies a canvas on a 1080x1920 screen; Box and ButtonBox put children at known canvas
 * positions, so expected values can be worked out by hand. LayoutTest adds a row of three cards to
 * it. Screen and Input are reached through static calls rather than through the world, so the
 * fixture resets both before and after a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

// Compares within 1e-3 because the rects come out of chains of float products. Inside a loop, pass
// `what`, or a failure won't tell which case it came from.
void ExpectRect(const Rect& r, Rect e, const std::string& what = "") {
  EXPECT_NEAR(r.x, e.x, 1e-3f) << what;
  EXPECT_NEAR(r.y, e.y, 1e-3f) << what;
  EXPECT_NEAR(r.w, e.w, 1e-3f) << what;
  EXPECT_NEAR(r.h, e.h, 1e-3f) << what;
}

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1080, 1920);
    Input::ClearTouches();
    canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    // The rect gets no values here: the canvas spans the full reference area, which the draw-list
    // test reads back as 540x960 pixels on a half-size screen.
    canvas->AddComponent<RectTransform>();
  }
  // GoogleTest calls this even when an ASSERT has cut the test body short, so a changed screen
  // size or a held touch doesn't reach the next test.
  void TearDown() override {
    Screen::SetSize(1080, 1920);
    Input::ClearTouches();
  }

  // A rect at canvas position (x, y) of its bottom-left corner: anchors and pivot at (0, 0).
  GameObject* Box(std::string name, GameObject* parent, float x, float y, float w, float h) {
    // A null parent means the canvas. Siblings stack in creation order, so in the hit tests the
    // order of Box calls decides which one is on top.
    GameObject* go = world.CreateGameObject(std::move(name), parent ? parent : canvas);
    auto* rt = go->AddComponent<RectTransform>();
    // With both anchors on one point, sizeDelta is the plain size rather than an inset. Position
    // and size are in the parent's units, so a scaled parent scales them too.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return go;
  }
  Button* ButtonBox(std::string name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* go = Box(std::move(name), parent, x, y, w, h);
    // The image is a raycast target of its own: it still catches the point when the Button beside
    // it is disabled.
    go->AddComponent<Image>();
    return go->AddComponent<Button>();
  }

  // GoogleTest constructs a new fixture for each test, so objects never carry over from one test
  // to another.
  World world;
  GameObject* canvas = nullptr;
};

// --- rects -----------------------------------------------------------------------------

TEST_F(UITest, CanvasFitsTheScreenLetterboxedAtAnySize) {
  // Box's bottom-left setup is then replaced by a top-left one. The rect's top edge is 1920 - 30 =
  // 1890, so its bottom is 1890 - 100 = 1790.
  auto* rt = Box("TopLeft", nullptr, 0, 0, 200, 100)->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
  rt->anchoredPosition = {20, -30};
  ExpectRect(rt->GetCanvasRect(), {20, 1790, 200, 100});

  // k is the smaller of w / 1080 and h / 1920, and the space left over is split evenly. For
  // 720x1600 the ratios are 0.667 and 0.833, so k = 2/3; the canvas is 1280 high and (1600 - 1280)
  // / 2 = 160 remains below it.
  struct Case {
    int w, h;
    float k, offX, offY;
  } cases[] = {
      {1080, 1920, 1, 0, 0},          // reference size
      {540, 960, 0.5f, 0, 0},         // same shape, smaller
      {1440, 1920, 1, 180, 0},        // wider: bars left and right
      {1080, 2400, 1, 0, 240},        // taller: bars top and bottom
      {720, 1600, 2.0f / 3, 0, 160},  // narrower and taller
      {2160, 1920, 1, 540, 0},        // landscape-ish
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    auto* cv = canvas->GetComponent<Canvas>();
    EXPECT_NEAR(cv->scaleFactor(), c.k, 1e-6f) << what;
    // The canvas rect stays at (20, 1790, 200, 100) whatever the screen; the pixels are that rect
    // times k, plus the bar offset.
    ExpectRect(rt->GetScreenRect(), {c.offX + 20 * c.k, c.offY + 1790 * c.k, 200 * c.k, 100 * c.k}, what);
    ExpectRect(cv->screenRect(), {c.offX, c.offY, 1080 * c.k, 1920 * c.k}, what);
    // The round trip catches an offset or scale that is applied in one direction and not undone in
    // the other.
    Vec2 back = cv->ScreenToCanvas(cv->CanvasToScreen({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-2f) << what;
    EXPECT_NEAR(back.y, 456, 1e-2f) << what;
  }
}

TEST_F(UITest, AnchorsPivotSizeAndScalesComposeDownTheHierarchy) {
  // A 400x400 panel in the middle of the canvas, scaled 2x about its centre.
  GameObject* panel = world.CreateGameObject("Panel", canvas);
  auto* prt = panel->AddComponent<RectTransform>();
  // Anchors and pivot keep their defaults, which put the panel at the canvas centre (540, 960).
  // Scaled, it is 800 wide, so its left edge is 540 - 400 = 140 and its bottom 960 - 400 = 560.
  prt->sizeDelta = {400, 400};
  panel->transform().localScale = {2, 2, 1};
  ExpectRect(prt->GetCanvasRect(), {140, 560, 800, 800}, "panel");

  // Stretched to the panel with a 50-unit inset on every side.
  GameObject* inset = world.CreateGameObject("Inset", panel);
  auto* irt = inset->AddComponent<RectTransform>();
  irt->anchorMin = {0, 0};
  irt->anchorMax = {1, 1};
  // With stretched anchors sizeDelta is added to the parent's size: 400 - 100 = 300 local units,
  // or 600 on the canvas under the 2x panel.
  irt->sizeDelta = {-100, -100};
  ExpectRect(irt->GetCanvasRect(), {240, 660, 600, 600}, "inset");
  // rect() is in local units, before the panel's scale, unlike the 600 of GetCanvasRect().
  EXPECT_EQ(irt->rect().w, 300);

  // Top-right corner of the inset, pivot at its own top-right, half scale.
  GameObject* corner = world.CreateGameObject("Corner", inset);
  auto* crt = corner->AddComponent<RectTransform>();
  crt->anchorMin = crt->anchorMax = crt->pivot = {1, 1};
  crt->anchoredPosition = {-10, -10};
  crt->sizeDelta = {40, 20};
  corner->transform().localScale = {0.5f, 0.5f, 1};
  // Pivot at inset corner (840, 1260) moved by (-10,-10) x 2 = (820, 1240); size 40x20 x 2 x 0.5.
  ExpectRect(crt->GetCanvasRect(), {780, 1220, 40, 20}, "corner");
  // The pivot is the rect's top-right corner here, so it equals 780 + 40 and 1220 + 20.
  Vec2 pivotAt = crt->canvasPosition();
  EXPECT_NEAR(pivotAt.x, 820, 1e-3f);
  EXPECT_NEAR(pivotAt.y, 1240, 1e-3f);

  // An object without a RectTransform fills its parent's rect and passes its scale on.
  GameObject* group = world.CreateGameObject("Group", panel);
  // The plain object's x scale halves the panel's 2x to 1x while y stays at 2x, so the stretched
  // leaf is 400 wide and 800 high, still centred on 540.
  group->transform().localScale = {0.5f, 1, 1};
  GameObject* leaf = world.CreateGameObject("Leaf", group);
  auto* lrt = leaf->AddComponent<RectTransform>();
  lrt->anchorMin = {0, 0};
  lrt->anchorMax = {1, 1};
  lrt->sizeDelta = {0, 0};
  ExpectRect(lrt->GetCanvasRect(), {340, 560, 400, 800}, "leaf under plain object");

  // A negative scale mirrors; the rect still reads with a positive size.
  panel->transform().localScale = {-1, 1, 1};
  ExpectRect(prt->GetCanvasRect(), {340, 760, 400, 400}, "mirrored");
}

TEST_F(UITest, SetScreenPositionPlacesThePivotUnderScaledParentsOnAnyScreen) {
  // The screen is both smaller and letterboxed (k = 2/3, 160 pixels below), so a conversion that
  // forgets either the scale or the offset misses the target.
  Screen::SetSize(720, 1600);
  GameObject* panel = Box("Panel", nullptr, 100, 200, 500, 500);
  // Unequal x and y scales show up a mix-up of axes, and the off-centre anchor below shows whether
  // the anchor's offset is taken out before the position is stored.
  panel->transform().localScale = {1.5f, 0.5f, 1};
  auto* rt = Box("Marker", panel, 0, 0, 10, 10)->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.3f, 0.8f};
  rt->pivot = {0.5f, 0.5f};
  rt->SetScreenPosition({333, 777});
  Vec2 p = rt->screenPosition();
  EXPECT_NEAR(p.x, 333, 1e-2f);
  EXPECT_NEAR(p.y, 777, 1e-2f);
  // With the pivot at (0.5, 0.5) the rect's centre must coincide with the pivot, so the drawn rect
  // is checked along with the stored position.
  Rect r = rt->GetScreenRect();
  EXPECT_NEAR(r.center().x, 333, 1e-2f);
  EXPECT_NEAR(r.center().y, 777, 1e-2f);
}

// --- hit testing -----------------------------------------------------------------------

TEST_F(UITest, HitTestPicksTheTopmostTargetUnderThePoint) {
  Button* back = ButtonBox("Back", nullptr, 0, 0, 500, 500);
  Button* front = ButtonBox("Front", nullptr, 250, 250, 500, 500);  // later sibling: on top
  // Back covers 0 to 500 and Front 250 to 750 on both axes, so the four points fall in both, in
  // one, in the other and in neither.
  Vec2 overlap{300, 300}, backOnly{100, 100}, frontOnly{700, 700}, none{1000, 1800};

  EXPECT_EQ(UI::HitTest(world, overlap), front);
  EXPECT_EQ(UI::HitTest(world, backOnly), back);
  EXPECT_EQ(UI::HitTest(world, frontOnly), front);
  EXPECT_EQ(UI::HitTest(world, none), nullptr);

  // A label inside a button carries the tap to the button.
  GameObject* label = Box("Label", back->gameObject(), 10, 10, 100, 50);
  // The text is itself a target under the point, but has no control; the search goes up through
  // its parents to the button.
  label->AddComponent<Text>();
  EXPECT_EQ(UI::HitTest(world, {20, 20}), back);

  // A child button is drawn over its parent; the parent's later sibling is drawn over both.
  Button* child = ButtonBox("Child", back->gameObject(), 200, 200, 200, 200);
  EXPECT_EQ(UI::HitTest(world, {210, 210}), child);
  EXPECT_EQ(UI::HitTest(world, {390, 390}), front);

  // Screen points go through the canvas fit.
  Screen::SetSize(540, 960);
  // At half size the screen point (150, 150) maps back to canvas (300, 300), the same overlap as
  // before.
  EXPECT_EQ(UI::HitTest(world, {overlap.x / 2, overlap.y / 2}), front);
  Screen::SetSize(1080, 1920);
}

TEST_F(UITest, HitTestSkipsWhatIsNotThereAndStopsAtBlockers) {
  Button* back = ButtonBox("Back", nullptr, 0, 0, 500, 500);
  // Both buttons cover the same area, so a result of `back` means the front one let the point
  // through, and null means it swallowed it.
  Button* front = ButtonBox("Front", nullptr, 0, 0, 500, 500);
  Vec2 p{100, 100};
  ASSERT_EQ(UI::HitTest(world, p), front);

  // `undo` must restore exactly what `change` did, since the cases share one pair of buttons. The
  // lambdas capture by reference, so they may only run while this test's locals are alive.
  struct Case {
    const char* what;
    std::function<void()> change, undo;
    Component* expected;
  } cases[] = {
      {"front inactive", [&] { front->gameObject()->SetActive(false); }, [&] { front->gameObject()->SetActive(true); }, back},
      {"front button component disabled, no control above it: the image blocks", [&] { front->SetEnabled(false); },
       [&] { front->SetEnabled(true); }, nullptr},
      {"front image not a raycast target", [&] { front->gameObject()->GetComponent<Image>()->raycastTarget = false; },
       [&] { front->gameObject()->GetComponent<Image>()->raycastTarget = true; }, back},
      {"front image disabled", [&] { front->gameObject()->GetComponent<Image>()->SetEnabled(false); },
       [&] { front->gameObject()->GetComponent<Image>()->SetEnabled(true); }, back},
      {"front not interactable: it takes the tap and ignores it", [&] { front->interactable = false; },
       [&] { front->interactable = true; }, nullptr},
      {"back not interactable, front fine", [&] { back->interactable = false; }, [&] { back->interactable = true; }, front},
  };
  // The ASSERT after undo stops the test if the front button isn't back on top; otherwise one bad
  // case would make the later ones fail for the wrong reason.
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(UI::HitTest(world, p), c.expected) << c.what;
    c.undo();
    ASSERT_EQ(UI::HitTest(world, p), front) << "after " << c.what;
  }

  // A panel drawn over the buttons blocks them; a hole (no raycast) lets taps through.
  GameObject* overlay = Box("Overlay", nullptr, 0, 0, 1080, 1920);
  auto* bg = overlay->AddComponent<Image>();
  // Null from HitTest doesn't mean that the point is free: the overlay has no control to return,
  // yet it covers the buttons. IsPointerOverUI tells the two situations apart.
  EXPECT_EQ(UI::HitTest(world, p), nullptr);
  EXPECT_TRUE(UI::IsPointerOverUI(world, p));
  EXPECT_FALSE(UI::Tap(world, p));
  bg->raycastTarget = false;
  EXPECT_EQ(UI::HitTest(world, p), front);

  // An invisible button (no graphic) is hit by its rect.
  GameObject* ghost = Box("Ghost", nullptr, 600, 600, 100, 100);
  auto* ghostButton = ghost->AddComponent<Button>();
  // The overlay still covers this point, but its raycastTarget is off by now, so it can't be what
  // answers.
  EXPECT_EQ(UI::HitTest(world, {650, 650}), ghostButton);
}

// What a scenario asks before it taps: where each control is, and what a finger lands on.
TEST_F(UITest, ControlsOnScreenAndTheTargetAFingerLandsOn) {
  Screen::SetSize(540, 960);  // half the reference canvas
  Button* play = ButtonBox("Play", nullptr, 100, 100, 400, 200);
  GameObject* label = Box("Label", play->gameObject(), 10, 10, 100, 50);
  label->AddComponent<Text>();
  Button* hidden = ButtonBox("Hidden", nullptr, 0, 0, 100, 100);
  hidden->gameObject()->SetActive(false);
  GameObject* panel = Box("Panel", nullptr, 0, 0, 1080, 1000);
  // The shade is an image with no button on it or above it, so it can block a point without ever
  // being its control.
  GameObject* shade = Box("Shade", panel, 0, 0, 1080, 1000);
  shade->AddComponent<Image>();
  // Ok lies at y 1200, above the panel's 1000-high area. It is listed all the same: a parent's
  // rect doesn't clip the list of controls.
  Button* ok = ButtonBox("Ok", panel, 600, 1200, 200, 100);

  auto controls = UI::CollectControls(world);
  ASSERT_EQ(controls.size(), 2u) << "the inactive control is not listed";
  EXPECT_EQ(controls[0].control, play);
  // Canvas (100, 100, 400, 200) times 0.5. A point taken from this rect can go straight into the
  // hit functions, which expect pixels.
  ExpectRect(controls[0].screenRect, {50, 50, 200, 100}, "screen pixels, not canvas units");
  EXPECT_EQ(controls[1].control, ok);

  Vec2 centre = controls[0].screenRect.center();
  // Three questions with different answers: TopmostTarget gives the object that catches the point,
  // ControlOf the control it belongs to, and HitTest the control a tap would reach.
  EXPECT_EQ(UI::TopmostTarget(world, centre), shade) << "the panel's shade is drawn over the button";
  EXPECT_EQ(UI::ControlOf(shade), nullptr);
  EXPECT_EQ(UI::HitTest(world, centre), nullptr);
  EXPECT_EQ(UI::ControlOf(label), play) << "a label belongs to its button";
  panel->SetActive(false);
  // Pixel (60, 60) is canvas (120, 120), inside the label, which starts at (110, 110). The label
  // is returned here, not its button.
  EXPECT_EQ(UI::TopmostTarget(world, {60, 60}), label);
  EXPECT_EQ(UI::HitTest(world, centre), play);
}

TEST_F(UITest, CanvasesStackBySortingOrderThenActivation) {
  Button* low = ButtonBox("Low", nullptr, 0, 0, 500, 500);
  GameObject* popup = world.CreateGameObject("Popup");
  // This canvas starts with the same sortingOrder as the fixture's, so the first check rests on
  // the tie-break alone.
  auto* pc = popup->AddComponent<Canvas>();
  Button* high = ButtonBox("High", popup, 0, 0, 500, 500);
  EXPECT_EQ(UI::HitTest(world, {10, 10}), high);  // created later, same order
  pc->sortingOrder = -1;
  EXPECT_EQ(UI::HitTest(world, {10, 10}), low);
  // A graphic outside any canvas is neither drawn nor hit.
  GameObject* stray = world.CreateGameObject("Stray");
  stray->AddComponent<RectTransform>();
  stray->AddComponent<Image>();
  stray->AddComponent<Button>();
  // The point is beyond both 500x500 buttons, so neither of them can hide a hit on the stray
  // object.
  EXPECT_EQ(UI::HitTest(world, {540, 960}), nullptr);
}

// --- controls --------------------------------------------------------------------------

TEST_F(UITest, ButtonRunsHandlersInOrderOnlyWhenPressable) {
  Button* b = ButtonBox("B", nullptr, 0, 0, 100, 100);
  std::vector<std::string> calls;
  b->onClick.AddListener([&] { calls.push_back("first"); });
  // The handler changes the listener list while that list is being run. Press must cope with this
  // and leave the newcomer for the next press. The returned handle is kept so that the listener
  // can be removed later.
  auto second = b->onClick.AddListener([&] {
    calls.push_back("second");
    b->onClick.AddListener([&] { calls.push_back("added later"); });  // next press only
  });
  b->onClick.AddListener([&] { calls.push_back("third"); });
  b->Press();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));

  calls.clear();
  b->onClick.RemoveListener(second);
  b->Press();
  // "added later" appears once: its handler ran in a single press and was removed before this one.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "added later"}));

  calls.clear();
  b->interactable = false;
  b->Press();
  b->interactable = true;
  // The button's own active flag is untouched, so this checks the state inherited from the canvas.
  canvas->SetActive(false);  // inactive in the hierarchy through its parent
  b->Press();
  EXPECT_FALSE(UI::Press(b));
  canvas->SetActive(true);
  b->SetEnabled(false);
  b->Press();
  // Covers four attempts at once: not interactable, inactive through Press and through UI::Press,
  // and disabled.
  EXPECT_TRUE(calls.empty());
}

TEST_F(UITest, ToggleReportsOnlyRealChanges) {
  // The constructor argument makes the toggle start on, which is why setting it on below is no
  // change.
  auto* t = Box("T", nullptr, 0, 0, 100, 100)->AddComponent<Toggle>(true);
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });

  t->SetIsOn(true);  // no change
  EXPECT_TRUE(seen.empty());
  t->SetIsOn(false);
  t->SetIsOn(false);
  t->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(t->isOn());
  t->Press();  // flips to off
  t->Press();  // and on
  // The first false comes from SetIsOn; the repeated one and the silent set leave no entry. The
  // two presses then add false and true.
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));

  seen.clear();
  t->interactable = false;
  t->Press();
  EXPECT_TRUE(t->isOn());
  // interactable and the active state hold back presses only. SetIsOn works and notifies in both
  // cases, so game code can update a toggle that the player can't touch.
  t->SetIsOn(false);  // scripts still set it
  t->gameObject()->SetActive(false);
  t->SetIsOn(true);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(UITest, InputFieldSetsCutsAndReportsText) {
  GameObject* go = Box("DebugMoneyInput", nullptr, 0, 0, 300, 80);
  auto* label = Box("Label", go, 0, 0, 300, 80)->AddComponent<Text>();
  auto* field = go->AddComponent<InputField>();
  // The field writes its text into this label, so the limit has to show in both places.
  field->textComponent = label->WeakSelf<Text>();
  field->characterLimit = 4;
  std::vector<std::string> changed, ended;
  field->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

  field->SetText("12345");
  EXPECT_EQ(field->text, "1234");
  EXPECT_EQ(label->text, "1234");
  field->SetText("1234");                               // same text: no event
  // The limit counts characters, not bytes: each accented letter takes two bytes in UTF-8, so the
  // four characters kept are six bytes long. A cut at four bytes would keep just the two accented
  // letters.
  EXPECT_TRUE(field->TypeText("\xC3\xA9\xC3\xA9xyz"));  // cut at whole characters
  EXPECT_EQ(field->text, "\xC3\xA9\xC3\xA9xy");
  EXPECT_EQ(changed, (std::vector<std::string>{"1234", "\xC3\xA9\xC3\xA9xy"}));
  // SetText raises only onValueChanged; TypeText stands for a finished edit and raises onEndEdit
  // as well.
  EXPECT_EQ(ended, (std::vector<std::string>{"\xC3\xA9\xC3\xA9xy"}));
  EXPECT_EQ(UI::FindControl(world, "DebugMoneyInput"), field);
}

TEST_F(UITest, FindControlPrefersAnActiveObjectOfThatName) {
  Button* hidden = ButtonBox("NextButton", nullptr, 0, 0, 10, 10);
  hidden->gameObject()->SetActive(false);
  // An inactive control is still found when it is the only one of that name, so a null result
  // means that no such control exists.
  EXPECT_EQ(UI::FindControl(world, "NextButton"), hidden);
  Button* shown = ButtonBox("NextButton", nullptr, 0, 0, 10, 10);
  // The active button wins although it was created second.
  EXPECT_EQ(UI::FindControl(world, "NextButton"), shown);
  EXPECT_TRUE(UI::IsInteractable(shown));
  EXPECT_FALSE(UI::IsInteractable(hidden));
  Box("NoControl", nullptr, 0, 0, 10, 10)->AddComponent<Image>();
  // An object of the right name isn't enough: an Image alone is not a control.
  EXPECT_EQ(UI::FindControl(world, "NoControl"), nullptr);
  EXPECT_EQ(UI::FindControl(world, "Missing"), nullptr);
}

// --- touches ---------------------------------------------------------------------------

TEST_F(UITest, TouchThatBeginsAndEndsOverTheSameControlPressesIt) {
  Button* a = ButtonBox("A", nullptr, 0, 0, 100, 100);
  Button* b = ButtonBox("B", nullptr, 200, 0, 100, 100);
  int pressedA = 0, pressedB = 0;
  a->onClick.AddListener([&] { ++pressedA; });
  b->onClick.AddListener([&] { ++pressedB; });
  world.GetSystem<UISystem>();
  // Sends one finger with id 0 and runs one frame on it. Keeping the id the same is what ties
  // Began, Moved and Ended into one gesture.
  auto touch = [&](TouchPhase phase, Vec2 p) {
    Input::SetTouches({Touch{0, p, {0, 0}, phase}});
    world.Step(1.0f / 60);
  };

  touch(TouchPhase::Began, {50, 50});
  // Touching down only arms the control; the press comes on release.
  EXPECT_EQ(pressedA, 0);
  world.Step(1.0f / 60);  // held
  touch(TouchPhase::Ended, {60, 60});
  // A further frame after the release must not press again: the count below has to be 1, not 2.
  world.Step(1.0f / 60);
  EXPECT_EQ(pressedA, 1);

  touch(TouchPhase::Began, {50, 50});  // slides off onto B
  touch(TouchPhase::Moved, {250, 50});
  // The finger began on A and ended on B, so neither gets a press.
  touch(TouchPhase::Ended, {250, 50});
  touch(TouchPhase::Began, {50, 50});  // cancelled
  touch(TouchPhase::Canceled, {50, 50});
  EXPECT_EQ(pressedA, 1);
  EXPECT_EQ(pressedB, 0);

  touch(TouchPhase::Began, {50, 50});  // turns non-interactable while held
  // Pressability is judged again at release, not just when the finger goes down.
  a->interactable = false;
  touch(TouchPhase::Ended, {50, 50});
  EXPECT_EQ(pressedA, 1);

  // A toggle flips on a tap.
  auto* t = Box("Toggle", nullptr, 400, 0, 100, 100)->AddComponent<Toggle>();
  touch(TouchPhase::Began, {450, 50});
  touch(TouchPhase::Ended, {450, 50});
  EXPECT_TRUE(t->isOn());
}

// --- layout ----------------------------------------------------------------------------

class LayoutTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    row = Box("Row", nullptr, 90, 800, 900, 400);
    group = row->AddComponent<HorizontalLayoutGroup>();
    for (int i = 0; i < 3; ++i) {
      GameObject* card = world.CreateGameObject("Card" + std::to_string(i), row);
      auto* rt = card->AddComponent<RectTransform>();
      // Three cards of 285 make 855 of the row's 900 units, leaving little slack, so the expected
      // offsets depend on spacing and padding.
      rt->sizeDelta = {285, 300};
      cards.push_back(rt);
    }
  }
  // Subtracts the row's own x of 90. Change it together with the Box call in SetUp, or every
  // horizontal expectation shifts.
  float Left(int i) { return cards[static_cast<size_t>(i)]->GetCanvasRect().x - 90; }  // in the row
  GameObject* row = nullptr;
  HorizontalLayoutGroup* group = nullptr;
  std::vector<RectTransform*> cards;
};

TEST_F(LayoutTest, RowPlacesActiveChildrenWithPaddingAndSpacing) {
  // The 15 units left over split into 7.5 on either side, and a card starts 285 + 15 = 300 after
  // the one before.
  group->spacing = 15;
  group->LayoutNow();
  // Centred: 3 x 285 + 2 x 15 = 885 wide in 900.
  EXPECT_FLOAT_EQ(Left(0), 7.5f);
  EXPECT_FLOAT_EQ(Left(1), 307.5f);
  EXPECT_FLOAT_EQ(Left(2), 607.5f);
  for (RectTransform* c : cards) {
    Rect r = c->GetCanvasRect();
    EXPECT_FLOAT_EQ(r.w, 285);
    EXPECT_FLOAT_EQ(r.y + r.h / 2, 1000);  // centred vertically on the row
  }

  // Hiding a card and filling its gap with a margin or with spacing keeps the others in place.
  struct Case {
    int hidden;
    float left, spacing, right;
  } gaps[] = {{0, 300, 15, 0}, {1, 0, 315, 0}, {2, 0, 15, 300}};
  // In each case the margin or spacing makes up for a card and one gap, 285 + 15 = 300, so the
  // content stays 885 wide. With card 0 hidden, card 1 starts at 7.5 + 300 = 307.5, its old place.
  for (const Case& g : gaps) {
    cards[static_cast<size_t>(g.hidden)]->gameObject()->SetActive(false);
    group->paddingLeft = g.left;
    group->spacing = g.spacing;
    group->paddingRight = g.right;
    group->LayoutNow();
    for (int i = 0; i < 3; ++i) {
      if (i != g.hidden) {
        EXPECT_FLOAT_EQ(Left(i), 7.5f + 300 * static_cast<float>(i)) << "hidden " << g.hidden;
      }
    }
    cards[static_cast<size_t>(g.hidden)]->gameObject()->SetActive(true);
  }

  // Negative spacing overlaps; the pair stays centred.
  cards[1]->gameObject()->SetActive(false);
  // Clears the padding left by the last case, whose right margin of 300 would push the pair off
  // centre.
  group->paddingLeft = group->paddingRight = 0;
  group->spacing = -200;
  group->LayoutNow();
  // The pair is 2 x 285 - 200 = 370 wide, so it starts at 265, and the second card follows 285 -
  // 200 = 85 later.
  EXPECT_FLOAT_EQ(Left(0), (900 - 370) / 2.0f);
  EXPECT_FLOAT_EQ(Left(2), (900 - 370) / 2.0f + 85);
}

TEST_F(LayoutTest, AlignmentsPivotsAndStretchedChildren) {
  cards[1]->pivot = {0, 1};      // pivots do not move the placement
  cards[2]->anchorMin = {0, 0};  // stretched vertically: keeps the row's height
  cards[2]->anchorMax = {0, 1};
  cards[2]->sizeDelta = {285, -100};
  group->spacing = -10;
  group->paddingLeft = 20;
  group->paddingRight = 40;

  group->childAlignment = TextAnchor::UpperLeft;
  group->LayoutNow();
  EXPECT_FLOAT_EQ(Left(0), 20);
  // 20 + 285 - 10 = 295, and the same step of 275 gives 570. Card 1's changed pivot must not shift
  // it.
  EXPECT_FLOAT_EQ(Left(1), 295);
  EXPECT_FLOAT_EQ(Left(2), 570);
  EXPECT_FLOAT_EQ(cards[1]->GetCanvasRect().yMax(), 1200);
  // Anchored to the row's full height of 400, sizeDelta.y = -100 leaves 300.
  EXPECT_FLOAT_EQ(cards[2]->GetCanvasRect().h, 300);

  group->childAlignment = TextAnchor::LowerRight;
  group->LayoutNow();
  EXPECT_FLOAT_EQ(Left(2), 900 - 40 - 285);
  EXPECT_FLOAT_EQ(cards[0]->GetCanvasRect().y, 800);

  // The row also lays itself out every frame.
  group->childAlignment = TextAnchor::MiddleLeft;
  world.Step(1.0f / 60);
  // Under LowerRight this card stood at 860 - 835 = 25, so 20 shows that the step laid the row out
  // again without LayoutNow.
  EXPECT_FLOAT_EQ(Left(0), 20);
}

// --- drawing ---------------------------------------------------------------------------

TEST_F(UITest, DrawListFollowsHierarchyOrderAndSkipsHiddenGraphics) {
  canvas->AddComponent<Image>()->sprite = SpriteId{0};
  GameObject* panel = Box("Panel", nullptr, 0, 0, 500, 500);
  panel->AddComponent<Image>()->sprite = SpriteId{1};
  Box("Title", panel, 0, 0, 100, 100)->AddComponent<Text>()->text = "hello";
  Box("Hidden", panel, 0, 0, 10, 10)->AddComponent<Image>()->sprite = SpriteId{2};
  // Deactivates the object, while "Off" below has only its component disabled; both ways must keep
  // a graphic off the list.
  panel->transform().Find("Hidden")->gameObject()->SetActive(false);
  auto* off = Box("Off", nullptr, 0, 0, 10, 10)->AddComponent<Image>();
  off->sprite = SpriteId{3};
  off->SetEnabled(false);
  Box("Last", nullptr, 600, 600, 40, 40)->AddComponent<Image>()->sprite = SpriteId{4};
  // The panel's pivot is its bottom-left corner at (0, 0), so doubling it leaves that corner in
  // place and the title's rect still starts at the origin.
  panel->transform().localScale = {2, 2, 1};

  Screen::SetSize(540, 960);
  std::vector<std::string> order;
  std::vector<UIDrawable> list = UI::CollectDrawables(world);
  for (const UIDrawable& d : list) {
    // A graphic is an Image or a Text here, so each entry adds one string and the order can be
    // compared as a whole.
    if (auto* img = dynamic_cast<const Image*>(d.graphic)) order.push_back("sprite" + std::to_string(img->sprite.index));
    if (auto* txt = dynamic_cast<const Text*>(d.graphic)) order.push_back(txt->text);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"sprite0", "sprite1", "hello", "sprite4"}));
  ASSERT_EQ(list.size(), 4u);
  ExpectRect(list[0].screenRect, {0, 0, 540, 960});
  ExpectRect(list[2].canvasRect, {0, 0, 200, 200});
  // 100 units x 2 for the panel = 200 on the canvas, x 0.5 for the screen = 100 pixels.
  ExpectRect(list[2].screenRect, {0, 0, 100, 100});
  EXPECT_FLOAT_EQ(list[2].scale.x, 1.0f);  // 2 (panel) x 0.5 (screen fit)
}

TEST(ImageFill, FillAmountIsClampedAndCutsTheRect) {
  // A bare Image is enough, with no world or canvas, because FilledRect works on the rect it is
  // given.
  Image img;
  img.fillAmount = 0.25f;
  Rect full{100, 200, 400, 80};
  EXPECT_EQ(img.FilledRect(full), full);  // no fill method
  img.fillMethod = Image::FillMethod::Horizontal;
  EXPECT_EQ(img.FilledRect(full), (Rect{100, 200, 100, 80}));
  img.fillOrigin = 1;
  // Origin 1 fills from the right: the edge at 100 + 400 = 500 less a quarter width of 100 gives x
  // = 400.
  EXPECT_EQ(img.FilledRect(full), (Rect{400, 200, 100, 80}));
  img.fillMethod = Image::FillMethod::Vertical;
  img.fillOrigin = 0;
  EXPECT_EQ(img.FilledRect(full), (Rect{100, 200, 400, 20}));
  for (float v : {-1.0f, 0.0f, 1.0f, 7.0f, std::nanf("")}) {
    img.fillAmount = v;
    float f = img.effectiveFill();
    // NaN fails both comparisons, so a clamp that let it through would be caught here.
    EXPECT_TRUE(f >= 0 && f <= 1) << v;
  }
  img.fillAmount = 3;
  EXPECT_EQ(img.effectiveFill(), 1);
}

}  // namespace
