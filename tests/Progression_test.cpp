// The board scene's progression played headless: a finished game's score becomes dance points,
// new content is announced and owned, the dance set panel shows and changes what is in use, and
// records from other builds start without harm.
#include <gtest/gtest.h>

#include "game/base/LocalizationManager.h"

#include <limits>
#include <string>

#include "engine/render/Components.h"
#include "game/board/LandTile.h"
#include "game/board/LevelManager.h"
#include "game/base/NumberFormat.h"
#include "game/board/ScoreManager.h"
#include "game/progression/ConceptDataManager.h"
#include "game/scenes/RenderManager.h"
#include "game/shops/DanceSetCardItem.h"
#include "game/shops/LCDanceSet.h"
#include "game/shops/RemixListItem.h"
#include "game/shops/StageListItem.h"
#include "game/audio/BGMPlayer.h"
#include "game/progression/GameSetting.h"
#include "game/ui/Popup.h"
#include "game/ui/TouchBlock.h"
#include "tests/support/BoardSceneFixture.h"

namespace {

using game::GameStates;

// A test calls startWith() first and then drives the board through endGameWith(), the panel or the
// back key. popup(), panel(), modelView() and catalogue() look their object up on each call, so
// they follow the scene when a test stops it and starts another. A reference a test keeps from
// them belongs to the scene it was taken in.
class ProgressionTest : public test::BoardSceneFixture {
 protected:
  // Starts the scene on `record` as the device copy, in English.
  void startWith(game::UserData record) {
    // The count of open full-screen panels lives for a run; every test here is a run of its own.
    game::TouchBlock::showRefCount = 0;
    // The checksum comes after the test has filled in its fields and before toJson() writes the
    // record out; a field changed later would no longer match it. `record` is a copy, so the
    // caller's record keeps its old checksum.
    record.makeChecksum();
    game::MetropolisOptions options;
    options.edtorLanguage = game::DeviceLanguage::English;
    startScene(options);
    // The record has to be in the preferences before the two frames run, because the board takes
    // up its user data from there as the scene gets going.
    prefs().setString("UserData", record.toJson());
    frames(2);
  }
  // Sets the points and nothing else. A test need not fill the ownership lists, since the board
  // works out at start what the points already pay for: 8000 points alone make dances 0, 1 and 2
  // owned.
  static game::UserData recordWith(int dancePoint) {
    game::UserData r;
    r.dancePoint = dancePoint;
    return r;
  }
  // Presses the back key and lets it go again.
  void backKey() {
    // Press and release each get a frame of their own, so the game sees the key go down and come
    // up, and the next call counts as a new press.
    input().queueKey(engine::Key::Escape, true);
    frames(1);
    input().queueKey(engine::Key::Escape, false);
    frames(1);
  }
  // Ends the game with `score` on the board's score display and the game-over panel open.
  void endGameWith(int score, int level = 5) {
    // Sets the outcome directly instead of playing moves. The score and level must be in place
    // before the frame runs, because that frame is when the board notices the state `over` and
    // opens its panel.
    board().scoreManager()->setScore(score);
    board().levelManager()->level = level;
    board().gameState = GameStates::over;
    frames(1);
    // A failed ASSERT in a helper leaves only the helper, so the calling test still runs on after
    // it.
    ASSERT_TRUE(board().gameOverPanel->activeSelf());
  }
  game::Popup& popup() { return *game::Popup::instance; }
  game::LCDanceSet& panel() { return *board().danceSet->getComponent<game::LCDanceSet>(); }
  // The dance set panel's model view, which the scene builds as the render manager.
  game::RenderManager& modelView() { return static_cast<game::RenderManager&>(*panel().renderManager); }
  // Read-only on purpose of checking; a test that has to alter the catalogue goes through
  // ConceptDataManager::instance itself.
  const game::ConceptDataManager& catalogue() { return *game::ConceptDataManager::instance; }
  game::DanceSetCardItem& card(int id) {
    for (auto& c : panel().items) {
      if (c->danceSetId == id) return *c;
    }
    // The function returns a reference and so has no "not found" value; throwing makes a wrong id
    // fail the test with its number.
    throw std::runtime_error("no card " + std::to_string(id));
  }
  // Asks for the whole chain of parents, so an active object under a closed panel counts as
  // hidden. An empty reference counts as hidden too.
  static bool shown(const engine::Ref<engine::Object>& o) { return o && o->activeInHierarchy(); }
};

TEST_F(ProgressionTest, TryAgainTurnsTheScoreIntoPointsAndAnnouncesTheUnlock) {
  startWith(recordWith(450));
  endGameWith(600);
  board().tryAgrainButton->press();
  // 450 points held plus a score of 600, which is below the doubling mark and so counts once.
  EXPECT_EQ(board().userData.dancePoint, 1050);
  EXPECT_EQ(board().dancePointText->text, "1,050");
  EXPECT_EQ(board().scoreManager()->getScore(), 0);

  // 1050 reaches the first stage (1000) and remix 1 (500) but no new dance.
  ASSERT_EQ(popup().GetPopupCount(), 1);
  EXPECT_EQ(popup()._nTitle->text, "New Stage, Music");
  // The stage line comes before the music line although the remix is the cheaper of the two.
  EXPECT_EQ(popup()._unlockDescription->text, "Rooftop Unlocked\nCoffee Break Unlocked");
  EXPECT_EQ(popup()._unlockIcon->sprite, catalogue()._danceIcon);
  EXPECT_TRUE(board().userData.myStages[0]);
  EXPECT_TRUE(board().userData.myRemixes[1]);
  EXPECT_FALSE(board().userData.myStages[1]);

  // "Show me" leads to the stage page and closes the notice.
  popup()._nConfirm->press();
  EXPECT_EQ(popup().GetPopupCount(), 0);
  ASSERT_TRUE(board().danceSet->activeSelf());
  EXPECT_EQ(panel().page(), 1);
  EXPECT_TRUE(shown(panel().stagePanel));
  EXPECT_FALSE(shown(panel().dancePanel));
}

TEST_F(ProgressionTest, ConversionsWithoutNewContentShowNoNotice) {
  startWith(recordWith(0));
  endGameWith(400);  // 400 reaches nothing new (the next prices are 500 and 1000)
  board().tryAgrainButton->press();
  EXPECT_EQ(board().userData.dancePoint, 400);
  EXPECT_EQ(popup().GetPopupCount(), 0);
}

// A score is added as it stands up to 4095 and doubled from 4096 on. In the last case 5000 counts
// as 10,000, but only 100 fit below the largest int, so the sum must stop there and not wrap to a
// negative number.
TEST_F(ProgressionTest, TheDoublingRuleAndThePointCeiling) {
  struct Case {
    const char* what;
    int before, score, after;
  } cases[] = {
      {"4095 is worth itself", 0, 4095, 4095},
      {"4096 is worth twice", 0, 4096, 8192},
      {"an empty game still converts", 10, 0, 10},
      {"the points stop at the largest value", std::numeric_limits<int>::max() - 100, 5000,
       std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases) {
    startWith(recordWith(c.before));
    endGameWith(c.score);
    board().tryAgrainButton->press();
    EXPECT_EQ(board().userData.dancePoint, c.after) << c.what;
    // Ownership equals what the points buy, whatever the notice named.
    for (size_t i = 0; i < catalogue().danceConcept.size(); ++i) {
      // Checked in both directions: at 4095 points dance 1 (3,000) must be owned and dance 4
      // (30,000) must not.
      EXPECT_EQ(board().userData.myDances[i], c.after >= catalogue().danceConcept[i].unlockPoint) << c.what << " dance " << i;
    }
    // Each case needs a scene of its own, since the converted points of one would otherwise be the
    // starting points of the next.
    stopScene();
  }
}

TEST_F(ProgressionTest, CountUpRunsOnTheGameOverPanelWithTheTagAboveLevel11) {
  struct Case {
    int level;
    std::string tag;
  } cases[] = {{11, ""}, {12, "<color=#AA2200>x2</color>"}};
  for (const Case& c : cases) {
    startWith(recordWith(0));
    endGameWith(3000, c.level);
    // While the wait lasts the label is a bare 0, without the tag even at level 12.
    EXPECT_EQ(board().dancePoint->text, "0");
    frames(60 + 60);  // the wait, then half of the count-up
    // Reads a number of the form "1,500": character 0 is the thousands digit, character 1 the
    // comma, and characters 2 to 4 the rest, which leaves a tag behind them out. This works from
    // 1,000 to 9,999 only, which is why the score is 3000 and the look is at halfway.
    const int shown = std::stoi(board().dancePoint->text.substr(0, 1)) * 1000 +
                      std::stoi(board().dancePoint->text.substr(2, 3));
    // 3000 points over 120 frames are 25 a frame, so the tolerance of 60 allows a slip of about
    // two frames.
    EXPECT_NEAR(shown, 1500, 60) << board().dancePoint->text;
    EXPECT_EQ(board().dancePoint->text.ends_with(c.tag), true) << board().dancePoint->text;
    // The remaining 60 frames of the count-up and ten to spare. By then the score label has run
    // down to 0 while the points reached their total.
    frames(70);
    EXPECT_EQ(board().gameScore->text, "0");
    EXPECT_EQ(board().dancePoint->text, "3,000" + c.tag);
    stopScene();
  }
}

TEST_F(ProgressionTest, RecordsFromOtherBuildsStartOnEntryZeroAndKeepWhatTheyHold) {
  game::UserData r = recordWith(1200);
  r.currentDance = 42;
  r.currentRemix = 99;
  r.myDances = {true};                                                          // older build
  r.myStages = {false, false, false, false, false, false, false, false, true, true};  // newer build
  startWith(r);
  // The unknown id stays in the record; only what is drawn falls back to entry 0.
  EXPECT_EQ(board().userData.currentDance, 42);
  // Every cell holds a tile object (entry 0's dancers) with the board's value.
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) {
      ASSERT_TRUE(board().tileGrid[x][y]) << x << "," << y;
      EXPECT_EQ(board().tileGrid[x][y]->name(), "Tile0");
    }
  }
  // The short list grows to the catalogue's length, while the longer stage list below keeps its
  // ten entries.
  ASSERT_EQ(board().userData.myDances.size(), catalogue().danceConcept.size());
  EXPECT_EQ(board().userData.myStages.size(), 10u);
  // Saved as false, but 1200 points cover its price of 1000, so the start corrects it. The saved
  // true flags of 8 and 9 are kept.
  EXPECT_TRUE(board().userData.myStages[0]);
  EXPECT_TRUE(board().userData.myStages[8]);
  EXPECT_TRUE(board().userData.myStages[9]);
  // The panel shows the record without a card in use and without failing.
  board().OnClickDanceSet(0);
  frames(1);
  // No card has the id 42, so none may be marked as in use.
  for (auto& c : panel().items) EXPECT_FALSE(c->isAdopted) << c->danceSetId;
  board().OnClickDanceSet(1);
  board().OnClickDanceSet(2);
  frames(1);
}

