// Record a session, replay it headless, get the same final state byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/record/Recorder.h"
#include "tests/support/AppRunner.h"

namespace {

using app::Recorder;
using scenariotest::ReadText;
using scenariotest::RunApp;
using scenariotest::TempDir;
using scenariotest::WriteText;

// Only phase and position vary; the other two members are zero in each touch these tests send.
engine::Touch T(engine::TouchPhase phase, float x, float y) { return {0, {x, y}, {0, 0}, phase}; }

// Keeps the command lines of a script and drops blank lines and those starting with '#', so the
// test below compares commands alone.
std::string Body(const std::string& script) {
  std::string out;
  size_t pos = 0;
  while (pos < script.size()) {
    size_t nl = script.find('\n', pos);
    // On a last line without a newline, nl is npos; npos - pos still exceeds what is left, so
    // substr takes the rest, and the next step moves pos to the end.
    std::string line = script.substr(pos, nl - pos);
    pos = nl == std::string::npos ? script.size() : nl + 1;
    if (!line.empty() && line[0] != '#') out += line + "\n";
  }
  return out;
}

TEST(Recorder, WritesInputsAtTheirFramesAndFramesBetween) {
  Recorder r(42);
  r.OnScreenSize(540, 960);
  r.OnFrame();
  r.OnFrame();
  r.OnTouch(T(engine::TouchPhase::Began, 10.25f, 20));
  r.OnFrame();
  r.OnTouch(T(engine::TouchPhase::Stationary, 10.25f, 20));  // a held finger writes nothing
  r.OnFrame();
  r.OnFocus(false);  // takes no frame
  r.OnTouch(T(engine::TouchPhase::Ended, 0.1f, 20));
  r.OnInput("press NextButton", true);  // a second input of the frame waits
  r.OnFrame();
  r.OnScreenSize(540, 960);  // unchanged: nothing
  r.OnFrame();
  // The script text adds up to the same count: frames 2, one for the touch that began, frames 1,
  // one for the touch that ended, frames 1, which makes 6. The focus line counts for none.
  EXPECT_EQ(r.frames(), 6);
  // 10.25 is exact in binary and prints short. 0.1f is not: it is written with the digits of its
  // exact float value, so the replay reads back the same position.
  EXPECT_EQ(Body(r.Script()),
            "seed 42\nscreen 540 960\nframes 2\ntouch began 10.25 20\nframes 1\nfocus lost\n"
            "touch ended 0.10000000149011612 20\nframes 1\ndump state\n");
  std::string withState = r.Script("{\"dump\":\"state\"}");
  EXPECT_EQ(Recorder::FinalStateOf(withState), "{\"dump\":\"state\"}");
  // Without a state the result is empty, which is how ExpectReplayMatches notices a recording that
  // kept none.
  EXPECT_EQ(Recorder::FinalStateOf(r.Script()), "");
}

// The replay of a recording and the state the recording kept.
void ExpectReplayMatches(const std::string& recording, const TempDir& dir) {
  std::string text = ReadText(recording);
  std::string kept = Recorder::FinalStateOf(text);
  // An ASSERT in this helper returns from the helper only; the calling test runs on, already
  // marked as failed.
  ASSERT_FALSE(kept.empty()) << text;
  // The replay gets its own data folder, so it does not start from what the recorded session
  // saved. No --seed is passed: the seed has to come from the recording.
  auto replay = RunApp({"--headless", "--data-dir", dir.File("replay-data"), "--script", recording}, dir.Path());
  ASSERT_EQ(replay.exitCode, 0) << replay.out;
  auto dumps = replay.Dumps("state");
  // The one dump is the "dump state" that ends a recording. A second one would leave it unclear
  // which line to compare.
  ASSERT_EQ(dumps.size(), 1u);
  std::string line;
  for (const std::string& l : replay.lines)
    if (l.rfind("{\"dump\":\"state\"", 0) == 0) line = l;
  // Compares the raw line, not the parsed value, so member order and number formatting have to
  // agree as well.
  EXPECT_EQ(line, kept);
}

TEST(Record, AHeadlessSessionReplaysToTheSameState) {
  TempDir dir;
  WriteText(
      dir.File("play.txt"),
      "ads ready\nuntil state=Lobby 30\nframes 12\npress BuyFighterButton\nframes 5\ndrag 2 0\nframes 30\n"
      "press CardInfoButton\npress StartFightButton\nuntil state=Result 60\nfocus lost\nframes 3\nfocus gained\nframes 400\n");
  auto rec = RunApp({"--headless", "--data-dir", dir.File("data"), "--seed", "9", "--script", dir.File("play.txt"), "--record",
                     dir.File("rec.txt")},
                    dir.Path());
  ASSERT_EQ(rec.exitCode, 0) << rec.out;
  std::string text = ReadText(dir.File("rec.txt"));
  // The newlines on both sides make this match a whole line; "seed 90" would not pass.
  EXPECT_NE(text.find("\nseed 9\n"), std::string::npos);
  EXPECT_NE(text.find("\npress BuyFighterButton\n"), std::string::npos);
  EXPECT_NE(text.find("\ntouch began "), std::string::npos);  // the drag, as touches
  EXPECT_NE(text.find("\nfocus lost\nframes 3\nfocus gained\n"), std::string::npos) << text;
  ExpectReplayMatches(dir.File("rec.txt"), dir);
  // The final state reached: the merge and the won first fight.
  std::string kept = Recorder::FinalStateOf(text);
  EXPECT_NE(kept.find("\"board\":[{\"type\":\"Fighter\",\"level\":2}"), std::string::npos) << kept;
}

TEST(Record, SeedAndScreenCommandsAreChecked) {
  TempDir dir;
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"frames 1\nseed 3\n", "seed must come before the first frame"},
      {"seed -3\n", "usage: seed N"},
      {"screen 0 10\n", "usage: screen W H"},
      {"screen 540\n", "usage: screen W H"},
  };
  for (const Case& c : cases) {
    WriteText(dir.File("s.txt"), c.script);
    // Clears what the previous case left, so each script meets a fresh data folder.
    std::filesystem::remove_all(dir.File("d"));
    auto r = RunApp({"--headless", "--data-dir", dir.File("d"), "--script", dir.File("s.txt")}, dir.Path());
    // A script error ends with 1; a bad command line ends with 2, as the last test of this file
    // shows.
    EXPECT_EQ(r.exitCode, 1) << c.script;
    // Guards the [0] below. It ends the whole test, so the remaining cases are not run after a
    // failure here.
    ASSERT_FALSE(r.Errors().empty()) << c.script;
    EXPECT_NE(r.Errors()[0].find(c.error), std::string::npos) << r.Errors()[0];
  }
  // A seed given first replaces --seed.
  WriteText(dir.File("s.txt"), "seed 77\nuntil state=Lobby 30\ndump state\n");
  std::filesystem::remove_all(dir.File("d"));
  auto a = RunApp({"--headless", "--data-dir", dir.File("d"), "--script", dir.File("s.txt")}, dir.Path());
  std::filesystem::remove_all(dir.File("d"));
  // Differs from the run before only in --seed 5. Equal output means the script's 77 was used in
  // both. The folder is removed before each run, or the second would find the first one's save.
  auto b = RunApp({"--headless", "--data-dir", dir.File("d"), "--seed", "5", "--script", dir.File("s.txt")}, dir.Path());
  ASSERT_EQ(a.exitCode, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
}

