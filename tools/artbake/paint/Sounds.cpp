/*
 * Synthesises the game's music, ambiences and effects from arithmetic alone, with no recorded
 * samples. A name is looked up in one table of recipes, whose function mixes oscillators and
 * filtered noise into a float buffer, scales it to a chosen peak and returns it. One-shot effects
 * mostly fade their edges to avoid clicks, while loops are made seamless by wrapping or by a
 * crossfade. Noise seeds are fixed and local to each recipe, so repeated calls give the same
 * samples and no state passes between sounds.
 */
#include "tools/artbake/paint/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content::art {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kRate = static_cast<float>(kSoundRate);

// Small deterministic noise source (xorshift32), independent of the game's generator.
class Noise {
 public:
  // A zero state would stay zero through every shift and xor, so a zero seed is replaced.
  explicit Noise(uint32_t seed) : _s(seed ? seed : 0x9E3779B9u) {}
  float Next() {  // uniform in [-1, 1)
    _s ^= _s << 13;
    _s ^= _s >> 17;
    _s ^= _s << 5;
    // Keeps the top 24 bits, which a float holds exactly. Dividing by 2^23 gives [0, 2), and
    // subtracting 1 centres it: 0 becomes -1 and the largest value lands just under 1.
    return static_cast<float>(_s >> 8) / 8388608.0f - 1.0f;
  }

 private:
  uint32_t _s;
};

// Chamberlin state-variable filter.
struct Svf {
  // Filter memory carried from one sample to the next. Use one instance per continuous signal, and
  // a fresh one for each separate hit so that nothing rings over from the last.
  float low = 0, band = 0;
  // Here q is damping, not resonance: a smaller value rings more, as with the 0.25 used for wind
  // against the 2.0 used for the arrow. The low-pass output is returned, the other two are
  // optional.
  float Process(float in, float cutoffHz, float q, float* bandOut = nullptr, float* highOut = nullptr) {
    // The recurrence becomes unstable when f is large. Capping the cutoff at a sixth of the rate
    // limits f to 2 * sin(pi / 6) = 1.
    float f = 2.0f * std::sin(kPi * std::min(cutoffHz, kRate / 6.0f) / kRate);
    // The order matters: low uses the previous band, high uses the new low, and band then uses the
    // new high.
    low += f * band;
    float high = in - low - q * band;
    band += f * high;
    if (bandOut) *bandOut = band;
    if (highOut) *highOut = high;
    return low;
  }
};

// Note 69 is 440 Hz and every 12 steps double it, so 81 gives 880 Hz.
float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }
int Samples(float seconds) { return static_cast<int>(seconds * kRate + 0.5f); }

// Adds into a buffer, wrapping round its end (so a loop's tails ring into its start).
struct Track {
  std::vector<float> s;
  bool wrap = false;
  explicit Track(int n, bool wrapAround = false) : s(static_cast<size_t>(n), 0.0f), wrap(wrapAround) {}
  // Mixes by adding, so sounds may overlap freely. When wrapping, an index is brought into range
  // from either side: with 10 samples, 12 becomes 2 and -3 becomes 7. This needs a non-empty
  // buffer. Otherwise samples outside the buffer are dropped, so a recipe may let its tail run
  // past the end.
  void Add(int i, float v) {
    int n = static_cast<int>(s.size());
    if (wrap) {
      i %= n;
      if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
      return;
    }
    s[static_cast<size_t>(i)] += v;
  }
};

// A note: `timbre` maps (phase in cycles, time in seconds) to a sample.
template <class F>
void Note(Track& t, float start, float hz, float dur, float gain, float attack, float decay, F timbre) {
  // Four decay times are rendered after the held part, by which point the release has fallen to
  // about 2 percent and can stop without an audible step.
  int i0 = Samples(start), n = Samples(dur + decay * 4.0f);
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    float time = static_cast<float>(i) / kRate;
    // The attack is a straight ramp. The floor on the divisor lets callers pass 0 without dividing
    // by zero.
    float env = std::min(1.0f, time / std::max(attack, 1e-4f));
    if (time > dur) env *= std::exp(-(time - dur) / std::max(decay, 1e-4f));
    t.Add(i0 + i, gain * env * timbre(phase, time));
    // Phase counts cycles and is left unwrapped, so a timbre can multiply it to get overtones: 2 *
    // ph is the octave above.
    phase += hz / kRate;
  }
}

