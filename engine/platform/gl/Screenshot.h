// Reading back what was drawn: the framebuffer's pixels as RGBA rows from the top, and PNG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Status.h"

namespace engine {

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top
  // The pixel at (x, y) from the top-left corner.
  const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The current framebuffer (call before the buffers are swapped).
Pixels readFramebuffer(int width, int height);
Status writePng(const std::filesystem::path& file, const Pixels& pixels);

}  // namespace engine
