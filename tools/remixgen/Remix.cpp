/*
 * Composes a looping piece of music from a Style and brings it to a target loudness. arrange()
 * builds an Arranger, whose constructor fixes the chord voicings and the hook, and its run() then
 * lets the drums, bass, keys, arpeggio and hook write bar after bar into separate stems. Notes
 * also feed shared reverb and delay sends, and kicks carve a gain curve that can duck the keys and
 * arpeggio before the stems are summed. The parts draw from one seeded random generator, so
 * changing the order of calls changes the notes and sounds that follow. master() takes such a mix,
 * filters it, and alternates gain and limiting to approach the loudness asked for.
 */
#include "tools/remixgen/Remix.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

namespace remixgen {
namespace {

enum class Section { Verse, Chorus, Break };

struct Bar {
  Section section;
  bool second;       // the second verse or chorus: more parts play
  bool phraseEnd;    // the last bar of a phrase: a fill
};

// Lays out the song form: bars 0-7 verse, 8-15 chorus, 16-19 break, 20-27 second verse, 28 onward
// second chorus. The boundaries are repeated in sectionStart() and in bar numbers tested by
// drums() and bass(), so they have to move together.
Bar barInfo(int bar) {
  if (bar < 8) return {Section::Verse, false, bar == 7};
  if (bar < 16) return {Section::Chorus, false, bar == 15};
  if (bar < 20) return {Section::Break, false, bar == 19};
  if (bar < 28) return {Section::Verse, true, bar == 27};
  return {Section::Chorus, true, bar == 35};
}

// First bar of the section holding `bar`, with the same boundaries as barInfo(). Chords and hook
// count from here, so each section restarts its progression: bar 22 gives 20 and is the section's
// third bar.
int sectionStart(int bar) { return bar < 8 ? 0 : bar < 16 ? 8 : bar < 20 ? 16 : bar < 28 ? 20 : 28; }

// Semitones above the tonic for the seven degrees. noteOf() splits degrees by seven, so each scale
// needs exactly seven entries. The vectors are static, which keeps the returned reference valid.
const std::vector<int>& scaleOf(Mode mode) {
  static const std::vector<int> major{0, 2, 4, 5, 7, 9, 11}, minor{0, 2, 3, 5, 7, 8, 10}, dorian{0, 2, 3, 5, 7, 9, 10},
      mixolydian{0, 2, 4, 5, 7, 9, 10};
  switch (mode) {
    case Mode::Major: return major;
    case Mode::Minor: return minor;
    case Mode::Dorian: return dorian;
    case Mode::Mixolydian: return mixolydian;
  }
  return major;
}

// Hit strength for a pattern character. A dot, like any other unlisted character, gives 0, which
// drums() treats as no hit.
float velocityOf(char c) {
  switch (c) {
    case 'X': return 1.0f;
    case 'x': return 0.82f;
    case 'o': return 0.55f;
    case 'g': return 0.28f;
    default: return 0.0f;
  }
}

// One bar per lane, a character per sixteenth. drums() indexes steps 0 to 15 directly, so a lane
// must hold sixteen characters even when it is silent.
struct DrumPattern {
  std::string_view kick, snare, clap, hat, open, extra;
};

DrumPattern patternOf(Groove groove) {
  switch (groove) {
    case Groove::FourOnFloor:
      return {"X...x...X...x...", "................", "....x.......x...", "o.x.o.x.o.x.o.x.", "..x...x...x...x.", "................"};
    case Groove::Disco:
      return {"X...x...X...x...", "....x.......x...", "....o.......o...", "xoxoxoxoxoxoxoxo", "..x...x...x...x.", "................"};
    case Groove::BoomBap:
      return {"X.......x.x.....", "....X.......X...", "................", "x.o.x.o.x.o.x.o.", "..............o.", "..........o....."};
    case Groove::Funk:
      return {"X.....x...x..o..", "....X..g.g..X..g", "................", "xoxoxoxoxoxoxoxo", "......x.........", "...o.......o...."};
    case Groove::TwoStep:
      return {"X.........x.....", "....X.......X...", "................", "..x.o.x.x.x.o.x.", "..............x.", "o..o..o..o..o..o"};
    case Groove::Breakbeat:
      return {"X.x.......x.x...", "....X..g.g..X...", "................", "x.x.x.x.x.x.x.x.", "......o.........", "................"};
    case Groove::Dembow:
      return {"X...x...X...x...", "...x..x....x..x.", "................", "x.o.x.o.x.o.x.o.", "................", "..o...o...o...o."};
    case Groove::Electro:
      return {"X...x...X...x...", "....X.......X...", "....o.......o...", "xgxgxgxgxgxgxgxg", "..o...o...o...o.", "................"};
  }
  return {};
}

struct BassPattern {
  std::string_view steps;  // R root, O octave, F fifth, A approach to the next root, - hold, . rest
};

// bass() measures a note by the hyphens after its letter: in "R--R..O." the first R lasts three
// sixteenths and the second R one.
std::string_view bassOf(BassLine line) {
  switch (line) {
    case BassLine::Offbeat: return "..R-..R-..R-..R-";
    case BassLine::Octaves: return "R.O.R.O.R.O.R.O.";
    case BassLine::Syncopated: return "R--R..O.R.F..R.O";
    case BassLine::Sub: return "R-------R-----F-";
    case BassLine::Walking: return "R---F---O---A---";
    case BassLine::Sixteenths: return "RRORRROR.RRORRRO";
    case BassLine::Rolling: return "R.RR.RR.RR.RR.RF";
    case BassLine::Dembow: return "R--R--R-R--R--R-";
  }
  return "R---------------";
}

// The default string marks a held chord: keys() compares the rhythm with that exact text to choose
// long notes, so both places must keep the same string.
std::string_view keysRhythm(Keys keys) {
  switch (keys) {
    case Keys::EPiano: return "x-----x---x-----";
    case Keys::Organ: return "..x-..x-..x-..x-";
    case Keys::Pluck: return "x--x--x---x--x--";
    case Keys::Stabs: return "x-.x.x....x-.x..";
    default: return "x---------------";  // held for the whole bar
  }
}

// Rhythms of the two-bar hook: x starts a note, - holds it, . rests.
const std::string_view kHookRhythms[] = {
    "x-.xx-.x--.x-.x.x-.xx-.x--x-----", "x--x--x-x-x-x---x--x--x-x-----..", "..x-x-x-..x-x---..x-x-x-..x-x-x-",
    "x-x-x---x-x-x---x-xx-.x-x-------", "x.xx.xx.x---x-..x.xx.xx.x-x-x---", "x---x-x-x---..x-x---x-x-x-----..",
};

class Arranger {
 public:
  explicit Arranger(const Style& s)
      : mStyle(s),
        mRng(s.seed),
        mStep(60.0 / s.bpm / 4),
        mFrames(std::llround(kBars * 16 * mStep * kRate)),
        mDrums(mFrames),
        mBass(mFrames),
        mKeys(mFrames),
        mArp(mFrames),
        mLead(mFrames),
        mReverb(mFrames),
        mDelay(mFrames),
        mDuck(static_cast<size_t>(mFrames), 1.0f) {
    // Voicing uses no random numbers, so the hook takes the first draws from the seed, ahead of
    // any drum or synth sound.
    voiceChords();
    makeHook();
  }

