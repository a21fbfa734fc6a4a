// The board scene's controls never cover the board, whatever the window's size and shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/platform/gl/Mat4.h"
#include "engine/render/Components.h"
#include "engine/render/Model.h"
#include "game/progression/ConceptDataManager.h"
#include "game/services/AdsManager.h"
#include "game/services/FakeAdNetwork.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Controls.h"
#include "support/BoardSceneFixture.h"

namespace {

// Loads the real board scene, gives the window a range of sizes and checks on-screen rectangles
// against each other. World geometry (the board, the decorations' meshes) is projected through the
// scene's main camera, while interface elements are placed by a CanvasLayout built for the same
// size. Both end up as pixel rectangles measured from the top-left, so they can be compared
// directly. Each test starts the scene, puts it in the state of interest, then for each size sets
// the screen, runs frames and only then measures. A rectangle taken before those frames would
// belong to the previous window size.
class BoardLayoutTest : public test::BoardSceneFixture {
 protected:
  // The board's cells (20 units each, centred on x * 20 and y * 20) as the camera shows them, in
  // pixels from the top-left: the box around the corners of the board's surface.
  engine::ScreenRect boardOnScreen(int width, int height) {
    const engine::Camera& camera = *board().mainCamera;
    const auto& t = camera.transform();
    // The aspect ratio comes from the tested width and height, so the matrix matches a window of
    // that size. Projection stands left of view because points are multiplied as columns: world to
    // camera first, then to clip space.
    const engine::Mat4 vp =
        engine::Mat4::perspective(camera.fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                                  camera.nearClip, camera.farClip) *
        engine::Mat4::view(t.position(), t.rotation());
    // Inverted bounds: the first projected corner replaces all four, whatever its value.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    // Four cells with centres at 0, 20, 40 and 60 reach half a cell further on each side, hence
    // -10 and 70.
    for (float x : {-10.0f, 70.0f}) {
      for (float z : {-10.0f, 70.0f}) {
        // The board's surface lies at y = 0, so the matrix's column 1 would add nothing and is
        // left out. meshesOnScreen needs it, since meshes have height.
        const float cx = vp.at(0, 0) * x + vp.at(0, 2) * z + vp.at(0, 3);
        const float cy = vp.at(1, 0) * x + vp.at(1, 2) * z + vp.at(1, 3);
        const float w = vp.at(3, 0) * x + vp.at(3, 2) * z + vp.at(3, 3);
        // Dividing by w gives -1 to 1 across the view, which is then mapped to pixels. A point at
        // 0 in a window 480 wide lands at 240.
        const float sx = (cx / w * 0.5f + 0.5f) * static_cast<float>(width);
        // Clip space has y upwards and the screen has it downwards, so the sign flips: 1 becomes
        // pixel 0, the top edge, and -1 becomes the full height.
        const float sy = (0.5f - cy / w * 0.5f) * static_cast<float>(height);
        left = std::min(left, sx);
        right = std::max(right, sx);
        top = std::min(top, sy);
        bottom = std::max(bottom, sy);
      }
    }
    return {left, top, right - left, bottom - top};
  }
  // The box on the screen round every mesh under `o` (the corners of each mesh's own box, placed
  // by its object's transform).
  engine::ScreenRect meshesOnScreen(const engine::Object& o, int width, int height) {
    const engine::Camera& camera = *board().mainCamera;
    const auto& t = camera.transform();
    // Built the same way as in boardOnScreen, so that the two methods' rectangles share one pixel
    // space.
    const engine::Mat4 vp =
        engine::Mat4::perspective(camera.fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                                  camera.nearClip, camera.farClip) *
        engine::Mat4::view(t.position(), t.rotation());
    // If no mesh is found these bounds stay inverted and the returned width and height are about
    // -2e9, which the test's minimum size check rejects.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    // An explicit stack walks `o` and all its descendants. The order of visits doesn't matter, as
    // the result is only a minimum and maximum.
    std::vector<const engine::Object*> todo{&o};
    while (!todo.empty()) {
      const engine::Object* at = todo.back();
      todo.pop_back();
      // Children are queued before the checks below, so an object without a mesh of its own still
      // has its children measured.
      for (const engine::Object* child : at->transform().children()) todo.push_back(child);
      const auto* renderer = at->getComponent<engine::Renderer>();
      auto mesh = renderer ? engine::ModelLibrary::shared().mesh(renderer->mesh) : nullptr;
      if (!mesh) continue;
      // The box is taken in the mesh's own space, before the object's transform. Its projected
      // corners enclose the mesh but may reach beyond its outline, so the result errs on the large
      // side.
      engine::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
      for (const engine::Vertex& v : mesh->vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
      }
      // The three bits of i choose low or high for x, y and z. For example i = 5 (binary 101)
      // gives hi.x, lo.y, hi.z.
      for (int i = 0; i < 8; ++i) {
        const engine::Vec3 p = at->transform().transformPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
        const float cx = vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3);
        const float cy = vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3);
        const float w = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
        const float sx = (cx / w * 0.5f + 0.5f) * static_cast<float>(width);
        const float sy = (0.5f - cy / w * 0.5f) * static_cast<float>(height);
        left = std::min(left, sx);
        right = std::max(right, sx);
        top = std::min(top, sy);
        bottom = std::max(bottom, sy);
      }
    }
    return {left, top, right - left, bottom - top};
  }
  // Every shown control of the canvas: name and screen rectangle.
  void controls(engine::Object& o, const engine::ScreenRect& parent, const engine::CanvasLayout& layout,
                std::vector<std::pair<std::string, engine::ScreenRect>>& out) {
    // An inactive object ends the descent, so nothing below it is listed either.
    if (!o.activeInHierarchy()) return;
    auto* rect = o.getComponent<engine::RectTransform>();
    // Without a RectTransform there is no rectangle to place children in, so the whole branch is
    // left out.
    if (!rect) return;
    const engine::ScreenRect r = layout.place(*rect, parent);
    // Plain containers draw nothing and are not listed, but their rectangle is still needed to
    // place their children.
    if (o.getComponent<engine::Image>() || o.getComponent<engine::Text>() || o.getComponent<engine::Slider>()) {
      out.push_back({o.name(), r});
    }
    // Children are placed within this object's rectangle, not the screen's.
    for (engine::Object* child : o.transform().children()) controls(*child, r, layout, out);
  }
};

