// The sixteen remixes of the catalogue: each its own tempo, key, chords, groove and band.
#include "tools/remixgen/Remix.h"

namespace remixgen {

const std::vector<Style>& catalogue() {
  static const std::vector<Style> styles = [] {
    std::vector<Style> s(16);
    auto set = [&](int i, const char* title, int bpm, int tonic, Mode mode, std::vector<int> verse,
                   std::vector<int> chorus) -> Style& {
      Style& x = s[static_cast<size_t>(i)];
      x.title = title;
      x.seed = 7001u + 7919u * static_cast<std::uint32_t>(i);
      x.bpm = bpm;
      x.tonic = tonic;
      x.mode = mode;
      x.verse = std::move(verse);
      x.chorus = std::move(chorus);
      return x;
    };
    {  // Bright pop house for the way to work.
      Style& x = set(0, "Morning Commute", 122, 62, Mode::Major, {0, 4, 5, 3}, {3, 4, 2, 5});
      x.groove = Groove::FourOnFloor, x.bassLine = BassLine::Offbeat, x.bass = BassSound::Saw;
      x.keys = Keys::Pluck, x.lead = Voice::Whistle, x.arp = Voice::Pluck, x.sidechain = true, x.brightness = 1.1;
      x.reverb = 0.3, x.delay = 0.3;
    }
    {  // Lazy swung beats, jazzy sevenths on an electric piano.
      Style& x = set(1, "Coffee Break", 100, 65, Mode::Major, {1, 4, 0, 5}, {3, 2, 1, 4});
      x.sevenths = true, x.groove = Groove::BoomBap, x.swing = 0.22, x.bassLine = BassLine::Walking;
      x.bass = BassSound::Sine, x.keys = Keys::EPiano, x.lead = Voice::Bell, x.arp = Voice::Pluck;
      x.arpSixteenths = false, x.reverb = 0.45, x.roomSize = 0.5, x.delay = 0.15, x.brightness = 0.7, x.kickDecay = 0.26;
    }
    {  // Dorian funk: syncopated bass, clavinet stabs, brass.
      Style& x = set(2, "Overtime Groove", 108, 64, Mode::Dorian, {0, 3, 6, 4}, {3, 4, 2, 0});
      x.groove = Groove::Funk, x.swing = 0.08, x.bassLine = BassLine::Syncopated, x.bass = BassSound::Square;
      x.keys = Keys::Stabs, x.lead = Voice::Brass, x.arp = Voice::Square, x.arpSixteenths = false;
      x.reverb = 0.2, x.roomSize = 0.35, x.delay = 0.1;
    }
    {  // Driving electro: sixteenth saw bass, pumping pads.
      Style& x = set(3, "Rush Hour", 128, 57, Mode::Minor, {0, 5, 2, 6}, {3, 5, 6, 0});
      x.groove = Groove::Electro, x.bassLine = BassLine::Sixteenths, x.bass = BassSound::Saw, x.keys = Keys::SawPad;
      x.lead = Voice::Saw, x.arp = Voice::Saw, x.sidechain = true, x.brightness = 1.2, x.kickDecay = 0.2;
      x.reverb = 0.25, x.delay = 0.25;
    }
    {  // Lounge funk in B flat: walking FM bass, vibraphone and shakers.
      Style& x = set(4, "Elevator Funk", 104, 58, Mode::Major, {0, 5, 1, 4}, {2, 5, 1, 4});
      x.sevenths = true, x.groove = Groove::Funk, x.swing = 0.12, x.bassLine = BassLine::Walking, x.bass = BassSound::Fm;
      x.keys = Keys::EPiano, x.lead = Voice::Marimba, x.arp = Voice::Bell, x.arpSixteenths = false, x.shaker = true;
      x.reverb = 0.35, x.delay = 0.2, x.brightness = 0.8;
    }
    {  // Chiptune bells and octave bass at lunchtime.
      Style& x = set(5, "Lunch Bell", 118, 60, Mode::Major, {0, 5, 3, 4}, {3, 0, 4, 5});
      x.groove = Groove::FourOnFloor, x.bassLine = BassLine::Octaves, x.bass = BassSound::Square, x.keys = Keys::Stabs;
      x.lead = Voice::Square, x.arp = Voice::Bell, x.reverb = 0.2, x.delay = 0.3, x.kickHz = 55, x.kickDecay = 0.18;
    }
    {  // Synthwave by night: breakbeat, strings, a wide saw lead.
      Style& x = set(6, "City Lights", 110, 54, Mode::Minor, {0, 5, 2, 6}, {5, 6, 4, 0});
      x.groove = Groove::Breakbeat, x.bassLine = BassLine::Rolling, x.bass = BassSound::Saw, x.keys = Keys::Strings;
      x.lead = Voice::Saw, x.arp = Voice::Square, x.reverb = 0.45, x.roomSize = 0.8, x.delay = 0.35, x.brightness = 0.9;
    }
    {  // Deep house: sub bass, organ stabs, a warm room.
      Style& x = set(7, "Midnight Taxi", 120, 60, Mode::Minor, {0, 3, 6, 2}, {5, 3, 0, 4});
      x.sevenths = true, x.groove = Groove::FourOnFloor, x.bassLine = BassLine::Sub, x.bass = BassSound::Sine;
      x.keys = Keys::Organ, x.lead = Voice::Bell, x.arp = Voice::Pluck, x.arpSixteenths = false, x.sidechain = true;
      x.reverb = 0.35, x.delay = 0.3, x.brightness = 0.75, x.kickDecay = 0.28;
    }
    {  // Rainy downtempo: soft swung drums, dark piano, long echoes.
      Style& x = set(8, "Rainy Crosswalk", 102, 62, Mode::Minor, {0, 5, 3, 4}, {2, 6, 3, 0});
      x.sevenths = true, x.groove = Groove::BoomBap, x.swing = 0.18, x.bassLine = BassLine::Sub, x.bass = BassSound::Sine;
      x.keys = Keys::EPiano, x.lead = Voice::Pluck, x.arp = Voice::Bell, x.arpSixteenths = false;
      x.reverb = 0.55, x.roomSize = 0.85, x.delay = 0.35, x.brightness = 0.6;
    }
    {  // Electro house: rolling bass under pumping saws.
      Style& x = set(9, "Neon Pulse", 126, 55, Mode::Minor, {0, 6, 5, 4}, {5, 6, 0, 2});
      x.groove = Groove::Electro, x.bassLine = BassLine::Rolling, x.bass = BassSound::Saw, x.keys = Keys::SawPad;
      x.lead = Voice::Saw, x.arp = Voice::Square, x.sidechain = true, x.brightness = 1.3, x.reverb = 0.3, x.delay = 0.25;
    }
    {  // Two-step garage: shuffled drums, FM bass, organ chords.
      Style& x = set(10, "Metro Line 2", 130, 63, Mode::Minor, {0, 3, 5, 4}, {5, 6, 3, 0});
      x.sevenths = true, x.groove = Groove::TwoStep, x.swing = 0.25, x.bassLine = BassLine::Dembow, x.bass = BassSound::Fm;
      x.keys = Keys::Organ, x.lead = Voice::Whistle, x.arp = Voice::Pluck, x.arpSixteenths = false;
      x.reverb = 0.3, x.delay = 0.2;
    }
    {  // Tropical: marimba, plucked chords, a flute-like whistle.
      Style& x = set(11, "Rooftop Sunset", 112, 57, Mode::Major, {0, 2, 5, 3}, {3, 4, 0, 5});
      x.groove = Groove::Dembow, x.bassLine = BassLine::Dembow, x.bass = BassSound::Pluck, x.keys = Keys::Pluck;
      x.lead = Voice::Whistle, x.arp = Voice::Marimba, x.arpSixteenths = false, x.reverb = 0.35, x.delay = 0.3;
      x.kickHz = 58, x.kickDecay = 0.18, x.shaker = true;
    }
    {  // Disco: octave bass, strings and brass, open hats.
      Style& x = set(12, "Weekend Fever", 124, 55, Mode::Major, {0, 5, 1, 4}, {3, 4, 2, 5});
      x.sevenths = true, x.groove = Groove::Disco, x.bassLine = BassLine::Octaves, x.bass = BassSound::Square;
      x.keys = Keys::Strings, x.lead = Voice::Brass, x.arp = Voice::Pluck, x.reverb = 0.3, x.delay = 0.15, x.brightness = 1.1;
    }
    {  // A party: offbeat bass, stabs and a chip lead.
      Style& x = set(13, "Payday Party", 114, 56, Mode::Major, {0, 4, 5, 2}, {3, 0, 4, 5});
      x.groove = Groove::Electro, x.bassLine = BassLine::Offbeat, x.bass = BassSound::Saw, x.keys = Keys::Stabs;
      x.lead = Voice::Square, x.arp = Voice::Saw, x.sidechain = true, x.brightness = 1.2, x.reverb = 0.25, x.delay = 0.2;
    }
    {  // The last train home: melancholy breakbeat, strings, bells far away.
      Style& x = set(14, "Last Train", 106, 59, Mode::Minor, {0, 5, 2, 6}, {3, 0, 4, 5});
      x.groove = Groove::Breakbeat, x.bassLine = BassLine::Sub, x.bass = BassSound::Saw, x.keys = Keys::Strings;
      x.lead = Voice::Bell, x.arp = Voice::Pluck, x.arpSixteenths = false, x.reverb = 0.6, x.roomSize = 0.9, x.delay = 0.4;
      x.brightness = 0.7;
    }
    {  // Sunrise: uplifting pads, bird-like bells and whistles.
      Style& x = set(15, "Dawn Chorus", 116, 52, Mode::Major, {5, 3, 0, 4}, {3, 4, 5, 0});
      x.groove = Groove::FourOnFloor, x.bassLine = BassLine::Offbeat, x.bass = BassSound::Square, x.keys = Keys::SawPad;
      x.lead = Voice::Whistle, x.arp = Voice::Bell, x.sidechain = true, x.reverb = 0.5, x.roomSize = 0.9, x.delay = 0.4;
      x.shaker = true;
    }
    return s;
  }();
  return styles;
}

}  // namespace remixgen