  Loop run() {
    for (int bar = 0; bar < kBars; ++bar) {
      drums(bar);
      bass(bar);
      keys(bar);
      arpeggio(bar);
      hook(bar);
    }
    // Ducking waits until all bars are written, because a kick's dip can run into the next bar or
    // wrap round to the start of the loop. Just the dry keys and arpeggio are scaled; their echoes
    // and reverb keep their level.
    if (mStyle.sidechain) {
      for (size_t i = 0; i < mDuck.size(); ++i) {
        for (Loop* l : {&mKeys, &mArp}) {
          l->left[i] *= mDuck[i];
          l->right[i] *= mDuck[i];
        }
      }
    }
    Loop mix(mFrames);
    for (const Loop* part : {&mDrums, &mBass, &mKeys, &mArp, &mLead}) part->mixInto(mix, 1.0f);
    // The echo time is three sixteenths, doubled below 112 bpm: 0.375 s at 120 bpm, but 0.9 s at
    // 100 bpm, where a sixteenth is 0.15 s.
    pingPong(mDelay, 3 * mStep * (mStyle.bpm < 112 ? 2 : 1), 0.38, 3200 * mStyle.brightness);
    mDelay.mixInto(mix, 0.8f);
    reverb(mReverb, mStyle.roomSize, 0.35).mixInto(mix, 1.0f);
    return mix;
  }

 private:
  // When sixteenth `step` of `bar` sounds, in frames; off-sixteenths come late by the swing.
  long long at(int bar, double step) const {
    // Steps whose remainder is 1 or more are late, so 13 and 13.5 shift together while 12 and 12.5
    // stay straight. At 120 bpm with swing 0.2, step 3 of bar 0 falls at 0.375 + 0.025 = 0.4 s.
    // Counting from the loop's start keeps rounding errors from adding up.
    const double swing = std::fmod(step, 2.0) >= 1.0 ? mStyle.swing * mStep : 0.0;
    return std::llround(((bar * 16 + step) * mStep + swing) * kRate);
  }
  double seconds(double steps) const { return steps * mStep; }

  // The break has no progression of its own and plays over the verse's chords.
  const std::vector<int>& progressionAt(int bar) const {
    return barInfo(bar).section == Section::Chorus ? mStyle.chorus : mStyle.verse;
  }
  // Each chord lasts chordBars bars and the progression repeats within the section. With four
  // chords of one bar, bar 5 gives 5 % 4 = 1, the second chord. Needs a non-empty progression and
  // a chordBars above zero.
  int chordIndexAt(int bar) const {
    const auto& p = progressionAt(bar);
    return ((bar - sectionStart(bar)) / mStyle.chordBars) % static_cast<int>(p.size());
  }
  int degreeAt(int bar) const { return progressionAt(bar)[chordIndexAt(bar)]; }
  // Uses the same index as degreeAt(), which works because voiceChords() stores one voicing per
  // progression entry, in order.
  const std::vector<int>& voicingAt(int bar) const {
    return barInfo(bar).section == Section::Chorus ? mChorusVoicings[chordIndexAt(bar)] : mVerseVoicings[chordIndexAt(bar)];
  }
  // The MIDI note of scale degree `d` (any integer) above the tonic.
  int noteOf(int d) const {
    const auto& scale = scaleOf(mStyle.mode);
    // Rounds down rather than toward zero, so degrees below the tonic work: in major, d = -1 gives
    // octave -1 and scale entry 6, hence tonic + 11 - 12, a semitone under the tonic. d = 9 gives
    // octave 1 and entry 2, tonic + 16.
    const int octave = static_cast<int>(std::floor(d / 7.0));
    return mStyle.tonic + scale[static_cast<size_t>(d - octave * 7)] + 12 * octave;
  }

