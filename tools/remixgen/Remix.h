// One remix as the generator writes it: its style (tempo, key, chords, groove, instruments and
// room) and the arrangement that turns a style into a mastered stereo loop of whole bars.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/remixgen/Synth.h"

namespace remixgen {

enum class Mode { Major, Minor, Dorian, Mixolydian };
enum class Groove { FourOnFloor, Disco, BoomBap, Funk, TwoStep, Breakbeat, Dembow, Electro };
enum class BassLine { Offbeat, Octaves, Syncopated, Sub, Walking, Sixteenths, Rolling, Dembow };
enum class BassSound { Saw, Square, Sine, Fm, Pluck };
enum class Keys { SawPad, EPiano, Organ, Strings, Pluck, Stabs };
enum class Voice { Pluck, Square, Saw, Bell, Marimba, Whistle, Brass };

struct Style {
  std::string title;
  std::uint32_t seed = 1;
  int bpm = 120;
  int tonic = 60;  // MIDI note of the key's first degree
  Mode mode = Mode::Major;
  std::vector<int> verse, chorus;  // scale degrees (0 = I), one chord per `chordBars`
  int chordBars = 1;
  bool sevenths = false;
  Groove groove = Groove::FourOnFloor;
  double swing = 0;  // share of a sixteenth the off-sixteenths come late
  BassLine bassLine = BassLine::Offbeat;
  BassSound bass = BassSound::Saw;
  Keys keys = Keys::SawPad;
  Voice lead = Voice::Saw;
  Voice arp = Voice::Pluck;
  bool arpSixteenths = true;
  double reverb = 0.3;     // send level
  double roomSize = 0.6;
  double delay = 0.2;      // send level
  bool sidechain = false;  // pads and arpeggio duck under the kick
  double brightness = 1;   // scales every filter's cutoff
  double kickHz = 50, kickDecay = 0.22;
  bool shaker = false;
};

inline constexpr int kBars = 36;

struct Rendered {
  std::vector<float> interleaved;  // stereo, 44.1 kHz, mastered
  long long frames = 0;
  double seconds = 0;
  double peakDb = 0;
  double loudnessDb = 0;
};

// The arrangement: verse (8 bars), chorus (8), break (4), verse (8), chorus (8); fills at the end
// of each phrase; every tail wraps to the start so the loop has no seam.
Loop arrange(const Style& style);
// Loudness to `targetDb` (weighted mean square), peaks limited to `ceilingDb`, around the loop.
Rendered master(const Loop& mix, double targetDb, double ceilingDb);
// The weighted loudness of a stereo interleaved signal, in dB of full scale.
double loudness(const std::vector<float>& interleaved);

// The sixteen remixes of the catalogue, by index.
const std::vector<Style>& catalogue();

}  // namespace remixgen
