#include "game/board/GridSelection.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "game/audio/BGMPlayer.h"
#include "game/board/MetroGame.h"

namespace game {
namespace {

bool selectionViewOpen() { return MetroGame::instance && MetroGame::instance->items().isSelectionMode; }

// The grid's spectrum listener, a type of its own so the grid can tell whether the music player
// still calls it or another visual took over.
struct GridListener {
  engine::Ref<GridSelection> grid;
  void operator()(const std::vector<float>& values) const {
    if (grid) grid->OnSpectrum(values);
  }
};


engine::MeshData buildCellLightMesh() {
  engine::MeshData mesh;
  engine::MeshBuilder b(mesh);
  // A thin rounded pad just above the cell's top; its colour comes from the material.
  b.roundedBox({0, 0.05f, 0}, {7.2f, 0.06f, 7.2f}, 0.9f, engine::Color::white(), engine::MeshBuilder::rigid(0), {}, 4, 16);
  return mesh;
}

}  // namespace

void GridSelectionItem::start() {
  if (button) {
    button->onClick.addListener([this] {
      if (onSelect) onSelect(x, y);
    });
  }
}

void GridSelectionItem::update() {
  if (!image) return;
  // Over the board only while cells are being picked; otherwise the cell's light shows it.
  const bool over = selectionViewOpen();
  if (image->enabled() != over) image->setEnabled(over);
  if (!light) return;
  // A light has no opacity on the board: the image's alpha blends the pad from its own colour
  // toward the image's colour.
  const engine::Color c = image->color;
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  light->material.color = {lightBase.r + (c.r - lightBase.r) * a, lightBase.g + (c.g - lightBase.g) * a,
                           lightBase.b + (c.b - lightBase.b) * a, 1};
}

void GridSelectionItem::Select() {
  if (!selectionViewOpen() || !image) return;
  image->sprite = selSprite;
  image->color = selColor;
}

void GridSelectionItem::UnSelect() {
  if (!image) return;
  image->sprite = nonSprite;
  image->color = nonColor;
}

std::vector<GridSelectionItem*> GridSelection::items() const {
  std::vector<GridSelectionItem*> out;
  for (const auto& b : buttons) {
    if (!b) continue;
    if (auto* item = b->object().getComponent<GridSelectionItem>()) out.push_back(item);
  }
  return out;
}

bool GridSelection::listensToMusic(const BGMPlayer& music) { return music.onUpdateSpectrum.target<GridListener>() != nullptr; }

void GridSelection::start() {
  installCellHandlers();
  if (spectrumModeAtStart) InitSpectrumMode();
}

void GridSelection::update() {
  // The scene keeps the grid on the music while the board is in its normal view: after the
  // selection view, or once a remix card has let the music go (it clears the listener and the
  // switch), the grid takes it back.
  BGMPlayer* music = BGMPlayer::instance.get();
  if (!spectrumModeAtStart || !music || selectionViewOpen() || music->onSpectrum) return;
  if (!music->onUpdateSpectrum || listensToMusic(*music)) InitSpectrumMode();
}

void GridSelection::onDestroy() {
  // The music player outlives the board: it must not call a grid that no longer exists.
  if (BGMPlayer::instance && listensToMusic(*BGMPlayer::instance)) {
    BGMPlayer::instance->onUpdateSpectrum = nullptr;
    BGMPlayer::instance->onSpectrum = false;
  }
}

void GridSelection::ClearSelectionUI() {
  for (GridSelectionItem* item : items()) item->UnSelect();
}

void GridSelection::installCellHandlers() {
  for (GridSelectionItem* item : items()) {
    item->onSelect = [self = engine::Ref<GridSelection>(this)](int x, int y) {
      if (self) self->OnSelect(x, y);
    };
  }
}

void GridSelection::SetSelctionMode() {
  selection1 = nullptr;
  selection2 = nullptr;
  // The images may still hold the music's white, however the music was last let go (a remix card
  // that took it, a notice in between): the view opens with every cell unpicked, never painted
  // over the dancers.
  ClearSelectionUI();
  if (BGMPlayer::instance) BGMPlayer::instance->onSpectrum = false;
  installCellHandlers();
  engine::logInfo("SetSelctionMode()");
}

void GridSelection::ClearSelection() {
  selection1 = nullptr;
  selection2 = nullptr;
  ClearSelectionUI();
}

void GridSelection::OnSelect(int x, int y) {
  MetroGame* board = MetroGame::instance.get();
  if (!board || !board->items().isSelectionMode) return;
  if (x < 0 || x > 3 || y < 0 || y > 3 || board->grid[x][y] == 0) return;  // empty cells cannot be picked
  GridSelectionItem* picked = nullptr;
  for (GridSelectionItem* item : items()) {
    if (item->x == x && item->y == y) picked = item;
  }
  if (!picked) return;

  ClearSelectionUI();
  switch (board->items().itemMode) {
    case ItemMode::BlockDelete:
      selection1 = picked;
      engine::logInfo("ItemMode.BlockDelete");
      engine::logInfo("ActiveSelectionButton");
      board->DeleteBlock();
      return;
    case ItemMode::BlockChange:
      if (!selection1) {
        selection1 = picked;
      } else if (selection1.get() == picked) {
        selection1 = nullptr;  // a second tap on the picked cell takes the pick back
      } else {
        selection2 = picked;
        engine::logInfo("ActiveSelectionButton");
        board->ChangeBlock();
        return;
      }
      break;
    case ItemMode::GroupDelete:
      break;
  }
  if (selection1) selection1->Select();
  if (selection2) selection2->Select();
  engine::logInfo("InactiveSelectionButton");
}

void GridSelection::SetSpectrumMode() {
  if (BGMPlayer::instance) BGMPlayer::instance->onSpectrum = true;
  for (GridSelectionItem* item : items()) item->Select();
}

void GridSelection::InitSpectrumMode() {
  spectrumVisuals.clear();
  for (const auto& b : buttons) {
    if (!b) continue;
    if (auto* image = b->object().getComponent<engine::Image>()) spectrumVisuals.push_back(image);
  }
  if (BGMPlayer::instance) {
    BGMPlayer::instance->onUpdateSpectrum = GridListener{engine::Ref<GridSelection>(this)};
  }
  SetSpectrumMode();
}

void GridSelection::OnSpectrum(const std::vector<float>& values) {
  if (values.size() < 2) return;
  // The band levels run from a few hundredths to past 1 depending on the music: the cells pulse
  // with the band against its own recent average, and an image is never more than opaque.
  const std::vector<float>& shown = spectrumDisplay.update(values, engine::Engine::current().time().deltaTime());
  spectrumColor = {1, 1, 1, std::clamp(shown[1], 0.0f, 1.0f)};
  for (const auto& image : spectrumVisuals) {
    if (image) image->color = spectrumColor;
  }
}

void addCellLight(engine::World& world, GridSelectionItem& item, engine::Vec3 position) {
  engine::ModelLibrary& library = engine::ModelLibrary::shared();
  if (!library.mesh(kCellLightMesh)) library.addMesh(kCellLightMesh, std::make_shared<const engine::MeshData>(buildCellLightMesh()));
  engine::Object& pad = world.createObject("CellLight" + std::to_string(item.x) + "_" + std::to_string(item.y));
  pad.transform().setPosition(position);
  auto& light = pad.addComponent<engine::MeshRenderer>();
  light.mesh = kCellLightMesh;
  light.castShadows = false;
  light.material.color = item.lightBase;
  item.light = light;
}

}  // namespace game