TEST_F(ProgressionTest, ChangeDanceRebuildsEveryTileWithTheBoardsValues) {
  startWith(recordWith(0));
  setBoard({2, 0, 4, 8, 0, 16, 0, 0, 32, 0, 64, 0, 0, 128, 0, 2048});
  // 3 comes twice to show that choosing the dance already in use rebuilds cleanly as well. The
  // record has no points, so ChangeDance() itself does not ask whether the dance is owned.
  for (int dance : {3, 3, 0}) {
    board().ChangeDance(dance);
    frames(1);
    EXPECT_EQ(board().userData.currentDance, dance);
    // Sixteen and not thirty-two: the former dance's tiles must be gone from the world, not merely
    // replaced in tileGrid.
    EXPECT_EQ(engine().world().findGameObjectsWithTag("Tile").size(), 16u);
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 4; ++y) {
        ASSERT_TRUE(board().tileGrid[x][y]);
        EXPECT_EQ(board().tileGrid[x][y]->name(), "Tile" + std::to_string(dance));
        // The new tiles take their values from the grid, so a change of dance never alters the
        // game in progress.
        EXPECT_EQ(board().tileGrid[x][y]->getComponent<game::LandTile>()->value, board().grid[x][y]);
      }
    }
  }
}

TEST_F(ProgressionTest, PanelPagesAndTheBackKey) {
  startWith(recordWith(0));
  board().OnClickDanceSet(1);
  EXPECT_EQ(panel().page(), 1);
  EXPECT_EQ(panel().npcText->text, "Every stage you unlock joins the party around the board.");
  // The pages are 0 to 2; a number outside them leaves the stage page standing.
  board().OnClickDanceSet(5);
  EXPECT_EQ(panel().page(), 1);
  EXPECT_TRUE(shown(panel().stagePanel));
  panel()._tabRemix->press();
  EXPECT_EQ(panel().page(), 2);
  EXPECT_EQ(panel()._tabRemix->object().getComponent<engine::Image>()->sprite, panel().tabActiveSprite);
  EXPECT_EQ(panel()._tabStage->object().getComponent<engine::Image>()->sprite, panel().tabInactiveSprite);
  frames(1);
  EXPECT_TRUE(board().isPause);  // the panel covers the stage

  backKey();
  EXPECT_FALSE(board().danceSet->activeSelf());
  EXPECT_EQ(popup().GetPopupCount(), 0);  // the back key closed the panel, it did not ask to leave
  frames(1);
  EXPECT_FALSE(board().isPause);
}

