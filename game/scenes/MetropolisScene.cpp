#include "game/scenes/MetropolisScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Components.h"
#include "engine/render/Model.h"
#include "engine/ui/Controls.h"
#include "game/audio/BGMPlayer.h"
#include "game/audio/DanceTempo.h"
#include "game/audio/EffectPlayer.h"
#include "game/audio/EffectSynth.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundManager.h"
#include "game/board/LandTile.h"
#include "game/board/LandTileAnimator.h"
#include "game/board/GridSelection.h"
#include "game/board/LevelManager.h"
#include "game/board/MetroGame.h"
#include "game/board/ScoreManager.h"
#include "game/board/risingText.h"
#include "game/progression/ConceptDataManager.h"
#include "game/progression/ContentData.h"
#include "game/progression/GameSetting.h"
#include "game/scenes/RenderManager.h"
#include "game/scenes/DanceClips.h"
#include "game/scenes/DancerLibrary.h"
#include "game/scenes/DancerRig.h"
#include "game/base/LocalizationManager.h"
#include "game/base/LocalizedFont.h"
#include "game/base/LocalizedText.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupLayout.h"
#include "game/ui/LeaderboardLayout.h"
#include "game/ui/LeaderboardScreen.h"
#include "game/scenes/BoardCameraFit.h"
#include "game/scenes/CostumOutfits.h"
#include "game/scenes/CountBadge.h"
#include "game/scenes/SelectionGridPlacement.h"
#include "game/shops/LCShop.h"
#include "game/shops/ShopData.h"
#include "game/shops/ShopLayout.h"
#include "game/scenes/BoardLayout.h"
#include "game/scenes/DanceSetPanelLayout.h"
#include "game/scenes/FeverLayout.h"
#include "game/scenes/StudioLights.h"
#include "game/scenes/StageDecorations.h"
#include "game/scenes/StageLayout.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

using widgets::control;
using widgets::fill;

constexpr engine::Vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f};
constexpr engine::Vec2 kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};

constexpr engine::Color kCaptionColour{0.78f, 0.72f, 0.95f, 1};
constexpr engine::Color kChipColour{0.15f, 0.11f, 0.29f, 0.92f};

engine::Text& label(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                    engine::Vec2 offset, engine::Vec2 size, int fontSize, std::string text = {},
                    engine::TextAlign align = engine::TextAlign::Center, bool bold = false) {
  auto& x = control(world, parent, name, anchor, offset, size).addComponent<engine::Text>();
  x.fontSize = fontSize;
  x.text = std::move(text);
  x.color = engine::Color::white();
  x.object().addComponent<LocalizedFont>();
  x.alignment = align;
  x.bold = bold;
  return x;
}

// A label whose text is the localisation table's for `key`, in the chosen language.
engine::Text& keyedLabel(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                         engine::Vec2 offset, engine::Vec2 size, int fontSize, const std::string& key,
                         engine::TextAlign align = engine::TextAlign::Center, bool bold = false) {
  engine::Text& t = label(world, parent, name, anchor, offset, size, fontSize, L(key), align, bold);
  t.object().addComponent<LocalizedText>().key = key;
  return t;
}

// A button with the caption of localisation key `captionKey` (none when empty).
engine::Button& button(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                       engine::Vec2 offset, engine::Vec2 size, const std::string& captionKey, engine::Color colour,
                       int fontSize = 44) {
  engine::Object& o = control(world, parent, name, anchor, offset, size);
  o.addComponent<engine::Image>().color = colour;
  if (!captionKey.empty()) {
    keyedLabel(world, o, name + "Text", kCentre, {0, 0}, size, fontSize, captionKey, engine::TextAlign::Center, true);
  }
  return o.addComponent<engine::Button>();
}