// Starts at its peak: phase 0 gives 1, 0.5 gives -1. Sine starts at 0 instead.
float Tri(float ph) {
  float f = ph - std::floor(ph);
  return 4.0f * std::fabs(f - 0.5f) - 1.0f;
}
float Sq(float ph, float duty = 0.5f) { return (ph - std::floor(ph)) < duty ? 1.0f : -1.0f; }
float Sine(float ph) { return std::sin(kTwoPi * ph); }

// Scales up as well as down, so gains inside a recipe only set the balance between its parts. A
// silent or empty buffer is left alone, which avoids dividing by zero.
void Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  float k = peak / m;
  for (float& v : s) v *= k;
}

// The very first and very last samples become exactly 0 when their fades are at least one sample
// long. Lengths are clamped to the buffer. Not for loops, where it would leave a dip at the seam.
void FadeEdges(std::vector<float>& s, float inSec, float outSec) {
  int a = std::min(static_cast<int>(s.size()), Samples(inSec));
  int b = std::min(static_cast<int>(s.size()), Samples(outSec));
  for (int i = 0; i < a; ++i) s[static_cast<size_t>(i)] *= static_cast<float>(i) / a;
  for (int i = 0; i < b; ++i) s[s.size() - 1 - static_cast<size_t>(i)] *= static_cast<float>(i) / b;
}

// Makes a seamless loop of n samples from n + f samples: the first f samples fade from the
// continuation past the end into the start.
std::vector<float> LoopCrossfade(const std::vector<float>& x, int n) {
  // Needs x to hold at least n samples and f to be no more than n, since the loop writes out[i]
  // for every i below f.
  int f = static_cast<int>(x.size()) - n;
  std::vector<float> out(x.begin(), x.begin() + n);
  for (int i = 0; i < f; ++i) {
    float t = static_cast<float>(i) / f;
    // At i = 0 the output is x[n], the natural successor of the loop's last sample x[n - 1], so
    // the seam is continuous. Squared sine and cosine sum to 1, which keeps the loudness of noise
    // steady through the blend.
    float a = std::sin(0.5f * kPi * t), b = std::cos(0.5f * kPi * t);
    out[static_cast<size_t>(i)] = x[static_cast<size_t>(i)] * a + x[static_cast<size_t>(n + i)] * b;
  }
  return out;
}

// ------------------------------------------------------------------------------ music