TEST_F(BoardLayoutTest, NoControlCoversTheBoardAtAnySizeFrom480Up) {
  struct Size {
    int width, height;
  };
  // The shorter side is never below 480. Near-square windows are included beside tall and wide
  // ones.
  const Size sizes[] = {{480, 480}, {500, 480}, {480, 520}, {600, 600}, {640, 600}, {600, 680}, {540, 960},
                        {480, 854}, {720, 1280}, {800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}};
  startScene();
  frames(1);
  // Fever on: the hand and the lit sign's halo are among the controls that stay off the board.
  board().fever().switchTo(true);
  for (const Size& s : sizes) {
    input().setScreen(s.width, s.height, 96);
    frames(3);
    const engine::ScreenRect boardRect = boardOnScreen(s.width, s.height);
    // Keeps the layout from passing by shrinking the board: at 480x480 its box must be wider than
    // 144 pixels, at 1280x720 wider than 216.
    EXPECT_GT(boardRect.w, 0.3f * std::min(s.width, s.height)) << s.width << "x" << s.height << ": the board stays large";
    const engine::CanvasLayout layout(s.width, s.height);
    std::vector<std::pair<std::string, engine::ScreenRect>> shown;
    engine::Object* canvas = engine().world().find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // The canvas's children are visited one by one, rather than the canvas itself, so that a whole
    // branch can be left out by name.
    for (engine::Object* child : canvas->transform().children()) {
      // The selection grid's buttons lie on the cells by design.
      if (child->name() != "GridSelection") controls(*child, layout.screen(), layout, shown);
    }
    // Guards against an empty or nearly empty list, with which the loop below would prove nothing.
    ASSERT_GT(shown.size(), 10u);
    for (const auto& [name, r] : shown) {
      // Apart means wholly to the right, left, below or above. Touching edges count as apart: with
      // a board from x = 100 to 380, a control starting at 380 passes.
      const bool apart = r.x >= boardRect.x + boardRect.w || r.x + r.w <= boardRect.x || r.y >= boardRect.y + boardRect.h ||
                         r.y + r.h <= boardRect.y;
      std::ostringstream where;
      where << s.width << "x" << s.height << ": " << name << " at (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h
            << ") over the board at (" << boardRect.x << ", " << boardRect.y << ", " << boardRect.w << ", " << boardRect.h
            << ")";
      EXPECT_TRUE(apart) << where.str();
    }
  }
}

