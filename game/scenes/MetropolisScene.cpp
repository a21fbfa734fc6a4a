#include "game/scenes/MetropolisScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Components.h"
#include "engine/render/Model.h"
#include "engine/ui/Controls.h"
#include "game/audio/EffectPlayer.h"
#include "game/audio/EffectSynth.h"
#include "game/audio/RemixSynth.h"
#include "game/audio/SoundBank.h"
#include "game/board/LandTile.h"
#include "game/board/LandTileAnimator.h"
#include "game/board/LevelManager.h"
#include "game/board/MetroGame.h"
#include "game/board/ScoreManager.h"
#include "game/board/risingText.h"
#include "game/progression/ConceptDataManager.h"
#include "game/progression/ContentData.h"
#include "game/progression/GameSetting.h"
#include "game/scenes/DanceClips.h"
#include "game/scenes/DancerLibrary.h"
#include "game/scenes/DancerRig.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/LocalizedFont.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupLayout.h"

namespace game {
namespace {


// A control on the 1080 x 1920 canvas: `rect` is left, top, width, height in canvas pixels.
engine::Object& control(engine::World& world, engine::Object& parent, const std::string& name, float left, float top,
                        float width, float height) {
  engine::Object& o = world.createObject(name, &parent);
  auto& rect = o.addComponent<engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = {0, 1};
  rect.pivot = {0, 1};
  rect.anchoredPosition = {left, -top};
  rect.sizeDelta = {width, height};
  return o;
}

engine::Text& label(engine::World& world, engine::Object& parent, const std::string& name, float l, float t, float w,
                    float h, int size, std::string text = {}) {
  auto& x = control(world, parent, name, l, t, w, h).addComponent<engine::Text>();
  x.fontSize = size;
  x.text = std::move(text);
  x.color = engine::Color::white();
  x.object().addComponent<LocalizedFont>();
  return x;
}

engine::Button& button(engine::World& world, engine::Object& parent, const std::string& name, float l, float t, float w,
                       float h, const std::string& caption) {
  engine::Object& o = control(world, parent, name, l, t, w, h);
  o.addComponent<engine::Image>().color = {0.18f, 0.16f, 0.32f, 0.92f};
  if (!caption.empty()) label(world, o, name + "Text", 0, 0, w, h, 40, caption);
  return o.addComponent<engine::Button>();
}

engine::Template tileTemplate(int dance, const std::string& controller) {
  return {"Tile" + std::to_string(dance), [dance, controller](engine::Object& root) {
            engine::World& world = root.world();
            root.setTag("Tile");
            root.addComponent<LandTile>();
            root.addComponent<LandTileAnimator>();
            auto& box = root.addComponent<engine::BoxCollider>();
            box.center = {0, 5, 0};
            box.size = {16, 10, 16};
            for (int n = 2; n <= 2048; n *= 2) {
              engine::Object& model = world.createObject("metro-" + std::to_string(n), &root);
              model.setTag("Dancer");
              auto& animator = model.addComponent<engine::Animator>();
              animator.controller = controller;
              engine::Object& body = world.createObject("body", &model);
              body.addComponent<engine::SkinnedMeshRenderer>().mesh = dancerMeshName(dance, n);
            }
          }};
}

// The settings and the catalogue, read from the designers' files, and the models they name.
GameSetting& buildContent(engine::World& world) {
  registerBoardModels(engine::ModelLibrary::shared());
  engine::Object& content = world.createObject("Content");
  auto& setting = content.addComponent<GameSetting>();
  const GameSettingData data = loadGameSetting();
  setting.colors = data.colors;
  setting.scales = data.scales;
  setting.danceSets = data.danceSets;
  for (size_t i = 0; i < setting.danceSets.size(); ++i) {
    if (engine::ModelLibrary::shared().controller(setting.danceSets[i])) continue;
    const std::string own = danceControllerName(static_cast<int>(i) % kDanceSetCount);
    engine::logError(std::string(kGameSettingResource) + " names the dance \"" + setting.danceSets[i] +
                     "\", which does not exist; dancing \"" + own + "\" instead");
    setting.danceSets[i] = own;
  }
  SoundBank& sounds = SoundBank::shared();
  for (size_t i = 0; i < data.remixes.size(); ++i) {
    setting.remixes.push_back(sounds.load(data.remixes[i], [i] { return synthesizeRemix(static_cast<int>(i)); }));
  }
  setting.moveTile = sounds.load(data.moveTile, [] { return synthesizeWhoosh(); });
  setting.levelUP = sounds.load(data.levelUP, [] { return synthesizeChime(); });
  setting.buttonTouch = sounds.load(data.buttonTouch, [] { return synthesizeClick(); });

  applyConceptData(loadConceptData(), content.addComponent<ConceptDataManager>());

  world.createObject("EffectPlayer").addComponent<EffectPlayer>();
  return setting;
}

}  // namespace

void buildMetropolisScene(engine::World& world, const MetropolisOptions& options) {
  // First, so the texts of every later object find their language.
  if (!LocalizationManager::instance) {
    auto& texts = world.createObject("LocalizationManager").addComponent<LocalizationManager>();
    texts.edtorLanguage = options.edtorLanguage;
  }
  const GameSetting& setting = buildContent(world);

  engine::Object& cameraObject = world.createObject("Main Camera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.fieldOfView = 50;
  // Behind the far edge of the board, looking back over it: board x = 0 is on the screen's right
  // and y = 0 at its top.
  cameraObject.transform().setPosition({30, 95, 118});
  cameraObject.transform().setRotation(engine::Quat::euler(45, 180, 0));
  world.createObject("Key Light").addComponent<engine::Light>();

  engine::Object& canvas = world.createObject("Canvas");
  auto& events = world.createObject("EventSystem").addComponent<engine::EventSystem>();

  engine::Object& scoreObject = world.createObject("ScoreManager");
  auto& scores = scoreObject.addComponent<ScoreManager>();
  scores.scoreText = label(world, canvas, "Score", 560, 230, 480, 70, 56);
  scores.bestPointsText = label(world, canvas, "Best", 560, 300, 480, 50, 36);

  auto& levels = world.createObject("LevelManager").addComponent<LevelManager>();
  levels.levelText = label(world, canvas, "LevelText", 40, 230, 200, 50, 36);
  levels.hitRate = label(world, canvas, "HitRate", 40, 290, 200, 50, 40);
  engine::Object& sliderObject = control(world, canvas, "LevelBar", 40, 350, 460, 28);
  levels.slider = sliderObject.addComponent<engine::Slider>();
  sliderObject.addComponent<engine::Animator>().controller = "LevelBar";

  engine::Object& controller = world.createObject("MetroGame");
  auto& game = controller.addComponent<MetroGame>();
  game.startWithInit = options.startWithInit;
  game.startWithSoundMute = options.startWithSoundMute;
  game.startWithEffectMute = options.startWithEffectMute;
  game.mainCamera = camera;
  game.eventSystem = events;
  game.cell = {"Cell", [](engine::Object& root) {
                 root.addComponent<engine::MeshRenderer>().mesh = kCellMesh;
               }};
  for (int d = 0; d < kDanceSetCount; ++d) game.dances.push_back(tileTemplate(d, setting.danceSets[d]));
  game.risingScore = {"RisingScore", [](engine::Object& root) {
                        root.addComponent<engine::TextMesh>().fontSize = 64;
                        root.addComponent<risingText>();
                      }};

  // The top bar: dance points, celebrity points and the business day.
  game.dancePointText = label(world, canvas, "DancePoint", 40, 40, 320, 60, 40);
  game.celebPointText = label(world, canvas, "CelebPoint", 380, 40, 320, 60, 40);
  game.dayText = label(world, canvas, "Day", 720, 40, 320, 60, 40);
  game.settingButton = button(world, canvas, "SettingButton", 940, 120, 110, 90, "");
  game.shopButton = button(world, canvas, "ShopButton", 40, 1740, 300, 140, "");
  game.danceSetButton = button(world, canvas, "DanceSetButton", 740, 1740, 300, 140, "");
  game.deleteBlockButton = button(world, canvas, "DeleteBlockButton", 360, 1600, 110, 110, "");
  game.deleteGroupButton = button(world, canvas, "DeleteGroupButton", 485, 1600, 110, 110, "");
  game.changeBlockButton = button(world, canvas, "ChangeBlockButton", 610, 1600, 110, 110, "");
  game.deleteBlockCountText = label(world, game.deleteBlockButton->object(), "Count", 70, 70, 40, 40, 28);
  game.deleteGroupCountText = label(world, game.deleteGroupButton->object(), "Count", 70, 70, 40, 40, 28);
  game.changeBlockCountText = label(world, game.changeBlockButton->object(), "Count", 70, 70, 40, 40, 28);

  engine::Object& panel = control(world, canvas, "GameOverPanel", 90, 460, 900, 1000);
  panel.addComponent<engine::Image>().color = {0.08f, 0.06f, 0.16f, 0.94f};
  game.gameOverPanel = panel;
  game.gameOverTitle = label(world, panel, "Title", 0, 60, 900, 120, 96);
  game.gameOverComment = label(world, panel, "Comment", 0, 240, 900, 70, 48);
  game.gameScore = label(world, panel, "GameScore", 0, 320, 900, 120, 96);
  game.dancePoint = label(world, panel, "DancePoint", 0, 480, 900, 90, 64);
  game.tryAgrainButton = button(world, panel, "TryAgainButton", 100, 700, 320, 140, "Try again");
  game.continueButton = button(world, panel, "ContinueButton", 480, 700, 320, 140, "Continue");

  // Popups stand over everything else on the canvas.
  Popup& popup = buildPopupLayer(world, canvas);
  if (EffectPlayer* effects = world.findObjectOfType<EffectPlayer>()) {
    effects->soundMuteToggle = popup._sSoundMuteToggle;
    popup._sSoundMuteToggle->onValueChanged.addListener([](bool) {
      if (EffectPlayer::instance) EffectPlayer::instance->toggleSound();
    });
  }
}

void registerMetropolisScene(engine::World& world, const MetropolisOptions& options) {
  world.registerScene(kMetropolisScene, [options](engine::World& w) { buildMetropolisScene(w, options); });
}

}  // namespace game
