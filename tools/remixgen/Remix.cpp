/*
 * Turns a Style into a finished stereo loop in two stages: arrange writes the music from the form,
 * chords and patterns, and master sets its tone, loudness and peaks. The Arranger lays out a
 * record for each bar, voices the chords and draws a hook, then adds the parts bar by bar to
 * separate buffers and mixes them. Its steps share one random generator, so an added or moved draw
 * changes what follows. Bar lookups, ducking, filters and limiter wrap from the end to the start,
 * because the result is played as a loop.
 */
#include "tools/remixgen/Remix.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/remixgen/Measure.h"

namespace remixgen {
namespace {

// Where a bar stands in the form.
struct Bar {
  Part part = Part::Verse;
  int inSection = 0;     // bars since the section began
  int length = 1;        // bars of the section
  // The part of the following section; for the form's last section this is the first one, since
  // the loop comes round.
  Part next = Part::Verse;
  int repeat = 0;        // how many sections of this kind came before
  bool last() const { return inSection == length - 1; }
  // Rounds in favour of the first half: of three bars only the last counts as second half (2 * 2
  // >= 3, but 1 * 2 < 3). A one-bar section has no second half, though its bar is also last().
  bool secondHalf() const { return inSection * 2 >= length; }
  // How far the bar's start lies into its section, 0..1.
  double progress() const { return length > 1 ? static_cast<double>(inSection) / (length - 1) : 1.0; }
};

// Semitones above the tonic for the seven degrees. noteOf indexes these with 0 to 6, so a new mode
// needs seven entries too. The tables are static, which keeps the returned reference valid.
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

// The letters of the drum patterns as velocities, from a full hit X down to a ghost g. Any other
// character, such as a dot or a dash, gives 0, which callers take as no hit.
float velocityOf(char c) {
  switch (c) {
    case 'X': return 1.0f;
    case 'x': return 0.82f;
    case 'o': return 0.55f;
    case 'g': return 0.28f;
    default: return 0.0f;
  }
}

// A pattern that is not exactly 16 characters long counts as silent, so an empty one simply leaves
// its piece out. The step must lie in 0 to 15.
float velocityAt(std::string_view pattern, int step) {
  return pattern.size() == 16 ? velocityOf(pattern[static_cast<size_t>(step)]) : 0.0f;
}

// One bar in sixteenths, read by bass(): R is the root, O the octave, F the fifth (7 semitones
// up), A the semitone below the next bar's root; a dash holds the note and a dot rests. bass()
// reads 16 characters, so each line must have that many.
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
    case BassLine::Tresillo: return "R--R--R-F--F--A-";
    case BassLine::Slides: return "R-----OR--F---A-";
  }
  return "R---------------";
}

// Same notation as the hook rhythms, one bar long. keys() compares the result with the default
// string to learn that a sound is held, so that string has to stay the same in both places.
std::string_view keysRhythm(Keys keys) {
  switch (keys) {
    case Keys::EPiano: return "x-----x---x-----";
    case Keys::Organ: return "..x-..x-..x-..x-";
    case Keys::Pluck: return "x--x--x---x--x--";
    case Keys::Stabs: return "x-.x.x....x-.x..";
    default: return "x---------------";  // held for the whole bar
  }
}

// Rhythms of the two-bar hook and of the solo's phrases: x starts a note, - holds it, . rests.
const std::string_view kHookRhythms[] = {
    "x-.xx-.x--.x-.x.x-.xx-.x--x-----", "x--x--x-x-x-x---x--x--x-x-----..", "..x-x-x-..x-x---..x-x-x-..x-x-x-",
    "x-x-x---x-x-x---x-xx-.x-x-------", "x.xx.xx.x---x-..x.xx.xx.x-x-x---", "x---x-x-x---..x-x---x-x-x-----..",
    "x--.x--.x-x-x---x--.x--.xxx-----", "..x-x-..x-x-x-x-x-------..x-x-x-",
};

// Builds one loop from one style. It keeps a reference to the style, which must outlive it, and
// run() adds into buffers that start out empty, so each loop needs a new Arranger.
class Arranger {
 public:
  explicit Arranger(const Style& s)
      : mStyle(s),
        mRng(s.seed),
        mStep(60.0 / s.bpm / 4),
        mBars(barsOf(s)),
        mFrames(std::llround(mBars * 16 * mStep * kRate)),
        mDrums(mFrames),
        mBass(mFrames),
        mKeys(mFrames),
        mArp(mFrames),
        mLead(mFrames),
        mFx(mFrames),
        mReverb(mFrames),
        mDelay(mFrames),
        mDuck(static_cast<size_t>(mFrames), 1.0f) {
    int bar = 0;
    // A counter for each value of Part, used as an index here; a ninth part would need a longer
    // vector.
    std::vector<int> seen(8, 0);
    for (size_t k = 0; k < s.form.size(); ++k) {
      const Section& section = s.form[k];
      const Part next = s.form[(k + 1) % s.form.size()].part;
      for (int i = 0; i < section.bars; ++i, ++bar) {
        // The counter is raised only after the whole section, so all bars of the first verse carry
        // repeat 0 and those of the second carry 1.
        mBarInfo.push_back({section.part, i, section.bars, next, seen[static_cast<size_t>(section.part)]});
      }
      ++seen[static_cast<size_t>(section.part)];
    }
    voiceChords();
    makeHook();
  }

  Loop run() {
    for (int bar = 0; bar < mBars; ++bar) {
      drums(bar);
      effects(bar);
    }
    // The bass and the chords follow the kicks, so they duck under them.
    for (int bar = 0; bar < mBars; ++bar) {
      bass(bar);
      keys(bar);
      arpeggio(bar);
      lead(bar);
    }
    // How much of the kick's dip reaches the chords and the arpeggio. At the deepest point the
    // bass gain is 0.3; without sidechain the chords get 1 - 0.7 * 0.35 = 0.755. Drums, lead,
    // effects and both sends are not ducked.
    const float chordsDuck = mStyle.sidechain ? 1.0f : 0.35f;
    for (size_t i = 0; i < mDuck.size(); ++i) {
      const float full = mDuck[i];
      const float light = 1 - (1 - full) * chordsDuck;
      mBass.left[i] *= full;
      mBass.right[i] *= full;
      for (Loop* l : {&mKeys, &mArp}) {
        l->left[i] *= light;
        l->right[i] *= light;
      }
    }
    Loop mix(mFrames);
    for (const Loop* part : {&mDrums, &mBass, &mKeys, &mArp, &mLead, &mFx}) part->mixInto(mix, 1.0f);
    // Three sixteenths, doubled under 112 bpm: 3 * 0.125 = 0.375 s at 120 bpm, but 6 * 0.15 = 0.9
    // s at 100. The delay works on its send buffer in place, while the reverb returns a new loop;
    // both come after the last bar has been written, so they take in all sends.
    pingPong(mDelay, 3 * mStep * (mStyle.bpm < 112 ? 2 : 1), 0.42, 3600 * mStyle.brightness);
    mDelay.mixInto(mix, 0.9f);
    reverb(mReverb, mStyle.roomSize, 0.35).mixInto(mix, 1.0f);
    return mix;
  }