// `command -v` succeeds only if the shell can find the tool. The name goes into the shell
// unquoted, so it has to be a plain word.
bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A player's mouse in the real window (X server in memory, xdotool as the hand): buy a
// Fighter, drag it onto the other one, save with F9 (written whole, so there as soon as it
// exists) and close the window. The recording replays headless to the same state.
TEST(Record, AWindowSessionReplaysToTheSameState) {
  if (!Have("xvfb-run") || !Have("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
  TempDir dir;
  const std::string rec = dir.File("window.txt");
  // The window opens at 540x960, where the clicks below land.
  std::filesystem::create_directories(dir.File("data"));
  WriteText(dir.File("data") + "/window.txt", "x 0\ny 0\nwidth 540\nheight 960\nmaximised 0\n");
  // In the script $1 is the binary, $2 the data folder and $3 the recording. The loop waits up to
  // 250 * 0.02 = 5 seconds for F9's file, which is copied aside before the program closes, because
  // closing writes the recording again. The final wait makes the script's exit status that of the
  // program.
  WriteText(dir.File("drive.sh"),
            "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \"$1\" --data-dir \"$2\" --seed 3 --record \"$3\" --frames 480 &\n"
            "pid=$!\n"
            "wid=$(xdotool search --sync --name mergefight | head -1)\n"
            "sleep 4\n"
            "xdotool mousemove --window $wid 86 880 mousedown 1; sleep 0.1; xdotool mouseup 1\n"
            "sleep 0.5\n"
            "xdotool mousemove --window $wid 270 630 mousedown 1\n"
            "for x in 250 220 190 160 130 100 94; do xdotool mousemove --window $wid $x 630; sleep 0.03; done\n"
            "xdotool mouseup 1\n"
            "sleep 0.5\n"
            "xdotool key --window $wid F9\n"
            "for i in $(seq 250); do [ -s \"$3\" ] && break; sleep 0.02; done\n"
            "cp \"$3\" \"$3.f9\"\n"
            "kill -TERM $pid; wait $pid\n");
  // The server's 1024x1280 screen leaves room for the whole 540x960 window, and -a picks a free
  // display number. The paths are joined without quotes, so they must hold no spaces.
  std::string cmd = "xvfb-run -a -s '-screen 0 1024x1280x24' bash " + dir.File("drive.sh") + " " + MF_APP_BINARY + " " +
                    dir.File("data") + " " + rec + " >" + dir.File("window.log") + " 2>&1";
  // Zero means the program itself ended normally with 0 after the TERM signal; being killed by it
  // would give a nonzero status.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(dir.File("window.log"));
  std::string text = ReadText(rec);
  EXPECT_NE(text.find("\nscreen 540 960\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntouch began "), std::string::npos) << text;
  ExpectReplayMatches(rec, dir);
  // F9 saved the session so far, with the state of that moment.
  std::string early = ReadText(rec + ".f9");
  // The shell script does not stop when its cp fails, so a missing F9 file first shows up here, as
  // empty text.
  ASSERT_FALSE(early.empty());
  EXPECT_NE(early, text);
  // ExpectReplayMatches uses the same folder name each time. Without this the second replay would
  // start from the first one's leftovers.
  std::filesystem::remove_all(dir.File("replay-data"));
  ExpectReplayMatches(rec + ".f9", dir);
}

}  // namespace

namespace {

TEST(Record, ARecordingThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  // With no value after --record the command line itself is refused: exit code 2 and a plain
  // message on stderr.
  auto missing = RunApp({"--headless", "--data-dir", dir.File("d"), "--record"}, dir.Path());
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("--record needs a file"), std::string::npos) << missing.err;
  WriteText(dir.File("s.txt"), "frames 3\n");
  auto r = RunApp(
      {"--headless", "--data-dir", dir.File("d"), "--script", dir.File("s.txt"), "--record", dir.File("no/such/folder/rec.txt")},
      dir.Path());
  // Here the arguments are fine but the folder does not exist, so the run fails with 1 and reports
  // a JSON error line on stdout, which Errors() reads.
  EXPECT_EQ(r.exitCode, 1);
  ASSERT_FALSE(r.Errors().empty()) << r.out;
  EXPECT_NE(r.Errors().back().find("cannot write the recording"), std::string::npos) << r.Errors().back();
}

}  // namespace