// A rounded chip with a small caption over a counter; returns the counter's text.
engine::Text& counterChip(engine::World& world, engine::Object& parent, const std::string& name, float left,
                          float width, const std::string& captionKey) {
  engine::Object& chip = control(world, parent, name + "Chip", kTopLeft, {left, -28}, {width, 104});
  chip.addComponent<engine::Image>().color = kChipColour;
  keyedLabel(world, chip, name + "Caption", kTop, {0, -10}, {width, 34}, 24, captionKey).color = kCaptionColour;
  return label(world, chip, name, kTop, {0, -42}, {width, 56}, 42, "0", engine::TextAlign::Center, true);
}

// An item button with its kind's name, a round badge holding the item count and the glowing frame
// shown while the selection view serves this item.
engine::Button& itemButton(engine::World& world, engine::Object& canvas, const std::string& name, float x,
                           const std::string& captionKey, const std::string& iconPicture,
                           engine::Ref<engine::Text>& countText, engine::Ref<engine::Object>& highlight) {
  engine::Object& slot = control(world, canvas, name + "Slot", kBottom, {x, 300}, {186, 166});
  engine::Object& frame = control(world, slot, name + "Highlight", kCentre, {0, 0}, {186, 166});
  frame.addComponent<engine::Image>().color = {1.0f, 0.82f, 0.35f, 0.9f};
  frame.setActive(false);
  highlight = frame;
  engine::Button& b = button(world, slot, name, kCentre, {0, 0}, {170, 150}, {}, {0.22f, 0.17f, 0.42f, 0.95f});
  engine::Object& icon = control(world, b.object(), "Icon", kTop, {0, -12}, {84, 84});
  auto& picture = icon.addComponent<engine::Image>();
  picture.sprite = iconPicture;
  picture.rounded = false;
  keyedLabel(world, b.object(), name + "Text", kBottom, {0, 8}, {166, 44}, 30, captionKey, engine::TextAlign::Center, true);
  // The badge grows leftward from the button's corner as the count gets longer.
  engine::Object& badge = control(world, b.object(), "Badge", kTopRight, {18, 18}, {64, 64});
  badge.addComponent<engine::Image>().color = {1.0f, 0.36f, 0.55f, 1};
  countText = label(world, badge, "Count", kCentre, {0, 0}, {64, 64}, 32, "0", engine::TextAlign::Center, true);
  badge.addComponent<CountBadge>().count = countText;
  return b;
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
            // Each cell dances its own variation of the set, drawn when its tile object is made,
            // so the sixteen dancers do not move in step.
            const int variation = engine::Random::shared().range(0, kDanceVariations);
            for (int n = 2; n <= 2048; n *= 2) {
              engine::Object& model = world.createObject("metro-" + std::to_string(n), &root);
              model.setTag("Dancer");
              auto& animator = model.addComponent<engine::Animator>();
              animator.controller = controller;
              animator.setInteger("Dance", variation);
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
    // A remix that cannot be read plays as silence; the game goes on.
    const std::string name = data.remixes[i];
    setting.remixes.push_back(sounds.load(name, [name] { return silentClip(name); }));
  }
  setting.moveTile = sounds.load(data.moveTile, [] { return synthesizeWhoosh(); });
  setting.levelUP = sounds.load(data.levelUP, [] { return synthesizeChime(); });
  setting.buttonTouch = sounds.load(data.buttonTouch, [] { return synthesizeClick(); });

  auto& catalogue = content.addComponent<ConceptDataManager>();
  applyConceptData(loadConceptData(), catalogue);
  // Each stage's decoration stands while the stage is owned; stages beyond the eight have none.
  const std::vector<engine::Ref<engine::Object>> decorations = buildStage(world, setting);
  for (size_t i = 0; i < catalogue.stageConcept.size() && i < decorations.size(); ++i) {
    catalogue.stageConcept[i].gameObject = decorations[i];
  }

  world.createObject("EffectPlayer").addComponent<EffectPlayer>();
  world.createObject("BGMPlayer").addComponent<BGMPlayer>();
  world.createObject("DanceTempo").addComponent<DanceTempo>();
  // The sound component beside the effect player keeps its three sources and effect clips; it has
  // no music of its own, so its start-up plays nothing and the remix is the only music heard.
  engine::Object& soundObject = world.createObject("SoundManager");
  auto& soundManager = soundObject.addComponent<SoundManager>();
  soundManager.audioSource = soundObject.addComponent<engine::AudioSource>();
  soundManager.effectSource = soundObject.addComponent<engine::AudioSource>();
  soundManager.musicSource = soundObject.addComponent<engine::AudioSource>();
  soundManager.moveTileSound = setting.moveTile;
  soundManager.levelUpEffect = setting.levelUP;
  return setting;
}

}  // namespace

