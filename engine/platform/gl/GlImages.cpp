/*
 * Turns picture names into GL textures and keeps each result for the life of the object. A name is
 * looked up among the textures already loaded, then among the renderer's render textures, and only
 * then read from the resources, decoded and uploaded.
 */
#include "engine/platform/gl/GlImages.h"

#include "engine/platform/gl/GlApi.h"
#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/resources/Resources.h"

namespace engine {

GlImages::~GlImages() {
  for (auto& [name, tex] : mTextures) {
    if (tex) glDeleteTextures(1, &tex);
  }
}

float GlImages::aspect(const std::string& name) const {
  auto it = mAspects.find(name);
  return it == mAspects.end() ? 1.0f : it->second;
}

unsigned GlImages::texture(const std::string& name) {
  if (auto it = mTextures.find(name); it != mTextures.end()) return it->second;
  // Handed out without being stored here: the destructor deletes what mTextures holds, and this
  // texture belongs to the renderer.
  if (mRenderer.hasRenderTexture(name)) return mRenderer.renderTexture(name);
  unsigned tex = 0;
  auto bytes = loadResourceBytes(name);
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = nullptr;
  if (bytes) {
    // The final 4 asks for four channels whatever the file has, matching the GL_RGBA upload below.
    pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()), &w,
                                   &h, &channels, 4);
  }
  if (!pixels) {
    logError("picture \"" + name + "\" could not be loaded" + (bytes ? "" : ": " + bytes.message()));
  } else {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    stbi_image_free(pixels);
    mAspects[name] = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  }
  // A failure is stored too, as 0, so the next call returns early without reading or logging
  // again.
  mTextures.emplace(name, tex);
  return tex;
}

}  // namespace engine
