// Renders the game's icon, one of its own dancers on a board cell, into the hicolor theme sizes:
//   dt_icongen OUTPUT_FOLDER          writes OUTPUT_FOLDER/<N>x<N>/dancetiles.png for each size
//   dt_icongen --check ICON_FOLDER    exits 1 when the icons there are not what it draws now
// The dancer is the same procedural model the board draws (game/scenes/DancerLibrary), posed in a
// frame of its dance and lit like the board's key light, drawn by a small software rasteriser so
// the tool needs no display. The output is committed under packaging/icons; run it again after
// the dancers change:
//   cmake --build build --target dt_icongen && ./build/tools/dt_icongen packaging/icons
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Model.h"
#include "game/scenes/DanceClips.h"
#include "game/scenes/DancerLibrary.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vec3;

// The 128 tile's dancer (figure 6) in the first dance set, in its tile colour from
// assets/Data/GameSetting.json ("#B66BE0"), a beat into the first variation.
constexpr int kDanceSet = 0;
constexpr int kTileValue = 128;
constexpr Color kTileColor{0xB6 / 255.0f, 0x6B / 255.0f, 0xE0 / 255.0f, 1};
constexpr int kVariation = 0;
// The board cell's colours (game/scenes/DancerLibrary.cpp, buildCellMesh).
constexpr Color kCellTop{0.42f, 0.38f, 0.58f, 1};
constexpr Color kCellEdge{0.22f, 0.2f, 0.32f, 1};
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int kSupersample = 4;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

struct Triangle {
  Vec3 p[3];  // x, y in [0, 1] across the icon (y down), z: larger is nearer
  Color c[3];
};

Vec3 rotateJoint(const engine::Pose& pose, const engine::Pose& rest, int j, Vec3 p) {
  return pose.rotations[j] * (rest.rotations[j].inverse() * (p - rest.positions[j])) + pose.positions[j];
}

// The dancer posed, lit and projected: a slight view from above and the left, as on the board.
std::vector<Triangle> dancerTriangles() {
  engine::ModelLibrary library;
  game::registerBoardModels(library);
  const std::string name = game::dancerMeshName(kDanceSet, kTileValue);
  const engine::MeshData* mesh = library.mesh(name);
  const engine::Skeleton* skeleton = library.skeleton(name);
  const engine::AnimationClip* clip = library.clip(game::danceClipName(kDanceSet, kVariation));
  if (!mesh || !skeleton) return {};
  const engine::Pose rest = engine::samplePose(*skeleton, nullptr, 0);
  const engine::Pose pose = engine::samplePose(*skeleton, clip, game::danceBeatSeconds() * 1.5f);
  const engine::Quat view = engine::Quat::euler(12, -24, 0);
  const Vec3 light = Vec3{-0.45f, 0.75f, 0.5f}.normalized();

  std::vector<Vec3> positions, normals;
  for (const engine::Vertex& v : mesh->vertices) {
    Vec3 p{}, n{};
    for (int k = 0; k < 4; ++k) {
      const float w = v.weights[static_cast<size_t>(k)];
      if (w <= 0) continue;
      const int j = v.joints[static_cast<size_t>(k)];
      p = p + rotateJoint(pose, rest, j, v.position) * w;
      n = n + pose.rotations[j] * (rest.rotations[j].inverse() * v.normal) * w;
    }
    positions.push_back(view * p);
    normals.push_back((view * n).normalized());
  }
  // Fit the figure into the icon with a margin, feet low on the cell.
  Vec3 lo = positions.front(), hi = positions.front();
  for (const Vec3& p : positions) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const float scale = 0.82f / std::max(hi.x - lo.x, hi.y - lo.y);
  const float cx = (lo.x + hi.x) / 2;
  std::vector<Triangle> out;
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    Triangle t;
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t index = mesh->indices[i + static_cast<size_t>(k)];
      const Vec3 p = positions[index];
      const Vec3 n = normals[index];
      const engine::Vertex& v = mesh->vertices[index];
      const Color base{v.color.r * (1 + (kTileColor.r - 1) * v.tint), v.color.g * (1 + (kTileColor.g - 1) * v.tint),
                       v.color.b * (1 + (kTileColor.b - 1) * v.tint), 1};
      const float diffuse = std::max(0.0f, Vec3::dot(n, light));
      const float fill = std::max(0.0f, Vec3::dot(n, Vec3{0.6f, 0.2f, 0.4f}.normalized())) * 0.25f;
      const float rim = std::pow(1 - std::max(0.0f, n.z), 3.0f) * 0.25f;
      const float shade = 0.32f + 0.75f * diffuse + fill;
      t.c[k] = {std::min(1.0f, base.r * shade + rim), std::min(1.0f, base.g * shade + rim),
                std::min(1.0f, base.b * shade + rim), 1};
      t.p[k] = {0.5f + (p.x - cx) * scale, 0.9f - (p.y - lo.y) * scale, p.z};
    }
    out.push_back(t);
  }
  return out;
}

