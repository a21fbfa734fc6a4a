// Draws the world with OpenGL 3.3 every frame: each active camera (render-texture cameras
// first, then the screen's), lit meshes with their material colours (key light, fill, ambient),
// skinned meshes posed by their animator at game time, soft blob shadows under the dancers, and
// 3D text facing the camera.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Status.h"
#include "engine/platform/gl/GlMeshCache.h"
#include "engine/platform/gl/GlShader.h"
#include "engine/platform/gl/Mat4.h"

struct ImFont;

namespace engine {

class World;
class Camera;
class Renderer;
class TextMesh;
struct Skeleton;

class GlRenderer {
 public:
  static constexpr int kMaxJoints = 64;
  static constexpr int kRenderTextureSize = 512;

  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  Status init();
  // The font and atlas texture 3D text is drawn with (the interface layer's).
  void setTextFont(const ImFont* font, unsigned texture) {
    mFont = font;
    mFontTexture = texture;
  }

  // Draws every camera of `world`; screen cameras into the current framebuffer of this size.
  void render(World& world, int width, int height);

  // The colour texture of a render texture by name (created on first use), for the interface.
  unsigned renderTexture(const std::string& name);
  bool hasRenderTexture(const std::string& name) const { return mTargets.count(name) > 0; }

  // Meshes drawn in the last frame (for tests and the frame statistics).
  int drawnMeshes() const { return mDrawn; }

 private:
  struct Light3 {
    Vec3 direction;  // toward which the light travels
    Vec3 color;
  };
  struct Target {
    unsigned fbo = 0, texture = 0, depth = 0;
  };
  struct Lights {
    std::vector<Light3> directional;
    Vec3 ambient;
  };
  struct ShadowCaster {
    Vec3 position;
    float radius;
  };

  void drawCamera(World& world, Camera& camera, int width, int height, const Lights& lights);
  void drawRenderer(Renderer& r, float time);
  void drawShadows(const std::vector<ShadowCaster>& shadows, const Mat4& viewProj);
  void drawText(TextMesh& text, const Mat4& viewProj);
  Lights gatherLights(World& world) const;
  const std::vector<Mat4>& restInverse(const std::string& skeletonName, const Skeleton& skeleton);

  GlMeshCache mMeshes;
  GlShader mLit, mShadow, mText;
  unsigned mQuadVao = 0, mQuadVbo = 0;
  unsigned mTextVao = 0, mTextVbo = 0;
  std::map<std::string, Target, std::less<>> mTargets;
  std::map<std::string, std::vector<Mat4>, std::less<>> mRestInverse;
  std::vector<float> mJointData;
  std::vector<float> mTextVertices;
  const ImFont* mFont = nullptr;
  unsigned mFontTexture = 0;
  int mDrawn = 0;
};

}  // namespace engine