  // Chords voiced so each moves as little as possible from the one before: the voice leading
  // of the progression, within the keyboard's middle register.
  void voiceChords() {
    // Carries over from the verse to the chorus, so the chorus's first chord is voiced to follow
    // the verse's last one.
    std::vector<int> previous;
    auto voice = [&](const std::vector<int>& degrees) {
      std::vector<std::vector<int>> out;
      for (int d : degrees) {
        std::vector<int> tones;
        // Stacks thirds on the degree (d, d + 2, d + 4 and, with sevenths, d + 6) and keeps just
        // the pitch class, leaving the octave to the search below.
        for (int k = 0; k < (mStyle.sevenths ? 4 : 3); ++k) tones.push_back(noteOf(d + 2 * k) % 12);
        std::vector<std::vector<int>> options;
        for (int pc : tones) {
          std::vector<int> o;
          // These 26 keys offer two or three places for a pitch class, few enough for the search
          // to try each combination.
          for (int n = 52; n <= 77; ++n) {
            if (n % 12 == pc) o.push_back(n);
          }
          options.push_back(o);
        }
        std::vector<int> best;
        double bestCost = 1e9;
        std::vector<int> pick(options.size(), 0);
        // Chooses a key for tone k, then recurses to the next tone; once all tones have one, the
        // candidate is scored.
        std::function<void(size_t)> search = [&](size_t k) {
          if (k == options.size()) {
            // Sorts a copy, since `pick` must stay in tone order while the recursion goes on.
            // Sorted chords let the cost compare voices from lowest to highest, and the arpeggio
            // reads them in that order too.
            std::vector<int> v = pick;
            std::sort(v.begin(), v.end());
            // Rejects chords wider than 16 semitones and chords with two voices on the same key.
            if (v.back() - v.front() > 16 || std::adjacent_find(v.begin(), v.end()) != v.end()) return;
            double cost = 0;
            // Cost is the total movement in semitones: from 60 64 67 to 60 65 69 it is 0 + 1 + 2 =
            // 3. The very first chord has no predecessor, so it is drawn toward key 64 instead.
            if (previous.size() == v.size()) {
              for (size_t i = 0; i < v.size(); ++i) cost += std::abs(v[i] - previous[i]);
            } else {
              for (int n : v) cost += std::abs(n - 64);
            }
            // Strictly less, so the first of several equally cheap voicings wins and the result is
            // repeatable.
            if (cost < bestCost) {
              bestCost = cost;
              best = v;
            }
            return;
          }
          for (int n : options[k]) {
            pick[k] = n;
            search(k + 1);
          }
        };
        search(0);
        previous = best;
        out.push_back(best);
      }
      return out;
    };
    mVerseVoicings = voice(mStyle.verse);
    mChorusVoicings = voice(mStyle.chorus);
  }

  // A two-bar call and a two-bar answer over the chords, in scale degrees.
  void makeHook() {
    // The rhythm spans 32 sixteenths. The view stays valid after the constructor because it points
    // at string literals.
    mHookRhythm = kHookRhythms[mRng.below(static_cast<int>(std::size(kHookRhythms)))];
    int degree = 7 + (mRng.below(3)) * 2;  // starts on a chord tone of the tonic an octave up
    for (char c : mHookRhythm) {
      if (c != 'x') continue;
      // One degree is stored per x, in order, which lets hook() find its place by counting the x
      // characters before it.
      mHookSteps.push_back(degree);
      // Four of the seven entries are single steps, two skip a degree and one repeats the note, so
      // the melody moves mainly by step.
      const int move = std::array<int, 7>{-2, -1, -1, 1, 1, 2, 0}[static_cast<size_t>(mRng.below(7))];
      // Holds the tune between degrees 4 and 13. A move past an edge stops there: 13 + 2 stays 13,
      // which repeats the note.
      degree = std::clamp(degree + move, 4, 13);
    }
  }

  // Writes the dry hit and its reverb send at the same frame. The send includes `gain`, so
  // changing a drum's level keeps its balance of dry to wet.
  void drum(const std::vector<float>& sound, int bar, double step, float gain, float pan, float reverbSend = 0) {
    const long long start = at(bar, step);
    mDrums.add(sound, start, gain, pan);
    if (reverbSend > 0) mReverb.add(sound, start, gain * reverbSend * static_cast<float>(mStyle.reverb), pan);
  }