TEST_F(ProgressionTest, DanceCardsShowLockPriceAndUseAndAdoptChangesTheBoard) {
  game::UserData r = recordWith(8000);  // owns dances 0, 1 and 2
  r.currentDance = 2;
  startWith(r);
  board().danceSetButton->press();
  frames(1);

  // This reference and `owned` below are used again after the adoption, so the cards must be
  // updated in place and not built anew.
  game::DanceSetCardItem& inUse = card(2);
  EXPECT_TRUE(shown(inUse.adoptedText));
  EXPECT_TRUE(shown(inUse.check));
  EXPECT_FALSE(shown(inUse.adoptButton->object()));
  EXPECT_TRUE(shown(inUse.rawImage->object()));  // selected: the live model view
  EXPECT_EQ(modelView()._male->getComponent<engine::Animator>()->controller,
            modelView().animators[2]);

  game::DanceSetCardItem& locked = card(4);
  EXPECT_TRUE(shown(locked.lockImage));
  EXPECT_FALSE(locked.button->interactable);
  EXPECT_FALSE(shown(locked.adoptButton->object()));
  EXPECT_EQ(locked.dancePoint->text, "Unlock at 30,000 DP");
  EXPECT_EQ(locked.adoptText2->text, "Waacking");
  // press() reports false for a button that is not interactable.
  EXPECT_FALSE(locked.button->press());

  game::DanceSetCardItem& owned = card(1);
  // A dance card goes on showing its price once owned, unlike stage and remix entries, which
  // change to "Unlocked".
  EXPECT_EQ(owned.dancePoint->text, "Unlock at 3,000 DP");
  EXPECT_FALSE(shown(owned.lockImage));
  ASSERT_TRUE(shown(owned.adoptButton->object()));
  owned.adoptButton->press();
  frames(1);
  EXPECT_EQ(board().userData.currentDance, 1);
  EXPECT_EQ(board().tileGrid[0][0]->name(), "Tile1");
  EXPECT_TRUE(shown(owned.adoptedText));
  EXPECT_TRUE(shown(inUse.adoptButton->object()));
  EXPECT_FALSE(shown(inUse.check));

  // Tapping an owned card only shows it in the model view.
  card(0).button->press();
  EXPECT_TRUE(shown(card(0).rawImage->object()));
  // The live view moves from card to card, so showing card 0 takes it away from card 1.
  EXPECT_FALSE(shown(owned.rawImage->object()));
  EXPECT_EQ(board().userData.currentDance, 1);
}