TEST_F(BoardLayoutTest, TheFeverControlsOverlapNoOtherControl) {
  const std::pair<int, int> sizes[] = {{480, 480}, {600, 680}, {540, 960}, {480, 854}, {720, 1280}, {800, 600},
                                       {1280, 720}, {1920, 1080}, {2560, 1080}};
  startScene();
  frames(1);
  board().fever().switchTo(true);
  for (auto [width, height] : sizes) {
    input().setScreen(width, height, 96);
    frames(3);
    const engine::CanvasLayout layout(width, height);
    std::vector<std::pair<std::string, engine::ScreenRect>> fever, others;
    for (engine::Object* child : engine().world().find("Canvas")->transform().children()) {
      if (child->name() == "GridSelection") continue;
      // True when the name starts with "Fever". Only the canvas's direct child is tested, and its
      // whole branch goes to the same list whatever the names inside it.
      const bool isFever = child->name().rfind("Fever", 0) == 0;
      controls(*child, layout.screen(), layout, isFever ? fever : others);
    }
    ASSERT_GE(fever.size(), 5u);
    // Fever controls are compared with the others only, so they may overlap one another.
    for (const auto& [name, r] : fever) {
      for (const auto& [otherName, o] : others) {
        EXPECT_FALSE(r.overlaps(o)) << width << "x" << height << ": " << name << " over " << otherName;
      }
    }
  }
}

// With every stage owned, each decoration stands whole on the screen, clear of every control and
// text and of the board, at every shape of window; none is shrunk to a speck. The lead dancer is
// checked along its walk.
TEST_F(BoardLayoutTest, EveryDecorationStandsWholeInViewAndClearOfTheInterfaceAndTheBoard) {
  const std::pair<int, int> sizes[] = {{540, 960}, {480, 854}, {1080, 2400}, {800, 800}, {600, 680},
                                       {1024, 768}, {1280, 720}, {1920, 1080}, {2400, 1080}};
  startScene();
  frames(1);
  std::vector<engine::Object*> decorations;
  for (game::StageConcept& stage : game::ConceptDataManager::instance->stageConcept) {
    if (!stage.gameObject) continue;
    // Switched on directly, without going through a purchase.
    stage.gameObject->setActive(true);
    decorations.push_back(stage.gameObject.get());
  }
  ASSERT_EQ(decorations.size(), 8u);
  for (auto [width, height] : sizes) {
    input().setScreen(width, height, 96);
    frames(3);
    const engine::CanvasLayout layout(width, height);
    std::vector<std::pair<std::string, engine::ScreenRect>> shown;
    for (engine::Object* child : engine().world().find("Canvas")->transform().children()) {
      if (child->name() != "GridSelection") controls(*child, layout.screen(), layout, shown);
    }
    const engine::ScreenRect boardRect = boardOnScreen(width, height);
    // Samples the walk at three moments, 200 frames apart. The controls and the board were
    // measured once for this size and serve all three.
    for (int step = 0; step < 3; ++step) {
      // Each piece on its own: a decoration's pieces (two speakers, a riser and its dancer) may
      // stand apart, on either side of the board.
      std::vector<const engine::Object*> pieces;
      for (const engine::Object* d : decorations) {
        for (const engine::Object* piece : d->transform().children()) pieces.push_back(piece);
      }
      for (const engine::Object* d : decorations) {
        const engine::ScreenRect r = meshesOnScreen(*d, width, height);
        // Judged on the whole decoration and its longer side, so a small piece or a thin shape is
        // allowed. At 540x960 the limit is 21.6 pixels.
        EXPECT_GE(std::max(r.w, r.h), 0.04f * static_cast<float>(std::min(width, height)))
            << width << "x" << height << ": " << d->name() << " is a speck";
      }
      for (const engine::Object* d : pieces) {
        const engine::ScreenRect r = meshesOnScreen(*d, width, height);
        std::ostringstream where;
        where << width << "x" << height << ": " << d->transform().parent()->name() << "/" << d->name() << " at (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
        EXPECT_GE(r.x, 0) << where.str();
        EXPECT_GE(r.y, 0) << where.str();
        EXPECT_LE(r.x + r.w, static_cast<float>(width)) << where.str();
        EXPECT_LE(r.y + r.h, static_cast<float>(height)) << where.str();
        EXPECT_FALSE(r.overlaps(boardRect)) << where.str() << " over the board";
        for (const auto& [name, c] : shown) EXPECT_FALSE(r.overlaps(c)) << where.str() << " over " << name;
      }
      // Also runs after the last sample, so the next window size meets the dancer further along
      // its walk.
      frames(200);  // the lead dancer walks on
    }
  }
}