  void drums(int bar) {
    const Bar info = barInfo(bar);
    const DrumPattern p = patternOf(mStyle.groove);
    const bool full = info.section == Section::Chorus;
    const bool breakBar = info.section == Section::Break;
    // A crash opens each section apart from the break.
    if (bar == 0 || bar == 8 || bar == 20 || bar == 28) drum(crash(0.9f, mRng), bar, 0, 0.2f, 0.3f, 0.3f);
    for (int s = 0; s < 16; ++s) {
      // One random factor per step, shared by the snare, clap, extra lane, hats, shaker and fill
      // snares on it, so they lean the same way. Kicks and toms keep their written strength.
      const float human = 0.92f + 0.16f * static_cast<float>(mRng.uniform());
      // The last four sixteenths of a phrase belong to the fill: the regular snare, clap and extra
      // lane stop, while kick and hats carry on.
      const bool fillZone = info.phraseEnd && s >= 12;
      if (!breakBar || bar == 19) {
        // In the break, kicks are silent until bar 19, which gets just the one on its first step.
        if (const float v = velocityOf(p.kick[s]); v > 0 && !(bar == 19 && s > 0)) {
          drum(kick(v, 150, mStyle.kickHz, mStyle.kickDecay, mRng), bar, s, 0.95f, 0);
          const long long k = at(bar, s);
          // Each kick pulls the gain to 0.45 and lets it recover with a 90 ms time constant; by
          // 0.3 s it is back to about 0.98, so the curve can stop there.
          for (long long j = 0; j < static_cast<long long>(0.3 * kRate); ++j) {
            // The modulo carries a late kick's dip into the start of the loop, so the seam ducks
            // like any other bar. Taking the minimum stops a fading dip from lifting a newer one.
            float& d = mDuck[static_cast<size_t>((k + j) % mFrames)];
            d = std::min(d, 1.0f - 0.55f * static_cast<float>(std::exp(-j / (0.09 * kRate))));
          }
        }
      }
      if (!breakBar && !fillZone) {
        if (const float v = velocityOf(p.snare[s]); v > 0) drum(snare(v * human, 185, 0.13, mRng), bar, s, 0.5f, 0.05f, 0.5f);
        // Claps wait for the choruses and the second verse, which leaves the first verse thinner.
        if (const float v = velocityOf(p.clap[s]); v > 0 && (full || info.second)) drum(clap(v * human, mRng), bar, s, 0.42f, -0.05f, 0.6f);
        // For TwoStep this lane is a shaker that also plays in the verses; for the other grooves
        // it is a rim confined to the choruses.
        if (const float v = velocityOf(p.extra[s]); v > 0 && (full || mStyle.groove == Groove::TwoStep)) {
          drum(mStyle.groove == Groove::TwoStep ? shaker(v * human, mRng) : rim(v * human, mRng), bar, s, 0.22f, -0.35f);
        }
      }
      // Hats: closed everywhere but the first half of the break; open ones in the choruses.
      const bool open = full && velocityOf(p.open[s]) > 0;
      if (!(breakBar && bar < 18)) {
        // An open hat replaces the closed one on its step, so the two don't sound together.
        if (open) {
          drum(hat(velocityOf(p.open[s]) * human, 0.2, mRng), bar, s, 0.15f, -0.25f, 0.2f);
        } else if (const float v = velocityOf(p.hat[s]); v > 0) {
          drum(hat(v * human, 0.035, mRng), bar, s, breakBar ? 0.09f : 0.15f, 0.3f);
        }
      }
      if (mStyle.shaker && (full || info.second) && s % 2 == 1) drum(shaker(0.5f * human, mRng), bar, s, 0.1f, 0.45f);
      if (fillZone) {
        // A fill into the next phrase: toms down, then snares up to the downbeat.
        if (s < 14) drum(tom(0.8f, s == 12 ? 150 : 110, mRng), bar, s, 0.45f, s == 12 ? -0.4f : 0.4f, 0.3f);
        // Over steps 12 to 15 the strength climbs 0.5, 0.65, 0.8, 0.95 before the random factor.
        // The softer hit half a step later turns the fill into thirty-second notes.
        drum(snare((0.5f + 0.15f * (s - 12)) * human, 200, 0.1, mRng), bar, s, 0.45f, 0, 0.4f);
        drum(snare(0.4f * human, 200, 0.08, mRng), bar, s + 0.5, 0.35f, 0, 0.4f);
      }
    }
    // The roll covers steps 0 to 11, rising from 0.25 to 0.8. The fill above has already been
    // written for steps 12 to 15 and takes over from there.
    if (bar == 19) {
      // The break builds up with a snare roll that grows to the chorus.
      for (int s = 0; s < 12; ++s) drum(snare(0.25f + 0.05f * s, 200, 0.09, mRng), bar, s, 0.4f, 0, 0.3f);
    }
  }