namespace {

// The camera in front of the board's far edge, looking back over it and down at 46 degrees, low
// enough to see the dancers' faces: board x = 0 is on the screen's right and y = 0 at its top.
// The board's centre (30, 0, 30) is in the middle of the view.
engine::Camera& buildBoardCamera(engine::World& world) {
  engine::Object& cameraObject = world.createObject("Main Camera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.fieldOfView = 38;
  camera.background = {0.09f, 0.07f, 0.16f, 1};
  // The model view's dancer is the model view camera's alone.
  camera.cullingMask = ~(1u << RenderManager::kModelLayer);
  cameraObject.transform().setPosition({30, 104, 131});
  cameraObject.transform().setRotation(engine::Quat::euler(46, 180, 0));
  // Narrow (portrait) windows widen the view so the whole board fits across.
  cameraObject.addComponent<BoardCameraFit>();

  // A warm key light from the front left, a cool fill from the right and a soft ambient.
  addStudioLights(world, {{50, 150, 0}, 0.85f, {25, 240, 0}, 0.35f, {0.42f, 0.38f, 0.5f, 1}}, "Key Light",
                  "Fill Light", "Ambient Light");
  return camera;
}

// The selection grid lies under every other control: one button over each cell as the camera
// sees it, transparent until picked.
GridSelection& buildSelectionGrid(engine::World& world, engine::Object& canvas) {
  engine::Object& gridObject = fill(world, canvas, "GridSelection");
  auto& gridSelection = gridObject.addComponent<GridSelection>();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      engine::Object& cellButton = control(world, gridObject, "Cell" + std::to_string(x) + "_" + std::to_string(y),
                                           kBottomLeft, {0, 0}, {0, 0});
      auto& item = cellButton.addComponent<GridSelectionItem>();
      item.x = x;
      item.y = y;
      item.nonColor = {1, 1, 1, 0};
      item.selColor = {1.0f, 0.36f, 0.62f, 0.5f};
      item.image = cellButton.addComponent<engine::Image>();
      item.image->color = item.nonColor;
      item.button = cellButton.addComponent<engine::Button>();
      gridSelection.buttons.push_back(item.button);
      addCellLight(world, item, {x * 20.0f, 0, y * 20.0f});
    }
  }
  gridObject.addComponent<SelectionGridPlacement>().grid = gridSelection;
  // The cell lights pulse with the music whenever the board is in its normal view.
  gridSelection.spectrumModeAtStart = true;
  return gridSelection;
}

