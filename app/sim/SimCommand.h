#pragma once
// `mergefight sim`: autoplay runs as games side by side in this process, the balance report
// at the end.
#include <cstdint>
#include <string>
#include <vector>

namespace app::sim {

struct SimOptions {
  int runs = 3;
  int levels = 60;
  uint64_t seed = 1;
  std::string policy;  // "" = the policies in turn
  int jobs = 1;
  std::string outDir = "sim-report";
  int stuckAfter = 10;
  bool strict = false;   // a stuck run fails the command too
  bool progress = true;  // the one-line progress bar (on a terminal)
  std::string dataDir;   // refused: each run gets a new data directory
};

// Parses the words after `sim`. False with a one-line message.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);
std::string SimHelpText();

// Runs the command. Exit code.
int RunSim(const SimOptions& options);
// `mergefight sim ...` from main(): argv[1] is "sim".
int RunSimCommand(int argc, char** argv);

}  // namespace app::sim
