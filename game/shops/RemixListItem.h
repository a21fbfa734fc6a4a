// One remix card of the dance set panel: its name, lock state and price, the mount button of an
// owned remix and the mounted mark, and two rings that pulse with the music's first two band
// levels while the card is selected (the remix plays as a preview).
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "game/progression/StageMotion.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "game/shops/DanceSetCardItem.h"

namespace game {

class RemixListItem : public engine::Behaviour {
 public:
  int _key = 0;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::Text> price;
  engine::Ref<engine::Object> lockPanel;
  engine::Ref<engine::Object> check;
  engine::Ref<engine::Button> mountButton;
  engine::Color selectColor{1.0f, 0.78f, 0.9f, 1};
  engine::Color unselectColor = engine::Color::white();
  engine::Ref<engine::Image> outSpectrum, inSpectrum;
  engine::Ref<engine::RectTransform> rt_out, rt_in;
  engine::Vec2 rt_out_scale{1, 1}, rt_in_scale{1, 1};
  // How much the rings grow at most over their resting size, however loud the music.
  static constexpr float kOuterRingGrowth = 0.6f, kInnerRingGrowth = 0.8f;
  // The bands as the rings show them: each against its own recent average.
  BandDisplay ringDisplay;
  OnSelectIndex onSelect;
  IndexCallback onMount;
  engine::Ref<engine::Button> button;  // the card itself
  engine::Ref<engine::Image> image;    // the card's own picture, tinted while selected

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;

  // Reads the card's state from the player record: the mounted remix is marked and selected
  // without playing.
  void refresh();
  void Select(bool noPlay);
  void Unselect();
  void Mount();
  void Unmount();

  // The listener of the music player's band levels while this card is selected.
  void onSpectrum(const std::vector<float>& levels);

 private:
  // The rings back at their resting size, their bands forgotten.
  void restRings();
  bool owned() const;
  bool mSelected = false;
};

// On the remix page: when the page is hidden (another tab, or the panel closes) the player's own
// remix plays again.
class RemixPanel : public engine::Behaviour {
 public:
  void onDisable() override;
};

}  // namespace game