std::vector<float> Music() {
  const float bpm = 120.0f, beat = 60.0f / bpm;
  const int n = Samples(16 * beat);  // 4 bars, 8 s
  // Wrapping makes the loop seamless without a crossfade. The last melody note starts at 7.75 s
  // and rings for 0.87 s, so its final 0.62 s is added to the start.
  Track t(n, true);
  Noise noise(0x51A7u);
  // C - G - Am - F.
  const int roots[4] = {48, 43, 45, 41};
  // One row per bar, as MIDI notes. The chords are voiced so that neighbouring bars share a note
  // or move by small steps.
  const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
  for (int bar = 0; bar < 4; ++bar) {
    float b0 = bar * 4 * beat;
    // Bass in eighths: root, root, fifth, root...
    const int pattern[8] = {0, 0, 7, 0, 0, 12, 7, 0};
    for (int k = 0; k < 8; ++k) {
      // Pattern entries are semitones above the bar's root: in bar 0, k = 2 gives 48 + 7 = 55.
      float hz = MidiHz(static_cast<float>(roots[bar] + pattern[k]));
      Note(t, b0 + k * beat * 0.5f, hz, beat * 0.3f, 0.30f, 0.004f, 0.05f,
           [](float ph, float) { return 0.7f * Tri(ph) + 0.3f * Sine(2 * ph); });
    }
    // Off-beat chord stabs.
    for (int k = 0; k < 4; ++k) {
      for (int v = 0; v < 3; ++v) {
        Note(t, b0 + (k + 0.5f) * beat, MidiHz(static_cast<float>(chords[bar][v])), beat * 0.18f, 0.07f, 0.005f, 0.06f,
             [](float ph, float) { return Sq(ph, 0.3f) * 0.6f + Sine(ph) * 0.4f; });
      }
    }
  }
  // Melody: bell-like lead.
  struct M {
    float beat;
    int note;
    float len;
  };
  // Start in beats, MIDI note, length in beats. Only 60 percent of the length is held, and the
  // release fills the rest.
  const M melody[] = {{0, 76, 1},  {1, 79, 0.5f},  {1.5f, 81, 0.5f},  {2, 79, 1},       {3, 76, 1},
                      {4, 74, 1},  {5, 79, 1},     {6, 83, 0.5f},     {6.5f, 81, 0.5f}, {7, 79, 1},
                      {8, 76, 1},  {9, 72, 0.5f},  {9.5f, 74, 0.5f},  {10, 76, 1},      {11, 81, 1},
                      {12, 77, 1}, {13, 76, 0.5f}, {13.5f, 74, 0.5f}, {14, 72, 1.5f},   {15.5f, 74, 0.5f}};
  for (const M& m : melody) {
    Note(t, m.beat * beat, MidiHz(static_cast<float>(m.note)), m.len * beat * 0.6f, 0.16f, 0.006f, 0.18f,
         [](float ph, float time) {
           // The overtones die away faster than the fundamental, which gives a bright strike and a
           // pure tail.
           return Sine(ph) + 0.35f * Sine(2 * ph) * std::exp(-time * 8.0f) + 0.15f * Sine(3 * ph) * std::exp(-time * 14.0f);
         });
  }
  // Drums.
  for (int b = 0; b < 16; ++b) {
    float start = b * beat;
    if (b % 2 == 0) {  // kick
      int i0 = Samples(start);
      float ph = 0;
      for (int i = 0; i < Samples(0.25f); ++i) {
        float time = static_cast<float>(i) / kRate;
        // Pitch drops from 160 Hz towards 50 Hz. Because it changes, phase is summed step by step;
        // multiplying the current pitch by the time would give the wrong sweep.
        float hz = 50.0f + 110.0f * std::exp(-time * 30.0f);
        ph += hz / kRate;
        t.Add(i0 + i, 0.55f * std::exp(-time * 14.0f) * Sine(ph));
      }
    } else {  // clap
      int i0 = Samples(start);
      Svf f;
      for (int i = 0; i < Samples(0.2f); ++i) {
        float time = static_cast<float>(i) / kRate;
        float band;
        f.Process(noise.Next(), 1800.0f, 0.7f, &band);
        t.Add(i0 + i, 0.35f * std::exp(-time * 22.0f) * band);
      }
    }
    for (int h = 0; h < 2; ++h) {  // hats on eighths
      int i0 = Samples(start + h * beat * 0.5f);
      Svf f;
      for (int i = 0; i < Samples(0.05f); ++i) {
        float time = static_cast<float>(i) / kRate;
        float high;
        // Claps and hats draw from the same noise stream, so each hit differs. Adding or
        // reordering hits changes the samples of all later ones.
        f.Process(noise.Next(), 7000.0f, 0.6f, nullptr, &high);
        t.Add(i0 + i, (h == 1 ? 0.11f : 0.07f) * std::exp(-time * 70.0f) * high);
      }
    }
  }
  Normalize(t.s, 0.8f);
  return t.s;
}

// ------------------------------------------------------------------------------ ambiences

std::vector<float> AmbienceFactory() {
  const int n = Samples(6.0f), f = Samples(0.5f);
  // Renders f samples beyond the loop's length for the crossfade to use. Wrapping is off because
  // that extra stretch must stay separate from the start.
  Track t(n + f, false);
  Noise noise(0xFAC7u);
  Svf hiss;
  for (int i = 0; i < n + f; ++i) {
    float time = static_cast<float>(i) / kRate;
    float hum = 0.25f * Sine(55.0f * time) + 0.12f * Sine(110.0f * time) + 0.06f * Sine(165.0f * time);
    // The slow swells need not complete whole cycles in 6 s (0.33 Hz makes 1.98), as the crossfade
    // hides the mismatch.
    hum *= 0.8f + 0.2f * Sine(0.5f * time);
    float band;
    hiss.Process(noise.Next(), 3000.0f, 0.9f, &band);
    t.Add(i, hum + 0.05f * band * (0.6f + 0.4f * Sine(0.33f * time)));
  }
  // Clanks: inharmonic metal partials.
  const float clanks[] = {0.4f, 1.9f, 2.6f, 4.1f, 5.4f};
  // The last clank starts at 5.4 s and lasts 0.6 s, so it ends where the extra stretch begins and
  // is not blended into the loop's start.
  for (float c : clanks) {
    int i0 = Samples(c);
    for (int i = 0; i < Samples(0.6f); ++i) {
      float time = static_cast<float>(i) / kRate;
      float v = Sine(310.0f * time) + 0.7f * Sine(587.0f * time) + 0.5f * Sine(1043.0f * time) + 0.3f * Sine(1711.0f * time);
      t.Add(i0 + i, 0.12f * std::exp(-time * 9.0f) * v);
    }
  }
  auto out = LoopCrossfade(t.s, n);
  // Done after the crossfade, which can itself change the peak.
  Normalize(out, 0.5f);
  return out;
}

