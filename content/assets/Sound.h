#pragma once
// A procedural sound clip: mono float PCM in [-1, 1].
#include <vector>

namespace content::art {

struct Sound {
  int rate = 44100;
  std::vector<float> samples;

  float Seconds() const { return rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(rate) : 0.0f; }
};

}  // namespace content::art