  // Renders one note in the style's bass sound. Brightness scales the settings of the subtractive
  // patches; the Fm and Pluck sounds ignore it.
  std::vector<float> bassNote(int midi, double secs, float v) {
    const double hz = midiToHz(midi);
    const double b = mStyle.brightness;
    switch (mStyle.bass) {
      case BassSound::Saw: {
        Patch p{Wave::Saw, 2, 9, 0.55, 0.003, 0.15, 0.6, 0.05, 260 * b, 1700 * b, 0.12, 0.45, 0, 0, 0.5, 0.6};
        return subtractive(p, hz, secs, v, mRng);
      }
      case BassSound::Square: {
        Patch p{Wave::Square, 1, 0, 0.4, 0.003, 0.2, 0.5, 0.05, 420 * b, 1300 * b, 0.15, 0.3, 0, 0, 0.35, 0.3};
        return subtractive(p, hz, secs, v, mRng);
      }
      case BassSound::Sine: {
        Patch p{Wave::Triangle, 1, 0, 0.7, 0.004, 0.3, 0.85, 0.06, 900 * b, 300, 0.1, 0.05, 0, 0, 0.5, 0.4};
        return subtractive(p, hz, secs, v, mRng);
      }
      case BassSound::Fm: return fm(hz, secs, v, 1, 2.2, 0.12, 0.9, 0.06);
      case BassSound::Pluck: return pluck(hz, secs, v, 0.7, mRng);
    }
    return {};
  }

  void bass(int bar) {
    const Bar info = barInfo(bar);
    if (info.section == Section::Break && bar < 18) return;
    const std::string_view steps = bassOf(mStyle.bassLine);
    // Folds the chord's root into MIDI 32 to 43, so the line stays low whatever the key: pitch
    // class 7 stays at 43, while pitch class 9 gives 45 and drops to 33.
    int root = noteOf(degreeAt(bar)) % 12 + 36;
    if (root > 43) root -= 12;
    // The next bar's root, folded the same way. The modulo makes the last bar lead into bar 0, so
    // approach notes also work across the loop's seam.
    const int nextRoot = (noteOf(degreeAt((bar + 1) % kBars)) % 12 + 36) - ((noteOf(degreeAt((bar + 1) % kBars)) % 12 + 36) > 43 ? 12 : 0);
    for (int s = 0; s < 16; ++s) {
      const char c = steps[s];
      if (c == '.' || c == '-') continue;
      int len = 1;
      while (s + len < 16 && steps[s + len] == '-') ++len;
      // An approach note sits a semitone under the next root: if that is 41, A plays 40.
      const int note = c == 'O' ? root + 12 : c == 'F' ? root + 7 : c == 'A' ? nextRoot - 1 : root;
      const float v = (s % 4 == 0 ? 0.95f : 0.78f) * (0.95f + 0.1f * static_cast<float>(mRng.uniform()));
      // Sounds for 92% of the written length, so a short gap separates neighbouring notes. The
      // count of hyphens ends at the bar line, so a note isn't tied into the next bar.
      mBass.add(bassNote(note, seconds(len) * 0.92, v), at(bar, s), 0.5f, 0);
    }
  }

  // `bright` lets keys() open or darken the sound by section. It scales the patches and the
  // EPiano's modulation, but has no effect on Organ or Pluck.
  std::vector<float> keyNote(int midi, double secs, float v, double bright) {
    const double hz = midiToHz(midi);
    const double b = mStyle.brightness * bright;
    switch (mStyle.keys) {
      case Keys::SawPad: {
        Patch p{Wave::Saw, 3, 14, 0, 0.22, 0.5, 0.8, 0.5, 1100 * b, 900 * b, 0.8, 0.15};
        return subtractive(p, hz, secs, v, mRng);
      }
      case Keys::Strings: {
        Patch p{Wave::Saw, 4, 18, 0, 0.3, 0.4, 0.9, 0.6, 2300 * b, 0, 0.5, 0.1, 5, 7};
        return subtractive(p, hz, secs, v, mRng);
      }
      case Keys::EPiano: return fm(hz, secs, v, 1, 1.5 * bright, 0.45, 1.5, 0.25);
      case Keys::Organ: return organ(hz, secs, v, mRng);
      case Keys::Pluck: return pluck(hz, secs, v, 0.4, mRng);
      case Keys::Stabs: {
        Patch p{Wave::Square, 1, 0, 0, 0.002, 0.09, 0.0, 0.05, 1500 * b, 2800 * b, 0.05, 0.25, 0, 0, 0.3};
        return subtractive(p, hz, secs, v, mRng);
      }
    }
    return {};
  }