std::vector<float> AmbienceJunk() {
  const int n = Samples(6.0f), f = Samples(0.6f);
  Track t(n + f, false);
  Noise noise(0x1C4Au);
  Svf wind;
  for (int i = 0; i < n + f; ++i) {
    float time = static_cast<float>(i) / kRate;
    // The two swings total at most 370 Hz, so the cutoff stays between 30 and 770 Hz and never
    // goes negative.
    float cutoff = 400.0f + 250.0f * Sine(0.21f * time) + 120.0f * Sine(0.53f * time + 0.3f);
    float band;
    wind.Process(noise.Next(), cutoff, 0.25f, &band);
    t.Add(i, 0.3f * band);
  }
  // Creaks of loose metal.
  const float creaks[] = {1.1f, 3.7f};
  for (float c : creaks) {
    int i0 = Samples(c);
    float ph = 0;
    for (int i = 0; i < Samples(0.7f); ++i) {
      float time = static_cast<float>(i) / kRate;
      float hz = 180.0f + 40.0f * Sine(3.0f * time) + 30.0f * time;
      ph += hz / kRate;
      // Half a sine rises from 0 and returns to 0 over the creak, so it starts and ends without a
      // click.
      float env = std::sin(kPi * time / 0.7f);
      t.Add(i0 + i, 0.08f * env * (Sq(ph, 0.2f) * 0.5f + Tri(ph * 2) * 0.5f));
    }
  }
  // Rattles: short clicks.
  for (int k = 0; k < 14; ++k) {
    // The k % 3 term makes the spacing uneven: the gaps run 55, 55, then 25 ms.
    int i0 = Samples(4.2f + k * 0.045f + (k % 3) * 0.01f);
    for (int i = 0; i < Samples(0.02f); ++i) {
      float time = static_cast<float>(i) / kRate;
      t.Add(i0 + i, 0.12f * std::exp(-time * 300.0f) * noise.Next());
    }
  }
  auto out = LoopCrossfade(t.s, n);
  Normalize(out, 0.5f);
  return out;
}

std::vector<float> AmbiencePark() {
  const int n = Samples(6.0f), f = Samples(0.5f);
  Track t(n + f, false);
  Noise noise(0x9A4Cu);
  Svf leaves;
  for (int i = 0; i < n + f; ++i) {
    float time = static_cast<float>(i) / kRate;
    float band;
    leaves.Process(noise.Next(), 900.0f + 300.0f * Sine(0.17f * time), 0.5f, &band);
    t.Add(i, 0.12f * band * (0.7f + 0.3f * Sine(0.4f * time)));
  }
  // Birds: groups of quick rising chirps.
  struct Bird {
    float at;
    float base;
    int chirps;
  };
  const Bird birds[] = {{0.3f, 2600, 3}, {1.6f, 3400, 2}, {2.9f, 2900, 4}, {4.4f, 3800, 2}, {5.2f, 2500, 3}};
  for (const Bird& b : birds) {
    for (int c = 0; c < b.chirps; ++c) {
      int i0 = Samples(b.at + c * 0.13f);
      float ph = 0;
      int len = Samples(0.08f);
      for (int i = 0; i < len; ++i) {
        float u = static_cast<float>(i) / len;
        // Each chirp climbs to 1.45 times its base while wavering by up to 200 Hz, three times
        // over its length.
        float hz = b.base * (1.0f + 0.45f * u) + 200.0f * Sine(u * 3.0f);
        ph += hz / kRate;
        t.Add(i0 + i, 0.16f * std::sin(kPi * u) * Sine(ph));
      }
    }
  }
  auto out = LoopCrossfade(t.s, n);
  Normalize(out, 0.5f);
  return out;
}

// ------------------------------------------------------------------------------ effects

