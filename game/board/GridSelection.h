// The grid of selection buttons over the board, one per cell. In the selection view it takes the
// taps that pick the cells a board item works on; in its music-driven mode the buttons' images
// pulse with the music's second spectrum band and light the cells under the dancers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Components.h"
#include "engine/ui/Controls.h"
#include "game/progression/StageMotion.h"

namespace game {

class BGMPlayer;

// One selection button: the board cell it stands for and its two looks. Its image is drawn over
// the board in the selection view; outside it, the image shows as the light of its cell (a pad
// on the cell's top in the image's colour, blended by its opacity).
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
  // The pad on the cell's top, and its colour while the image is fully transparent: the cell
  // top's own, so an unlit pad does not show.
  engine::Ref<engine::MeshRenderer> light;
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
  // The band as the cells show it: against its own recent average, so quiet music pulses too.
  BandDisplay spectrumDisplay;
  // Set by the scene: the grid is in its music-driven mode whenever the selection view is closed
  // and no other visual (a remix card) listens to the music.
  bool spectrumModeAtStart = false;

  // Installs the cell handler on every button; enters the music-driven mode when the scene asks.
  void start() override;
  void update() override;
  void onDestroy() override;

  // Shows every item unpicked.
  void ClearSelectionUI();
  // The selection view's mode: both picks cleared, the music player's spectrum switch cleared,
  // the cell handlers installed again; logs "SetSelctionMode()".
  void SetSelctionMode();
  // Clears both picks and shows every item unpicked.
  void ClearSelection();
  // The tap on the button of cell (x, y): picks it for the item the selection view serves.
  void OnSelect(int x, int y);

  // Switches the music player's analysis on and shows every item picked (which shows nothing
  // outside the selection view).
  void SetSpectrumMode();
  // The set-up of the music-driven mode: collects the buttons' images, makes the grid the music
  // player's spectrum listener and enters the mode.
  void InitSpectrumMode();
  // The listener: every button image becomes white with the opacity of band 1.
  void OnSpectrum(const std::vector<float>& values);

  // The item of every button, in the order of `buttons`.
  std::vector<GridSelectionItem*> items() const;
  // Whether the grid is the music player's listener of its band levels.
  static bool listensToMusic(const BGMPlayer& music);

 private:
  void installCellHandlers();
};

// The model library name of the cell light pad.
inline constexpr const char* kCellLightMesh = "cell-light";
// Gives `item` its light pad: an object at `position` (the cell's place on the board).
void addCellLight(engine::World& world, GridSelectionItem& item, engine::Vec3 position);

}  // namespace game