  void keys(int bar) {
    const Bar info = barInfo(bar);
    const bool breakBar = info.section == Section::Break;
    // In the break, whatever the instrument, the chord is struck once per bar and held.
    const std::string_view rhythm = breakBar ? std::string_view("x---------------") : keysRhythm(mStyle.keys);
    const std::vector<int>& chord = voicingAt(bar);
    const double bright = info.section == Section::Chorus ? 1.5 : breakBar ? 0.7 : 1.0;
    const bool held = rhythm == "x---------------";
    for (int s = 0; s < 16; ++s) {
      if (rhythm[s] != 'x') continue;
      int len = 1;
      while (s + len < 16 && rhythm[s + len] == '-') ++len;
      // A chord held over two bars sounds once.
      if (held && mStyle.chordBars == 2 && (bar - sectionStart(bar)) % 2 == 1 && !breakBar) continue;
      // A held chord fills all the bars its harmony lasts: with chordBars 2 it runs 32 sixteenths,
      // covering the second bar, where no new chord is struck. In the break it is struck again
      // each bar and so lasts one.
      const double secs = seconds(held ? 16.0 * (breakBar ? 1 : mStyle.chordBars) : len) * 0.95;
      for (size_t k = 0; k < chord.size(); ++k) {
        // Spreads the voices evenly from the lowest at -0.4 to the highest at 0.4. A single note
        // stays centred, which also avoids dividing by zero.
        const float pan = chord.size() > 1 ? -0.4f + 0.8f * static_cast<float>(k) / static_cast<float>(chord.size() - 1) : 0.0f;
        // Plucked chords are strummed: each string a few milliseconds after the last.
        const long long strum = mStyle.keys == Keys::Pluck ? static_cast<long long>(k) * 300 : 0;
        const auto note = keyNote(chord[k], secs, 0.8f, bright);
        // Keeps chords of different sizes about equally loud: three notes get 0.15 each, four get
        // about 0.13.
        const float gain = 0.15f / std::sqrt(static_cast<float>(chord.size()) / 3.0f);
        mKeys.add(note, at(bar, s) + strum, gain, pan);
        mReverb.add(note, at(bar, s) + strum, gain * 0.45f * static_cast<float>(mStyle.reverb), pan);
      }
    }
  }

  // The instrument is an argument, not read from the style, because hook() plays the lead voice
  // and also doubles it with the arpeggio's.
  std::vector<float> voiceNote(Voice v, int midi, double secs, float vel, double bright) {
    const double hz = midiToHz(midi);
    const double b = mStyle.brightness * bright;
    switch (v) {
      case Voice::Pluck: return pluck(hz, secs, vel, 0.3, mRng);
      case Voice::Square: {
        Patch p{Wave::Square, 2, 6, 0, 0.005, 0.2, 0.6, 0.1, 2600 * b, 2200 * b, 0.2, 0.15, 5.5, 9};
        return subtractive(p, hz, secs, vel, mRng);
      }
      case Voice::Saw: {
        Patch p{Wave::Saw, 3, 12, 0, 0.01, 0.3, 0.7, 0.2, 2200 * b, 3200 * b, 0.3, 0.2, 5, 8};
        return subtractive(p, hz, secs, vel, mRng);
      }
      case Voice::Bell: return fm(hz, secs, vel, 3.5, 2.0, 0.5, 1.1, 0.3);
      case Voice::Marimba: return fm(hz, secs, vel, 4, 1.3, 0.04, 0.33, 0.1);
      case Voice::Whistle: {
        Patch p{Wave::Sine, 1, 0, 0, 0.04, 0.1, 0.9, 0.15, 8000, 0, 0.2, 0, 5.5, 16};
        return subtractive(p, hz, secs, vel, mRng);
      }
      case Voice::Brass: {
        Patch p{Wave::Saw, 2, 8, 0, 0.05, 0.3, 0.75, 0.15, 650 * b, 2600 * b, 0.25, 0.1, 4.5, 6};
        return subtractive(p, hz, secs, vel, mRng);
      }
    }
    return {};
  }

  void arpeggio(int bar) {
    const Bar info = barInfo(bar);
    // The verse's first half keeps it for the second verse, the chorus and the break.
    if (info.section == Section::Verse && !info.second && bar < 4) return;
    const std::vector<int>& chord = voicingAt(bar);
    const int every = mStyle.arpSixteenths ? 1 : 2;
    const double bright = info.section == Section::Break ? 0.45 : 1.0;
    int k = 0;
    for (int s = 0; s < 16; s += every, ++k) {
      // Up through the chord and an octave above it, then back down.
      const int n = static_cast<int>(chord.size());
      const int cycle = 2 * n;
      // Folds a rising count into up and down without repeating the end notes. With three chord
      // tones the period is 10: indices 0 to 5, then 4, 3, 2, 1. The count restarts with each bar.
      int idx = k % (2 * cycle - 2);
      if (idx >= cycle) idx = 2 * cycle - 2 - idx;
      // The remainder picks the chord tone and the quotient its octave, the whole line lying an
      // octave above the keys. With three tones, index 4 is the second tone raised by 24
      // semitones.
      const int note = chord[static_cast<size_t>(idx % n)] + 12 * (idx / n) + 12;
      const float vel = (s % 4 == 0 ? 0.85f : 0.6f);
      const auto sound = voiceNote(mStyle.arp, note, seconds(every) * 0.9, vel, bright);
      const float pan = k % 2 == 0 ? -0.35f : 0.35f;
      mArp.add(sound, at(bar, s), 0.1f, pan);
      mDelay.add(sound, at(bar, s), 0.1f * 0.3f * static_cast<float>(mStyle.delay), pan);
      mReverb.add(sound, at(bar, s), 0.1f * 0.3f * static_cast<float>(mStyle.reverb), pan);
    }
  }

  // The nearest note of the current chord to `midi`.
  int snapToChord(int midi, int bar) const {
    // Tries each chord tone from two octaves down to three up. The first of two equally near notes
    // wins, and the note is returned unchanged if the voicing is empty.
    int best = midi;
    int bestDistance = 99;
    for (int n : voicingAt(bar)) {
      for (int o = -24; o <= 36; o += 12) {
        const int d = std::abs(n + o - midi);
        if (d < bestDistance) {
          bestDistance = d;
          best = n + o;
        }
      }
    }
    return best;
  }

