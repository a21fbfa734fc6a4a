// What a scene needs to be drawn: cameras, lights, renderers with a material colour, 3D text and
// animators. Plain data; the renderer backend reads it every frame.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

struct Material {
  Color color = Color::white();
  std::string texture;  // optional picture resource
};

// Draws a mesh of the renderer backend's model library; disabling the component hides it.
class Renderer : public Behaviour {
 public:
  std::string mesh;  // model library name, e.g. "dancer/0/metro-8/body"
  Material material;
  bool castShadows = true;
  int layer = 0;  // 0..31; a camera draws the layers of its culling mask
};

class MeshRenderer : public Renderer {};

// A renderer whose mesh is posed by the animator on the same object or a parent.
class SkinnedMeshRenderer : public Renderer {};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  Color background{0.1f, 0.1f, 0.15f, 1};
  std::string targetTexture;  // render into this render texture instead of the screen
  std::uint32_t cullingMask = ~0u;  // bit n set: renderers of layer n are drawn

  bool draws(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer & 1u) != 0; }
};

class Light : public Behaviour {
 public:
  enum class Kind { Directional, Ambient };
  Kind kind = Kind::Directional;
  Color color = Color::white();
  float intensity = 1;
};

// Text drawn in the 3D scene (the rising score above a merge).
class TextMesh : public Behaviour {
 public:
  std::string text;
  Color color = Color::white();
  float characterSize = 1;
  int fontSize = 48;
};

// Animation controller parameters; the model backend picks clips from them.
class Animator : public Behaviour {
 public:
  std::string controller;
  float speed = 1;
  // Seconds into the clip when the game drives the animation (to follow a piece of music);
  // negative: the clip follows the world's clock times `speed`.
  float time = -1;
  void setInteger(const std::string& name, int value) { mInts[name] = value; }
  int getInteger(const std::string& name) const {
    auto it = mInts.find(name);
    return it == mInts.end() ? 0 : it->second;
  }
  void setBool(const std::string& name, bool value) { mBools[name] = value; }
  bool getBool(const std::string& name) const {
    auto it = mBools.find(name);
    return it != mBools.end() && it->second;
  }
  void setFloat(const std::string& name, float value) { mFloats[name] = value; }
  float getFloat(const std::string& name) const {
    auto it = mFloats.find(name);
    return it == mFloats.end() ? 0.0f : it->second;
  }

 private:
  std::map<std::string, int> mInts;
  std::map<std::string, bool> mBools;
  std::map<std::string, float> mFloats;
};

}  // namespace engine
