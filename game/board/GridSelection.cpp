#include "game/board/GridSelection.h"

#include <algorithm>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "game/audio/BGMPlayer.h"
#include "game/board/MetroGame.h"

namespace game {

void GridSelectionItem::start() {
  if (button) {
    button->onClick.addListener([this] {
      if (onSelect) onSelect(x, y);
    });
  }
}

void GridSelectionItem::update() {
  if (!light || !image) return;
  // A light has no opacity on the board: the image's alpha blends the pad from its own colour
  // toward the image's colour.
  const engine::Color c = image->color;
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  light->material.color = {lightBase.r + (c.r - lightBase.r) * a, lightBase.g + (c.g - lightBase.g) * a,
                           lightBase.b + (c.b - lightBase.b) * a, 1};
}

void GridSelectionItem::Select() {
  if (!MetroGame::instance || !MetroGame::instance->isSelectionMode || !image) return;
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

void GridSelection::start() {
  if (spectrumModeAtStart) InitSpectrumMode();
}

void GridSelection::onDestroy() {
  // The music player outlives the grid: it must not call a listener that no longer exists.
  if (BGMPlayer::instance && !spectrumVisuals.empty()) {
    BGMPlayer::instance->onUpdateSpectrum = nullptr;
    BGMPlayer::instance->onSpectrum = false;
  }
}

void GridSelection::SetSpectrumMode() {
  if (BGMPlayer::instance) BGMPlayer::instance->onSpectrum = true;
  for (GridSelectionItem* item : items()) item->Select();
}

void GridSelection::ClearSelectionUI() {
  for (GridSelectionItem* item : items()) item->UnSelect();
}

void GridSelection::InitSpectrumMode() {
  spectrumVisuals.clear();
  for (const auto& b : buttons) {
    if (!b) continue;
    if (auto* image = b->object().getComponent<engine::Image>()) spectrumVisuals.push_back(image);
  }
  if (BGMPlayer::instance) {
    BGMPlayer::instance->onUpdateSpectrum = [self = engine::Ref<GridSelection>(this)](const std::vector<float>& values) {
      if (self) self->OnSpectrum(values);
    };
  }
  SetSpectrumMode();
}

void GridSelection::OnSpectrum(const std::vector<float>& values) {
  if (values.size() < 2) return;
  spectrumColor = {1, 1, 1, values[1]};
  for (const auto& image : spectrumVisuals) {
    if (image) image->color = spectrumColor;
  }
}

namespace {

engine::MeshData buildCellLightMesh() {
  engine::MeshData mesh;
  engine::MeshBuilder b(mesh);
  // A thin rounded pad just above the cell's top; its colour comes from the material.
  b.roundedBox({0, 0.05f, 0}, {7.2f, 0.06f, 7.2f}, 0.9f, engine::Color::white(), engine::MeshBuilder::rigid(0), {}, 4, 16);
  return mesh;
}

}  // namespace

GridSelection& buildGridSelection(engine::World& world, int n, float pitch) {
  engine::ModelLibrary& library = engine::ModelLibrary::shared();
  if (!library.mesh(kCellLightMesh)) library.addMesh(kCellLightMesh, std::make_shared<const engine::MeshData>(buildCellLightMesh()));

  engine::Object& root = world.createObject("GridSelection");
  auto& grid = root.addComponent<GridSelection>();
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      engine::Object& cell = world.createObject("GridSelectionItem" + std::to_string(x) + "_" + std::to_string(y), &root);
      cell.transform().setPosition({static_cast<float>(x) * pitch, 0, static_cast<float>(y) * pitch});
      auto& item = cell.addComponent<GridSelectionItem>();
      item.x = x;
      item.y = y;
      item.image = cell.addComponent<engine::Image>();
      item.image->color = item.nonColor;
      item.button = cell.addComponent<engine::Button>();
      auto& light = cell.addComponent<engine::MeshRenderer>();
      light.mesh = kCellLightMesh;
      light.castShadows = false;
      light.material.color = item.lightBase;
      item.light = light;
      grid.buttons.push_back(item.button);
    }
  }
  return grid;
}

}  // namespace game
