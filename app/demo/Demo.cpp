/*
 * Plays a scripted tour of the game from a fresh save, printing progress and saving pictures. One
 * GameHost and one ScenarioRunner serve the whole run, so each step's script picks up the game
 * exactly where the previous one left it. After a script ends, the state is summed up in a line of
 * text and the world is drawn offscreen to a PNG. The first step that fails to parse, run or save
 * ends the tour with exit code 1.
 */
#include "app/demo/Demo.h"

#include <filesystem>
#include <system_error>

#include "app/ads/StandInAdManager.h"
#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "app/scene/Offscreen.h"
#include "content/gameplay/Gameplay.h"
#include "engine/render/Screen.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/merge/MergeGrid.h"
#include "game/units/Entity.h"

namespace app {

// Order matters, since no step sets up its own state: "drag 2 0" relies on the Fighter bought one
// step earlier standing on slot 2, behind the starting units on 0 and 1. Inserting, removing or
// reordering a step can break the ones after it. Each command in a script ends with its own
// newline, and the numbered file names keep the pictures sorted in playing order.
std::vector<DemoStep> DemoSteps() {
  // Slots: 0..4 the front row of the board, left to right. A new player starts with a
  // Fighter on slot 0 and an Archer on slot 1; the tutorial asks for a second Fighter, a
  // merge of the two Fighters and the first fight.
  return {
      {"The loading screen plays the intro", "frames 40\n", "01-loading.png"},
      {"The lobby of level 1: a Fighter and an Archer on the merge board",
       "until scene=GameScene 30\nuntil state=Lobby 30\nframes 40\n", "02-lobby.png"},
      {"Buy a second Fighter with the starting coins", "press BuyFighterButton\nframes 40\n", "03-bought.png"},
      {"Drag one Fighter onto the other: they merge into a level 2 Fighter, a new card",
       "drag 2 0\nuntil visible=CardInfoButton 10\nframes 40\n", "04-merged.png"},
      {"Take the new card into the collection", "press CardInfoButton\nframes 40\n", "05-card.png"},
      {"Start the fight: the army leaves the board and marches on the enemy", "press StartFightButton\nframes 70\n",
       "06-fight.png"},
      {"The armies clash", "frames 90\n", "07-clash.png"},
      {"The enemy falls: coins and experience fly to the HUD", "until state=Result 90\nuntil visible=ResultPanel 60\nframes 50\n",
       "08-result.png"},
      {"The multiplier wheel spins; take the coins and go on",
       "frames 120\npress NextButton NoThanksButton ClaimButton\nframes 10\n", "09-wheel.png"},
      {"Level 2: the army walks into the next room", "until state=Lobby 60\nframes 60\n", "10-level2.png"},
      {"Buy a unit with the winnings", "press BuyArcherButton BuyFighterButton\nframes 40\n", "11-level2-bought.png"},
      {"The second fight", "press StartFightButton\nframes 120\n", "12-level2-fight.png"},
      {"A new player level: the fight pauses for a skill offer", "until visible=SkillOfferPanel 60\nframes 20\n",
       "13-skill-offer.png"},
      {"Take a card; the other two stay behind an advertisement", "press SkillCard0\nframes 40\n", "14-skill-taken.png"},
      {"The second result", "press SkillNoThanksButton\nuntil state=Result 120\nuntil visible=ResultPanel 60\nframes 60\n",
       "15-level2-result.png"},
  };
}

namespace {

// Builds the line from whichever controllers exist at the moment; while the game is still loading,
// a part whose controller is null is simply left out.
std::string Summary(engine::World& world) {
  std::string state = content::CurrentGameState(world);
  std::string s = "  state " + (state.empty() ? std::string("loading") : state);
  if (game::GameController* gc = game::GameController::Instante())
    s += ", coins " + std::to_string(gc->moneyCount) + ", player army " + std::to_string(gc->playerArmy.size()) + ", enemies " +
         std::to_string(gc->enemyArmy.size());
  // The stored level counts from 0, so a value of 1 is printed as level 2, matching the step
  // titles.
  if (game::LevelController* lc = game::LevelController::Instante()) s += ", level " + std::to_string(lc->currentGlobalLevel + 1);
  if (game::MergeGrid* grid = game::MergeGrid::Instante()) {
    std::string board;
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
      // Empty slots give null and are passed over, but `i` still names the real slot, so gaps on
      // the board remain visible in the text.
      if (const game::Entity* e = grid->EntityAt(i)) {
        if (!board.empty()) board += ", ";
        board += std::string(game::ToString(e->entityType)) + " " + std::to_string(e->entityLevel) + " on slot " +
                 std::to_string(i);
      }
    }
    s += board.empty() ? ", board empty" : ", board: " + board;
  }
  return s;
}

}  // namespace

