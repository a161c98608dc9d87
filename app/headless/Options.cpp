/*
 * Turns the program's arguments into an Options value, and supplies the help text and the default
 * data directory. The argv overload copies its arguments into strings and hands them to the vector
 * overload, which settles the `save` form first, then reads the options one by one, and checks
 * their combinations last. Parsing fills a local Options that reaches the caller only on success,
 * so a failed parse leaves the caller's value as it was. The first problem found ends the parse
 * with one message.
 */
#include "app/headless/Options.h"

#include <charconv>
#include <cstdlib>

#include "app/headless/BuiltinScript.h"

namespace app {

namespace {

// The whole text has to be the number. For "12x" from_chars stops at the x, short of the end, so
// the result is false although out already holds 12. An empty text, a sign, a leading space or a
// value above the 64-bit range fails too.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
  if (text.empty() || text.front() == '-' || text.front() == '+') return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
  std::vector<std::string> args;
  // Starts at 1 to pass over the program's name. A null entry becomes an empty string, which the
  // parser then refuses as an unexpected argument.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return ParseOptions(args, out, error);
}

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  Options o;
  size_t i = 0;
  // `save` is recognised only as the first argument and takes exactly two more words. After an
  // option, as in `--debug save dump FILE`, it falls through to the unexpected-argument error in
  // the loop.
  if (!args.empty() && args[0] == "save") {
    if (args.size() != 3 || args[1] != "dump") {
      error = "usage: mergefight save dump FILE";
      return false;
    }
    o.mode = Options::Mode::SaveDump;
    o.saveFile = args[2];
    out = o;
    return true;
  }
  bool seenDataDir = false, seenSeed = false, seenScript = false, seenFrames = false, seenAssetsDir = false, seenRecord = false,
       seenAutoplay = false, seenAds = false;
  for (; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasInlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      // Splits at the first '=' only, so `--data-dir=/tmp/a=b` gives the value "/tmp/a=b".
      // hasInlineValue is kept apart from the value because `--seed=` has an inline value that is
      // empty: it must fail as a bad number and not take the next argument instead. Words with a
      // single dash are not split.
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInlineValue = true;
      }
    }
    // Leaves an inline value as it is, or else takes the next argument, whatever that begins with.
    // Advancing i here makes the loop skip the argument just used. `what` only completes the error
    // message, as in "--seed needs a number".
    auto takeValue = [&](const char* what) {
      if (hasInlineValue) return true;
      if (i + 1 >= args.size()) {
        error = arg + " needs " + what;
        return false;
      }
      value = args[++i];
      return true;
    };
    // Used by the options that carry a value, where a second one would silently replace the first.
    // The plain switches do not call it and may be repeated. Callers test it before takeValue, so
    // a repeated option is reported as given twice even when its value is missing as well.
    auto once = [&](bool& seen) {
      if (seen) {
        error = arg + " given twice";
        return false;
      }
      seen = true;
      return true;
    };
    // Refuses `--debug=0` and the like, which would otherwise switch the option on whatever the
    // value said.
    auto noValue = [&] {
      if (!hasInlineValue) return true;
      error = arg + " takes no value";
      return false;
    };

    if (arg == "--help" || arg == "-h") {
      if (!noValue()) return false;
      // Parsing goes on after --help, so a later bad option still fails the command line. If
      // --help and --version are both given, the last one sets the mode.
      o.mode = Options::Mode::Help;
    } else if (arg == "--version") {
      if (!noValue()) return false;
      o.mode = Options::Mode::Version;
    } else if (arg == "--headless") {
      if (!noValue()) return false;
      o.headless = true;
    } else if (arg == "--gpu") {
      if (!noValue()) return false;
      o.gpu = true;
    } else if (arg == "--debug") {
      if (!noValue()) return false;
      o.debug = true;
    } else if (arg == "--unpaced") {
      if (!noValue()) return false;
      o.unpaced = true;
    } else if (arg == "--data-dir") {
      if (!once(seenDataDir) || !takeValue("a directory")) return false;
      // takeValue succeeds with an empty value for `--data-dir=` or an empty argument. It is
      // refused here because an empty dataDir in Options stands for "not given". The same holds
      // for the other options that check for an empty value below.
      if (value.empty()) {
        error = "--data-dir needs a directory";
        return false;
      }
      o.dataDir = value;
    } else if (arg == "--assets-dir") {
      if (!once(seenAssetsDir) || !takeValue("a directory")) return false;
      if (value.empty()) {
        error = "--assets-dir needs a directory";
        return false;
      }
      o.assetsDir = value;
    } else if (arg == "--seed") {
      if (!once(seenSeed) || !takeValue("a number")) return false;
      // Writes straight into o.seed. A partly read number left there by a failure does no harm,
      // since o is then thrown away.
      if (!ParseUnsigned(value, o.seed)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
        return false;
      }
    } else if (arg == "--script") {
      if (!once(seenScript) || !takeValue("a file")) return false;
      if (value.empty()) {
        error = "--script needs a file";
        return false;
      }
      o.scriptPath = value;
    } else if (arg == "--frames") {
      if (!once(seenFrames) || !takeValue("a number")) return false;
      uint64_t n = 0;
      // The count is read as unsigned and then stored as signed, so anything above INT64_MAX
      // (9223372036854775807) is refused before the cast. No input can therefore turn into -1, the
      // mark for no limit. Zero is accepted.
      if (!ParseUnsigned(value, n) || n > static_cast<uint64_t>(INT64_MAX)) {
        error = "--frames needs a whole number of frames, not '" + value + "'";
        return false;
      }
      o.frames = static_cast<int64_t>(n);
    } else if (arg == "--record") {
      if (!once(seenRecord) || !takeValue("a file")) return false;
      if (value.empty()) {
        error = "--record needs a file";
        return false;
      }
      o.recordPath = value;
    } else if (arg == "--autoplay") {
      if (!once(seenAutoplay) || !takeValue("a policy")) return false;
      if (value.empty()) {
        error = "--autoplay needs a policy";
        return false;
      }
      // The policy's name is stored unchecked, so a misspelt policy still parses here.
      o.autoplay = value;
    } else if (arg == "--ads") {
      if (!once(seenAds) || !takeValue("desktop or stand-in")) return false;
      if (value == "desktop") o.ads = Options::Ads::Desktop;
      else if (value == "stand-in") o.ads = Options::Ads::StandIn;
      else {
        error = "--ads takes desktop or stand-in, not '" + value + "'";
        return false;
      }
    } else if (arg.rfind("-", 0) == 0) {
      error = "unknown option '" + arg + "' (see --help)";
      return false;
    } else {
      error = "unexpected argument '" + arg + "' (see --help)";
      return false;
    }
  }
  // Checks on combinations wait until the loop is done, so the order of the options does not
  // matter. This one asks whether --ads was given and not what it holds, because `--ads desktop`
  // leaves the same value as the default. It applies in every mode, so adding --help does not lift
  // it.
  if (seenAds && o.headless) {
    error = "--ads is for the window (a scenario sets the ad manager's answers with its `ads` command)";
    return false;
  }
  if (o.unpaced && o.headless) {
    error = "--unpaced is for the window (headless runs never wait between frames)";
    return false;
  }
  // Two conflicts share this test. When --headless and --script both accompany --autoplay, the
  // message about --headless is the one shown.
  if (!o.autoplay.empty() && (o.headless || !o.scriptPath.empty())) {
    error = o.headless ? "--autoplay is for the window (headless games play themselves with `mergefight sim`)"
                       : "--autoplay and --script cannot both drive the game";
    return false;
  }
  // Limited to the Game mode, so `--headless --help` works without a data directory. In the window
  // an empty dataDir is let through and stands for the default one.
  if (o.mode == Options::Mode::Game && o.headless && o.dataDir.empty()) {
    error = "--headless needs --data-dir DIR";
    return false;
  }
  out = o;
  return true;
}

