#include "game/scenes/DanceClips.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/scenes/DancerRig.h"

namespace game {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kTau = 6.28318530718f;
constexpr int kKeysPerBeat = 8;

// Euler angles in degrees for every joint, and the hips' offset from rest, at one moment.
struct DancePose {
  std::array<Vec3, kDancerJointCount> angle{};
  Vec3 hips;
};

// How a dance set moves: its energy, whether its bounce lands on the beat or between beats, and
// which side leads.
struct DanceStyle {
  float energy;
  float offBeat;  // 0: down on the beat, 0.5: down between beats
  bool mirror;
  float groove;   // extra hip sway
};

constexpr DanceStyle kStyles[kDanceSetCount] = {
    {1.0f, 0.0f, false, 0.3f}, {1.15f, 0.5f, true, 0.8f}, {0.85f, 0.0f, true, 0.5f},
    {1.25f, 0.5f, false, 0.2f}, {1.0f, 0.25f, false, 1.0f}, {1.1f, 0.0f, true, 0.6f},
};

// Smooth periodic shapes of the beat time b (in beats).
float wave(float b, float periodBeats, float phase = 0) { return std::sin(kTau * (b / periodBeats + phase)); }
// 1 on the beat, falling to 0 halfway to the next (a soft pulse).
float pulse(float b, float periodBeats, float phase = 0) {
  return 0.5f + 0.5f * std::cos(kTau * (b / periodBeats + phase));
}
// A held value that changes sharply but smoothly once per beat: the robot's steps.
float step(float b, const std::array<float, 4>& values) {
  const float beat = std::floor(b);
  const float f = b - beat;
  const int i = static_cast<int>(beat) % 4;
  const float t = std::clamp((f - 0.8f) / 0.2f, 0.0f, 1.0f);
  return values[i] + (values[(i + 1) % 4] - values[i]) * t * t * (3 - 2 * t);
}

// Arms hang along the body; these turn them out (z) and forward (x) from there.
void arms(DancePose& p, float outL, float forwardL, float elbowL, float outR, float forwardR, float elbowR) {
  p.angle[kUpperArmL] = {-forwardL, 0, outL};
  p.angle[kLowerArmL] = {-elbowL, 0, 0};
  p.angle[kUpperArmR] = {-forwardR, 0, -outR};
  p.angle[kLowerArmR] = {-elbowR, 0, 0};
}

// Bends both knees by `deg` with the feet kept flat, and drops the hips to keep the feet down.
void knees(DancePose& p, float degL, float degR) {
  p.angle[kUpperLegL].x -= degL;
  p.angle[kLowerLegL].x += 2 * degL;
  p.angle[kFootL].x -= degL;
  p.angle[kUpperLegR].x -= degR;
  p.angle[kLowerLegR].x += 2 * degR;
  p.angle[kFootR].x -= degR;
  // A typical leg of six units: each half shortens by 3 (1 - cos).
  const float d = std::max(degL, degR) * 3.14159265f / 180.0f;
  p.hips.y -= 6.0f * (1 - std::cos(d));
}

// The ten move families; a dance set plays them in its own order and style.
DancePose move(int kind, float b, const DanceStyle& s) {
  DancePose p;
  const float e = s.energy;
  const float bounce = pulse(b, 1, s.offBeat);
  switch (kind) {
    case 0:  // bounce and clap in front
      arms(p, 5 + 40 * (1 - bounce), 45 + 20 * bounce, 70, 5 + 40 * (1 - bounce), 45 + 20 * bounce, 70);
      p.angle[kHead].x = 10 * bounce;
      knees(p, 24 * e * bounce, 24 * e * bounce);
      break;
    case 1: {  // side steps with swinging arms
      const float sway = wave(b, 2);
      p.hips.x = 1.2f * e * sway;
      p.angle[kHips].z = -6 * sway;
      p.angle[kChest].z = 8 * sway;
      arms(p, 10, 30 * sway, 25, 10, -30 * sway, 25);
      knees(p, 25 * e * std::max(0.0f, sway), 25 * e * std::max(0.0f, -sway));
      break;
    }
    case 2: {  // arms out, a wave running through them
      const float w = wave(b, 2);
      arms(p, 85, 0, 35 * w, 85, 0, -35 * w);
      p.angle[kUpperArmL].z += 20 * w;
      p.angle[kUpperArmR].z += 20 * w;
      p.angle[kChest].z = 10 * w;
      knees(p, 10 * bounce, 10 * bounce);
      break;
    }
    case 3: {  // the disco point: up across on one beat, down on the next
      const float up = pulse(b, 2);
      arms(p, 20, 10, 30, 60 + 90 * e * up, 10, 0);
      p.angle[kHips].y = -15 * (up - 0.5f);
      p.angle[kHead].z = -10 * (up - 0.5f);
      knees(p, 8 + 12 * up, 8 + 12 * (1 - up));
      break;
    }
    case 4: {  // the twist
      const float t = wave(b, 1);
      // The hips turn one way and the shoulders, against them, the other.
      p.angle[kHips].y = 35 * e * t;
      p.angle[kChest].y = -60 * e * t;
      arms(p, 40, 30 + 25 * t, 80, 40, 30 - 25 * t, 80);
      knees(p, 15 + 10 * bounce, 15 + 10 * bounce);
      p.angle[kHead].y = 20 * t;
      break;
    }
    case 5: {  // jumping jacks: open on one beat, closed on the next
      const float open = pulse(b, 2);
      arms(p, 20 + 140 * open, 0, 10, 20 + 140 * open, 0, 10);
      p.angle[kUpperLegL].z = 14 * open;
      p.angle[kUpperLegR].z = -14 * open;
      p.angle[kFootL].z = -14 * open;
      p.angle[kFootR].z = 14 * open;
      p.hips.y = 0.9f * e * std::max(0.0f, wave(b, 1, 0.25f + s.offBeat));
      break;
    }
    case 6: {  // kicks, left then right, hands on the hips
      const float kickL = std::max(0.0f, wave(b, 2)), kickR = std::max(0.0f, -wave(b, 2));
      p.angle[kUpperLegL].x = -60 * e * kickL * kickL;
      p.angle[kUpperLegR].x = -60 * e * kickR * kickR;
      p.angle[kLowerLegL].x = 40 * (1 - kickL);
      p.angle[kLowerLegR].x = 40 * (1 - kickR);
      arms(p, 45, -20, 100, 45, -20, 100);
      p.angle[kChest].x = -8 * (kickL + kickR);
      p.hips.y = -0.3f * bounce;
      break;
    }
    case 7: {  // the robot: held poses that change sharply on every beat
      const float l = step(b, {10, 90, 90, 40});
      const float r = step(b, {90, 40, 10, 90});
      arms(p, 20, l, 90, 20, r, 90);
      p.angle[kHead].y = step(b, {0, 30, 0, -30});
      p.angle[kChest].y = step(b, {0, -10, 0, 10});
      knees(p, 8, 8);
      break;
    }
    case 8: {  // shoulder shimmy with a head bob
      const float shimmy = wave(b, 0.5f);
      p.angle[kChest].z = 6 * e * shimmy;
      p.angle[kChest].y = 10 * shimmy;
      p.angle[kHead].x = 12 * bounce;
      arms(p, 30 + 25 * shimmy, 20, 60, 30 - 25 * shimmy, 20, 60);
      p.hips.x = 0.6f * wave(b, 2);
      knees(p, 20 * bounce, 20 * bounce);
      break;
    }
    case 9: {  // raise the roof, pumping up on every beat
      const float pump = pulse(b, 1, s.offBeat);
      arms(p, 120 + 25 * pump, 15, 70 - 40 * pump, 120 + 25 * pump, 15, 70 - 40 * pump);
      p.angle[kHead].x = -8 + 12 * pump;
      knees(p, 20 * e * pump, 20 * e * pump);
      p.angle[kHips].y = 12 * wave(b, 4);
      break;
    }
    default:
      break;
  }
  // Every set sways its hips in its own measure.
  p.angle[kHips].z += 4 * s.groove * wave(b, 2, 0.25f);
  p.angle[kSpine].z -= 3 * s.groove * wave(b, 2, 0.25f);
  return p;
}

// A turning variation: the whole body spins once every two bars while it moves.
bool spins(int set, int variation) { return (variation + set) % 5 == 4; }

DancePose mirrored(DancePose p) {
  auto swap = [&p](int a, int b) { std::swap(p.angle[a], p.angle[b]); };
  for (int i = 0; i < 3; ++i) {
    swap(kUpperArmL + i, kUpperArmR + i);
    swap(kUpperLegL + i, kUpperLegR + i);
  }
  // Reflecting across x = 0 negates the turns about y and z.
  for (Vec3& a : p.angle) a = {a.x, -a.y, -a.z};
  p.hips.x = -p.hips.x;
  return p;
}

}  // namespace