// The top bar's strip, and under it the score, the best score and the level with its bar.
engine::Object& buildScoreAndLevel(engine::World& world, engine::Object& canvas) {
  // The top bar: dance points, celebrity points, the business day and the settings button.
  engine::Object& topBar = control(world, canvas, "TopBar", kTop, {0, 0}, {0, 160});
  {
    auto& rect = *topBar.getComponent<engine::RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
  }
  topBar.addComponent<engine::Image>().color = {0.06f, 0.04f, 0.13f, 0.88f};

  engine::Object& scoreObject = world.createObject("ScoreManager");
  auto& scores = scoreObject.addComponent<ScoreManager>();
  keyedLabel(world, canvas, "ScoreCaption", kTop, {0, -184}, {420, 40}, 30, "Board_Caption_Score").color = kCaptionColour;
  scores.scoreText = label(world, canvas, "Score", kTop, {0, -220}, {520, 100}, 88, {}, engine::TextAlign::Center, true);
  keyedLabel(world, canvas, "BestCaption", kTopRight, {-40, -184}, {300, 40}, 30, "Board_Caption_Best", engine::TextAlign::Right).color = kCaptionColour;
  scores.bestPointsText = label(world, canvas, "Best", kTopRight, {-40, -226}, {300, 60}, 44, {}, engine::TextAlign::Right);

  auto& levels = world.createObject("LevelManager").addComponent<LevelManager>();
  keyedLabel(world, canvas, "LevelCaption", kTopLeft, {40, -184}, {300, 40}, 30, "Board_Caption_Level", engine::TextAlign::Left).color = kCaptionColour;
  levels.levelText = label(world, canvas, "LevelText", kTopLeft, {40, -340}, {300, 40}, 28, {}, engine::TextAlign::Left);
  levels.hitRate = label(world, canvas, "HitRate", kTopLeft, {40, -224}, {300, 62}, 52, {}, engine::TextAlign::Left, true);
  engine::Object& sliderObject = control(world, canvas, "LevelBar", kTopLeft, {40, -300}, {300, 30});
  levels.slider = sliderObject.addComponent<engine::Slider>();
  levels.slider->interactable = false;
  // Past the last level the bar turns warm and glows with the beat, twice a second.
  levels.slider->highlight = engine::SliderHighlight{{1.0f, 0.78f, 0.2f, 1}, {1.0f, 0.95f, 0.55f, 1}, {1.0f, 0.85f, 0.3f, 1}, 2.0f};
  sliderObject.addComponent<engine::Animator>().controller = "LevelBar";
  return topBar;
}

// The controller with its start switches, its camera angles and the templates of its objects.
MetroGame& buildBoardController(engine::World& world, const MetropolisOptions& options, const GameSetting& setting,
                                engine::Camera& camera, GridSelection& gridSelection, engine::EventSystem& events) {
  engine::Object& controller = world.createObject("MetroGame");
  auto& game = controller.addComponent<MetroGame>();
  game.recordSlot().startup = options.findings;
  game.startWithInit = options.startWithInit;
  game.startWithSoundMute = options.startWithSoundMute;
  game.startWithEffectMute = options.startWithEffectMute;
  game.mainCamera = camera;
  game.items().gridSelection = gridSelection;
  game.items().normalAngle = {{30, 104, 131}, {46, 180, 0}};
  // Looking nearly straight down on the board's centre (30, 0, 30), so every dancer stands on its
  // own cell and a click finds it.
  game.items().selectionAngle = {{30, 124, 75}, {70, 180, 0}};
  game.eventSystem = events;
  game.cell = {"Cell", [](engine::Object& root) {
                 root.addComponent<engine::MeshRenderer>().mesh = kCellMesh;
               }};
  for (int d = 0; d < kDanceSetCount; ++d) game.dances.push_back(tileTemplate(d, setting.danceSets[d]));
  game.risingScore = {"RisingScore", [](engine::Object& root) {
                        root.addComponent<engine::TextMesh>().fontSize = 64;
                        root.addComponent<risingText>();
                      }};
  return game;
}