std::string DefaultDataDir() {
  // A variable counts only if it holds an absolute path. With XDG_DATA_HOME set to "data" and HOME
  // set to "/home/u", the result is "/home/u/.local/share/mergefight". Testing the pointer first
  // matters because getenv returns null for a variable that is not set.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/mergefight";
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.local/share/mergefight";
  // The last resort is a relative path, so the directory used then depends on where the program
  // was started.
  return "mergefight-data";
}

std::string HelpText() {
  // This text is written by hand, apart from the demo at its end, so a change to an option, its
  // default or a scenario command has to be repeated here. Inside the raw string, line breaks and
  // spaces are printed as they stand, and a closing parenthesis directly followed by a double
  // quote would end it.
  std::string text = R"(mergefight - a merge-and-fight game

Usage:
  mergefight [--data-dir DIR] [--seed N] [--script FILE] [--frames N] [--debug] [--record FILE]
             [--gpu] [--autoplay POLICY] [--ads desktop|stand-in] [--unpaced]
  mergefight --headless --data-dir DIR [--seed N] [--script FILE] [--frames N] [--debug]
             [--record FILE]
  mergefight sim [--runs N] [--levels L] [--policy NAME] [--jobs J] [--out DIR] ...
                                (the game plays itself; see mergefight sim --help)
  mergefight save dump FILE
  mergefight --help | --version

Options:
  --headless        Run with no window. Boots the loading scene, then the game scene,
                    runs a scenario and prints one JSON object per line on stdout: every
                    log line as {"log":"..."} and every dump as {"dump":"<what>",...}.
                    Each frame steps 1/60 s of real time.
  --data-dir DIR    Where the save file (DIR/SaveData.dat) and the preference store
                    (DIR/prefs.sqlite3) live; created if missing. Required with
                    --headless; the window defaults to $XDG_DATA_HOME/mergefight
                    (or ~/.local/share/mergefight).
  --assets-dir DIR  Where the baked art and sounds are read from (default: the installed
                    ones, else the build tree's).
  --seed N          Seed of the game's random generator (default 1). The same seed and
                    scenario give the same run.
  --script FILE     The scenario to run (commands below). Without it, --headless runs the
                    built-in demo scenario shown below.
  --frames N        Stop after N frames, finished or not (exit 0).
  --record FILE     Write the session as a scenario script when it ends (and, in the
                    window, when F9 is pressed): the seed, the screen size, every touch,
                    press and typed text at its frame, focus changes, the ad manager's
                    answers and a final dump state, with the state reached kept as a
                    comment. `--headless --data-dir NEW_DIR --script FILE` replays it to
                    the same final state. While recording, the window steps exactly 1/60 s
                    per frame and an advertisement lasts one frame, as headless.
  --gpu             The window draws through the graphics driver (OpenGL or the like)
                    in place of the game's own software drawing, which needs no driver
                    and keeps the window's memory small (the default).
  --autoplay POLICY The game in the window plays itself through its controls, as a
                    `mergefight sim` run does (policies: greedy, frugal, hoarder), until
                    the window is closed or --frames N have passed.
  --unpaced         The window steps exactly 1/60 s of game time per frame, as while
                    recording, but does not wait between frames: it runs as fast as it
                    can draw (for tests and tools that drive the window).
  --ads MODE        What the window shows of advertisements (the desktop build has no
                    advertising network; a stand-in plays their part): desktop (the
                    default) shows no interstitial advertisement and grants a rewarded
                    one's reward after a short stand-in labelled as such (about 1 s);
                    stand-in shows every placement as the full stand-in, with its
                    countdown and close button, for trying the advertisement flows.
                    Scenarios (--script), --record and --autoplay always use the full
                    stand-in, as headless runs do.
  --debug           Show the testing controls (debug money field, add-unit buttons,
                    balance connection indicator).
  --help, -h        This text.
  --version         The game's version.

  save dump FILE    Print the save file FILE as one line of JSON (the nrbf-peer tool's
                    shape: members in order, enums as numbers) and exit 0; a file that is
                    not a valid save gets one error line on stderr and exit 1.

Scenario commands (one per line; blank lines and lines starting with # are skipped):
  frames N                      advance N frames
  wait S                        advance frames until S seconds of real time have passed
  until COND [S]                advance until COND holds, checking before each frame;
                                fails after S seconds of real time (default 120).
                                COND is one of:
                                  state=Lobby|Fight|Result   the game state
                                  log=TEXT     a log line containing TEXT was written
                                               since the last until log= that held
                                               (or since the run began)
                                  visible=NAME a UI object NAME is active in the hierarchy
                                  scene=NAME   the active scene is NAME
                                Quote a value with spaces that ends in a number:
                                  until log="Level 2" 30
  press NAME [NAME...]          tap the first named button/toggle that a finger can
                                reach: a touch that begins and ends at its on-screen
                                centre inside the next frame, through the same hit test
                                as a real touch. A name whose control is inactive, not
                                interactable, off screen or under something else (a
                                panel, another control) does not count; when none counts
                                the error names what is in the way, e.g.
                                  press: StartFightButton is covered by SettingsPanel
  touch began|moved|stationary|ended|canceled X Y
                                a raw touch at screen point X Y (pixels from the
                                bottom-left) for the next frame
  drag A B                      drag the unit on board slot A onto slot B with touches
                                (began at A, 10 moved frames, ended at B)
  type NAME TEXT                type TEXT (the rest of the line) into the input field NAME
                                and end the edit; like press, only a field a finger can
                                reach at its centre (else the error names what covers it)
  focus lost | focus gained     the app leaves or regains the foreground
  ads ready | ads unready | ads nostart | ads fail
                                what the stand-in ad manager answers (default ready)
  dump state                    {"dump":"state","frame","time","timeScale","scene",
                                 the game's fields..., "visible":[UI objects active]}
  dump prefs                    {"dump":"prefs","prefs":{every key: int or string}}
  dump save                     {"dump":"save","exists":true, the record's members...}
                                or {"dump":"save","exists":false}
                                (an unreadable file: "exists":true,"error":"...")
  dump ui                       {"dump":"ui","controls":[{"name","rect":[x,y,w,h],
                                 "interactable","tappable"},...]}: every active control
                                in draw order; rect in screen pixels from the
                                bottom-left; tappable: a tap at its centre reaches it
  dump board                    {"dump":"board","slots":[{"index","screen":[x,y],
                                 "unit":null|{"type","level","screen":[x,y]}},...],
                                 "enemySlots":[...]}: where each board slot and each
                                unit on it appear on screen (pixels from the
                                bottom-left), for raw touch commands
  seed N                        start the game with seed N (only before the first frame)
  screen W H                    the screen is W x H pixels from now on
  restart                       end the app and start again from the first scene with
                                the same data directory and seed
  screenshot FILE               write the current frame as PNG (needs the renderer;
                                without it an error line is printed and the run goes on)

An unknown command, a bad argument, a failed until or a press that reaches nothing
prints {"error":"..."} and exits 1.
Exit codes: 0 success, 1 failure, 2 bad command line.

The built-in demo scenario:
)";
  // The demo is taken from the script that a headless run really uses, so the two cannot drift
  // apart. Each line is indented by two spaces, for example "  frames 30". The views point into a
  // constant that lives as long as the program, and each is copied into a string to be joined to
  // the text.
  for (std::string_view line : SplitLines(kBuiltinScript)) text += "  " + std::string(line) + "\n";
  return text;
}

}  // namespace app