std::string danceClipName(int set, int variation) {
  return danceControllerName(set) + "/" + std::to_string(variation);
}
std::string danceControllerName(int set) { return "dance" + std::to_string(set); }
float danceBeatSeconds() { return 60.0f / kDanceBeatsPerMinute; }
float danceBarSeconds() { return 4 * danceBeatSeconds(); }

engine::AnimationClip buildDanceClip(int set, int variation) {
  const DanceStyle& style = kStyles[std::clamp(set, 0, kDanceSetCount - 1)];
  // Each set plays the ten families in its own order, so variation v differs from set to set.
  const int kind = (variation * 3 + set * 7) % kDanceVariations;
  const bool spin = spins(set, variation);
  const bool mirror = style.mirror != (variation % 2 == 1);
  const int bars = spin ? 2 : 1;
  const int beats = 4 * bars;
  const int keys = beats * kKeysPerBeat;

  engine::AnimationClip clip;
  clip.name = danceClipName(set, variation);
  clip.length = static_cast<float>(bars) * danceBarSeconds();
  clip.tracks.resize(kDancerJointCount);
  for (int j = 0; j < kDancerJointCount; ++j) clip.tracks[j].joint = j;
  clip.tracks[kHips].translations.reserve(keys + 1);
  for (int k = 0; k < keys; ++k) {
    const float b = static_cast<float>(k) / kKeysPerBeat;
    DancePose pose = move(kind, b, style);
    if (mirror) pose = mirrored(pose);
    if (spin) pose.angle[kHips].y += 360.0f * static_cast<float>(k) / static_cast<float>(keys);
    const float time = b * danceBeatSeconds();
    for (int j = 0; j < kDancerJointCount; ++j) {
      engine::JointTrack& track = clip.tracks[j];
      track.times.push_back(time);
      track.rotations.push_back(Quat::euler(pose.angle[j].x, pose.angle[j].y, pose.angle[j].z));
    }
    clip.tracks[kHips].translations.push_back(pose.hips);
  }
  // The last key repeats the first exactly, so the loop has no seam.
  for (engine::JointTrack& track : clip.tracks) {
    track.times.push_back(clip.length);
    track.rotations.push_back(track.rotations.front());
    if (!track.translations.empty()) track.translations.push_back(track.translations.front());
  }
  return clip;
}

}  // namespace game
