#include "game/scenes/StartupScene.h"

#include "engine/render/Components.h"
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
  rect.pivot = {0.5f, 0};
  rect.anchoredPosition = offset;
  rect.sizeDelta = size;
  return o;
}

}  // namespace

void buildStartupScene(engine::World& world, const StartupOptions& options) {
  auto& texts = world.createObject("LocalizationManager").addComponent<LocalizationManager>();
  texts.edtorLanguage = options.edtorLanguage;

  auto& camera = world.createObject("Main Camera").addComponent<engine::Camera>();
  camera.background = {0.1f, 0.06f, 0.23f, 1};

  engine::Object& canvas = world.createObject("Canvas");
  world.createObject("EventSystem").addComponent<engine::EventSystem>();

  // The title picture fills the screen (drawn by tools/splash_title.sh).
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

  buildPopupLayer(world, canvas);

  auto& splash = world.createObject("SplashScene").addComponent<SplashScene>();
  splash.loadingBar = bar;
  splash.statusText = status;
  splash.confirmNoticesAtOnce = options.confirmNoticesAtOnce;
}

void registerStartupScene(engine::World& world, const StartupOptions& options) {
  world.registerScene(kStartupScene, [options](engine::World& w) { buildStartupScene(w, options); });
}

}  // namespace game
