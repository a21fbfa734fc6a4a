// The grid of selection buttons over the board, one per cell. Besides picking cells for the
// board items it has a music-driven mode: the cell lights under the dancers pulse with the
// music's second spectrum band.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Components.h"
#include "engine/ui/Controls.h"

namespace game {

// One selection button: the board cell it stands for and its two looks. Its image is drawn as
// the light of its cell (a glowing pad on the cell's top, in the image's colour and opacity).
class GridSelectionItem : public engine::Behaviour {
 public:
  int x = 0;
  int y = 0;
  std::string nonSprite;
  engine::Color nonColor{1, 1, 1, 0};
  std::string selSprite;
  engine::Color selColor = engine::Color::white();
  // Installed by the grid; called with (x, y) when the button is clicked.
  std::function<void(int, int)> onSelect;

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> image;
  // The pad that shows the image's colour on the board.
  engine::Ref<engine::MeshRenderer> light;
  // The pad's colour when its image is fully transparent: the cell top's own, so an unlit pad
  // does not show.
  engine::Color lightBase{0.42f, 0.38f, 0.58f, 1};

  void start() override;
  void update() override;

  // Shows the picked look, but only while the board's selection view is open.
  void Select();
  void UnSelect();
};

class GridSelection : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Button>> buttons;
  engine::Ref<GridSelectionItem> selection1;
  engine::Ref<GridSelectionItem> selection2;
  std::vector<engine::Ref<engine::Image>> spectrumVisuals;
  engine::Color spectrumColor = engine::Color::white();
  // Set by the scene: the grid enters its music-driven mode when it starts.
  bool spectrumModeAtStart = false;

  void start() override;
  void onDestroy() override;

  // Switches the music player's analysis on and shows every item picked.
  void SetSpectrumMode();
  // Shows every item unpicked.
  void ClearSelectionUI();
  // The set-up of the music-driven mode: collects the buttons' images, makes the grid the music
  // player's spectrum listener and enters the mode.
  void InitSpectrumMode();
  // The listener: every button image becomes white with the opacity of band 1.
  void OnSpectrum(const std::vector<float>& values);

  // The item of every button, in the order of `buttons`.
  std::vector<GridSelectionItem*> items() const;
};

// The model library name of the cell light pad, registered by `buildGridSelection`.
inline constexpr const char* kCellLightMesh = "cell-light";

// Builds the grid under `parent`: one button per cell of an n x n board whose cell (x, y) stands
// at (x, 0, y) x `pitch`, each with its image and its light pad.
GridSelection& buildGridSelection(engine::World& world, int n, float pitch);

}  // namespace game