int RunDemo(const DemoOptions& options, std::FILE* out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = options.folder.empty() ? fs::path("mergefight-demo") : fs::path(options.folder);
  // The save gets its own subfolder because it is wiped on every run; wiping `folder` itself would
  // take earlier screenshots with it. Whatever else is put under "data" is lost too.
  fs::path data = folder / "data";
  // A first-time player: the demo's own save, fresh every run (the player's is untouched).
  fs::remove_all(data, ec);
  // Creates the parent as well, which is what gives the screenshots a folder to be written to.
  fs::create_directories(data, ec);
  if (ec) {
    std::fprintf(out, "demo: cannot make %s: %s\n", data.string().c_str(), ec.message().c_str());
    return 1;
  }

  GameHost host({data.string(), options.seed, options.debug, true, /*standInAds=*/true});
  // Set before Start, so the game starts with this size; the offscreen renderer below takes the
  // same width and height, keeping layout and pictures in agreement.
  engine::Screen::SetSize(options.width, options.height);  // the game's screen
  // Declared ahead of the runner, whose callback holds a reference to it and must not outlive it.
  std::string failure;
  ScenarioRunner runner(host, [&failure](const std::string& line) {
    // rfind with position 0 can match only at the start, making this a prefix test. Lines of other
    // kinds are dropped, and a later error replaces an earlier one.
    if (line.rfind("{\"error\"", 0) == 0) failure = line;
  });
  std::string error;
  if (!host.Start(error)) {
    std::fprintf(out, "demo: %s\n", error.c_str());
    return 1;
  }
  OffscreenRenderer shots(options.width, options.height);
  std::vector<DemoStep> steps = DemoSteps();
  int n = 0;
  for (const DemoStep& step : steps) {
    ++n;
    std::fprintf(out, "step %d/%zu: %s\n", n, steps.size(), step.title.c_str());
    // Flushed before the script runs, so the title is already visible during a long step.
    std::fflush(out);
    if (!runner.Load(step.script, error)) {
      std::fprintf(out, "  the step does not parse: %s\n", error.c_str());
      return 1;
    }
    if (runner.RunToEnd() == ScenarioRunner::Status::Failed) {
      // The captured error line is preferred; the runner's own last error fills in when no such
      // line came through.
      std::fprintf(out, "  failed: %s\n", failure.empty() ? runner.lastError().c_str() : failure.c_str());
      host.Stop();
      return 1;
    }
    std::fprintf(out, "%s\n", Summary(host.world()).c_str());
    // A step may leave its file name empty to run without a picture.
    if (!step.screenshot.empty()) {
      fs::path file = folder / step.screenshot;
      if (!shots.RenderPng(host.world(), file.string(), error)) {
        std::fprintf(out, "  cannot write %s: %s\n", file.string().c_str(), error.c_str());
        return 1;
      }
      std::fprintf(out, "  screenshot %s\n", file.string().c_str());
    }
    std::fflush(out);
  }
  host.Stop();
  // Prints the number of steps, which equals the number of pictures as long as each step names a
  // file; a failed write has already returned above.
  std::fprintf(out, "demo finished: %zu screenshots in %s\n", steps.size(), folder.string().c_str());
  return 0;
}

}  // namespace app