 private:
  // When sixteenth `step` of `bar` sounds, in frames; off-sixteenths come late by the swing.
  long long at(int bar, double step) const {
    // Tests for the odd sixteenth that a position lies in, so half steps move with it: 3 and 3.5
    // are late, 2 and 2.5 are not. The swing is a fraction of a sixteenth: 0.2 at 120 bpm delays
    // by 25 ms.
    const double swing = std::fmod(step, 2.0) >= 1.0 ? mStyle.swing * mStep : 0.0;
    return std::llround(((bar * 16 + step) * mStep + swing) * kRate);
  }
  double seconds(double steps) const { return steps * mStep; }
  // Wraps in both directions, so bass() can ask for the bar after the last one and gets the first.
  const Bar& info(int bar) const { return mBarInfo[static_cast<size_t>(((bar % mBars) + mBars) % mBars)]; }

  // These parts take the chorus progression; all others, the solo included, take the verse.
  // progressionAt and voicingAt both decide by this, which keeps the bass and the chords on the
  // same harmony.
  static bool choral(Part p) { return p == Part::Drop || p == Part::Bridge; }
  const std::vector<int>& progressionAt(int bar) const { return choral(info(bar).part) ? mStyle.chorus : mStyle.verse; }
  // Counts from the start of the section, so each section begins on the first chord. With
  // chordBars 2 and four chords, the sixth bar gives 5 / 2 = 2, the third chord. Needs chordBars
  // above 0 and a progression that is not empty.
  int chordIndexAt(int bar) const {
    const auto& p = progressionAt(bar);
    return (info(bar).inSection / mStyle.chordBars) % static_cast<int>(p.size());
  }
  int degreeAt(int bar) const { return progressionAt(bar)[static_cast<size_t>(chordIndexAt(bar))]; }
  const std::vector<int>& voicingAt(int bar) const {
    const auto& v = choral(info(bar).part) ? mChorusVoicings : mVerseVoicings;
    return v[static_cast<size_t>(chordIndexAt(bar))];
  }
  // The MIDI note of scale degree `d` (any integer) above the tonic.
  int noteOf(int d) const {
    const auto& scale = scaleOf(mStyle.mode);
    // Rounds down rather than towards zero, so degrees below the tonic work: -1 gives octave -1
    // and index 6, which in major is tonic + 11 - 12, a semitone under the tonic. Plain integer
    // division would give index -1.
    const int octave = static_cast<int>(std::floor(d / 7.0));
    return mStyle.tonic + scale[static_cast<size_t>(d - octave * 7)] + 12 * octave;
  }
  int bassRoot(int bar) const { return noteOf(degreeAt(bar)) % 12 + 36; }  // C2 to B2

  // How open the filters of the chords and the arpeggio stand in this bar: closed in the intro,
  // opening through a build, wide in a drop, closing in the outro.
  double openness(int bar) const {
    const Bar& b = info(bar);
    switch (b.part) {
      case Part::Intro: return 0.35 + 0.5 * b.progress();
      case Part::Verse: return 0.9 + 0.1 * b.repeat;
      // Rises from 0.6 to 1.6, so the last bar before a drop stands slightly wider open than the
      // drop's 1.5. A one-bar build is at 1.6 at once, because progress() is 1 there.
      case Part::Build: return 0.6 + 1.0 * b.progress();
      case Part::Drop: return 1.5;
      case Part::Break: return 0.6;
      case Part::Bridge: return 1.15;
      case Part::Solo: return 1.0;
      case Part::Outro: return 1.0 - 0.55 * b.progress();
    }
    return 1;
  }