// The board cell under the dancer: a rounded slab, seen from a little above.
void drawCell(std::vector<Rgba>& image, int size) {
  const auto inRoundedRect = [](float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float qx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
    const float qy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= r * r;
  };
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(size);
      const float y = (static_cast<float>(py) + 0.5f) / static_cast<float>(size);
      Color c{};
      bool inside = false;
      if (inRoundedRect(x, y, 0.03f, 0.55f, 0.97f, 0.97f, 0.12f)) {
        c = kCellEdge;
        inside = true;
      }
      if (inRoundedRect(x, y, 0.07f, 0.57f, 0.93f, 0.90f, 0.1f)) {
        // A soft light falling from the top of the cell toward its front edge.
        const float k = 1.08f - 0.25f * (y - 0.57f) / 0.33f;
        c = {kCellTop.r * k, kCellTop.g * k, kCellTop.b * k, 1};
        // The dancer's blob shadow, as the board draws it.
        const float dx = (x - 0.5f) / 0.3f, dy = (y - 0.86f) / 0.06f;
        const float d = dx * dx + dy * dy;
        if (d < 1) {
          const float s = 1 - 0.6f * (1 - d);
          c = {c.r * s, c.g * s, c.b * s, 1};
        }
        inside = true;
      }
      if (inside) image[static_cast<size_t>(py * size + px)] = {c.r, c.g, c.b, 1};
    }
  }
}

void rasterise(const std::vector<Triangle>& triangles, std::vector<Rgba>& image, int size) {
  std::vector<float> depth(image.size(), -1e30f);
  const float s = static_cast<float>(size);
  for (const Triangle& t : triangles) {
    const Vec3 a{t.p[0].x * s, t.p[0].y * s, t.p[0].z};
    const Vec3 b{t.p[1].x * s, t.p[1].y * s, t.p[1].z};
    const Vec3 c{t.p[2].x * s, t.p[2].y * s, t.p[2].z};
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(area) < 1e-12f) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
        const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
        const float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * a.z + w1 * b.z + w2 * c.z;
        const size_t i = static_cast<size_t>(y * size + x);
        if (z <= depth[i]) continue;
        depth[i] = z;
        image[i] = {w0 * t.c[0].r + w1 * t.c[1].r + w2 * t.c[2].r, w0 * t.c[0].g + w1 * t.c[1].g + w2 * t.c[2].g,
                    w0 * t.c[0].b + w1 * t.c[1].b + w2 * t.c[2].b, 1};
      }
    }
  }
}

// Box-filters the supersampled picture down to `size` and stores it as 8-bit RGBA.
std::vector<unsigned char> downsample(const std::vector<Rgba>& big, int size) {
  const int k = kSupersample;
  std::vector<unsigned char> out(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      for (int dy = 0; dy < k; ++dy) {
        for (int dx = 0; dx < k; ++dx) {
          const Rgba& p = big[static_cast<size_t>((y * k + dy) * size * k + x * k + dx)];
          sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, sum.a + p.a};
        }
      }
      const float n = static_cast<float>(k * k);
      const float a = sum.a / n;
      const auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      unsigned char* o = &out[static_cast<size_t>((y * size + x) * 4)];
      o[0] = byte(a > 0 ? sum.r / n / a : 0);
      o[1] = byte(a > 0 ? sum.g / n / a : 0);
      o[2] = byte(a > 0 ? sum.b / n / a : 0);
      o[3] = byte(a);
    }
  }
  return out;
}

// Whether the committed icon `file` is the picture drawn now. A step of one or two in a colour
// channel is tolerated: the figure's lighting is floating-point work.
bool matches(const fs::path& file, const std::vector<unsigned char>& pixels, int size) {
  int w = 0, h = 0, channels = 0;
  unsigned char* stored = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!stored) {
    std::fprintf(stderr, "dt_icongen: cannot read %s\n", file.c_str());
    return false;
  }
  bool same = w == size && h == size;
  for (size_t i = 0; same && i < pixels.size(); ++i) same = std::abs(int(stored[i]) - int(pixels[i])) <= 2;
  stbi_image_free(stored);
  if (!same) std::fprintf(stderr, "dt_icongen: %s is not the icon drawn from the dancer now\n", file.c_str());
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (!(argc == 2 || check) || std::string(argv[1]) == "--help") {
    std::fputs("usage: dt_icongen OUTPUT_FOLDER   (writes OUTPUT_FOLDER/<N>x<N>/dancetiles.png)\n"
               "       dt_icongen --check ICON_FOLDER\n",
               argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 2;
  }
  const fs::path folderArg = argv[check ? 2 : 1];
  const std::vector<Triangle> dancer = dancerTriangles();
  if (dancer.empty()) {
    std::fputs("dt_icongen: the dancer model is missing\n", stderr);
    return 1;
  }
  bool allMatch = true;
  for (int size : kSizes) {
    const int big = size * kSupersample;
    std::vector<Rgba> image(static_cast<size_t>(big * big));
    drawCell(image, big);
    rasterise(dancer, image, big);
    const std::vector<unsigned char> pixels = downsample(image, size);
    const fs::path folder = folderArg / (std::to_string(size) + "x" + std::to_string(size));
    const fs::path file = folder / "dancetiles.png";
    if (check) {
      allMatch = matches(file, pixels, size) && allMatch;
      continue;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
      std::fprintf(stderr, "dt_icongen: cannot write %s\n", file.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  if (!allMatch) {
    std::fputs("dt_icongen: draw them again with: ./build/tools/dt_icongen packaging/icons\n", stderr);
    return 1;
  }
  return 0;
}
