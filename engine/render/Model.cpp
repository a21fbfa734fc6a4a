/*
 * Keeps models by name in a library and computes skeleton poses from clips. Entries are added
 * under a name and looked up as plain pointers, null when the name is unknown. Sampling starts
 * from the rest pose, replaces the joints that the clip moves, then walks the skeleton once to
 * turn parent-relative values into model space. That walk relies on parents being stored before
 * their children.
 */
#include "engine/render/Model.h"

#include <algorithm>
#include <cmath>

namespace engine {

int Skeleton::find(const std::string& name) const {
  for (size_t i = 0; i < joints.size(); ++i) {
    if (joints[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Built on the first call, so code that fills it during start-up does not depend on the order in
// which globals are initialised.
ModelLibrary& ModelLibrary::shared() {
  static ModelLibrary library;
  return library;
}

// Adding under a name already in use replaces the entry and gives up the library's share of the
// old mesh, so a pointer fetched earlier lasts only while someone else holds that mesh.
void ModelLibrary::addMesh(const std::string& name, std::shared_ptr<const MeshData> mesh) { mMeshes[name] = std::move(mesh); }
void ModelLibrary::addSkeleton(const std::string& name, std::shared_ptr<const Skeleton> s) { mSkeletons[name] = std::move(s); }
void ModelLibrary::addClip(const std::string& name, std::shared_ptr<const AnimationClip> c) { mClips[name] = std::move(c); }
void ModelLibrary::addController(const std::string& name, AnimatorController c) { mControllers[name] = std::move(c); }

namespace {
template <class Map>
auto lookup(const Map& map, const std::string& name) -> decltype(map.begin()->second.get()) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second.get();
}
}  // namespace

const MeshData* ModelLibrary::mesh(const std::string& name) const { return lookup(mMeshes, name); }
const Skeleton* ModelLibrary::skeleton(const std::string& name) const { return lookup(mSkeletons, name); }
const AnimationClip* ModelLibrary::clip(const std::string& name) const { return lookup(mClips, name); }

// Controllers are stored by value, so this points into the map itself. Adding other names does not
// move it; clear() ends it.
const AnimatorController* ModelLibrary::controller(const std::string& name) const {
  auto it = mControllers.find(name);
  return it == mControllers.end() ? nullptr : &it->second;
}

void ModelLibrary::clear() {
  mMeshes.clear();
  mSkeletons.clear();
  mClips.clear();
  mControllers.clear();
}

namespace {

// q and -q are the same rotation, so `b` is negated when the dot product is negative, to blend
// along the shorter way. The mix of two unit quaternions is shorter than 1 and must be normalised
// again.
Quat nlerp(Quat a, Quat b, float t) {
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return n > 0 ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat{};
}

// Index of the key at or before `t`, and the blend toward the next key.
std::pair<size_t, float> keyAt(const std::vector<float>& times, float t) {
  if (times.size() < 2 || t <= times.front()) return {0, 0.0f};
  if (t >= times.back()) return {times.size() - 1, 0.0f};
  // The early returns leave `t` strictly between the first and last times, so key i + 1 exists.
  // For times {0, 0.5, 1} and t = 0.75, upper_bound finds index 2, so i is 1 and the blend 0.5.
  const size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
  const float span = times[i + 1] - times[i];
  return {i, span > 0 ? (t - times[i]) / span : 0.0f};
}

}  // namespace

Pose samplePose(const Skeleton& skeleton, const AnimationClip* clip, float time) {
  const size_t n = skeleton.joints.size();
  std::vector<Quat> localRot(n);
  std::vector<Vec3> localPos(n);
  for (size_t j = 0; j < n; ++j) {
    localRot[j] = skeleton.joints[j].restRotation;
    localPos[j] = skeleton.joints[j].restPosition;
  }
  if (clip && clip->length > 0) {
    // Negative times count as 0, and a clip of length 2 at time 5 is sampled at 1. A time equal to
    // the length is the start again.
    const float t = std::fmod(std::max(time, 0.0f), clip->length);
    for (const JointTrack& track : clip->tracks) {
      if (track.joint < 0 || static_cast<size_t>(track.joint) >= n || track.times.empty()) continue;
      auto [i, blend] = keyAt(track.times, t);
      // On the last key the next key is that key itself: the pose holds until the clip loops and
      // does not blend back to the first key.
      const size_t next = std::min(i + 1, track.times.size() - 1);
      // A channel whose length differs from `times` is skipped and the joint keeps its rest value;
      // this is also how empty translations are handled.
      if (track.rotations.size() == track.times.size()) {
        localRot[track.joint] = skeleton.joints[track.joint].restRotation * nlerp(track.rotations[i], track.rotations[next], blend);
      }
      if (track.translations.size() == track.times.size()) {
        localPos[track.joint] = skeleton.joints[track.joint].restPosition +
                                Vec3::lerp(track.translations[i], track.translations[next], blend);
      }
    }
  }
  Pose pose;
  pose.positions.resize(n);
  pose.rotations.resize(n);
  for (size_t j = 0; j < n; ++j) {
    const int p = skeleton.joints[j].parent;
    if (p < 0) {
      pose.positions[j] = localPos[j];
      pose.rotations[j] = localRot[j];
    } else {
      // The parent's entry is already in model space here, because it has a lower index.
      pose.rotations[j] = pose.rotations[p] * localRot[j];
      pose.positions[j] = pose.positions[p] + pose.rotations[p] * localPos[j];
    }
  }
  return pose;
}

}  // namespace engine
