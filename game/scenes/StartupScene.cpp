#include "game/scenes/StartupScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Components.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Controls.h"
#include "game/scenes/SplashScene.h"
#include "game/base/LocalizationManager.h"
#include "game/base/LocalizedFont.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupLayout.h"

namespace game {
namespace {

engine::Object& placed(engine::World& world, engine::Object& parent, const char* name, engine::Vec2 anchorMin,
                       engine::Vec2 anchorMax, engine::Vec2 offset, engine::Vec2 size) {
  engine::Object& o = world.createObject(name, &parent);
  auto& rect = o.addComponent<engine::RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  // The pivot is at the middle of the bottom edge, so a bottom-anchored offset gives the height of
  // that edge: the bar spans 250 to 294 and the status line below it 170 to 230.
  rect.pivot = {0.5f, 0};
  rect.anchoredPosition = offset;
  rect.sizeDelta = size;
  return o;
}

// One title picture per shape of screen, with where its loading bar and status line stand (in
// the picture's pixels, top-left origin) and the status line's font size there.
struct TitleArt {
  const char* sprite;
  engine::Vec2 size;
  engine::CanvasRect bar, status;
  float fontSize;
};
constexpr TitleArt kPortrait{"Textures/Title", {1080, 1920}, {130, 1648, 820, 44}, {40, 1710, 1000, 60}, 38};
constexpr TitleArt kLandscape{"Textures/TitleWide", {1920, 1080}, {130, 760, 700, 40}, {80, 820, 800, 56}, 36};
constexpr TitleArt kSquare{"Textures/TitleSquare", {1080, 1080}, {190, 880, 700, 40}, {90, 936, 900, 56}, 36};

// Keeps the start-up screen laid out for the window's shape: the picture drawn for that shape fills
// the screen (cut at most a little, never stretched), and the bar and status line follow it onto
// the free space the picture leaves for them.
class StartupScreenFit : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> picture;
  engine::Ref<engine::RectTransform> bar, status;
  engine::Ref<engine::Text> statusText;

  void update() override {
    const engine::Input& in = engine::Engine::current().input();
    const float w = static_cast<float>(std::max(in.screenWidth(), 1));
    const float h = static_cast<float>(std::max(in.screenHeight(), 1));
    const float aspect = w / h;
    const TitleArt& art = aspect < 0.8f ? kPortrait : aspect > 1.3f ? kLandscape : kSquare;
    if (picture) picture->sprite = art.sprite;
    // The picture covers the screen: its scale on screen and where its top-left corner lands.
    const float scale = std::max(w / art.size.x, h / art.size.y);
    const float left = (w - art.size.x * scale) / 2;
    const float top = (h - art.size.y * scale) / 2;
    const float canvas = engine::CanvasLayout(in.screenWidth(), in.screenHeight()).scale();
    // A rectangle of the picture as a control anchored at the screen's bottom-left corner.
    auto place = [&](engine::RectTransform& rect, const engine::CanvasRect& r) {
      rect.anchorMin = rect.anchorMax = {0, 0};
      rect.pivot = {0.5f, 0.5f};
      // A picture cut at its sides (a tall phone) keeps the line on the screen, a little inside.
      const float width = std::min(r.width * scale, w * 0.92f);
      const float x = std::clamp(left + (r.left + r.width / 2) * scale, width / 2 + w * 0.04f, w - width / 2 - w * 0.04f);
      const float y = h - (top + (r.top + r.height / 2) * scale);
      rect.anchoredPosition = {x / canvas, y / canvas};
      rect.sizeDelta = {width / canvas, r.height * scale / canvas};
    };
    if (bar) place(*bar, art.bar);
    if (status) place(*status, art.status);
    if (statusText) statusText->fontSize = static_cast<int>(std::lround(art.fontSize * scale / canvas));
  }
};

}  // namespace

void buildStartupScene(engine::World& world, const StartupOptions& options) {
  auto& texts = world.createObject("LocalizationManager").addComponent<LocalizationManager>();
  texts.edtorLanguage = options.edtorLanguage;

  auto& camera = world.createObject("Main Camera").addComponent<engine::Camera>();
  camera.background = {0.1f, 0.06f, 0.23f, 1};

  engine::Object& canvas = world.createObject("Canvas");
  world.createObject("EventSystem").addComponent<engine::EventSystem>();

  // The title picture for the screen's shape fills it (drawn by tools/splash_title.sh).
  engine::Object& title = placed(world, canvas, "Title", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  title.getComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
  auto& picture = title.addComponent<engine::Image>();
  picture.sprite = "Textures/Title";
  picture.preserveAspect = true;  // cut, not stretched, on a window of another shape

  engine::Object& barObject = placed(world, canvas, "LoadingBar", {0.5f, 0}, {0.5f, 0}, {0, 250}, {820, 44});
  auto& bar = barObject.addComponent<engine::Slider>();
  bar.interactable = false;

  engine::Object& statusObject = placed(world, canvas, "StatusText", {0.5f, 0}, {0.5f, 0}, {0, 170}, {1000, 60});
  auto& status = statusObject.addComponent<engine::Text>();
  status.fontSize = 38;
  status.color = {0.93f, 0.88f, 1.0f, 1};
  status.alignment = engine::TextAlign::Center;

  auto& fit = title.addComponent<StartupScreenFit>();
  fit.picture = picture;
  fit.bar = barObject.getComponent<engine::RectTransform>();
  fit.status = statusObject.getComponent<engine::RectTransform>();
  fit.statusText = status;
  fit.update();  // laid out before the first frame is drawn

  buildPopupLayer(world, canvas);

  auto& splash = world.createObject("SplashScene").addComponent<SplashScene>();
  splash.loadingBar = bar;
  splash.statusText = status;
  splash.confirmNoticesAtOnce = options.confirmNoticesAtOnce;
  splash.findings = options.findings;
}

void registerStartupScene(engine::World& world, const StartupOptions& options) {
  // The options are captured by value, because the builder can run after the caller's reference
  // has ended.
  world.registerScene(kStartupScene, [options](engine::World& w) { buildStartupScene(w, options); });
}

}  // namespace game