// The counters on the top bar, the item buttons, the shop and dance set buttons and the fever
// controls.
void buildBoardControls(engine::World& world, engine::Object& canvas, engine::Object& topBar, MetroGame& game) {
  game.dancePointText = counterChip(world, topBar, "DancePoint", 30, 290, "Board_Caption_DancePoints");
  game.celebPointText = counterChip(world, topBar, "CelebPoint", 340, 290, "Board_Caption_CelebPoints");
  game.dayText = counterChip(world, topBar, "Day", 650, 230, "Board_Caption_Business");
  game.settingButton = button(world, topBar, "SettingButton", kTopRight, {-30, -28}, {150, 104}, "Board_Menu",
                              {0.27f, 0.22f, 0.5f, 0.95f}, 34);

  BoardItemControl& items = game.items();
  items.deleteBlockButton = itemButton(world, canvas, "DeleteBlockButton", -200, "Shop_Count_Ban", "Pictures/ItemBan",
                                       game.deleteBlockItemCountText, items.deleteBlockImage);
  items.deleteGroupButton = itemButton(world, canvas, "DeleteGroupButton", 0, "Shop_Count_Trim", "Pictures/ItemTrim",
                                       game.deleteGroupItemCountText, items.deleteGroupImage);
  items.changeBlockButton = itemButton(world, canvas, "ChangeBlockButton", 200, "Shop_Count_Change", "Pictures/ItemChange",
                                       game.changeBlockItemCountText, items.changeBlockImage);
  game.shopButton = button(world, canvas, "ShopButton", kBottomLeft, {40, 60}, {320, 140}, "Board_Shop", {0.93f, 0.32f, 0.55f, 0.96f});
  game.danceSetButton = button(world, canvas, "DanceSetButton", kBottomRight, {-40, 60}, {320, 140}, "Board_DanceSet",
                               {0.33f, 0.4f, 0.93f, 0.96f});
  buildFeverControls(world, canvas, game);
}

// Everything on the canvas so far is the board's interface, which the board and the stage's
// decorations stay clear of; the selection grid lies on the board itself.
void keepBoardClear(engine::World& world, engine::Object& canvas, engine::Camera& camera, const GridSelection& grid,
                    MetroGame& game) {
  auto& cameraFit = *camera.object().getComponent<BoardCameraFit>();
  for (engine::Object* hud : canvas.transform().children()) {
    if (hud != &grid.object()) cameraFit.keepClear.push_back(*hud);
  }
  if (auto* stage = world.findObjectOfType<StageLayout>()) {
    stage->keepClear = cameraFit.keepClear;
    stage->camera = camera;
  }
  auto& layout = world.createObject("BoardLayout").addComponent<BoardLayout>();
  const BoardItemControl& items = game.items();
  layout.itemButtons = {items.deleteBlockImage->transform().parent()->getComponent<engine::RectTransform>(),
                        items.deleteGroupImage->transform().parent()->getComponent<engine::RectTransform>(),
                        items.changeBlockImage->transform().parent()->getComponent<engine::RectTransform>()};
}

// The game-over panel dims the whole screen around a card with the result.
void buildGameOverPanel(engine::World& world, engine::Object& canvas, MetroGame& game) {
  engine::Object& panel = fill(world, canvas, "GameOverPanel");
  panel.addComponent<engine::Image>().color = {0.02f, 0.01f, 0.06f, 0.62f};
  game.gameOverPanel = panel;
  engine::Object& card = control(world, panel, "Card", kCentre, {0, 0}, {880, 880});
  card.addComponent<engine::Image>().color = {0.12f, 0.08f, 0.26f, 0.97f};
  game.gameOverTitle = label(world, card, "Title", kTop, {0, -60}, {880, 110}, 92, {}, engine::TextAlign::Center, true);
  game.gameOverTitle->color = {1.0f, 0.82f, 0.35f, 1};
  game.gameOverComment = label(world, card, "Comment", kTop, {0, -190}, {880, 60}, 44);
  game.gameOverComment->color = kCaptionColour;
  game.gameScore = label(world, card, "GameScore", kTop, {0, -255}, {880, 130}, 116, {}, engine::TextAlign::Center, true);
  keyedLabel(world, card, "DancePointCaption", kTop, {0, -420}, {880, 44}, 32, "Board_Caption_DancePoints").color = kCaptionColour;
  game.dancePoint = label(world, card, "DancePoint", kTop, {0, -470}, {880, 84}, 68, {}, engine::TextAlign::Center, true);
  game.dancePoint->color = {1.0f, 0.5f, 0.7f, 1};
  game.tryAgrainButton = button(world, card, "TryAgainButton", kBottom, {-200, 70}, {360, 140}, "Result_TryAgain",
                                {0.93f, 0.32f, 0.55f, 1});
  game.continueButton = button(world, card, "ContinueButton", kBottom, {200, 70}, {360, 140}, "Result_Continue",
                               {0.33f, 0.4f, 0.93f, 1});
}

