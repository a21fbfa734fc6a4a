// One remix as the generator writes it: its style (tempo, key, chords, form, drum kit and
// pattern, instruments and room) and the arrangement that turns a style into a mastered stereo
// loop of whole bars whose first downbeat is its first sample.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/remixgen/Synth.h"

namespace remixgen {

enum class Mode { Major, Minor, Dorian, Mixolydian };
enum class BassLine { Offbeat, Octaves, Syncopated, Sub, Walking, Sixteenths, Rolling, Dembow, Tresillo, Slides };
enum class BassSound { Saw, Square, Sine, Fm, Pluck, Reese };
enum class Keys { SawPad, EPiano, Organ, Strings, Pluck, Stabs, Choir };
enum class Voice { Pluck, Square, Saw, Bell, Marimba, Whistle, Brass, Flute, Sync };
enum class Perc { None, Rim, Shaker, Conga, Cowbell, Clave, Tambourine, Woodblock };

// The kinds of section a form is made of, each with its own parts and energy.
enum class Part {
  Intro,   // the kick and thin hats, chords through a closed filter that opens, the bass later
  Verse,   // the groove with bass and chords, the arpeggio from its middle
  Build,   // the filter opens, a riser and a snare roll climb to the drop
  Drop,    // everything, the hook sung out, a crash on its first beat
  Break,   // no kick: held chords, the hook far away, the bass held low
  Bridge,  // the chorus chords over half the drums, the arpeggio in front
  Solo,    // the groove with the lead improvising over the verse chords
  Outro,   // the groove thinning out, a swell into the loop's first downbeat
};

struct Section {
  Part part;
  int bars;
};

// One drum kit: the sound of each piece. The kick's pitch follows the key (`kickNote` is its
// lowest pitch as a MIDI note) unless the style wants a given one.
struct Kit {
  double kickNote = 31;     // where the kick's pitch sweep ends (31 = G1, 49 Hz)
  double kickSweep = 3.0;   // the sweep starts this many times higher
  double kickDecay = 0.15;  // seconds of the body
  double kickDrive = 1.6;
  double kickClick = 0.5;
  double snareHz = 185, snareDecay = 0.13, snareNoiseHz = 4200, snareTone = 0.8;
  double clapSize = 1;  // 0 = a single slap, 1 = a clap of several hands
  double hatHz = 7500, hatDecay = 0.035, openDecay = 0.2;
  Perc perc = Perc::None;
  double percHz = 1.0;  // scales the percussion's pitch
};

// A bar of drums in sixteenths: X accent, x normal, o soft, g ghost, . rest.
struct DrumPattern {
  std::string_view kick, snare, clap, hat, open, perc;
};

struct Style {
  std::string title;
  std::uint32_t seed = 1;
  int bpm = 120;
  int tonic = 60;  // MIDI note of the key's first degree
  Mode mode = Mode::Major;
  std::vector<int> verse, chorus;  // scale degrees (0 = I), one chord per `chordBars`
  int chordBars = 1;
  bool sevenths = false;
  std::vector<Section> form;
  DrumPattern drums;
  Kit kit;
  double swing = 0;  // share of a sixteenth the off-sixteenths come late
  BassLine bassLine = BassLine::Offbeat;
  BassSound bass = BassSound::Saw;
  Keys keys = Keys::SawPad;
  Voice lead = Voice::Saw;
  Voice arp = Voice::Pluck;
  bool arpSixteenths = true;
  double reverb = 0.3;  // send level
  double roomSize = 0.6;
  double delay = 0.2;      // send level
  bool sidechain = false;  // bass, pads and arpeggio duck under the kick
  double brightness = 1;   // scales every filter's cutoff
  double width = 0.7;      // how far the chords, arpeggio and percussion spread, 0..1
  // How much quieter the remix is through a 200 Hz high-pass than in full, in LU: the master's
  // low shelf sets it, so every remix carries on a phone speaker.
  double speakerDrop = 3.2;
  // The master's tone: a high shelf over 2.5 kHz and broad bells at 700 Hz and 250 Hz, in dB.
  double air = 0, body = 0, warmth = 0;
};

struct Rendered {
  std::vector<float> interleaved;  // stereo, 44.1 kHz, mastered
  long long frames = 0;
  double seconds = 0;
  double truePeakDb = 0;
};

int barsOf(const Style& style);
// The arrangement of the style's form; every tail wraps to the start so the loop has no seam.
Loop arrange(const Style& style);
// The master: the low end mono and shelved to the style's `speakerDrop`, loudness to `targetLufs`,
// true peaks limited to `ceilingDb` (4x oversampled), around the loop.
Rendered master(const Loop& mix, const Style& style, double targetLufs, double ceilingDb);

// The sixteen remixes of the catalogue, by index.
const std::vector<Style>& catalogue();

}  // namespace remixgen
