/*
 * Copies the framebuffer into top-down RGBA pixels and saves such pixels as a PNG, creating the
 * target folder when needed.
 */
#include "engine/platform/gl/Screenshot.h"

#include "engine/platform/gl/GlApi.h"
#include <stb_image_write.h>

#include <cstring>

namespace engine {

Pixels readFramebuffer(int width, int height) {
  Pixels p;
  p.width = width;
  p.height = height;
  std::vector<std::uint8_t> raw(static_cast<size_t>(width) * height * 4);
  // Rows arrive without padding, as the row size below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  p.rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // OpenGL reads from the bottom row up.
  for (int y = 0; y < height; ++y) {
    // With height 3, output row 0 comes from raw row 2 and row 2 from raw row 0.
    std::memcpy(&p.rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
  }
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;  // the window is opaque
  return p;
}

Status writePng(const std::filesystem::path& file, const Pixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) return Status::error("nothing was drawn to save");
  std::error_code ec;
  // A failure here is not reported itself; a folder that is still missing makes the PNG write
  // fail.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const int ok = stbi_write_png(file.string().c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4);
  if (!ok) return Status::error("could not write the screenshot " + file.string());
  return Status::ok();
}

}  // namespace engine