// While the advertisement banner shows, the dance set panel's pages stand above it: no card of
// any page runs under the banner, in portrait or landscape.
TEST_F(BoardLayoutTest, TheDanceSetPagesLeaveRoomForTheBanner) {
  startScene();
  frames(1);
  std::shared_ptr<game::FakeAdNetwork> fake =
      game::installFakeAds(game::FakeAdsMode::watch, game::MetroGame::holdStillUnderFullScreenAds());
  // Comes after the fake network is installed, so that the manager starts up with it in place.
  game::AdsManager::instance()->initialize();
  // The panel asks for the banner while it shows.
  ASSERT_TRUE(board().danceSetButton->press());
  // Waits up to 120 frames and stops as soon as the banner shows. The assertion after it tells a
  // banner that came from a wait that ran out.
  for (int i = 0; i < 120 && !fake->bannerVisible(); ++i) frames(1);
  ASSERT_TRUE(fake->bannerVisible());
  for (auto [width, height] : {std::pair{540, 960}, std::pair{1280, 720}}) {
    input().setScreen(width, height, 96);
    frames(30);
    const engine::CanvasLayout layout(width, height);
    // The banner's height is in canvas units and the scale turns it into pixels. With y growing
    // downwards, subtracting it from the window's height gives the banner's upper edge.
    const float bannerTop = static_cast<float>(height) - game::FakeAdNetwork::kBannerHeight * layout.scale();
    std::vector<std::pair<std::string, engine::ScreenRect>> shown;
    controls(*engine().world().find("DanceSetPanel"), layout.screen(), layout, shown);
    int cards = 0;
    for (const auto& [name, r] : shown) {
      if (name.rfind("DanceCard", 0) != 0) continue;
      ++cards;
      // Half a pixel of slack absorbs rounding in the scaled positions.
      EXPECT_LE(r.y + r.h, bannerTop + 0.5f) << width << "x" << height << ": " << name << " under the banner";
    }
    // Hidden cards are never listed, so this proves that six cards were really shown and checked
    // at each size.
    EXPECT_EQ(cards, 6) << width << "x" << height;
  }
}

// The shop's card keeps whole between the screen's top and the banner: in a short landscape
// window it is drawn smaller rather than running under the banner.
TEST_F(BoardLayoutTest, TheShopsCardStandsWholeAboveTheBanner) {
  startScene();
  frames(1);
  std::shared_ptr<game::FakeAdNetwork> fake =
      game::installFakeAds(game::FakeAdsMode::watch, game::MetroGame::holdStillUnderFullScreenAds());
  game::AdsManager::instance()->initialize();
  ASSERT_TRUE(board().shopButton->press());
  // Here the test asks for the banner itself, after opening the shop.
  game::AdsManager::instance()->requestBannerShowTarget(game::AdsType::Admob);
  for (int i = 0; i < 120 && !fake->bannerVisible(); ++i) frames(1);
  ASSERT_TRUE(fake->bannerVisible());
  for (auto [width, height] : {std::pair{540, 960}, std::pair{1280, 720}, std::pair{800, 800}, std::pair{2400, 1080}}) {
    input().setScreen(width, height, 96);
    frames(30);
    const engine::CanvasLayout layout(width, height);
    const float bannerTop = static_cast<float>(height) - game::FakeAdNetwork::kBannerHeight * layout.scale();
    std::vector<std::pair<std::string, engine::ScreenRect>> shown;
    controls(*engine().world().find("Shop"), layout.screen(), layout, shown);
    ASSERT_FALSE(shown.empty());
    for (const auto& [name, r] : shown) {
      if (name != "Card") continue;
      EXPECT_GE(r.y, 0) << width << "x" << height;
      EXPECT_LE(r.y + r.h, bannerTop + 0.5f) << width << "x" << height << ": the card runs under the banner";
      // Limits how far the card may shrink to fit: with 600 pixels above the banner it must be at
      // least 360 high.
      EXPECT_GE(r.h, 0.6f * bannerTop) << width << "x" << height << ": the card stays large";
    }
  }
}

}  // namespace