std::vector<float> Hit() {
  Track t(Samples(0.22f));
  Noise noise(0x0417u);
  Svf lp;
  float ph = 0;
  for (int i = 0; i < static_cast<int>(t.s.size()); ++i) {
    float time = static_cast<float>(i) / kRate;
    // The thump falls from 175 Hz towards 55 Hz, while the noise crack fades more than twice as
    // fast and so is heard only at the impact.
    float hz = 55.0f + 120.0f * std::exp(-time * 35.0f);
    ph += hz / kRate;
    float body = Sine(ph) * std::exp(-time * 18.0f);
    float crack = lp.Process(noise.Next(), 2500.0f, 0.8f) * std::exp(-time * 45.0f);
    t.Add(i, 0.8f * body + 0.9f * crack);
  }
  Normalize(t.s, 0.85f);
  FadeEdges(t.s, 0.001f, 0.01f);
  return t.s;
}

std::vector<float> Arrow() {
  Track t(Samples(0.35f));
  Noise noise(0xA770u);
  Svf bp;
  float ph = 0;
  for (int i = 0; i < static_cast<int>(t.s.size()); ++i) {
    float time = static_cast<float>(i) / kRate;
    ph += 196.0f / kRate;
    float twang = (Tri(ph) * 0.6f + Sine(2 * ph) * 0.4f) * std::exp(-time * 20.0f);
    float band;
    // The band opens from 1200 Hz to about 2075 Hz by the end, so the rush of air brightens as it
    // passes.
    bp.Process(noise.Next(), 1200.0f + 2500.0f * time, 2.0f, &band);
    float whoosh = band * std::sin(kPi * std::min(1.0f, time / 0.35f)) * 0.6f;
    t.Add(i, 0.6f * twang + whoosh);
  }
  Normalize(t.s, 0.8f);
  FadeEdges(t.s, 0.001f, 0.02f);
  return t.s;
}

std::vector<float> CoinSound() {
  Track t(Samples(0.4f));
  auto bling = [](float ph, float time) { return 0.6f * Sq(ph, 0.5f) * std::exp(-time * 6.0f) + 0.6f * Sine(ph); };
  Note(t, 0.0f, MidiHz(83), 0.06f, 0.5f, 0.002f, 0.01f, bling);
  // Five semitones above the first note. Its release would run to 0.43 s, so the track drops the
  // last 0.03 s and the edge fade smooths the cut.
  Note(t, 0.07f, MidiHz(88), 0.08f, 0.5f, 0.002f, 0.07f, bling);
  Normalize(t.s, 0.75f);
  FadeEdges(t.s, 0.001f, 0.02f);
  return t.s;
}

std::vector<float> Merge() {
  Track t(Samples(0.6f));
  float ph = 0;
  for (int i = 0; i < Samples(0.35f); ++i) {
    float time = static_cast<float>(i) / kRate;
    float u = time / 0.35f;
    // Equal steps in u multiply the pitch equally, from 300 to 900 Hz, which sounds like an even
    // rise. The sine adds a 2 percent vibrato.
    float hz = 300.0f * std::pow(3.0f, u) * (1.0f + 0.02f * Sine(time * 30.0f));
    ph += hz / kRate;
    t.Add(i, 0.5f * std::sin(kPi * u) * (Sine(ph) + 0.3f * Tri(2 * ph)));
  }
  const int sparkle[] = {84, 88, 91, 96};
  for (int k = 0; k < 4; ++k) {
    // The first sparkle begins at 0.3 s, before the sweep ends at 0.35 s, so there is no gap
    // between them.
    Note(t, 0.3f + k * 0.05f, MidiHz(static_cast<float>(sparkle[k])), 0.03f, 0.22f, 0.002f, 0.06f,
         [](float p, float) { return Sine(p); });
  }
  Normalize(t.s, 0.8f);
  FadeEdges(t.s, 0.003f, 0.02f);
  return t.s;
}

std::vector<float> Click() {
  Track t(Samples(0.05f));
  Noise noise(0xC11Cu);
  for (int i = 0; i < static_cast<int>(t.s.size()); ++i) {
    float time = static_cast<float>(i) / kRate;
    // The decay leaves a click of only a few cycles, hence the much shorter fades below.
    t.Add(i, std::exp(-time * 160.0f) * (0.8f * Sine(1500.0f * time) + 0.2f * noise.Next()));
  }
  Normalize(t.s, 0.7f);
  FadeEdges(t.s, 0.0005f, 0.005f);
  return t.s;
}

