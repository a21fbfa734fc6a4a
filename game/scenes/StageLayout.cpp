#include "game/scenes/StageLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/render/Components.h"
#include "engine/render/Model.h"
#include "engine/ui/Controls.h"
#include "game/scenes/Dance_mocap_04_follow_player.h"
#include "game/progression/StageMotion.h"

namespace game {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
// The floor the decorations stand on; a decoration shrinks toward the floor under it.
constexpr float kFloorY = -2.2f;
// Room kept between a decoration and the screen's edge or a control, in pixels.
constexpr float kMargin = 4;
// The shares of its own size a decoration may shrink to, tried in turn.
constexpr float kShrink[] = {1.0f, 0.88f, 0.77f, 0.67f, 0.58f, 0.5f, 0.43f, 0.37f, 0.32f};
struct Bounds {
  engine::Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
  bool empty() const { return min.x > max.x; }
  void add(engine::Vec3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  // Corner `i` (0..7): bit 0 picks x, bit 1 y, bit 2 z.
  engine::Vec3 corner(int i) const {
    return {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
  }
};

// The box round a library mesh in its own coordinates, found once per mesh.
const Bounds& meshBounds(const std::string& name) {
  static std::unordered_map<std::string, Bounds> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  Bounds b;
  if (auto mesh = engine::ModelLibrary::shared().mesh(name)) {
    for (const engine::Vertex& v : mesh->vertices) b.add(v.position);
  }
  return cache.emplace(name, b).first->second;
}

// Every corner of every mesh's box under `o`, in world coordinates.
void worldCorners(const engine::Object& o, std::vector<engine::Vec3>& out) {
  if (const auto* r = o.getComponent<engine::Renderer>(); r && !r->mesh.empty()) {
    const Bounds& b = meshBounds(r->mesh);
    if (!b.empty()) {
      for (int i = 0; i < 8; ++i) out.push_back(o.transform().transformPoint(b.corner(i)));
    }
  }
  for (const engine::Object* child : o.transform().children()) worldCorners(*child, out);
}

void collectControls(const engine::Object& o, const engine::ScreenRect& parent, const engine::CanvasLayout& layout,
                     std::vector<engine::ScreenRect>& out) {
  if (!o.activeInHierarchy()) return;
  const auto* rect = o.getComponent<engine::RectTransform>();
  if (!rect) return;
  const engine::ScreenRect r = layout.place(*rect, parent);
  if (o.getComponent<engine::Image>() || o.getComponent<engine::Text>() || o.getComponent<engine::Slider>()) out.push_back(r);
  for (const engine::Object* child : o.transform().children()) collectControls(*child, r, layout, out);
}

}  // namespace

std::optional<engine::ScreenRect> StageLayout::onScreen(const engine::Object& o, const engine::Camera& camera, int width,
                                                        int height) {
  std::vector<engine::Vec3> corners;
  worldCorners(o, corners);
  return project(corners, camera, width, height);
}

std::optional<engine::ScreenRect> StageLayout::project(const std::vector<engine::Vec3>& points, const engine::Camera& camera,
                                                       int width, int height) {
  if (points.empty() || width <= 0 || height <= 0) return std::nullopt;
  const engine::Transform& view = camera.object().transform();
  const engine::Quat q = view.rotation();
  const engine::Vec3 right = q * engine::Vec3{1, 0, 0}, up = q * engine::Vec3{0, 1, 0}, forward = q * engine::Vec3{0, 0, 1};
  const float t = std::tan(camera.fieldOfView * kDegToRad / 2.0f);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  float left = 1e9f, rightmost = -1e9f, top = 1e9f, bottom = -1e9f;
  for (const engine::Vec3& c : points) {
    const engine::Vec3 d = c - view.position();
    const float depth = engine::Vec3::dot(d, forward);
    if (depth < camera.nearClip) return std::nullopt;
    const float sx = (engine::Vec3::dot(d, right) / (depth * t * (w / h)) * 0.5f + 0.5f) * w;
    const float sy = (0.5f - engine::Vec3::dot(d, up) / (depth * t) * 0.5f) * h;
    left = std::min(left, sx);
    rightmost = std::max(rightmost, sx);
    top = std::min(top, sy);
    bottom = std::max(bottom, sy);
  }
  return engine::ScreenRect{left, top, rightmost - left, bottom - top};
}

std::vector<engine::ScreenRect> StageLayout::controlsOnScreen(int width, int height) const {
  const engine::CanvasLayout layout(width, height);
  std::vector<engine::ScreenRect> out;
  for (const auto& ref : keepClear) {
    if (ref) collectControls(*ref, layout.screen(), layout, out);
  }
  return out;
}

StageLayout::Placement StageLayout::around(engine::Vec3 centre, engine::Vec3 target, float yawDegrees, float scale) {
  const engine::Quat turn = engine::Quat::axisAngle({0, 1, 0}, yawDegrees);
  // Turning and scaling about the origin carries `centre` to turn * (centre * scale), so that is
  // taken off the target: centre z 10, scale 0.5, no yaw and target z 0 give position z -5.
  return {target - turn * (centre * scale), turn, {scale, scale, scale}};
}

void StageLayout::add(engine::Object& object, Placement landscape, int group) {
  const engine::Transform& t = object.transform();
  if (group < 0) group = newGroup();
  mEntries.push_back({object, {t.localPosition(), t.localRotation(), t.localScale()}, landscape, group});
}

void StageLayout::update() {
  const engine::Input& in = engine::Engine::current().input();
  const int shape = in.screenWidth() > in.screenHeight() ? 1 : 0;
  const bool reshaped = shape != mShape;
  if (reshaped) apply(shape == 1);
  if (!camera) return;
  // Fitted again whenever the screen changes, or the camera's view while the camera stands where
  // it stood (the board's camera widens its view on narrow screens a frame later). The selection
  // view's glide turns the camera and leaves the decorations where they are.
  const engine::Transform& view = camera->object().transform();
  const bool resting = view.position() == mFitCameraAt;
  if (reshaped || in.screenWidth() != mFitWidth || in.screenHeight() != mFitHeight ||
      (resting && camera->fieldOfView != mFitView)) {
    if (!reshaped) apply(shape == 1);
    fit(in.screenWidth(), in.screenHeight());
  }
}

namespace {

float overlapArea(const engine::ScreenRect& a, const engine::ScreenRect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

engine::ScreenRect unite(const std::optional<engine::ScreenRect>& a, const engine::ScreenRect& b) {
  if (!a) return b;
  const float x0 = std::min(a->x, b.x), y0 = std::min(a->y, b.y);
  const float x1 = std::max(a->x + a->w, b.x + b.w), y1 = std::max(a->y + a->h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// How a clear place rates (lower is better): the share of it the decorations placed before already
// cover, then a little for how far it moved.
float placeScore(const engine::ScreenRect& r, const std::vector<engine::ScreenRect>& taken, engine::Vec3 move, bool& apart) {
  float crowd = 0;
  for (const engine::ScreenRect& other : taken) crowd += overlapArea(r, other);
  apart = crowd == 0;
  return crowd / std::max(1.0f, r.w * r.h) + 0.0005f * std::sqrt(move.x * move.x + move.z * move.z);
}

// The moves along the floor a decoration may make, nearest first: small steps round its own
// place, then every point of a coarse grid over the stage's floor behind and beside the board
// (nearer the camera than the board's middle a decoration would loom over the interface).
std::vector<engine::Vec3> floorMoves(engine::Vec3 home) {
  std::vector<engine::Vec3> moves;
  for (float dz : {0.0f, 8.0f, -8.0f}) {
    for (float dx : {0.0f, 5.0f, -5.0f, 10.0f, -10.0f, 15.0f, -15.0f, 20.0f, -20.0f}) moves.push_back({dx, 0, dz});
  }
  for (float x = -130; x <= 190; x += 10) {
    for (float z = -90; z <= 40; z += 10) moves.push_back({x - home.x, 0, z - home.z});
  }
  std::stable_sort(moves.begin(), moves.end(), [](const engine::Vec3& a, const engine::Vec3& b) {
    return a.x * a.x + a.z * a.z < b.x * b.x + b.z * b.z;
  });
  return moves;
}

}  // namespace

void StageLayout::fit(int width, int height) {
  mFitWidth = width;
  mFitHeight = height;
  mFitView = camera->fieldOfView;
  mFitCameraAt = camera->object().transform().position();
  std::vector<engine::ScreenRect> controls = controlsOnScreen(width, height);
  // The board itself: no decoration stands over a tile.
  controls.push_back(boardOnScreen(width, height));
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  auto clearRect = [&](const engine::ScreenRect& r) {
    if (r.x < kMargin || r.y < kMargin || r.x + r.w > w - kMargin || r.y + r.h > h - kMargin) return false;
    const engine::ScreenRect padded{r.x - kMargin, r.y - kMargin, r.w + 2 * kMargin, r.h + 2 * kMargin};
    return std::none_of(controls.begin(), controls.end(), [&](const engine::ScreenRect& c) { return padded.overlaps(c); });
  };
  // What the decorations fitted so far cover: a later one prefers a place apart from them.
  std::vector<engine::ScreenRect> taken;

  // One group at a time (a riser and its dancer move as one): at the largest share of its size at
  // which some place is clear, the clear place that overlaps the others least, nearest its own.
  std::vector<int> groups;
  for (const Entry& e : mEntries) {
    if (std::find(groups.begin(), groups.end(), e.group) == groups.end()) groups.push_back(e.group);
  }
  for (int group : groups) {
    std::vector<Entry*> members;
    for (Entry& e : mEntries) {
      if (e.group == group && e.object) members.push_back(&e);
    }
    std::vector<Placement> base;
    std::vector<engine::Vec3> corners;
    for (Entry* e : members) {
      const engine::Transform& t = e->object->transform();
      base.push_back({t.localPosition(), t.localRotation(), t.localScale()});
      worldCorners(*e->object, corners);
    }
    if (corners.empty()) continue;
    Bounds box;
    for (const engine::Vec3& c : corners) box.add(c);
    // Shrinking happens about the floor point under the group's middle, so a hanging piece comes
    // down as it shrinks and a standing one keeps its feet on the floor.
    const engine::Vec3 pivot{(box.min.x + box.max.x) / 2, kFloorY, (box.min.z + box.max.z) / 2};
    // Scaling every member about the pivot and moving it moves each corner the same way (the
    // decorations' parents stand at the origin unturned), so a place is judged from the box round
    // the corners found once: its eight corners, moved, hold every point of the group.
    std::vector<engine::Vec3> moved(8);
    auto judge = [&](float share, engine::Vec3 move) {
      for (int i = 0; i < 8; ++i) moved[static_cast<size_t>(i)] = pivot + (box.corner(i) - pivot) * share + move;
      return project(moved, *camera, width, height);
    };
    auto placeAt = [&](float share, engine::Vec3 move) {
      for (size_t i = 0; i < members.size(); ++i) {
        engine::Transform& t = members[i]->object->transform();
        t.setLocalPosition(pivot + (base[i].position - pivot) * share + move);
        t.setLocalScale(base[i].scale * share);
      }
      return judge(share, move);
    };
    const std::vector<engine::Vec3> moves = floorMoves(pivot);
    std::optional<std::pair<float, engine::Vec3>> best;
    for (float share : kShrink) {
      float bestScore = 1e9f;
      for (const engine::Vec3& move : moves) {
        const std::optional<engine::ScreenRect> r = judge(share, move);
        if (!r || !clearRect(*r)) continue;
        bool apart = false;
        const float score = placeScore(*r, taken, move, apart);
        if (score < bestScore) {
          bestScore = score;
          best = {share, move};
        }
        if (apart) break;  // the nearest place apart from the others
      }
      if (best) break;
    }
    // Nowhere clear: at its smallest, where it stood.
    if (!best) best = {kShrink[std::size(kShrink) - 1], engine::Vec3{}};
    const std::optional<engine::ScreenRect> r = placeAt(best->first, best->second);
    if (r) taken.push_back(*r);
  }
  fitWalk(clearRect, taken);
}

void StageLayout::fitWalk(const std::function<bool(const engine::ScreenRect&)>& clear,
                          const std::vector<engine::ScreenRect>& taken) {
  StageWalker* w = walker.get();
  if (!w) return;
  engine::Transform& t = w->transform();
  const engine::Vec3 start = t.localPosition();
  const float from = w->fromX, to = w->toX;
  const int width = mFitWidth, height = mFitHeight;
  // The lamp above the dancer and the pool of light under it follow it along the walk.
  Dance_mocap_04_follow_player* pool = nullptr;
  if (engine::Object* parent = t.parent()) {
    for (auto* f : parent->getComponentsInChildren<Dance_mocap_04_follow_player>(true)) {
      if (f != lamp.get()) pool = f;
    }
  }
  // The lamp and the pool keep their size to the dancer's; every fit starts from the sizes built.
  if (!mWalkSizes) {
    mWalkSizes = std::array<engine::Vec3, 3>{t.localScale(), lamp ? lamp->transform().localScale() : engine::Vec3::one(),
                                             pool ? pool->transform().localScale() : engine::Vec3::one()};
  }
  const engine::Vec3 size = (*mWalkSizes)[0], lampSize = (*mWalkSizes)[1], poolSize = (*mWalkSizes)[2];
  auto resize = [&](float share) {
    t.setLocalScale(size * share);
    if (lamp) lamp->transform().setLocalScale(lampSize * share);
    if (pool) pool->transform().setLocalScale(poolSize * share);
  };
  float z = start.z;
  auto at = [&](float x) {
    t.setLocalPosition({x, start.y, z});
    if (lamp) lamp->update();
    if (pool) pool->update();
  };
  // The box round the dancer (turned either way along its walk) and its pool, found once where the
  // dancer stands; a walk from a to b at a share of the size moves and scales that box.
  Bounds box;
  {
    const engine::Quat facing = t.localRotation();
    const engine::Vec3 scale = t.localScale();
    resize(1);
    at(start.x);
    std::vector<engine::Vec3> corners;
    for (float yaw : {90.0f, -90.0f}) {
      t.setLocalRotation(engine::Quat::axisAngle({0, 1, 0}, yaw));
      worldCorners(w->object(), corners);
    }
    if (pool) worldCorners(pool->object(), corners);
    for (const engine::Vec3& c : corners) box.add(c);
    t.setLocalRotation(facing);
    t.setLocalScale(scale);
  }
  if (box.empty()) return;
  const engine::Vec3 feet = t.position();
  std::vector<engine::Vec3> moved(8);
  float share = 1;
  auto sweep = [&](float a, float b) -> std::optional<engine::ScreenRect> {
    std::optional<engine::ScreenRect> all;
    for (float x : {a, (a + b) / 2, b}) {
      const engine::Vec3 shift{x - feet.x, 0, z - feet.z};
      for (int i = 0; i < 8; ++i) moved[static_cast<size_t>(i)] = feet + (box.corner(i) - feet) * share + shift;
      const std::optional<engine::ScreenRect> r = project(moved, *camera, width, height);
      if (!r) return std::nullopt;
      all = unite(all, *r);
    }
    return all;
  };
  // The widest walk at the largest size that is clear, apart from the other decorations where
  // it can be; the walk narrows toward its middle and moves along the floor.
  const engine::Vec3 home{(from + to) / 2, kFloorY, start.z};
  const std::vector<engine::Vec3> moves = floorMoves(home);
  bool found = false;
  for (float tried : kShrink) {
    share = tried;
    for (float narrow : {0.0f, 0.25f, 0.4f, 0.5f}) {
      std::optional<engine::Vec3> best;
      float bestScore = 1e9f;
      for (const engine::Vec3& move : moves) {
        z = start.z + move.z;
        const float a = from + (to - from) * narrow + move.x, b = to - (to - from) * narrow + move.x;
        const std::optional<engine::ScreenRect> r = sweep(a, b);
        if (!r || !clear(*r)) continue;
        bool apart = false;
        const float score = placeScore(*r, taken, move, apart);
        if (score < bestScore) {
          bestScore = score;
          best = move;
        }
        if (apart) break;
      }
      if (best) {
        resize(share);
        z = start.z + best->z;
        w->fromX = from + (to - from) * narrow + best->x;
        w->toX = to - (to - from) * narrow + best->x;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  if (!found) {
    z = start.z;
    w->fromX = w->toX = (from + to) / 2;
    resize(kShrink[std::size(kShrink) - 1]);
  }
  // The lamp hangs as high as it can while clear over the whole walk.
  if (lamp) {
    for (float hang = lamp->cameraHeight; hang >= 4.0f; hang -= 2.0f) {
      lamp->cameraHeight = hang;
      bool ok = true;
      for (float x : {w->fromX, w->toX}) {
        at(x);
        const std::optional<engine::ScreenRect> r = onScreen(lamp->object(), *camera, width, height);
        ok = ok && r && clear(*r);
      }
      if (ok) break;
    }
  }
  at(std::clamp(start.x, w->fromX, w->toX));
}

engine::ScreenRect StageLayout::boardOnScreen(int width, int height) const {
  // The board's surface and its dancers: cells of 20 units centred on 0 to 60 along x and z, and
  // the figures standing on them up to about 12 units high.
  std::vector<engine::Vec3> corners;
  for (float x : {-10.0f, 70.0f}) {
    for (float z : {-10.0f, 70.0f}) {
      for (float y : {0.0f, 12.0f}) corners.push_back({x, y, z});
    }
  }
  return project(corners, *camera, width, height).value_or(engine::ScreenRect{});
}

void StageLayout::apply(bool wide) {
  mShape = wide ? 1 : 0;
  for (Entry& e : mEntries) {
    if (!e.object) continue;
    const Placement& p = wide ? e.landscape : e.portrait;
    engine::Transform& t = e.object->transform();
    t.setLocalPosition(p.position);
    t.setLocalRotation(p.rotation);
    t.setLocalScale(p.scale);
  }
  if (StageWalker* w = walker.get()) {
    const float* walk = wide ? landscapeWalk : portraitWalk;
    w->fromX = walk[0];
    w->toX = walk[1];
    engine::Vec3 p = w->transform().localPosition();
    // The dancer may be outside the new range, so it is pulled to the nearer end.
    p.x = std::clamp(p.x, walk[0], walk[1]);
    p.z = walk[2];
    w->transform().setLocalPosition(p);
  }
  if (lamp) lamp->cameraHeight = wide ? landscapeLampHeight : portraitLampHeight;
}

}  // namespace game
