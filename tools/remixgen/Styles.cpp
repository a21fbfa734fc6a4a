// The sixteen remixes of the catalogue: each its own tempo, key, chords, form, drum kit, groove
// and band.
#include "tools/remixgen/Remix.h"

namespace remixgen {
namespace {

using P = Part;

// The song forms, in bars. Every one ends in an outro that swells into its own first bar.
const std::vector<Section> kClub = {{P::Intro, 8}, {P::Build, 4}, {P::Drop, 8}, {P::Break, 8},
                                    {P::Build, 4}, {P::Drop, 8},  {P::Outro, 4}};
// 44 bars in all (4+8+8+8+4+8+4), the same as kClub, but with no Build: each Drop follows a Verse
// or a Bridge directly, so these remixes have no riser or snare roll.
const std::vector<Section> kSong = {{P::Intro, 4}, {P::Verse, 8}, {P::Drop, 8},  {P::Verse, 8},
                                    {P::Bridge, 4}, {P::Drop, 8}, {P::Outro, 4}};
// The shortest form, 34 bars. Its intro, build and outro last two bars, which is half of a
// four-chord progression at the default one chord a bar.
const std::vector<Section> kPop = {{P::Intro, 2}, {P::Verse, 8}, {P::Build, 2}, {P::Drop, 8},
                                   {P::Break, 4}, {P::Drop, 8},  {P::Outro, 2}};
// The one form with a Solo, so the lead improvises only in the styles that choose it.
const std::vector<Section> kJam = {{P::Intro, 4}, {P::Verse, 8}, {P::Solo, 8}, {P::Break, 4},
                                   {P::Verse, 8}, {P::Drop, 8},  {P::Outro, 4}};
// Two Verses of eight bars are not the same as one of sixteen: the arpeggio enters from the middle
// of a Verse, so here it comes in twice, four bars into each.
const std::vector<Section> kDowntempo = {{P::Intro, 4}, {P::Verse, 8}, {P::Verse, 8},
                                         {P::Break, 8}, {P::Drop, 8},  {P::Outro, 4}};
// The first section is a Drop, so the loop point is the loudest join of all the forms: the outro's
// swell runs straight into the crash on the Drop's first beat.
const std::vector<Section> kDropFirst = {{P::Drop, 8},   {P::Break, 4}, {P::Build, 4},
                                         {P::Drop, 8},   {P::Bridge, 8}, {P::Outro, 4}};
// The sixteen-bar Drop is a single section, so its crash sounds once; split into two of eight bars
// it would sound twice.
const std::vector<Section> kLongBuild = {{P::Intro, 4}, {P::Build, 8}, {P::Drop, 16},
                                         {P::Break, 4}, {P::Verse, 8}, {P::Outro, 4}};

}  // namespace

// Returns the same list on every call, by reference to a static that lives until the program ends,
// so callers may keep pointers to its styles. The first call copies the forms above out of
// namespace scope, so it must not run from another file's static initialiser; from main onwards it
// is fine.
const std::vector<Style>& catalogue() {
  // The lambda runs once, on the first call, and C++ makes other threads wait until it is done. It
  // fills an ordinary vector, which is const from then on.
  static const std::vector<Style> styles = [] {
    // All sixteen styles exist before the first is filled, and nothing grows the vector later, so
    // the references that set hands out stay valid. A seventeenth style needs this size raised
    // first, as the index is not checked.
    std::vector<Style> s(16);
    // Fills in what every style must state and returns the style for the rest. A field that a
    // block leaves alone keeps its default from Remix.h: no block sets chordBars, for example, so
    // each chord lasts one bar.
    auto set = [&](int i, const char* title, int bpm, int tonic, Mode mode, std::vector<int> verse,
                   std::vector<int> chorus) -> Style& {
      Style& x = s[static_cast<size_t>(i)];
      x.title = title;
      // The seed comes from the index, so each style has its own: 7001 for index 0, 14920 for
      // index 1, 125786 for index 15. Moving a style to another index therefore changes its seed,
      // even if all else stays the same.
      x.seed = 7001u + 7919u * static_cast<std::uint32_t>(i);
      // The tempos are the even numbers from 100 to 130, each used once, so no two remixes share
      // one.
      x.bpm = bpm;
      x.tonic = tonic;
      x.mode = mode;
      // The chord lists arrive by value, so moving them hands over their storage without a second
      // copy.
      x.verse = std::move(verse);
      x.chorus = std::move(chorus);
      return x;
    };
    {  // Bright pop house for the way to work: a short pop form, claps and a shaker.
      // Degrees count from 0 at the tonic. In D major (62 is D) the verse 0, 4, 5, 3 reads D, A, B
      // minor, G, and the chorus 3, 4, 2, 5 reads G, A, F sharp minor, B minor.
      Style& x = set(0, "Morning Commute", 122, 62, Mode::Major, {0, 4, 5, 3}, {3, 4, 2, 5});
      x.form = kPop;
      // The strings go by position: kick, snare, clap, hat, open hat, percussion. Each written one
      // has sixteen characters, one per sixteenth, so beats fall on characters 1, 5, 9 and 13.
      // They are views of literals, which live as long as the program; a view of a temporary
      // string would dangle.
      x.drums = {"X...X...X...X.x.", "", "....X.......X...", "..x...x...x..xx.", "..............x.", "..o.x.o...o.x.o."};
      x.kit.kickDecay = 0.13, x.kit.clapSize = 1, x.kit.hatHz = 8200, x.kit.perc = Perc::Shaker;
      x.bassLine = BassLine::Offbeat, x.bass = BassSound::Saw;
      x.keys = Keys::Pluck, x.lead = Voice::Whistle, x.arp = Voice::Pluck, x.sidechain = true, x.brightness = 1.1;
      x.reverb = 0.3, x.delay = 0.3, x.width = 0.8, x.speakerDrop = 3.0, x.air = 1, x.body = 2;
    }
    {  // Lazy swung beats, jazzy sevenths on an electric piano, a dusty kit.
      // The verse starts away from the tonic: with sevenths in F major, 1, 4, 0, 5 reads G minor
      // 7, C7, F major 7, D minor 7.
      Style& x = set(1, "Coffee Break", 100, 65, Mode::Major, {1, 4, 0, 5}, {3, 2, 1, 4});
      x.form = kDowntempo;
      x.drums = {"X.......x.x.....", "....X.......X...", "", "x.o.x.o.x.o.x.o.", "..............o.", "..........o....."};
      x.kit.kickDecay = 0.2, x.kit.kickSweep = 2.4, x.kit.kickDrive = 2.4, x.kit.kickClick = 0.9;
      x.kit.snareHz = 200, x.kit.snareDecay = 0.16, x.kit.snareNoiseHz = 3300, x.kit.snareTone = 1.0;
      x.kit.hatHz = 6000, x.kit.hatDecay = 0.05, x.kit.perc = Perc::Rim;
      // Swing is a share of a sixteenth. At 100 bpm a sixteenth lasts 150 ms, so 0.22 puts the
      // off-sixteenths 33 ms late.
      x.sevenths = true, x.swing = 0.22, x.bassLine = BassLine::Walking, x.bass = BassSound::Sine;
      x.keys = Keys::EPiano, x.lead = Voice::Bell, x.arp = Voice::Pluck, x.arpSixteenths = false;
      x.reverb = 0.45, x.roomSize = 0.5, x.delay = 0.15, x.brightness = 0.7, x.width = 0.95, x.speakerDrop = 3.6, x.air = -2, x.body = 4;
    }
    {  // Dorian funk: syncopated bass, clavinet stabs, brass, a cowbell and a solo.
      // Dorian raises the sixth degree of the minor scale, here to C sharp, so degree 3 is A major
      // where E minor would give A minor.
      Style& x = set(2, "Overtime Groove", 108, 64, Mode::Dorian, {0, 3, 6, 4}, {3, 4, 2, 0});
      x.form = kJam;
      // The percussion string is the 3-2 son clave, with hits on sixteenths 1, 4, 7, 11 and 13,
      // played here on the cowbell.
      x.drums = {"X.....x...x..o..", "....X..g.g..X..g", "", "xoxoxoxoxoxoxoxo", "......x.........", "x..x..x...x.x..."};
      x.kit.kickDecay = 0.11, x.kit.kickSweep = 3.5, x.kit.snareHz = 230, x.kit.snareDecay = 0.09;
      x.kit.snareNoiseHz = 5200, x.kit.snareTone = 0.6, x.kit.hatHz = 9000, x.kit.hatDecay = 0.025;
      x.kit.perc = Perc::Cowbell;
      x.swing = 0.08, x.bassLine = BassLine::Syncopated, x.bass = BassSound::Square;
      x.keys = Keys::Stabs, x.lead = Voice::Brass, x.arp = Voice::Square, x.arpSixteenths = false;
      x.reverb = 0.2, x.roomSize = 0.35, x.delay = 0.1, x.width = 0.65, x.speakerDrop = 2.8, x.air = 6, x.body = 5;
    }
    {  // Driving electro: it opens on the drop, a broken kick under sixteenth saw bass.
      Style& x = set(3, "Rush Hour", 128, 57, Mode::Minor, {0, 5, 2, 6}, {3, 5, 6, 0});
      x.form = kDropFirst;
      x.drums = {"X.....X...X.....", "....X.......X...", "....o.......o...", "xgxgxgxgxgxgxgxg", "..o.......o.....", ""};
      x.kit.kickDecay = 0.12, x.kit.kickDrive = 2.6, x.kit.snareHz = 180, x.kit.snareNoiseHz = 6000;
      x.kit.snareTone = 0.5, x.kit.clapSize = 0.3, x.kit.hatHz = 10000, x.kit.hatDecay = 0.02;
      x.bassLine = BassLine::Sixteenths, x.bass = BassSound::Saw, x.keys = Keys::SawPad;
      x.lead = Voice::Sync, x.arp = Voice::Saw, x.sidechain = true, x.brightness = 1.25;
      // A low speakerDrop means that less of the loudness sits in the bass: the master may lose
      // only 2.6 LU through the 200 Hz high-pass.
      x.reverb = 0.2, x.delay = 0.25, x.width = 0.75, x.speakerDrop = 2.6, x.air = 7, x.body = -2;
    }
    {  // Lounge funk in B flat: walking FM bass, vibraphone, congas and brushes.
      Style& x = set(4, "Elevator Funk", 104, 58, Mode::Major, {0, 5, 1, 4}, {2, 5, 1, 4});
      x.form = kSong;
      x.drums = {"X.......X.....x.", "....x.......x...", "", "x.xxx.xxx.xxx.xx", "", "...x..x....x.x.."};
      x.kit.kickDecay = 0.16, x.kit.kickSweep = 2.0, x.kit.kickDrive = 1.2, x.kit.kickClick = 0.2;
      x.kit.snareHz = 170, x.kit.snareDecay = 0.2, x.kit.snareNoiseHz = 2600, x.kit.snareTone = 0.3;
      x.kit.hatHz = 5500, x.kit.hatDecay = 0.06, x.kit.perc = Perc::Conga;
      x.sevenths = true, x.swing = 0.12, x.bassLine = BassLine::Walking, x.bass = BassSound::Fm;
      x.keys = Keys::EPiano, x.lead = Voice::Marimba, x.arp = Voice::Bell, x.arpSixteenths = false;
      x.reverb = 0.35, x.delay = 0.2, x.brightness = 0.8, x.width = 0.85, x.speakerDrop = 3.4, x.air = 2, x.body = 4, x.warmth = 5;
    }
    {  // Chiptune bells at lunchtime: a two-beat polka of a kick, octave bass, woodblocks.
      Style& x = set(5, "Lunch Bell", 118, 60, Mode::Major, {0, 5, 3, 4}, {3, 0, 4, 5});
      x.form = kSong;
      x.drums = {"X.....X.X.......", "....X.......X...", "", "x.xxx.xxx.xxx.xx", "", "....x.......x.xx"};
      // The sweep ends on note 36 (C2, about 65 Hz) and starts four times higher, near 262 Hz.
      // Only this style and "Rooftop Sunset" set kickNote.
      x.kit.kickNote = 36, x.kit.kickDecay = 0.09, x.kit.kickSweep = 4, x.kit.kickDrive = 3;
      x.kit.snareHz = 260, x.kit.snareDecay = 0.07, x.kit.snareNoiseHz = 7000, x.kit.snareTone = 0.4;
      x.kit.hatHz = 11000, x.kit.hatDecay = 0.015, x.kit.perc = Perc::Woodblock;
      x.bassLine = BassLine::Octaves, x.bass = BassSound::Square, x.keys = Keys::Stabs;
      x.lead = Voice::Square, x.arp = Voice::Bell, x.reverb = 0.15, x.delay = 0.3, x.brightness = 1.2;
      x.width = 0.7, x.speakerDrop = 2.7, x.air = 6, x.body = -4;
    }
    {  // Synthwave by night: a gated breakbeat, pumping strings, a wide saw lead, a long breakdown.
      Style& x = set(6, "City Lights", 110, 54, Mode::Minor, {0, 5, 2, 6}, {5, 6, 4, 0});
      x.form = kClub;
      x.drums = {"X.x.......x.x...", "....X..g.g..X...", "", "x.x.x.x.x.x.x.x.", "......o.........", "............x..."};
      x.kit.kickDecay = 0.17, x.kit.snareHz = 160, x.kit.snareDecay = 0.24, x.kit.snareNoiseHz = 3000;
      x.kit.snareTone = 0.9, x.kit.hatHz = 7000, x.kit.perc = Perc::Tambourine;
      x.bassLine = BassLine::Rolling, x.bass = BassSound::Saw, x.keys = Keys::Strings;
      x.lead = Voice::Saw, x.arp = Voice::Square, x.sidechain = true, x.reverb = 0.5, x.roomSize = 0.85, x.delay = 0.35;
      x.brightness = 0.9, x.width = 0.9, x.speakerDrop = 3.3, x.air = -7, x.body = -3, x.warmth = -2;
    }
    {  // Deep house: sub bass, organ stabs, a warm room, shakers between the hats.
      Style& x = set(7, "Midnight Taxi", 120, 60, Mode::Minor, {0, 3, 6, 2}, {5, 3, 0, 4});
      x.form = kClub;
      x.drums = {"X...X...X...X...", "", "....x.......x...", "", "..X...X...X...X.", "oxo.oxo.oxo.oxoo"};
      x.kit.kickDecay = 0.18, x.kit.kickSweep = 2.2, x.kit.kickDrive = 1.3, x.kit.kickClick = 0.25;
      x.kit.clapSize = 0.8, x.kit.hatHz = 6500, x.kit.openDecay = 0.25, x.kit.perc = Perc::Shaker;
      x.sevenths = true, x.bassLine = BassLine::Sub, x.bass = BassSound::Sine;
      x.keys = Keys::Organ, x.lead = Voice::Bell, x.arp = Voice::Pluck, x.arpSixteenths = false, x.sidechain = true;
      // The largest speakerDrop in the catalogue, which leaves the sub bass the most weight
      // against the rest.
      x.reverb = 0.4, x.delay = 0.3, x.brightness = 0.7, x.width = 0.7, x.speakerDrop = 3.8, x.air = -6, x.body = -1;
    }
    {  // Rainy downtempo: a half-time beat, dark piano, a choir and long echoes.
      Style& x = set(8, "Rainy Crosswalk", 102, 62, Mode::Minor, {0, 5, 3, 4}, {2, 6, 3, 0});
      x.form = kDowntempo;
      // The half-time feel comes from the snare, which falls once a bar, on beat three (character
      // 9), and not on beats two and four.
      x.drums = {"X.........x.....", "........X.......", "", "x.o.x.o.x.o.x.o.", "", "...o......o..o.."};
      x.kit.kickDecay = 0.24, x.kit.kickSweep = 2, x.kit.kickDrive = 1.2, x.kit.kickClick = 0.1;
      x.kit.snareHz = 150, x.kit.snareDecay = 0.3, x.kit.snareNoiseHz = 2200, x.kit.snareTone = 0.5;
      x.kit.hatHz = 5000, x.kit.hatDecay = 0.07, x.kit.perc = Perc::Rim;
      x.sevenths = true, x.swing = 0.18, x.bassLine = BassLine::Sub, x.bass = BassSound::Sine;
      x.keys = Keys::Choir, x.lead = Voice::Pluck, x.arp = Voice::Bell, x.arpSixteenths = false;
      x.reverb = 0.6, x.roomSize = 0.9, x.delay = 0.4, x.brightness = 0.6, x.width = 1.0, x.speakerDrop = 3.7, x.air = -6, x.body = 1;
    }
    {  // Trance: a long build into a long drop, rolling bass, pumping saws and sixteenth arpeggios.
      Style& x = set(9, "Neon Pulse", 126, 55, Mode::Minor, {0, 6, 5, 4}, {5, 6, 0, 2});
      x.form = kLongBuild;
      x.drums = {"X...X...X...X...", "", "....X.......X...", "oxoxoxoxoxoxoxox", "", "....x.......x..."};
      x.kit.kickDecay = 0.15, x.kit.kickSweep = 3.5, x.kit.kickDrive = 2.0, x.kit.clapSize = 0.6;
      x.kit.hatHz = 9500, x.kit.openDecay = 0.14, x.kit.perc = Perc::Tambourine;
      x.bassLine = BassLine::Rolling, x.bass = BassSound::Reese, x.keys = Keys::Choir;
      // The highest brightness of the sixteen: a cutoff of 1000 Hz becomes 1350 Hz.
      x.lead = Voice::Saw, x.arp = Voice::Pluck, x.sidechain = true, x.brightness = 1.35;
      x.reverb = 0.35, x.roomSize = 0.75, x.delay = 0.3, x.width = 0.85, x.speakerDrop = 2.9, x.air = -2, x.body = -3, x.warmth = 5;
    }
    {  // Two-step garage: shuffled drums, FM bass, organ chords.
      Style& x = set(10, "Metro Line 2", 130, 63, Mode::Minor, {0, 3, 5, 4}, {5, 6, 3, 0});
      x.form = kSong;
      x.drums = {"X.........x.....", "....X.......X...", "", "..x.o.x.x.x.o.x.", "..............x.", "o..o..o..o..o..o"};
      x.kit.kickDecay = 0.14, x.kit.snareHz = 210, x.kit.snareDecay = 0.11, x.kit.snareNoiseHz = 4800;
      x.kit.hatHz = 8500, x.kit.hatDecay = 0.03, x.kit.perc = Perc::Shaker;
      // The widest swing of the catalogue, but at 130 bpm a sixteenth is only about 115 ms, so the
      // delay is about 29 ms, less than the 33 ms of "Coffee Break".
      x.sevenths = true, x.swing = 0.25, x.bassLine = BassLine::Dembow, x.bass = BassSound::Fm;
      x.keys = Keys::Organ, x.lead = Voice::Whistle, x.arp = Voice::Pluck, x.arpSixteenths = false;
      x.reverb = 0.3, x.delay = 0.2, x.width = 0.75, x.speakerDrop = 3.1, x.air = -2, x.body = -1;
    }
    {  // Tropical: a dembow beat, marimba, plucked chords, congas and a flute.
      Style& x = set(11, "Rooftop Sunset", 112, 57, Mode::Major, {0, 2, 5, 3}, {3, 4, 0, 5});
      x.form = kJam;
      // The snare plays one figure twice a bar: hits 4 and 7 come back eight sixteenths later as
      // 12 and 15, over a kick on every beat.
      x.drums = {"X...X...X...X...", "...x..x....x..x.", "", "x.o.x.o.x.o.x.o.", "", "..o.x.o...o.x.o."};
      x.kit.kickNote = 34, x.kit.kickDecay = 0.12, x.kit.snareHz = 240, x.kit.snareDecay = 0.08;
      x.kit.snareNoiseHz = 5000, x.kit.snareTone = 0.9, x.kit.hatHz = 8000, x.kit.perc = Perc::Conga, x.kit.percHz = 1.2;
      x.bassLine = BassLine::Tresillo, x.bass = BassSound::Pluck, x.keys = Keys::Pluck;
      x.lead = Voice::Flute, x.arp = Voice::Marimba, x.arpSixteenths = false, x.reverb = 0.35, x.delay = 0.3;
      x.width = 0.9, x.speakerDrop = 2.9, x.air = 2, x.body = -1;
    }
    {  // Disco: octave bass, strings and brass, open hats and a tambourine.
      Style& x = set(12, "Weekend Fever", 124, 55, Mode::Major, {0, 5, 1, 4}, {3, 4, 2, 5});
      x.form = kLongBuild;
      x.drums = {"X...X...X...X...", "....x.......x...", "....o.......o...", "xoxoxoxoxoxoxoxo", "..x...x...x...x.", ".x.x.x.x.x.x.x.x"};
      x.kit.kickDecay = 0.12, x.kit.kickSweep = 2.5, x.kit.kickDrive = 1.4, x.kit.snareHz = 190;
      x.kit.snareDecay = 0.14, x.kit.snareNoiseHz = 4000, x.kit.hatHz = 7800, x.kit.openDecay = 0.22;
      x.kit.perc = Perc::Tambourine;
      x.sevenths = true, x.bassLine = BassLine::Octaves, x.bass = BassSound::Square;
      x.keys = Keys::Strings, x.lead = Voice::Brass, x.arp = Voice::Pluck, x.reverb = 0.3, x.delay = 0.15;
      x.brightness = 1.1, x.width = 0.8, x.speakerDrop = 2.7, x.air = 2, x.body = -1, x.warmth = 5;
    }
    {  // A party: a jersey-club kick, cowbells, stabs and a chip lead.
      Style& x = set(13, "Payday Party", 114, 56, Mode::Major, {0, 4, 5, 2}, {3, 0, 4, 5});
      x.form = kDropFirst;
      // The kick keeps beats one to three, then breaks the pulse: its last two hits are on
      // sixteenths 12 and 14, either side of beat four.
      x.drums = {"X...X...X..X.X..", "....x.......x...", "....X.......X...", "..x...x...x...x.", "", "x..x..x...x..x.."};
      x.kit.kickDecay = 0.1, x.kit.kickSweep = 4, x.kit.kickDrive = 2.8, x.kit.kickClick = 0.8;
      x.kit.snareHz = 250, x.kit.snareNoiseHz = 6500, x.kit.clapSize = 0.5, x.kit.hatHz = 9000;
      x.kit.perc = Perc::Cowbell, x.kit.percHz = 1.3;
      x.bassLine = BassLine::Offbeat, x.bass = BassSound::Saw, x.keys = Keys::Stabs;
      x.lead = Voice::Square, x.arp = Voice::Saw, x.sidechain = true, x.brightness = 1.2, x.reverb = 0.25, x.delay = 0.2;
      x.width = 0.7, x.speakerDrop = 2.6, x.air = -7, x.body = 5, x.warmth = 2;
    }
    {  // The last train home: a melancholy broken beat, strings, bells far away, a long break.
      Style& x = set(14, "Last Train", 106, 59, Mode::Minor, {0, 5, 2, 6}, {3, 0, 4, 5});
      x.form = kClub;
      x.drums = {"X.x.......X.....", "....X..g....X...", "", "x.xxx.x.x.xxx.x.", "", "......o.......o."};
      x.kit.kickDecay = 0.19, x.kit.kickSweep = 2.2, x.kit.snareHz = 175, x.kit.snareDecay = 0.18;
      x.kit.snareNoiseHz = 3600, x.kit.snareTone = 0.7, x.kit.hatHz = 6800, x.kit.hatDecay = 0.04;
      x.kit.perc = Perc::Rim;
      x.bassLine = BassLine::Slides, x.bass = BassSound::Reese, x.keys = Keys::Strings;
      x.lead = Voice::Bell, x.arp = Voice::Pluck, x.arpSixteenths = false, x.reverb = 0.6, x.roomSize = 0.9, x.delay = 0.4;
      x.brightness = 0.7, x.width = 0.95, x.speakerDrop = 3.5, x.air = 3, x.body = -5;
    }
    {  // Sunrise: uplifting pads, bird-like bells and whistles, a clave and a long build.
      // Both progressions hold the tonic back: in E major the verse 5, 3, 0, 4 reads C sharp
      // minor, A, E, B, and the chorus reaches E only on its last chord.
      Style& x = set(15, "Dawn Chorus", 116, 52, Mode::Major, {5, 3, 0, 4}, {3, 4, 5, 0});
      x.form = kPop;
      x.drums = {"X...X...X...X...", "", "........X.......", "..x...x...x...x.", "......x.......x.", "x..x..x...x.x..."};
      x.kit.kickDecay = 0.16, x.kit.kickSweep = 2.8, x.kit.clapSize = 0.9, x.kit.hatHz = 8800;
      x.kit.perc = Perc::Clave;
      x.bassLine = BassLine::Slides, x.bass = BassSound::Square, x.keys = Keys::Choir;
      x.lead = Voice::Whistle, x.arp = Voice::Bell, x.sidechain = true, x.reverb = 0.5, x.roomSize = 0.9, x.delay = 0.4;
      x.width = 0.95, x.speakerDrop = 3.2, x.air = 6, x.body = -2;
    }
    return s;
  }();
  return styles;
}

}  // namespace remixgen
