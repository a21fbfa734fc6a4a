// Pictures of the interface (the stand-alone board's button and game-over art) loaded from the
// assets as GL textures on first use. A render texture of the same name wins, so a camera's view
// can stand where a picture would.
#pragma once

#include <map>
#include <string>

namespace engine {

class GlRenderer;

class GlImages {
 public:
  explicit GlImages(GlRenderer& renderer) : mRenderer(renderer) {}
  ~GlImages();
  GlImages(const GlImages&) = delete;
  GlImages& operator=(const GlImages&) = delete;

  // The texture of resource `name` ("Textures/NewGame"), or 0 when it cannot be loaded (logged
  // once per name).
  unsigned texture(const std::string& name);
  // Width over height of the picture `texture` returned for `name` (1 when unknown).
  float aspect(const std::string& name) const;

 private:
  GlRenderer& mRenderer;
  std::map<std::string, unsigned, std::less<>> mTextures;
  std::map<std::string, float, std::less<>> mAspects;
};

}  // namespace engine