  void hook(int bar) {
    const Bar info = barInfo(bar);
    if (info.section == Section::Break) return;
    if (info.section == Section::Verse && !info.second) return;
    const float gain = info.section == Section::Chorus ? 0.22f : 0.13f;
    // The second verse hums the hook an octave down; the choruses sing it out.
    const int octave = info.section == Section::Verse ? -12 : 0;
    // Bars 3 and 4 of every four answer the call: the same rhythm, a step lower, home at the end.
    const int inFour = (bar - sectionStart(bar)) % 4;
    // 0 for the call, 1 for the answer. Bar 11 is the chorus's fourth bar, so it has half 1 and
    // reads the rhythm from offset 16.
    const int half = inFour / 2;
    const int offset = inFour % 2 == 0 ? 0 : 16;
    size_t noteIndex = 0;
    // Skips the notes that belong to the rhythm's first bar, so the second bar picks up the melody
    // where the first left off.
    for (int i = 0; i < offset; ++i) noteIndex += mHookRhythm[static_cast<size_t>(i)] == 'x';
    for (int s = 0; s < 16; ++s) {
      const char c = mHookRhythm[static_cast<size_t>(offset + s)];
      if (c != 'x') continue;
      int len = 1;
      while (offset + s + len < 32 && mHookRhythm[static_cast<size_t>(offset + s + len)] == '-') ++len;
      // The answer is lowered by one scale degree, not a fixed number of semitones, so it stays in
      // the mode.
      int degree = mHookSteps[noteIndex++ % mHookSteps.size()] - half;
      int midi = noteOf(degree) + octave;
      // Notes on a beat move to the nearest chord tone; those between beats keep the melody's own
      // degree and may pass through other scale notes.
      if (s % 4 == 0) midi = snapToChord(midi, bar);
      // From the middle of the fourth bar, notes settle on the chord tone nearest the upper tonic,
      // overriding the melody. This gives the phrase its ending over whichever chord is playing.
      if (half == 1 && inFour == 3 && s >= 8) midi = snapToChord(noteOf(7) + octave, bar);
      const auto sound = voiceNote(mStyle.lead, midi, seconds(len) * 0.95, 0.85f, 1.0);
      mLead.add(sound, at(bar, s), gain, 0.05f);
      mDelay.add(sound, at(bar, s), gain * 0.4f * static_cast<float>(mStyle.delay), 0.05f);
      mReverb.add(sound, at(bar, s), gain * 0.35f * static_cast<float>(mStyle.reverb), 0.05f);
      // The final chorus adds the hook an octave higher in the arpeggio's voice, dry, without
      // feeding the echo or reverb.
      if (info.section == Section::Chorus && info.second) {
        mLead.add(voiceNote(mStyle.arp, midi + 12, seconds(len) * 0.9, 0.6f, 1.0), at(bar, s), gain * 0.4f, -0.2f);
      }
    }
  }

