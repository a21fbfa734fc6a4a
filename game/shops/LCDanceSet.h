// The dance set panel: three pages behind three tabs (dance sets, stages, remixes), the host's
// comment for the page, and a return button. Owned dance sets are adopted here, remixes previewed
// and mounted; nothing is bought (the dance points own the content).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/shops/ModelView.h"
#include "engine/ui/Controls.h"

namespace game {

class DanceSetCardItem;
class RemixListItem;

class LCDanceSet : public engine::Behaviour {
 public:
  std::vector<engine::Ref<DanceSetCardItem>> items;
  std::vector<engine::Ref<RemixListItem>> remixItems;
  engine::Ref<engine::Button> returnButton;
  engine::Ref<engine::Button> _tabDance, _tabStage, _tabRemix;
  engine::Ref<engine::Object> dancePanel, stagePanel, remixPanel;
  std::string tabActiveSprite, tabInactiveSprite;
  engine::Ref<engine::Text> npcText;
  engine::Ref<ModelView> renderManager;

  void start() override;
  // Each showing switches the model view on and rebuilds every card from the player record.
  void onEnable() override;
  void onDisable() override;

  void OnTabDance();
  void OnTabStage();
  void OnTabRemix();
  void CloseDanceShop();
  // The page shown: 0 dances, 1 stages, 2 remixes.
  int page() const { return mPage; }

 private:
  void showPage(int page);
  void onSelectDance(int index);
  void onAdoptDance(int index);
  void onSelectRemix(int index);
  void onMountRemix(int index);
  void wireRemixCards();
  bool mWired = false;
  int mPage = 0;
};

}  // namespace game