TEST_F(ProgressionTest, StageEntriesAndTheirDecorationsFollowOwnership) {
  startWith(recordWith(2600));  // owns stages 0 and 1
  board().OnClickDanceSet(1);
  frames(1);
  auto entries = panel().stagePanel->getComponentsInChildren<game::StageListItem>();
  ASSERT_EQ(entries.size(), catalogue().stageConcept.size());
  for (game::StageListItem* e : entries) {
    const bool owned = e->_itemKey < 2;
    const auto& stage = catalogue().stageConcept[static_cast<size_t>(e->_itemKey)];
    EXPECT_EQ(shown(e->lockPanel), !owned) << e->_itemKey;
    EXPECT_EQ(shown(e->check), owned) << e->_itemKey;
    EXPECT_EQ(e->itemImage->color, owned ? e->activeColor : e->inactiveColor) << e->_itemKey;
    EXPECT_EQ(e->dancePoint->text, owned ? "Unlocked" : "Unlock at " + game::formatThousands(stage.unlockPoint) + " DP");
    EXPECT_EQ(e->itemDescription->text, stage.description);
    // Not every stage has a decoration on the board; one without is left out of this check.
    if (stage.gameObject) {
      EXPECT_EQ(stage.gameObject->activeSelf(), owned) << e->_itemKey;
    }
  }
  // A stage without a picture shows the stage icon.
  game::ConceptDataManager::instance->stageConcept[3].image.clear();
  // Entries are filled in when their page opens, so the test leaves the stage page and returns to
  // make the changed catalogue show. The same is done after the language change.
  board().OnClickDanceSet(0);
  board().OnClickDanceSet(1);
  EXPECT_EQ(entries[3]->itemImage->sprite, catalogue()._stageIcon);
  // In Korean each stage says its line in Korean, as the catalogue gives it.
  ASSERT_FALSE(catalogue().stageConcept[0].descriptionKo.empty());
  game::LocalizationManager::instance->currentLanguage(game::DeviceLanguage::Korean);
  board().OnClickDanceSet(0);
  board().OnClickDanceSet(1);
  EXPECT_EQ(entries[0]->itemDescription->text, catalogue().stageConcept[0].descriptionKo);
}