  // A reference, so the Style must outlive the Arranger.
  const Style& mStyle;
  Rng mRng;
  // Members are initialised in the order declared here: mStep has to come before mFrames, which is
  // computed from it, and mFrames before the loops and mDuck that it sizes.
  double mStep;
  long long mFrames;
  Loop mDrums, mBass, mKeys, mArp, mLead, mReverb, mDelay;
  // Gain per frame, where 1 leaves the sound alone. It is filled in whether or not the style uses
  // sidechain.
  std::vector<float> mDuck;
  std::vector<std::vector<int>> mVerseVoicings, mChorusVoicings;
  std::string_view mHookRhythm;
  std::vector<int> mHookSteps;
};

// The loudness weighting: rumble below 60 Hz counts less, presence above 1.5 kHz a little more.
double weightedMeanSquare(const std::vector<float>& left, const std::vector<float>& right) {
  // Each channel gets fresh filters, so the left one's state doesn't leak into the right. Both
  // channels must have the same length, as the mean divides by twice the left's.
  double sum = 0;
  for (const std::vector<float>* ch : {&left, &right}) {
    Svf rumble, presence;
    rumble.set(60, 0);
    presence.set(1500, 0);
    for (float x : *ch) {
      const float y = rumble.high(x);
      const float z = y + 0.58f * presence.high(y);
      sum += static_cast<double>(z) * z;
    }
  }
  return sum / static_cast<double>(left.size() * 2);
}

// Gain that keeps every sample of `mix` at or under `ceiling`: a look-ahead minimum, smoothed so
// the gain never changes abruptly, and a release that carries round the loop.
std::vector<float> limiterGain(const Loop& mix, float ceiling) {
  const long long n = mix.frames();
  // The gain drop is spread 3 ms to both sides of each peak, so it is already in place when the
  // peak arrives.
  const long long ahead = static_cast<long long>(0.003 * kRate);
  std::vector<float> minimum(static_cast<size_t>(n), 1.0f);
  for (long long i = 0; i < n; ++i) {
    const float peak = std::max(std::fabs(mix.left[i]), std::fabs(mix.right[i]));
    if (peak <= ceiling) continue;
    // With a ceiling of 0.8, a peak of 1.6 needs a gain of 0.5.
    const float g = ceiling / peak;
    for (long long j = i - ahead; j <= i + ahead; ++j) {
      // Adding n before the second modulo makes negative positions wrap to the end of the loop.
      float& m = minimum[static_cast<size_t>(((j % n) + n) % n)];
      m = std::min(m, g);
    }
  }
  std::vector<float> smooth(static_cast<size_t>(n));
  // Half the reach of the minimum above. Every value averaged at a peak is therefore at or below
  // the gain that peak needs, and so is the average; a wider window would let peaks through.
  const long long half = ahead / 2;
  double window = 0;
  for (long long j = -half; j <= half; ++j) window += minimum[static_cast<size_t>(((j % n) + n) % n)];
  for (long long i = 0; i < n; ++i) {
    smooth[static_cast<size_t>(i)] = static_cast<float>(window / (2 * half + 1));
    // Slides the averaging window one frame by adding the entering value and subtracting the
    // leaving one, instead of summing the window again.
    window += minimum[static_cast<size_t>((i + half + 1) % n)] - minimum[static_cast<size_t>(((i - half) % n + n) % n)];
  }
  const float release = static_cast<float>(1 - std::exp(-1.0 / (0.08 * kRate)));
  std::vector<float> gain(static_cast<size_t>(n), 1.0f);
  float g = 1;
  // The first pass finds the gain with which the loop ends; the second starts from it and
  // overwrites the result, so the gain doesn't jump at the seam.
  for (int pass = 0; pass < 2; ++pass) {
    for (long long i = 0; i < n; ++i) {
      // Drops at once to the smoothed limit but climbs back toward 1 with an 80 ms time constant,
      // staying at or below the limit throughout.
      g = std::min(smooth[static_cast<size_t>(i)], g + (1 - g) * release);
      gain[static_cast<size_t>(i)] = g;
    }
  }
  return gain;
}

}  // namespace

Loop arrange(const Style& style) { return Arranger(style).run(); }

// Weighted loudness in dB of interleaved stereo samples. Silence is floored at 1e-12, giving -120
// dB instead of the logarithm of zero.
double loudness(const std::vector<float>& interleaved) {
  std::vector<float> l(interleaved.size() / 2), r(interleaved.size() / 2);
  for (size_t i = 0; i < l.size(); ++i) {
    l[i] = interleaved[2 * i];
    r[i] = interleaved[2 * i + 1];
  }
  return 10 * std::log10(std::max(1e-12, weightedMeanSquare(l, r)));
}

Rendered master(const Loop& raw, double targetDb, double ceilingDb) {
  Loop mix = raw;
  // No rumble or offset below the bass: a high-pass at 28 Hz, run twice around the loop.
  for (std::vector<float>* ch : {&mix.left, &mix.right}) {
    Svf dc;
    dc.set(28, 0);
    std::vector<float> out(ch->size());
    // The first pass settles the filter's state and the second overwrites its output, so the start
    // is filtered as if the loop's end had just played. The input must stay unchanged until both
    // are done.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < ch->size(); ++i) out[i] = dc.high((*ch)[i]);
    }
    *ch = out;
  }
  const float ceiling = static_cast<float>(std::pow(10.0, ceilingDb / 20));
  // First guess, in dB: a mix measured at -20 with a target of -14 gets +6, about twice the
  // amplitude.
  double gainDb = targetDb - 10 * std::log10(std::max(1e-12, weightedMeanSquare(mix.left, mix.right)));
  Loop out(mix.frames());
  // Each round starts again from the unlimited mix, so limiting is not stacked on limiting; just
  // the gain carries over.
  for (int round = 0; round < 3; ++round) {
    const float g = static_cast<float>(std::pow(10.0, gainDb / 20));
    for (size_t i = 0; i < out.left.size(); ++i) {
      out.left[i] = mix.left[i] * g;
      out.right[i] = mix.right[i] * g;
    }
    const std::vector<float> limit = limiterGain(out, ceiling);
    for (size_t i = 0; i < out.left.size(); ++i) {
      out.left[i] *= limit[i];
      out.right[i] *= limit[i];
    }
    // The limiter takes a little loudness away; the next round asks for it back.
    gainDb += targetDb - 10 * std::log10(std::max(1e-12, weightedMeanSquare(out.left, out.right)));
  }
  Rendered r;
  r.frames = out.frames();
  r.seconds = static_cast<double>(r.frames) / kRate;
  r.interleaved.resize(static_cast<size_t>(r.frames) * 2);
  float peak = 0;
  for (long long i = 0; i < r.frames; ++i) {
    r.interleaved[static_cast<size_t>(2 * i)] = out.left[static_cast<size_t>(i)];
    r.interleaved[static_cast<size_t>(2 * i + 1)] = out.right[static_cast<size_t>(i)];
    peak = std::max({peak, std::fabs(out.left[static_cast<size_t>(i)]), std::fabs(out.right[static_cast<size_t>(i)])});
  }
  // The floor of 1e-9 reports silence as -180 dB.
  r.peakDb = 20 * std::log10(std::max(1e-9f, peak));
  // Measured from the finished samples, because after three rounds the limiter may still hold the
  // loudness short of the target.
  r.loudnessDb = loudness(r.interleaved);
  return r;
}

}  // namespace remixgen
