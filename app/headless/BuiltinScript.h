#pragma once
// The scenario `mergefight --headless` runs when no --script is given.
#include <string_view>
#include <vector>

namespace app {

inline constexpr std::string_view kBuiltinScript =
    "# Boot through the loading screen into the game scene and show what is there.\n"
    "until scene=GameScene 30\n"
    "frames 30\n"
    "dump state\n"
    "dump prefs\n"
    "dump save\n";

// The lines of a text without their line ends ("\n" or "\r\n"); no empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace app
