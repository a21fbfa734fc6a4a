// How a listener's meters see a remix: loudness (EBU R128, also through a phone speaker's
// high-pass), true peaks, the long-term spectrum, the share of the low end, the stereo width, the
// rhythm of a bar and where the onsets fall against the beat. The generator masters with these
// and the tests hold the committed files to them.
#pragma once

#include <vector>

namespace remixgen::measure {

// Interleaved stereo samples at `rate`.
struct Stereo {
  const std::vector<float>& samples;
  int rate;
  long long frames() const { return static_cast<long long>(samples.size() / 2); }
};

// Integrated loudness in LUFS (K-weighted, 400 ms blocks, absolute and relative gates).
double integratedLoudness(Stereo s);
// The same after a second-order high-pass at `hz` (what a small speaker leaves of the sound).
double highPassedLoudness(Stereo s, double hz);
// The highest peak between samples as well as on them (4x oversampled), in dB of full scale.
double truePeakDb(Stereo s);
// The 4x oversampled peak of each frame and the three points after it, both channels.
std::vector<float> truePeakEnvelope(const std::vector<float>& left, const std::vector<float>& right);

// Mean power in third-octave bands from 25 Hz to 16 kHz, in dB, of both channels together.
std::vector<double> thirdOctaveSpectrum(Stereo s);
// The RMS difference in dB of two spectra once their mean levels are matched.
double spectralDistance(const std::vector<double>& a, const std::vector<double>& b);
// The share of the power below `hz`.
double lowEnergyShare(Stereo s, double hz);
// The correlation of left and right above `hz` (1 is mono, 0 unrelated).
double correlationAbove(Stereo s, double hz);

// The onset strength of an average bar at `bpm`, in `steps` equal steps from the downbeat at
// sample 0: the spectral flux below 200 Hz, to 2 kHz and above, each range's pattern normalised,
// one after the other.
std::vector<double> barRhythm(Stereo s, double bpm, int steps = 48);
// Pearson correlation of two bar rhythms.
double rhythmCorrelation(const std::vector<double>& a, const std::vector<double>& b);
// Where the onsets fall against the grid of eighth notes counted from sample 0, in milliseconds
// (negative when they come early), within a sixteenth either way.
double onsetPhaseMs(Stereo s, double bpm);

}  // namespace remixgen::measure
