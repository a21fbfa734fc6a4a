// Models the renderer can draw: meshes (rigid or skinned), skeletons and their animation clips,
// kept in one library by name. Renderer::mesh names an entry; an Animator on the object or a
// parent picks the clip by its controller and parameters. Content code fills the library at load
// (the dancers are built procedurally); the backend uploads entries on first use.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Color color = Color::white();          // multiplied with the material colour
  std::array<std::uint8_t, 4> joints{};  // skinned meshes: joint indices
  std::array<float, 4> weights{1, 0, 0, 0};
  float tint = 1;  // how much of the material colour this vertex takes (0: it keeps its own colour)
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
  bool skinned = false;
  std::string skeleton;  // library name of the skeleton a skinned mesh is bound to
};

struct Joint {
  std::string name;
  int parent = -1;      // index of the parent joint, -1 for the root
  Vec3 restPosition;    // relative to the parent, in the rest pose
  Quat restRotation;
};

struct Skeleton {
  std::vector<Joint> joints;  // parents before children
  int find(const std::string& name) const;
};

// One joint's motion: rotations (and for the root also translations) sampled at fixed times.
struct JointTrack {
  int joint = 0;
  std::vector<float> times;       // seconds, increasing
  std::vector<Quat> rotations;    // same length as times (relative to the rest rotation)
  std::vector<Vec3> translations; // empty, or the same length (offset from the rest position)
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds; clips loop
  std::vector<JointTrack> tracks;
};

// An animation controller: the clips it can play, chosen by the animator's integer parameter
// named `clipParameter` (index into clips, clamped; the first clip when it is empty), played at
// `speed`.
struct AnimatorController {
  std::vector<std::string> clips;
  std::string clipParameter;
  float speed = 1;
};

// The joints of a pose in model space. A skinned vertex is given in model space of the rest pose
// (samplePose with no clip); it follows joint j by pose[j] * rest[j]^-1.
struct Pose {
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
};

class ModelLibrary {
 public:
  static ModelLibrary& shared();

  void addMesh(const std::string& name, std::shared_ptr<const MeshData> mesh);
  void addSkeleton(const std::string& name, std::shared_ptr<const Skeleton> skeleton);
  void addClip(const std::string& name, std::shared_ptr<const AnimationClip> clip);
  void addController(const std::string& name, AnimatorController controller);

  const MeshData* mesh(const std::string& name) const;
  const Skeleton* skeleton(const std::string& name) const;
  const AnimationClip* clip(const std::string& name) const;
  const AnimatorController* controller(const std::string& name) const;
  void clear();

 private:
  std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> mMeshes;
  std::map<std::string, std::shared_ptr<const Skeleton>, std::less<>> mSkeletons;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> mClips;
  std::map<std::string, AnimatorController, std::less<>> mControllers;
};

// The pose of `skeleton` at `time` seconds into `clip` (looping), in model space.
Pose samplePose(const Skeleton& skeleton, const AnimationClip* clip, float time);

}  // namespace engine