TEST_F(ProgressionTest, ModelViewRendersOnlyWhileShownWithOneFollowRoutine) {
  startWith(recordWith(0));
  game::RenderManager& view = modelView();
  EXPECT_FALSE(view.active());
  board().OnClickDanceSet(0);
  EXPECT_TRUE(view.active());
  // Each round switches the view off and on again; a follow routine that outlived its round would
  // add to the next one's and move the camera too far.
  for (int i = 0; i < 3; ++i) {
    view.InactiveModelSpac();
    view.ActiveModelSpace();
  }
  // One routine halves the camera's distance to its resting place each frame; two would take
  // three quarters.
  engine::Transform& cam = view.camera->transform();
  const engine::Vec3 rest = view._male->transform().position() + view.cameraOffset;
  cam.setPosition(rest + engine::Vec3{8, 0, 0});
  frames(1);
  // Put 8 units away, the camera is 4 away after one frame; a second routine would bring it to 2.
  EXPECT_NEAR(cam.position().x - rest.x, 4.0f, 0.01f);
  board().danceSet->getComponent<game::LCDanceSet>()->CloseDanceShop();
  EXPECT_FALSE(view.active());
  const engine::Vec3 before = cam.position();
  frames(2);
  // Once the panel is closed the camera must stand still, even though it is still 4 units from its
  // resting place.
  EXPECT_EQ(cam.position().x, before.x);
}

TEST_F(ProgressionTest, ItemRewardPopupShowsTheItemAndClosesOnTapOrBack) {
  startWith(recordWith(0));
  const engine::Image& picture = *board().getItemImage->getComponent<engine::Image>();
  struct Case {
    game::ItemType type;
    std::string sprite;
  } cases[] = {{game::ItemType::Trim, catalogue()._itemRefreshIcon},
               {game::ItemType::None, catalogue()._itemRefreshIcon},
               {game::ItemType::Change, catalogue()._itemSwitchIcon},
               {game::ItemType::Ban, catalogue()._itemBanIcon}};
  // Trim and None both show the refresh icon; Change and Ban have their own.
  for (const Case& c : cases) {
    board().ShowGetItemPopup(c.type);
    EXPECT_TRUE(board().getItemPopup->activeSelf());
    EXPECT_EQ(picture.sprite, c.sprite);
    board().getItemImage->getComponent<engine::Button>()->press();
    EXPECT_FALSE(board().getItemPopup->activeSelf());
  }
  board().ShowGetItemPopup(game::ItemType::Ban);
  backKey();
  EXPECT_FALSE(board().getItemPopup->activeSelf());
  // The back key was used up by the reward popup, so the question about leaving must not appear.
  EXPECT_EQ(popup().GetPopupCount(), 0);
}

// A component type made for this test, so the lookup can only find it on the object the test
// itself puts it on.
class StandInShop : public engine::Behaviour {};

TEST_F(ProgressionTest, ShopComponentIsTheShopPanels) {
  startWith(recordWith(0));
  // Without such a component the answer is null, not a failure.
  EXPECT_EQ(board().GetShopComponent<StandInShop>(), nullptr);
  engine::Object& shop = engine().world().createObject("Shop");
  StandInShop& component = shop.addComponent<StandInShop>();
  board().shop = shop;
  EXPECT_EQ(board().GetShopComponent<StandInShop>(), &component);
}


