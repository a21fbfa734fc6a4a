// The board controller's progression: a finished game's score becomes dance points, the points
// own dances, stages and remixes (announced with a notice that leads to the dance set panel), the
// dance in use is rebuilt on the board, and the small popup that shows a board item won.
#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "game/board/LevelManager.h"
#include "game/base/NumberFormat.h"
#include "game/board/ScoreManager.h"
#include "game/board/LandTile.h"
#include "game/board/MetroGame.h"
#include "game/progression/ConceptDataManager.h"
#include "game/progression/DancePoints.h"
#include "game/services/FacebookHelper.h"
#include "game/services/SocialHelper.h"
#include "game/base/YieldInstructionCache.h"
#include "game/shops/LCDanceSet.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"

namespace game {

// The gain of this one game goes to the leaderboard, not the running total. The score is read
// before clearScore wipes it, and the unlock check comes last because it works from the total just
// raised.
void MetroGame::ScoreToDancePoint() {
  const int score = scoreManager() ? scoreManager()->getScore() : this->score;
  const int gain = DancePointGain(score);
  userData.dancePoint = AddDancePoints(userData.dancePoint, gain);
  SocialHelper::instance()->postScoreToLeaderboard(LeaderBoardCategory::DailyDancePoint, gain, nullptr);
  FacebookHelper::instance()->LogAchieveLevelEvent(std::to_string(levelManager() ? levelManager()->level : 0));
  if (ScoreManager* s = scoreManager()) s->clearScore();
  if (dancePointText) dancePointText->text = formatThousands(userData.dancePoint);
  CheckUnlockableItem();
}

engine::Routine MetroGame::MoveScoreToDancePoint() {
  co_await engine::WaitForSeconds{1.0f};
  const float d = 2.0f;
  float t = 0;
  // Level 12 is the first to get the tag, since 11 > 11 is false. Here it only changes the text;
  // the points themselves are added in ScoreToDancePoint.
  const bool doubled = levelManager() && levelManager()->level > 11;
  const std::string tag = "<color=#AA2200>x2</color>";
  // Read once after the opening second and kept for the whole count, so clearing the score while
  // the numbers run does not disturb them.
  const int s = scoreManager() ? scoreManager()->getScore() : score;
  while (t < d) {
    const CountUpTexts shown = countUpTexts(s, t, d, doubled ? tag : std::string());
    if (gameScore) gameScore->text = shown.gameScore;
    if (dancePoint) dancePoint->text = shown.dancePoint;
    co_await engine::nextFrame();
    t += engine::Engine::current().time().deltaTime();
  }
  // The last frame drawn in the loop has t below 2, for example 1.99, and the next step may land
  // on 2.01 and leave. This call with t equal to d puts up the end values.
  const CountUpTexts last = countUpTexts(s, d, d, doubled ? tag : std::string());
  if (gameScore) gameScore->text = last.gameScore;
  if (dancePoint) dancePoint->text = last.dancePoint;
  co_await engine::nextFrame();
}

void MetroGame::CheckUnlockableItem() {
  const ConceptDataManager* catalogue = ConceptDataManager::instance.get();
  if (!catalogue) return;
  // The notice is worked out from the record as it stood before UpdateUnlockableItem refreshes the
  // ownership flags, so this call has to stay ahead of it.
  const UnlockNotice notice = findNewUnlocks(userData, *catalogue);
  if (notice.firstKind < 0) return;
  // The flags are set from the points, which also owns the ones the notice did not name.
  UpdateUnlockableItem();
  Popup* popup = Popup::instance.get();
  if (!popup) return;
  // The button handler runs after this method has returned, so it holds its own copy of page; the
  // board is held by pointer and has to be alive at the press.
  const int page = notice.firstKind;
  popup->ShowNotice(L("Popup_New") + " " + notice.titles, notice.description, catalogue->_danceIcon,
                    [this, page](int handle, const std::vector<std::any>&) {
                      OnClickDanceSet(page);
                      if (Popup::instance) Popup::instance->HideNotice(handle);
                    },
                    [](int handle, const std::vector<std::any>&) {
                      if (Popup::instance) Popup::instance->HideNotice(handle);
                    },
                    L("Popup_New_Btn_Show"), L("Popup_New_Btn_ShowLater"));
}

void MetroGame::UpdateUnlockableItem() {
  const ConceptDataManager* catalogue = ConceptDataManager::instance.get();
  if (!catalogue) return;
  refreshOwnership(userData, *catalogue);
  for (size_t i = 0; i < catalogue->stageConcept.size(); ++i) {
    const StageConcept& stage = catalogue->stageConcept[i];
    // Flag i belongs to catalogue stage i. The size test comes first, so a record with 3 flags
    // against 5 stages leaves stages 3 and 4 switched off instead of reading past the end.
    if (stage.gameObject) stage.gameObject->setActive(i < userData.myStages.size() && userData.myStages[i]);
  }
}

void MetroGame::ShowGetItemPopup(ItemType type) {
  const ConceptDataManager* catalogue = ConceptDataManager::instance.get();
  engine::Image* picture = getItemImage ? getItemImage->getComponent<engine::Image>() : nullptr;
  if (catalogue && picture) {
    switch (type) {
      case ItemType::Change: picture->sprite = catalogue->_itemSwitchIcon; break;
      case ItemType::Trim: picture->sprite = catalogue->_itemRefreshIcon; break;
      case ItemType::Ban: picture->sprite = catalogue->_itemBanIcon; break;
      case ItemType::None: break;
    }
  }
  if (getItemPopup) getItemPopup->setActive(true);
}

void MetroGame::HideGetItemPopup() {
  if (getItemPopup) getItemPopup->setActive(false);
}

void MetroGame::ChangeDance(int index) {
  // The record keeps the index asked for even when playableIndex settles on another dance to show,
  // or on none.
  userData.currentDance = index;
  engine::World& world = engine::Engine::current().world();
  for (engine::Object* tile : world.findGameObjectsWithTag("Tile")) tile->destroy();
  const int use = playableIndex(index, static_cast<int>(dances.size()));
  if (use < 0) return;
  for (int x = 0; x < gridScale && x < 4; ++x) {
    for (int y = 0; y < gridScale && y < 4; ++y) {
      engine::Object& tile = world.instantiate(dances[static_cast<size_t>(use)],
                                               {static_cast<float>(x) * tileSize, 0, static_cast<float>(y) * tileSize}, {});
      tileGrid[x][y] = tile;
      // The new tiles take their values from grid, which this method does not change, so a game in
      // progress carries on with another look.
      if (auto* t = tile.getComponent<LandTile>()) t->setValue(grid[x][y]);
    }
  }
}

void MetroGame::OnClickDanceSet(int page) {
  if (!danceSet) return;
  danceSet->setActive(true);
  LCDanceSet* panel = danceSet->getComponent<LCDanceSet>();
  if (!panel) return;
  // The page numbers are the kinds CheckUnlockableItem passes on: 0 for dances, 1 for stages, 2
  // for remixes. Another number opens the panel without switching the tab.
  switch (page) {
    case 0: panel->OnTabDance(); break;
    case 1: panel->OnTabStage(); break;
    case 2: panel->OnTabRemix(); break;
    default: break;
  }
}

}  // namespace game