// The panels over the board: the dance set, the shop, the item reward, the popups and the
// leaderboard screen, in the order they stand.
void buildPanels(engine::World& world, engine::Object& canvas, const MetropolisOptions& options, const GameSetting& setting,
                 MetroGame& game) {
  RenderManager& modelView = buildModelView(world, setting);
  buildDanceSetPanel(world, canvas, game, modelView);
  // The shop stands over the board and under the popups its purchases open.
  LCShop& shop = buildShopPanel(world, canvas, loadShopData());
  shop.renderManager = modelView;
  registerCostumModels(engine::ModelLibrary::shared());
  shop.onActiveCostum = [view = engine::Ref<RenderManager>(modelView)](int costum) {
    if (view) view->WearCostum(costumMeshName(costum));
  };
  game.shop = shop.object();
  buildGetItemPopup(world, canvas, game);

  // Popups stand over everything else on the canvas.
  Popup& popup = buildPopupLayer(world, canvas);
  popup.startup = options.findings;
  if (EffectPlayer* effects = world.findObjectOfType<EffectPlayer>()) {
    effects->soundMuteToggle = popup._sSoundMuteToggle;
    popup._sSoundMuteToggle->onValueChanged.addListener([](bool) {
      if (EffectPlayer::instance) EffectPlayer::instance->toggleSound();
    });
  }
  if (BGMPlayer* music = world.findObjectOfType<BGMPlayer>()) {
    music->soundMuteToggle = popup._sSoundMuteToggle;
    popup._sSoundMuteToggle->onValueChanged.addListener([](bool) {
      if (BGMPlayer::instance) BGMPlayer::instance->toggleSound();
    });
  }
  // The desktop's leaderboard screen opens from the settings popup and stands above it.
  buildLeaderboardScreen(world, canvas).startup = options.findings;
}

}  // namespace

void buildMetropolisScene(engine::World& world, const MetropolisOptions& options) {
  // First, so the texts of every later object find their language.
  LocalizationManager* texts = LocalizationManager::instance.get();
  if (!texts) {
    texts = &world.createObject("LocalizationManager").addComponent<LocalizationManager>();
    texts->edtorLanguage = options.edtorLanguage;
  }
  // The settings' language choice tells the board's own texts (counts, captions) to follow.
  texts->initializedDataFromServer = true;
  const GameSetting& setting = buildContent(world);

  engine::Camera& camera = buildBoardCamera(world);
  engine::Object& canvas = world.createObject("Canvas");
  auto& events = world.createObject("EventSystem").addComponent<engine::EventSystem>();
  GridSelection& grid = buildSelectionGrid(world, canvas);
  engine::Object& topBar = buildScoreAndLevel(world, canvas);
  MetroGame& game = buildBoardController(world, options, setting, camera, grid, events);
  buildBoardControls(world, canvas, topBar, game);
  keepBoardClear(world, canvas, camera, grid, game);
  buildGameOverPanel(world, canvas, game);
  buildPanels(world, canvas, options, setting, game);
}

void registerMetropolisScene(engine::World& world, const MetropolisOptions& options) {
  world.registerScene(kMetropolisScene, [options](engine::World& w) { buildMetropolisScene(w, options); });
}

}  // namespace game