std::vector<float> LevelUp() {
  Track t(Samples(1.0f));
  const int notes[] = {72, 76, 79, 84};
  auto bell = [](float ph, float time) {
    // The factor 4.01 is slightly off a true harmonic, so that partial drifts against the others
    // and shimmers.
    return Sine(ph) + 0.4f * Sine(2 * ph) * std::exp(-time * 5.0f) + 0.2f * Sine(4.01f * ph) * std::exp(-time * 9.0f);
  };
  for (int k = 0; k < 4; ++k) {
    bool last = k == 3;
    // The final note is held longer and is still at about 13 percent of its level when the buffer
    // ends at 1 s, which is why the closing fade is as long as 0.05 s.
    Note(t, k * 0.11f, MidiHz(static_cast<float>(notes[k])), last ? 0.3f : 0.08f, 0.3f, 0.003f, last ? 0.18f : 0.08f, bell);
  }
  Normalize(t.s, 0.8f);
  FadeEdges(t.s, 0.001f, 0.05f);
  return t.s;
}

std::vector<float> Death() {
  Track t(Samples(0.6f));
  Noise noise(0xDEADu);
  Svf lp;
  float ph = 0;
  for (int i = 0; i < static_cast<int>(t.s.size()); ++i) {
    float time = static_cast<float>(i) / kRate;
    float u = time / 0.6f;
    // Pitch falls to a fifth, from 420 to 84 Hz, as the tone fades and the noise filter closes
    // from 1700 to 200 Hz.
    float hz = 420.0f * std::pow(0.2f, u);
    ph += hz / kRate;
    float tone = (Sq(ph, 0.4f) * 0.4f + Sine(ph) * 0.6f) * (1.0f - u);
    float poof = lp.Process(noise.Next(), 1500.0f * (1.0f - u) + 200.0f, 0.6f) * std::exp(-time * 6.0f);
    t.Add(i, 0.5f * tone + 0.6f * poof);
  }
  Normalize(t.s, 0.8f);
  FadeEdges(t.s, 0.002f, 0.05f);
  return t.s;
}

std::vector<float> Whoosh() {
  Track t(Samples(0.45f));
  Noise noise(0x3005u);
  Svf bp;
  for (int i = 0; i < static_cast<int>(t.s.size()); ++i) {
    float time = static_cast<float>(i) / kRate;
    float u = time / 0.45f;
    float band;
    bp.Process(noise.Next(), 500.0f + 2500.0f * std::sin(kPi * u), 1.2f, &band);
    // The squared half sine begins at 0 and ends close to it, so this effect needs no edge fade.
    t.Add(i, band * std::pow(std::sin(kPi * u), 2.0f));
  }
  Normalize(t.s, 0.75f);
  return t.s;
}

// Every sound, in a stable order (the order of the baked index and of the sound ids): its
// name, whether it loops (music and ambiences, seamless) and its synthesiser. A new sound is
// one line here.
struct SoundRecipe {
  std::string_view name;
  bool loops;
  std::vector<float> (*make)();
};
constexpr SoundRecipe kSounds[] = {
    {"music_loop", true, Music},
    {"ambience_factory", true, AmbienceFactory},
    {"ambience_junk", true, AmbienceJunk},
    {"ambience_park", true, AmbiencePark},
    {"hit", false, Hit},
    {"arrow", false, Arrow},
    {"coin", false, CoinSound},
    {"merge", false, Merge},
    {"click", false, Click},
    {"level_up", false, LevelUp},
    {"death", false, Death},
    {"whoosh", false, Whoosh},
};

// Built at compile time from the recipe table, so names and order cannot drift from it. It exists
// because callers receive a span of plain names.
constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kSounds)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kSounds[i].name;
  return names;
}();

// Exact, case-sensitive match; returns null for an unknown name. The pointer refers to the static
// table and must not be freed.
const SoundRecipe* FindRecipe(std::string_view name) {
  for (const SoundRecipe& r : kSounds)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace

std::span<const std::string_view> SoundNames() { return kNames; }

// An unknown name gives false, the same answer as for a one-shot sound.
bool SoundLoops(std::string_view name) {
  const SoundRecipe* r = FindRecipe(name);
  return r && r->loops;
}

// Synthesises afresh on each call, so keep the result if it is needed again. An unknown name
// yields a sound with its rate set and no samples, not an error.
Sound MakeSound(std::string_view name) {
  Sound s;
  s.rate = kSoundRate;
  if (const SoundRecipe* r = FindRecipe(name)) s.samples = r->make();
  return s;
}

}  // namespace content::art