  // Chords voiced so each moves as little as possible from the one before: the voice leading
  // of the progression, within the keyboard's middle register.
  void voiceChords() {
    // Shared by both calls of voice below: the first chorus chord is led from the last verse
    // chord, so the verse has to be voiced first.
    std::vector<int> previous;
    auto voice = [&](const std::vector<int>& degrees) {
      std::vector<std::vector<int>> out;
      for (int d : degrees) {
        std::vector<int> tones;
        // Stacks thirds on the degree by taking every other scale step, and keeps only the pitch
        // class; the search below chooses the octaves.
        for (int k = 0; k < (mStyle.sevenths ? 4 : 3); ++k) tones.push_back(noteOf(d + 2 * k) % 12);
        std::vector<std::vector<int>> options;
        for (int pc : tones) {
          std::vector<int> o;
          // These 25 notes hold each pitch class two or three times, so trying every combination
          // costs at most 24 tries for a four-note chord.
          for (int n = 55; n <= 79; ++n) {
            if (n % 12 == pc) o.push_back(n);
          }
          options.push_back(o);
        }
        std::vector<int> best;
        double bestCost = 1e9;
        std::vector<int> pick(options.size(), 0);
        std::function<void(size_t)> search = [&](size_t k) {
          if (k == options.size()) {
            std::vector<int> v = pick;
            std::sort(v.begin(), v.end());
            // Voices may not spread over more than 16 semitones or share a note. The sort above
            // puts the lowest voice first, which this test and the voice-by-voice cost both rely
            // on.
            if (v.back() - v.front() > 16 || std::adjacent_find(v.begin(), v.end()) != v.end()) return;
            double cost = 0;
            // The cost is the total movement in semitones, or for the very first chord the
            // distance from note 66. In C major the first triad becomes 60 64 67 (cost 6 + 2 + 1 =
            // 9), and the chord on the fourth degree then becomes 60 65 69 (cost 0 + 1 + 2 = 3).
            if (previous.size() == v.size()) {
              for (size_t i = 0; i < v.size(); ++i) cost += std::abs(v[i] - previous[i]);
            } else {
              for (int n : v) cost += std::abs(n - 66);
            }
            // Strictly less, so of equally good voicings the first one found stays and the choice
            // is repeatable.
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

  // A two-bar call and a two-bar answer over the chords, in scale degrees; and a second rhythm
  // for the solo.
  void makeHook() {
    const int rhythms = static_cast<int>(std::size(kHookRhythms));
    const int pick = mRng.below(rhythms);
    mHookRhythm = kHookRhythms[pick];
    // Steps 1 to rhythms - 1 places on from the hook's own entry, so the solo gets a different
    // rhythm: with eight entries, pick 6 and a draw of 3 give (6 + 1 + 3) % 8 = 2.
    mSoloRhythm = kHookRhythms[(pick + 1 + mRng.below(rhythms - 1)) % rhythms];
    int degree = 7 + (mRng.below(3)) * 2;  // starts on a chord tone of the tonic an octave up
    for (char c : mHookRhythm) {
      if (c != 'x') continue;
      // One degree for each x over both bars, in order. lead() finds its place by counting the
      // same x characters, so the two must agree on what starts a note.
      mHookSteps.push_back(degree);
      // Four of the seven moves are single steps, so the tune mostly goes stepwise; the clamp
      // keeps it from a fifth above the tonic to just under two octaves.
      const int move = std::array<int, 7>{-2, -1, -1, 1, 1, 2, 0}[static_cast<size_t>(mRng.below(7))];
      degree = std::clamp(degree + move, 4, 13);
    }
  }

  void drum(const std::vector<float>& sound, int bar, double step, float gain, float pan, float reverbSend = 0) {
    const long long start = at(bar, step);
    mDrums.add(sound, start, gain, pan);
    if (reverbSend > 0) mReverb.add(sound, start, gain * reverbSend * static_cast<float>(mStyle.reverb), pan);
  }

  double kickHz() const {
    // Without a note of its own the kick is tuned to the tonic, folded into 29 to 40: tonic 60
    // gives 29 + 31 % 12 = 36. The added 12 keeps the remainder positive for a tonic below 29.
    const double note = mStyle.kit.kickNote > 0 ? mStyle.kit.kickNote : 29 + ((mStyle.tonic - 29) % 12 + 12) % 12;
    return midiToHz(note);
  }

  void kickAt(int bar, double step, float v) {
    const Kit& k = mStyle.kit;
    const double end = kickHz();
    drum(kick(v, end * k.kickSweep, end, k.kickDecay, k.kickDrive, k.kickClick, mRng), bar, step, 0.8f, 0);
    // The bass and chords give way while the kick's body sounds.
    const long long from = at(bar, step);
    // The dip lasts 2.2 times the kick's decay, 0.44 s for a decay of 0.2, and is equally deep for
    // soft and loud kicks.
    const double hold = k.kickDecay * 2.2 * kRate;
    for (long long j = 0; j < static_cast<long long>(hold); ++j) {
      // Wraps, so a kick near the end of the loop also ducks the start.
      float& d = mDuck[static_cast<size_t>((from + j) % mFrames)];
      const double x = static_cast<double>(j) / hold;
      // Starts at 0.3, is back at 0.825 halfway and reaches 1 at the end. Where two kicks overlap
      // the lower gain holds; multiplying them would duck the bass too far.
      d = std::min(d, static_cast<float>(1 - 0.7 * std::pow(1 - x, 2)));
    }
  }

  std::vector<float> percussion(float v, int step) {
    const Kit& k = mStyle.kit;
    switch (k.perc) {
      case Perc::None: return {};
      case Perc::Rim: return rim(v, mRng);
      case Perc::Shaker: return shaker(v, mRng);
      case Perc::Conga: return conga(v, (step % 4 == 3 ? 330 : 240) * k.percHz, mRng);
      case Perc::Cowbell: return cowbell(v, k.percHz);
      case Perc::Clave: return clave(v, 2500 * k.percHz);
      case Perc::Tambourine: return tambourine(v, mRng);
      case Perc::Woodblock: return woodblock(v, (step % 8 < 4 ? 1100 : 800) * k.percHz);
    }
    return {};
  }

  void drums(int bar) {
    const Bar b = info(bar);
    const DrumPattern& p = mStyle.drums;
    const Kit& kit = mStyle.kit;
    const float spread = static_cast<float>(mStyle.width);
    // Which pieces play in this kind of section.
    bool kicks = true, snares = true, claps = false, hats = true, opens = false, percs = false;
    float hatLevel = 1;
    switch (b.part) {
      case Part::Intro: snares = false, hatLevel = 0.6f, percs = b.secondHalf(); break;
      case Part::Verse: percs = b.secondHalf() || b.repeat > 0, claps = b.repeat > 0; break;
      case Part::Build: opens = false, percs = false; break;
      case Part::Drop: claps = true, opens = true, percs = true; break;
      case Part::Break: kicks = false, snares = false, hats = b.secondHalf(), hatLevel = 0.5f, percs = true; break;
      case Part::Bridge: snares = false, claps = true, percs = true, hatLevel = 0.8f; break;
      case Part::Solo: claps = true, opens = true, percs = true; break;
      case Part::Outro: snares = !b.secondHalf(), percs = !b.secondHalf(), hatLevel = 0.8f; break;
    }
    // A fill takes the last beat of a section of four bars or more that leads to a different part.
    // Builds have their own roll, and breaks stay quiet.
    const bool fillBar = b.last() && b.part != Part::Build && b.part != Part::Break && b.next != b.part && b.length >= 4;
    // The last two bars of a build, where the roll replaces the pattern's snares. A one-bar build
    // is all roll.
    const bool rollBar = b.part == Part::Build && b.inSection >= b.length - 2;
    const bool seamBar = b.part == Part::Outro && b.last();
    if (b.inSection == 0 && (b.part == Part::Drop || b.part == Part::Solo || (b.part == Part::Verse && b.repeat > 0))) {
      drum(crash(0.9f, mRng), bar, 0, 0.2f, 0.35f * spread, 0.3f);
    }
    for (int s = 0; s < 16; ++s) {
      // Between 0.92 and 1.08, drawn once for each step whether anything sounds or not, so
      // silencing a piece does not shift this draw within the step. Pieces on the same step share
      // it; the kick does not use it.
      const float human = 0.92f + 0.16f * static_cast<float>(mRng.uniform());
      const bool fillZone = fillBar && s >= 12;
      // A build's kick turns to straight quarters and stops for the last beat; the outro's last
      // half leaves the swell alone.
      float kv = velocityAt(p.kick, s);
      if (b.part == Part::Build) kv = s % 4 == 0 && !(b.last() && s >= 12) ? 0.9f : 0.0f;
      if (seamBar && s >= 8) kv = 0;
      // The bridge keeps only the strong kicks: X and x (1 and 0.82) pass, o and g drop out.
      if (b.part == Part::Bridge && kv < 0.8f) kv = 0;
      if (kicks && kv > 0) kickAt(bar, s, kv);
      if (snares && !fillZone && !rollBar) {
        if (const float v = velocityAt(p.snare, s); v > 0) {
          drum(snare(v * human, kit.snareHz, kit.snareDecay, kit.snareNoiseHz, kit.snareTone, mRng), bar, s, 0.42f, 0.04f, 0.5f);
        }
      }
      if (claps && !fillZone) {
        if (const float v = velocityAt(p.clap, s); v > 0) drum(clap(v * human, kit.clapSize, mRng), bar, s, 0.4f, -0.08f * spread, 0.7f);
      }
      if (hats && !fillZone) {
        // An open hat takes the place of the closed one on its step, so the two do not sound
        // together.
        const float open = opens ? velocityAt(p.open, s) : 0.0f;
        if (open > 0) {
          drum(hat(open * human, kit.hatHz * 0.9, kit.openDecay, mRng), bar, s, 0.14f * hatLevel, -0.6f * spread, 0.2f);
        } else if (const float v = velocityAt(p.hat, s); v > 0) {
          // A build's second half goes on below to fill the steps that the pattern leaves empty,
          // so its hats run in sixteenths.
          drum(hat(v * human, kit.hatHz, kit.hatDecay, mRng), bar, s, 0.16f * hatLevel, 0.6f * spread);
        } else if (b.part == Part::Build && b.secondHalf()) {
          drum(hat(0.5f * human, kit.hatHz, kit.hatDecay, mRng), bar, s, 0.1f, 0.45f * spread);
        }
      }
      if (percs) {
        if (const float v = velocityAt(p.perc, s); v > 0) {
          const float pan = (s % 4 < 2 ? -0.7f : 0.7f) * spread;
          drum(percussion(v * human, s), bar, s, 0.2f, pan, 0.4f);
        }
      }
      if (fillZone) {
        // A fill into the next section: toms down, then snares up to its downbeat.
        if (s < 14) drum(tom(0.8f, s == 12 ? 150 : 110, mRng), bar, s, 0.4f, (s == 12 ? -0.5f : 0.5f) * spread, 0.3f);
        // Velocities climb 0.5, 0.65, 0.8, 0.95 over the four steps, and the softer hit half a
        // step later turns them into thirty-seconds. Kick and percussion go on under the fill.
        drum(snare((0.5f + 0.15f * (s - 12)) * human, kit.snareHz, 0.1, kit.snareNoiseHz, kit.snareTone, mRng), bar, s, 0.4f, 0, 0.4f);
        drum(snare(0.4f * human, kit.snareHz, 0.08, kit.snareNoiseHz, kit.snareTone, mRng), bar, s + 0.5, 0.3f, 0, 0.4f);
      }
    }
    if (rollBar) {
      // The roll to the drop: eighths, then sixteenths, growing.
      const bool lastBar = b.last();
      for (int s = 0; s < 16; s += lastBar ? 1 : 2) {
        // One ramp over both bars: the first goes from 0.3 to about 0.50 in eighths, the last from
        // about 0.53 to 0.74 in sixteenths, so the level does not jump where the hits double.
        const float v = 0.3f + 0.45f * static_cast<float>((lastBar ? 16 + s : s) / 32.0);
        drum(snare(v, kit.snareHz * 1.05, 0.09, kit.snareNoiseHz, kit.snareTone, mRng), bar, s, 0.38f, 0, 0.35f);
      }
    }
  }

  // The risers into drops and the sweep down into a break.
  void effects(int bar) {
    const Bar b = info(bar);
    if (b.part == Part::Build && b.inSection == 0) {
      // As long as the whole build, so it peaks at the next section's downbeat: four bars at 120
      // bpm are 64 * 0.125 = 8 s. The dry sound leans left and its reverb right.
      const auto swell = riser(seconds(16.0 * b.length), false, mRng);
      mFx.add(swell, at(bar, 0), 0.09f, -0.3f * static_cast<float>(mStyle.width));
      mReverb.add(swell, at(bar, 0), 0.05f, 0.3f);
    }
    if (b.part == Part::Break && b.inSection == 0) {
      mFx.add(riser(seconds(16), true, mRng), at(bar, 0), 0.08f, 0.3f * static_cast<float>(mStyle.width));
    }
  }

  std::vector<float> bassNote(int midi, double secs, float v, double open) {
    const double hz = midiToHz(midi);
    // The square root lets the bass filter move less than that of the chords: an openness of 0.35
    // becomes about 0.59 and 1.5 about 1.22. The Fm and Pluck basses take no notice of it.
    const double b = mStyle.brightness * std::sqrt(open);
    switch (mStyle.bass) {
      case BassSound::Saw: {
        Patch p{Wave::Saw, 2, 9, 0.15, 0.003, 0.15, 0.6, 0.05, 320 * b, 1900 * b, 0.12, 0.45, 0, 0, 0.5, 0.6};
        return subtractive(p, hz, secs, v, mRng);
      }
      case BassSound::Square: {
        Patch p{Wave::Square, 1, 0, 0.1, 0.003, 0.2, 0.5, 0.05, 520 * b, 1400 * b, 0.15, 0.3, 0, 0, 0.35, 0.3};
        return subtractive(p, hz, secs, v, mRng);
      }
      case BassSound::Sine: {
        Patch p{Wave::Triangle, 1, 0, 0.2, 0.004, 0.3, 0.85, 0.06, 1100 * b, 300, 0.1, 0.05, 0, 0, 0.5, 0.9};
        return subtractive(p, hz, secs, v, mRng);
      }
      case BassSound::Fm: return fm(hz, secs, v, 1, 2.6, 0.12, 0.9, 0.06);
      case BassSound::Pluck: return pluck(hz, secs, v, 0.6, mRng);
      case BassSound::Reese: {
        Patch p{Wave::Saw, 3, 22, 0.1, 0.01, 0.3, 0.9, 0.08, 600 * b, 500 * b, 0.4, 0.3, 0, 0, 0.5, 0.8, 0.25, 0.5};
        return subtractive(p, hz, secs, v, mRng);
      }
    }
    return {};
  }

  void bass(int bar) {
    const Bar b = info(bar);
    const double open = openness(bar);
    const int root = bassRoot(bar);
    // The bass joins an intro only in its second half, and not at all if the intro has one or two
    // bars.
    if (b.part == Part::Intro && !(b.secondHalf() && b.length > 2)) return;
    if (b.part == Part::Outro && b.last()) return;
    if (b.part == Part::Break) {
      // Held low under the break, from its second half.
      if (b.secondHalf()) mBass.add(bassNote(root, seconds(16) * 0.95, 0.7f, 0.6), at(bar, 0), 0.32f, 0);
      return;
    }
    if (b.part == Part::Build) {
      // A pedal on the root in eighths, climbing the octave in the last bar.
      for (int s = 0; s < 16; s += 2) {
        const int note = b.last() && s >= 8 ? root + 12 : root;
        mBass.add(bassNote(note, seconds(2) * 0.8, 0.75f, open), at(bar, s), 0.4f, 0);
      }
      return;
    }
    const std::string_view steps = bassOf(mStyle.bassLine);
    const int nextRoot = bassRoot(bar + 1);
    for (int s = 0; s < 16; ++s) {
      const char c = steps[static_cast<size_t>(s)];
      if (c == '.' || c == '-') continue;
      // Counts the dashes after the letter: R--R gives the first note three sixteenths. The count
      // stops at the bar's end, so no bass note is held into the next bar.
      int len = 1;
      while (s + len < 16 && steps[static_cast<size_t>(s + len)] == '-') ++len;
      // A leads into the coming chord from a semitone below, which is why the next bar's root is
      // looked up; in the last bar that is the root of the loop's first bar.
      const int note = c == 'O' ? root + 12 : c == 'F' ? root + 7 : c == 'A' ? nextRoot - 1 : root;
      const float v = (s % 4 == 0 ? 0.95f : 0.78f) * (0.95f + 0.1f * static_cast<float>(mRng.uniform()));
      mBass.add(bassNote(note, seconds(len) * 0.92, v, open), at(bar, s), 0.4f, 0);
    }
  }

  std::vector<float> keyNote(int midi, double secs, float v, double open, bool held) {
    const double hz = midiToHz(midi);
    const double b = mStyle.brightness * open;
    // Struck keys die away within a held bar: a soft choir holds the chord instead.
    const bool struck = mStyle.keys == Keys::EPiano || mStyle.keys == Keys::Pluck || mStyle.keys == Keys::Stabs;
    // Only struck sounds are replaced; pads, strings and organ sustain by themselves and keep
    // their own sound when held.
    switch (held && struck ? Keys::Choir : mStyle.keys) {
      case Keys::SawPad: {
        Patch p{Wave::Saw, 3, 14, 0, 0.2, 0.5, 0.8, 0.5, 1300 * b, 900 * b, 0.8, 0.2};
        p.lfoHz = 0.3, p.lfoCutoff = 0.35;
        return subtractive(p, hz, secs, v, mRng);
      }
      case Keys::Strings: {
        Patch p{Wave::Saw, 4, 18, 0, 0.3, 0.4, 0.9, 0.6, 2500 * b, 0, 0.5, 0.1, 5, 7};
        return subtractive(p, hz, secs, v, mRng);
      }
      case Keys::EPiano: return fm(hz, secs, v, 1, 1.5 * open, 0.45, 1.5, 0.25);
      case Keys::Organ: return organ(hz, secs, v, mRng);
      case Keys::Pluck: return pluck(hz, secs, v, std::clamp(0.6 - 0.2 * open, 0.1, 0.9), mRng);
      case Keys::Stabs: {
        Patch p{Wave::Square, 1, 0, 0, 0.002, 0.09, 0.0, 0.05, 1600 * b, 2800 * b, 0.05, 0.25, 0, 0, 0.3};
        return subtractive(p, hz, secs, v, mRng);
      }
      case Keys::Choir: {
        Patch p{Wave::Triangle, 3, 10, 0, 0.35, 0.5, 0.85, 0.7, 1800 * b, 0, 0.5, 0.5, 5.5, 10};
        p.lfoHz = 0.2, p.lfoCutoff = 0.3;
        return subtractive(p, hz, secs, v, mRng);
      }
    }
    return {};
  }

  void keys(int bar) {
    const Bar b = info(bar);
    // True in breaks and intros for any sound, and everywhere for sounds whose own rhythm is the
    // held one.
    const bool held = b.part == Part::Break || b.part == Part::Intro || keysRhythm(mStyle.keys) == "x---------------";
    const std::string_view rhythm = held ? std::string_view("x---------------") : keysRhythm(mStyle.keys);
    const std::vector<int>& chord = voicingAt(bar);
    const double open = openness(bar);
    const float level = b.part == Part::Drop ? 1.15f : b.part == Part::Break ? 1.1f : 1.0f;
    for (int s = 0; s < 16; ++s) {
      if (rhythm[static_cast<size_t>(s)] != 'x') continue;
      int len = 1;
      while (s + len < 16 && rhythm[static_cast<size_t>(s + len)] == '-') ++len;
      const double secs = seconds(len) * 0.95;
      for (size_t k = 0; k < chord.size(); ++k) {
        const float spread = static_cast<float>(mStyle.width);
        // Spreads the voices from low on the left to high on the right: a triad at width 1 sits at
        // -0.8, 0 and 0.8.
        const float pan = chord.size() > 1 ? (-0.8f + 1.6f * static_cast<float>(k) / static_cast<float>(chord.size() - 1)) * spread : 0.0f;
        // Plucked chords are strummed: each string a few milliseconds after the last.
        const long long strum = mStyle.keys == Keys::Pluck ? static_cast<long long>(k) * 300 : 0;
        // Keeps the chord's power about the same whatever its size: four notes get 0.2 / sqrt(4 /
        // 3), about 0.173 each instead of 0.2.
        const float gain = 0.2f * level / std::sqrt(static_cast<float>(chord.size()) / 3.0f);
        // Two takes of each note, one to each side, so the chords stand wide.
        for (int side = -1; side <= 1; side += 2) {
          // Made anew for each side, so sounds that draw on the random generator differ between
          // left and right. One shared note would lose that difference and stand narrower.
          const auto note = keyNote(chord[k], secs, 0.8f, open, held);
          const float p = std::clamp(0.5f * pan + 0.6f * side * spread, -1.0f, 1.0f);
          mKeys.add(note, at(bar, s) + strum, gain * 0.7f, p);
          mReverb.add(note, at(bar, s) + strum, gain * 0.35f * static_cast<float>(mStyle.reverb), p);
        }
      }
    }
  }

  std::vector<float> voiceNote(Voice v, int midi, double secs, float vel, double open) {
    const double hz = midiToHz(midi);
    const double b = mStyle.brightness * open;
    switch (v) {
      case Voice::Pluck: return pluck(hz, secs, vel, std::clamp(0.5 - 0.2 * open, 0.05, 0.9), mRng);
      case Voice::Square: {
        Patch p{Wave::Square, 2, 6, 0, 0.005, 0.2, 0.6, 0.1, 2600 * b, 2200 * b, 0.2, 0.15, 5.5, 9};
        return subtractive(p, hz, secs, vel, mRng);
      }
      case Voice::Saw: {
        Patch p{Wave::Saw, 3, 12, 0, 0.01, 0.3, 0.7, 0.2, 2200 * b, 3200 * b, 0.3, 0.2, 5, 8};
        return subtractive(p, hz, secs, vel, mRng);
      }
      case Voice::Bell: return fm(hz, secs, vel, 3.5, 2.0 * std::min(open, 1.5), 0.5, 1.1, 0.3);
      case Voice::Marimba: return fm(hz, secs, vel, 4, 1.3, 0.04, 0.33, 0.1);
      case Voice::Whistle: {
        Patch p{Wave::Sine, 1, 0, 0, 0.04, 0.1, 0.9, 0.15, 8000, 0, 0.2, 0, 5.5, 16};
        return subtractive(p, hz, secs, vel, mRng);
      }
      case Voice::Brass: {
        Patch p{Wave::Saw, 2, 8, 0, 0.05, 0.3, 0.75, 0.15, 750 * b, 2600 * b, 0.25, 0.1, 4.5, 6};
        return subtractive(p, hz, secs, vel, mRng);
      }
      case Voice::Flute: {
        Patch p{Wave::Triangle, 1, 0, 0, 0.06, 0.2, 0.85, 0.12, 3000 * b, 800, 0.1, 0.1, 5, 12};
        auto tone = subtractive(p, hz, secs, vel, mRng);
        Svf breath;
        // Breath noise centred on the note's third harmonic, so it follows the pitch. The filter
        // belongs to this one note and starts fresh with it.
        breath.set(hz * 3, 0.3);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] += breath.band(mRng.noise()) * 0.08f * vel;
        return tone;
      }
      case Voice::Sync: {
        Patch p{Wave::Square, 2, 15, 0, 0.005, 0.25, 0.5, 0.1, 1400 * b, 4200 * b, 0.12, 0.55, 6, 10, 0.25, 0.4};
        return subtractive(p, hz, secs, vel, mRng);
      }
    }
    return {};
  }

  void arpeggio(int bar) {
    const Bar b = info(bar);
    bool plays = false;
    float level = 1;
    switch (b.part) {
      case Part::Intro: plays = b.secondHalf(), level = 0.7f; break;
      case Part::Verse: plays = b.secondHalf() || b.repeat > 0; break;
      case Part::Build: plays = true; break;
      // The first drop holds the arpeggio back until its second half, so there is something left
      // to add; later drops have it throughout.
      case Part::Drop: plays = b.repeat > 0 || b.secondHalf(), level = 0.8f; break;
      case Part::Break: plays = b.secondHalf(), level = 0.8f; break;
      case Part::Bridge: plays = true, level = 1.4f; break;
      case Part::Solo: plays = false; break;
      case Part::Outro: plays = !b.secondHalf(); break;
    }
    if (!plays) return;
    const std::vector<int>& chord = voicingAt(bar);
    const int every = mStyle.arpSixteenths ? 1 : 2;
    const double open = openness(bar);
    int k = 0;
    for (int s = 0; s < 16; s += every, ++k) {
      // Up through the chord and an octave above it, then back down.
      const int n = static_cast<int>(chord.size());
      const int cycle = 2 * n;
      // Up and down without repeating the top or bottom note. Three voices give six positions and
      // a period of 10: k = 0 to 5 climb, 6 to 9 give 4, 3, 2, 1, and 10 is back at 0. The count
      // starts over with each bar.
      int idx = k % (2 * cycle - 2);
      if (idx >= cycle) idx = 2 * cycle - 2 - idx;
      // Position idx is a voice plus an octave: with three voices, 4 is the second voice one
      // octave up, and all of it lies another octave above the chords.
      const int note = chord[static_cast<size_t>(idx % n)] + 12 * (idx / n) + 12;
      const float vel = (s % 4 == 0 ? 0.85f : 0.6f);
      const auto sound = voiceNote(mStyle.arp, note, seconds(every) * 0.9, vel, open);
      const float pan = (k % 2 == 0 ? -0.7f : 0.7f) * static_cast<float>(mStyle.width);
      mArp.add(sound, at(bar, s), 0.11f * level, pan);
      mDelay.add(sound, at(bar, s), 0.11f * level * 0.45f * static_cast<float>(mStyle.delay), pan);
      mReverb.add(sound, at(bar, s), 0.11f * level * 0.3f * static_cast<float>(mStyle.reverb), pan);
    }
  }

  // The nearest note of the current chord to `midi`.
  int snapToChord(int midi, int bar) const {
    int best = midi;
    int bestDistance = 99;
    for (int n : voicingAt(bar)) {
      // Tries each voice in octaves from two below to three above. On a tie the earlier candidate
      // wins: 62 over the chord 60 64 67 goes to 60, not 64.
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

  void sing(int bar, int step, int midi, int len, float gain, float pan, bool doubled) {
    const double open = openness(bar);
    // Two takes, a little apart, the way a part is double-tracked.
    const float w = 0.5f * static_cast<float>(mStyle.width);
    // The lead's openness has a floor of 0.8, so it stays clear where the chords are filtered
    // down.
    const auto sound = voiceNote(mStyle.lead, midi, seconds(len) * 0.95, 0.85f, std::max(open, 0.8));
    const auto second = voiceNote(mStyle.lead, midi, seconds(len) * 0.95, 0.8f, std::max(open, 0.8));
    mLead.add(sound, at(bar, step), gain * 0.75f, pan - w);
    // The second take is softer and 400 frames late, so it widens the line instead of only making
    // it louder. Delay and reverb get the first take alone, which keeps the echoes single.
    mLead.add(second, at(bar, step) + 400, gain * 0.75f, pan + w);
    mDelay.add(sound, at(bar, step), gain * 0.5f * static_cast<float>(mStyle.delay), pan);
    mReverb.add(sound, at(bar, step), gain * 0.4f * static_cast<float>(mStyle.reverb), pan);
    if (doubled) {
      mLead.add(voiceNote(mStyle.arp, midi + 12, seconds(len) * 0.9, 0.6f, open), at(bar, step), gain * 0.4f,
                -0.4f * static_cast<float>(mStyle.width));
    }
  }

  void lead(int bar) {
    const Bar b = info(bar);
    if (b.part == Part::Solo) return solo(bar);
    float gain = 0;
    int octave = 0;
    switch (b.part) {
      case Part::Drop: gain = 0.24f; break;
      case Part::Break: gain = b.secondHalf() ? 0.12f : 0.0f, octave = -12; break;
      case Part::Verse: gain = b.repeat > 0 ? 0.13f : 0.0f, octave = -12; break;
      // Intro, build, bridge and outro have no lead; the zero gain ends the method below.
      default: break;
    }
    if (gain == 0) return;
    // Bars 3 and 4 of every four answer the call: the same rhythm, a step lower, home at the end.
    const int inFour = b.inSection % 4;
    const int half = inFour / 2;
    const int offset = inFour % 2 == 0 ? 0 : 16;
    size_t noteIndex = 0;
    // Counts the notes of the first bar, so the second bar goes on with its own degrees instead of
    // starting the tune again.
    for (int i = 0; i < offset; ++i) noteIndex += mHookRhythm[static_cast<size_t>(i)] == 'x';
    for (int s = 0; s < 16; ++s) {
      if (mHookRhythm[static_cast<size_t>(offset + s)] != 'x') continue;
      int len = 1;
      while (offset + s + len < 32 && mHookRhythm[static_cast<size_t>(offset + s + len)] == '-') ++len;
      // Subtracts a scale step, not a semitone, in the answering bars, so the lower copy stays in
      // the key.
      const int degree = mHookSteps[noteIndex++ % mHookSteps.size()] - half;
      int midi = noteOf(degree) + octave;
      // Only the sounding note moves to the chord on a beat; the stored tune is unchanged, so the
      // same hook fits other chords.
      if (s % 4 == 0) midi = snapToChord(midi, bar);
      // The end of the answer: from the middle of the fourth bar each note becomes the chord note
      // nearest to the tonic, whatever the tune has there.
      if (half == 1 && inFour == 3 && s >= 8) midi = snapToChord(noteOf(7) + octave, bar);
      sing(bar, s, midi, len, gain, 0.05f, b.part == Part::Drop && b.repeat > 0);
    }
  }

  // A free line over the groove: a walk through the scale that lands on chord tones on the beat.
  void solo(int bar) {
    const Bar b = info(bar);
    const int offset = b.inSection % 2 == 0 ? 0 : 16;
    // Carries on from the degree where the last solo bar ended, so the line does not jump back at
    // each bar or at a later solo.
    int degree = mSoloDegree;
    for (int s = 0; s < 16; ++s) {
      if (mSoloRhythm[static_cast<size_t>(offset + s)] != 'x') continue;
      int len = 1;
      while (offset + s + len < 32 && mSoloRhythm[static_cast<size_t>(offset + s + len)] == '-') ++len;
      // Four of the six moves go up, so the line tends to climb until the clamp holds it at 15.
      // The snap below changes only the note, and the walk goes on from the unsnapped degree.
      degree = std::clamp(degree + std::array<int, 6>{-2, -1, 1, 1, 2, 3}[static_cast<size_t>(mRng.below(6))], 5, 15);
      int midi = noteOf(degree);
      if (s % 4 == 0) midi = snapToChord(midi, bar);
      sing(bar, s, midi, len, 0.2f, -0.1f, false);
    }
    mSoloDegree = degree;
  }

  const Style& mStyle;
  Rng mRng;
  // Seconds in a sixteenth. The members are initialised in the order they stand here: mFrames
  // needs mStep and mBars, and the buffers need mFrames, so they must not be reordered.
  double mStep;
  int mBars;
  long long mFrames;
  std::vector<Bar> mBarInfo;
  // The parts, then the two sends: mReverb and mDelay collect copies of the notes and are heard
  // only through their effects.
  Loop mDrums, mBass, mKeys, mArp, mLead, mFx, mReverb, mDelay;
  // Gain for each frame, 1 where no kick sounds. Only kickAt lowers it.
  std::vector<float> mDuck;
  std::vector<std::vector<int>> mVerseVoicings, mChorusVoicings;
  std::string_view mHookRhythm, mSoloRhythm;
  std::vector<int> mHookSteps;
  int mSoloDegree = 9;
};

// Runs `filter` twice around the loop so its state carries over the seam.
template <typename F>
void aroundTheLoop(std::vector<float>& x, F filter) {
  std::vector<float> out(x.size());
  // The first pass only settles the filter; the second starts from the state the loop's end left
  // and overwrites each output sample. The input stays untouched until the end, so both passes
  // read the same signal.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < x.size(); ++i) out[i] = filter(x[i]);
  }
  x = std::move(out);
}

// Gain that keeps every true peak of `mix` at or under `ceiling`: a look-ahead minimum, smoothed
// so the gain never changes abruptly, and a release that carries round the loop.
std::vector<float> limiterGain(const Loop& mix, float ceiling) {
  const long long n = mix.frames();
  const long long ahead = static_cast<long long>(0.004 * kRate);
  const std::vector<float> peaks = measure::truePeakEnvelope(mix.left, mix.right);
  // The encoder sees no sound before the first frame or after the last, and overshoots most
  // there: 3 dB more room in the first and last 100 ms.
  const long long edge = kRate / 10;
  std::vector<float> minimum(static_cast<size_t>(n), 1.0f);
  for (long long i = 0; i < n; ++i) {
    const float peak = peaks[static_cast<size_t>(i)];
    const float here = i < edge || i >= n - edge ? ceiling * 0.7f : ceiling;
    if (peak <= here) continue;
    const float g = here / peak;
    // Holds the reduction for 4 ms on both sides of the peak. The average below reaches only half
    // as far, so at the peak it sees nothing above g and cannot rise over it; a wider average
    // would let the peak through.
    for (long long j = i - ahead; j <= i + ahead; ++j) {
      float& m = minimum[static_cast<size_t>(((j % n) + n) % n)];
      m = std::min(m, g);
    }
  }
  std::vector<float> smooth(static_cast<size_t>(n));
  const long long half = ahead / 2;
  double window = 0;
  // The sum over the window around frame 0, reaching back into the loop's end. Each later frame
  // adds the sample entering ahead and takes off the one leaving behind, so the cost does not grow
  // with the width.
  for (long long j = -half; j <= half; ++j) window += minimum[static_cast<size_t>(((j % n) + n) % n)];
  for (long long i = 0; i < n; ++i) {
    smooth[static_cast<size_t>(i)] = static_cast<float>(window / static_cast<double>(2 * half + 1));
    window += minimum[static_cast<size_t>((i + half + 1) % n)] - minimum[static_cast<size_t>(((i - half) % n + n) % n)];
  }
  const float release = static_cast<float>(1 - std::exp(-1.0 / (0.08 * kRate)));
  std::vector<float> gain(static_cast<size_t>(n), 1.0f);
  float g = 1;
  for (int pass = 0; pass < 2; ++pass) {
    for (long long i = 0; i < n; ++i) {
      // Falls at once with the smoothed curve, which already slopes down ahead of the peak, and
      // recovers with a time constant of 80 ms. The minimum keeps the release from rising above
      // what the peaks allow.
      g = std::min(smooth[static_cast<size_t>(i)], g + (1 - g) * release);
      gain[static_cast<size_t>(i)] = g;
    }
  }
  return gain;
}

std::vector<float> interleave(const Loop& l) {
  std::vector<float> out(static_cast<size_t>(l.frames()) * 2);
  for (size_t i = 0; i < l.left.size(); ++i) {
    out[2 * i] = l.left[i];
    out[2 * i + 1] = l.right[i];
  }
  return out;
}

// The mix with the low end mono, its lows shelved by `lowDb` below 200 Hz, the style's tone,
// and what lies beside the middle a little wider.
Loop shaped(const Loop& raw, const Style& style, double lowDb) {
  Loop mix = raw;
  // A shelf here is the signal plus a scaled copy of its filtered band, so the scale is the wanted
  // gain less one: -6 dB gives about 0.5 - 1 = -0.5, and 0 dB adds nothing.
  const float lowGain = static_cast<float>(std::pow(10.0, lowDb / 20) - 1);
  const float airGain = static_cast<float>(std::pow(10.0, style.air / 20) - 1);
  // The state-variable band-pass peaks at 1 / k: k = 1.4 at a resonance of 0.3.
  const float bodyGain = static_cast<float>((std::pow(10.0, style.body / 20) - 1) * 1.4);
  const float warmthGain = static_cast<float>((std::pow(10.0, style.warmth / 20) - 1) * 1.4);
  std::vector<float> mid(mix.left.size()), side(mix.left.size());
  for (size_t i = 0; i < mid.size(); ++i) {
    // With these halves, mid + side gives back the left channel and mid - side the right, as the
    // end of the function does.
    mid[i] = 0.5f * (mix.left[i] + mix.right[i]);
    side[i] = 0.5f * (mix.left[i] - mix.right[i]);
  }
  // No rumble or offset below the bass; nothing but the middle under 150 Hz.
  for (int c = 0; c < 2; ++c) {
    // Declared inside the loop so the middle and the side each start with fresh filters. They are
    // captured by reference, so their state lasts through both passes of aroundTheLoop.
    Svf dc, dc2, shelf, air, body, warmth, sideLow;
    dc.set(28, 0);
    dc2.set(28, 0);
    shelf.set(200, 0);
    air.set(2500, 0);
    body.set(700, 0.3);
    warmth.set(250, 0.3);
    sideLow.set(150, 0);
    aroundTheLoop(c == 0 ? mid : side, [&](float x) {
      // The high-passes come first so that the low shelf does not lift rumble. Each later stage
      // works on the result of the one before, so the order affects the tone.
      float y = dc2.high(dc.high(x));
      y += lowGain * shelf.low(y);
      y += airGain * air.high(y);
      y += bodyGain * body.band(y);
      y += warmthGain * warmth.band(y);
      return c == 0 ? y : 1.5f * sideLow.high(y);
    });
  }
  for (size_t i = 0; i < mid.size(); ++i) {
    mix.left[i] = mid[i] + side[i];
    mix.right[i] = mid[i] - side[i];
  }
  return mix;
}

// The outro leads back into the loop: a reversed cymbal over its last beat swells to the level
// of what the first downbeat brings, so the loop comes round without a drop in level. It is
// judged on the shaped mix, whose tone colours the cymbal.
void swellIntoTheStart(Loop& mix, const Style& style) {
  const long long frames = mix.frames();
  constexpr long long kLook = kRate / 100;  // 10 ms each side of the seam
  auto rms = [&](const Loop& l, long long from) {
    double sum = 0;
    for (long long i = from; i < from + kLook; ++i) {
      // The last window starts at a negative index; adding one loop length brings it to the loop's
      // end.
      const size_t k = static_cast<size_t>((i + frames) % frames);
      sum += l.left[k] * l.left[k] + l.right[k] * l.right[k];
    }
    return std::sqrt(sum / (2.0 * kLook));
  };
  const double start = rms(mix, 0), end = rms(mix, -kLook);
  // An end at 60 % of the start's level or more needs no swell. This also covers a silent start.
  if (end >= 0.6 * start) return;
  const long long beat = std::llround(60.0 / style.bpm * kRate);
  // A generator of its own, so the cymbal is repeatable and does not depend on how many draws the
  // arrangement made.
  Rng rng(style.seed + 1);
  std::vector<float> cymbal = crash(1.0f, rng);
  // Cut or padded with silence to one beat before the reversal, so the loud attack comes last and
  // lands on the loop's final frame.
  cymbal.resize(static_cast<size_t>(beat));
  std::reverse(cymbal.begin(), cymbal.end());
  Loop swell(frames);
  swell.add(cymbal, frames - beat, 1.0f, 0);
  const double own = rms(swell, -kLook);
  if (own <= 0) return;
  // Aims at 80 % of the start's level (0.64 of its power), counting the powers as adding up. With
  // start 0.5 and end 0.1 the cymbal has to bring sqrt(0.16 - 0.01), about 0.39; dividing by its
  // own level gives the gain.
  const double gain = std::sqrt(std::max(0.0, 0.64 * start * start - end * end)) / own;
  swell.mixInto(mix, static_cast<float>(gain));
}

}  // namespace

int barsOf(const Style& style) {
  int bars = 0;
  for (const Section& s : style.form) bars += s.bars;
  return bars;
}

Loop arrange(const Style& style) { return Arranger(style).run(); }

// The order matters: the tone is set first, the swell is judged on that tone, and the loudness is
// measured with the swell included. The limiter comes last, so no later step raises its peaks.
Rendered master(const Loop& raw, const Style& style, double targetLufs, double ceilingDb) {
  // The low shelf that brings the loudness through a small speaker's high-pass to the style's
  // distance from the full loudness (found by halving the interval).
  // The low end also keeps under 62 % of the power.
  auto tooLow = [&](const Loop& l) {
    // Stereo keeps only a reference to its samples, so the vector needs a name and has to live as
    // long as the measuring.
    const std::vector<float> x = interleave(l);
    const measure::Stereo s{x, kRate};
    return measure::integratedLoudness(s) - measure::highPassedLoudness(s, 200) > style.speakerDrop ||
           measure::lowEnergyShare(s, 200) > 0.62;
  };
  double lo = -12, hi = 4, lowDb = 0;
  // Nine halvings narrow the 16 dB range to 16 / 512, about 0.03 dB. This relies on the low end
  // growing steadily with the shelf.
  for (int i = 0; i < 9; ++i) {
    lowDb = (lo + hi) / 2;
    if (tooLow(shaped(raw, style, lowDb))) {
      hi = lowDb;
    } else {
      lo = lowDb;
    }
  }
  // Takes lo, the highest setting that passed, and not the last one tried, which may have failed.
  // If none passed, lo is still -12.
  Loop mix = shaped(raw, style, lo);
  swellIntoTheStart(mix, style);
  const float ceiling = static_cast<float>(std::pow(10.0, ceilingDb / 20));
  auto lufs = [](const Loop& l) {
    const std::vector<float> x = interleave(l);
    return measure::integratedLoudness({x, kRate});
  };
  double gainDb = targetLufs - lufs(mix);
  Loop out(mix.frames());
  for (int round = 0; round < 4; ++round) {
    const float g = static_cast<float>(std::pow(10.0, gainDb / 20));
    for (size_t i = 0; i < out.left.size(); ++i) {
      // Each round starts again from the unlimited mix, so the limiting of earlier rounds does not
      // pile up.
      out.left[i] = mix.left[i] * g;
      out.right[i] = mix.right[i] * g;
    }
    const std::vector<float> limit = limiterGain(out, ceiling);
    for (size_t i = 0; i < out.left.size(); ++i) {
      out.left[i] *= limit[i];
      out.right[i] *= limit[i];
    }
    // The limiter takes a little loudness away; the next round asks for it back.
    gainDb += targetLufs - lufs(out);
  }
  Rendered r;
  r.frames = out.frames();
  r.seconds = static_cast<double>(r.frames) / kRate;
  r.interleaved = interleave(out);
  // Measured on the finished samples rather than taken from the ceiling, so it reports what the
  // limiter really left. It reads r.interleaved, which has to be filled first.
  r.truePeakDb = measure::truePeakDb({r.interleaved, kRate});
  return r;
}

}  // namespace remixgen