// Finds the card by key and not by its position in the list, and throws for an unknown key as
// card() does.
game::RemixListItem& remixCardOf(game::LCDanceSet& panel, int key) {
  for (auto& c : panel.remixItems) {
    if (c->_key == key) return *c;
  }
  throw std::runtime_error("no remix card " + std::to_string(key));
}

TEST_F(ProgressionTest, RemixCardsPreviewMountAndGiveTheMusicBack) {
  game::UserData r = recordWith(3000);  // owns remixes 0 to 4 (the sixth costs 4,500)
  r.currentRemix = 2;
  startWith(r);
  game::BGMPlayer& music = *game::BGMPlayer::instance;
  const auto& clips = game::GameSetting::instance->remixes;
  board().OnClickDanceSet(2);
  frames(1);

  game::RemixListItem& mounted = remixCardOf(panel(), 2);
  EXPECT_TRUE(shown(mounted.check));
  EXPECT_FALSE(shown(mounted.mountButton->object()));
  EXPECT_EQ(mounted.image->color, mounted.selectColor);
  EXPECT_EQ(music.Clip(), clips[2]) << "opening the page keeps the mounted remix playing";
  EXPECT_EQ(mounted.name->text, "");
  EXPECT_EQ(mounted.description->text, "Overtime Groove");

  game::RemixListItem& locked = remixCardOf(panel(), 7);
  EXPECT_TRUE(shown(locked.lockPanel));
  EXPECT_FALSE(locked.button->interactable);
  EXPECT_FALSE(shown(locked.mountButton->object()));
  EXPECT_EQ(locked.price->text, "Unlock at 9,000 DP");

  // Tapping an owned card previews it from the start, and its rings follow the music.
  game::RemixListItem& preview = remixCardOf(panel(), 4);
  EXPECT_EQ(preview.price->text, "Unlocked");
  ASSERT_TRUE(preview.button->press());
  EXPECT_EQ(music.Clip(), clips[4]);
  EXPECT_TRUE(music.IsPlaying());
  // The highlight follows the previewed card, while the mounted remix in the record stays as it
  // was.
  EXPECT_EQ(mounted.image->color, mounted.unselectColor);
  EXPECT_EQ(board().userData.currentRemix, 2) << "a preview does not mount";
  // The ring swells and shrinks with the sound, so a single frame could catch it at rest; the
  // largest scale over 60 frames is what counts.
  float widest = 1;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    widest = std::max(widest, preview.rt_out_scale.x);
  }
  EXPECT_GT(widest, 1.01f) << "the outer ring pulses";
  EXPECT_EQ(preview.rt_out->transform().localScale().x, preview.rt_out_scale.x);

  // Another tab brings the mounted remix back.
  panel()._tabDance->press();
  frames(1);
  EXPECT_EQ(music.Clip(), clips[2]);
  // After the tab is left, the ring's transform and the stored scale must still agree.
  EXPECT_EQ(preview.rt_out->transform().localScale().x, preview.rt_out_scale.x);

  // Mounting remix 3: its mark, every other owned card's mount button, and it plays.
  panel()._tabRemix->press();
  frames(1);
  game::RemixListItem& three = remixCardOf(panel(), 3);
  three.mountButton->press();
  EXPECT_EQ(board().userData.currentRemix, 3);
  EXPECT_EQ(music.Clip(), clips[3]);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_TRUE(shown(three.check));
  // 3000 points own remixes 0 to 4. Remix 3 is skipped because the mounted one shows its check in
  // place of the button; remix 9 below is not owned and has no button either.
  for (int k = 0; k < 5; ++k) {
    if (k == 3) continue;
    EXPECT_TRUE(shown(remixCardOf(panel(), k).mountButton->object())) << k;
    EXPECT_FALSE(shown(remixCardOf(panel(), k).check)) << k;
  }
  EXPECT_FALSE(shown(remixCardOf(panel(), 9).mountButton->object()));
  panel().CloseDanceShop();
  frames(1);
  EXPECT_EQ(music.Clip(), clips[3]) << "the mounted remix stays after the panel closes";
}

}  // namespace
