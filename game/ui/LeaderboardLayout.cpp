/*
 * Builds the leaderboard's object tree in code and hands its parts to a LeaderboardScreen, which
 * is returned to the caller. Positions are fixed numbers in canvas units, and captions are given
 * as localization keys. Parts that depend on data, such as the rows, the waiting and unreachable
 * states and the name editor, are created once and start inactive; this code makes no choice
 * between them. The row helper serves both the ranked list and the player's own row, so the two
 * keep the same columns.
 */
#include "game/ui/LeaderboardLayout.h"

#include <string>

#include "engine/ui/Controls.h"
#include "game/ui/LeaderboardScreen.h"
#include "game/ui/TouchBlock.h"
#include "game/ui/TouchSaver.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

using engine::Color;
using engine::TextAlign;
using engine::Vec2;
using namespace widgets;

// Anchor points as fractions of the parent, with x from left to right and y from bottom to top.
// Offsets start at the anchor, so a part hung from the top has a negative y to move down, and one
// hung from the bottom a positive y to move up.
constexpr Vec2 kTop{0.5f, 1}, kTopLeft{0, 1}, kLeft{0, 0.5f}, kRight{1, 0.5f}, kCentre{0.5f, 0.5f}, kBottom{0.5f, 0};

const Color kCard{0.12f, 0.08f, 0.26f, 0.98f};
const Color kPage{0.17f, 0.12f, 0.34f, 1};
const Color kRowTint{0.24f, 0.18f, 0.45f, 1};
const Color kRowTintOdd{0.2f, 0.15f, 0.39f, 1};
const Color kMeTint{0.62f, 0.2f, 0.45f, 1};
const Color kPink{0.93f, 0.32f, 0.55f, 1};
const Color kCaption{0.78f, 0.72f, 0.95f, 1};
const Color kGold{1.0f, 0.82f, 0.35f, 1};

// One ranked row: a medal behind the rank for the first three, the name, the value.
LeaderboardScreen::Row row(engine::World& world, engine::Object& parent, const std::string& name, float y, Color tint,
                           float height, int fontSize) {
  LeaderboardScreen::Row r;
  engine::Object& o = control(world, parent, name, kTop, {0, y}, {960, height});
  picture(o, "Textures/UI/Row", tint);
  r.object = o;
  // Centred under the rank's box (10 to 140).
  engine::Object& medal = control(world, o, "Medal", kLeft, {75 - (height - 2) / 2, 0}, {height - 2, height - 2});
  // In a row 58 high the medal is 56 wide and starts at 47, so its middle is at 75, the middle of
  // the rank's box. The player's row, 78 high, gives 76 and 37 with the same middle.
  r.medal = picture(medal, "Textures/UI/Medal", Color::white(), false);
  medal.setActive(false);
  r.rank = text(world, o, "Rank", kLeft, {10, 0}, {130, height - 4}, fontSize, Color::white(), true);
  r.rankSize = fontSize;
  r.name = text(world, o, "Name", kLeft, {160, 0}, {520, height - 4}, fontSize, Color::white(), false, TextAlign::Left);
  r.value = text(world, o, "Value", kRight, {-24, 0}, {260, height - 4}, fontSize, kGold, true, TextAlign::Right);
  return r;
}

void buildNameEditor(engine::World& world, engine::Object& screenObject, LeaderboardScreen& screen) {
  // The dimmer fills the whole screen object, not just the card, and the panel is its child.
  // Switching this one object therefore shows or hides the entire editor.
  engine::Object& dim = fill(world, screenObject, "NameEditor");
  dim.addComponent<engine::Image>().color = {0, 0, 0, 0.62f};
  dim.addComponent<TouchSaver>();
  dim.addComponent<engine::Button>();  // takes the clicks beside the panel
  screen.nameEditor = dim;
  engine::Object& p = control(world, dim, "Panel", kCentre, {0, 0}, {900, 640});
  picture(p, "Textures/UI/Card");
  p.addComponent<TouchSaver>();
  engine::Object& pen = control(world, p, "Pen", kTopLeft, {40, -34}, {84, 84});
  picture(pen, "Textures/UI/Pen", Color::white(), false);
  label(world, p, "Title", kTop, {40, -40}, {660, 76}, 50, "Leaderboard_Name_Title", kGold, true);
  engine::Object& field = control(world, p, "NameInput", kTop, {0, -170}, {760, 120});
  field.addComponent<engine::Image>().color = Color::white();
  screen.nameInput = field.addComponent<engine::InputField>();
  // The painter draws what the field holds, with its caret and the input method's composition.
  screen.nameInput->characterLimit = 32;
  screen.nameMessage = label(world, p, "Message", kTop, {0, -310}, {800, 120}, 36, "Leaderboard_Name_Hint", kCaption);
  // Save and Cancel mirror each other about the panel's middle: 340 wide at 200 and -200, they
  // span 30 to 370 on either side, with 60 between them.
  screen.nameSave = button(world, p, "Save", kBottom, {200, 50}, {340, 120}, kPink);
  label(world, screen.nameSave->object(), "Caption", kCentre, {0, 0}, {320, 110}, 44, "Leaderboard_Name_Save",
        Color::white(), true);
  screen.nameCancel = button(world, p, "Cancel", kBottom, {-200, 50}, {340, 120}, {0.25f, 0.23f, 0.36f, 1});
  label(world, screen.nameCancel->object(), "Caption", kCentre, {0, 0}, {320, 110}, 44, "Popup_Btn_Cancel");
  dim.setActive(false);
}

}  // namespace

LeaderboardScreen& buildLeaderboardScreen(engine::World& world, engine::Object& canvas) {
  // The component sits on this outer holder, while the object switched off at the end is the root
  // inside it. The holder itself is left active, so hiding the screen does not deactivate the
  // object that carries its logic.
  engine::Object& holder = fill(world, canvas, "Leaderboard");
  auto& screen = holder.addComponent<LeaderboardScreen>();

  engine::Object& root = fill(world, holder, "LeaderboardScreen");
  picture(root, "Textures/UI/Backdrop", Color::white(), false);
  // The backdrop takes the clicks that miss the card, so nothing under the screen is pressed.
  root.addComponent<engine::Button>();
  root.addComponent<TouchSaver>();
  root.addComponent<TouchBlock>();
  screen.screen = root;

  // The card's 1180 units are used up almost completely. Measured from the top, the tabs take 120
  // to 212, the window switch 226 to 298, the page 312 to 1002, the player's row 1012 to 1092 and
  // the name strip 1094 to 1170. Making one part taller means moving those below it.
  engine::Object& card = control(world, root, "Card", kCentre, {0, 0}, {1040, 1180});
  card.addComponent<engine::Image>().color = kCard;
  card.addComponent<TouchSaver>();

  screen.closeButton = button(world, card, "CloseButton", kTopLeft, {24, -14}, {88, 88}, Color::white(), "Textures/UI/Return");
  screen.closeButton->object().getComponent<engine::Image>()->rounded = false;
  engine::Object& trophy = control(world, card, "Trophy", kTop, {-300, -12}, {84, 84});
  picture(trophy, "Textures/UI/Trophy", Color::white(), false);
  label(world, card, "Title", kTop, {20, -20}, {500, 76}, 54, "Leaderboard_Title", kGold, true);

  const char* tabKeys[] = {"Leaderboard_Tab_Daily", "Leaderboard_Tab_Total", "Leaderboard_Tab_Days"};
  // The tabs start at 24, 360 and 696 with gaps of 16, and the last ends at 1016, leaving the same
  // margin of 24 on the right. Each key names the object and its caption, and its index is the
  // tab's index in screen.tabs.
  for (int i = 0; i < 3; ++i) {
    engine::Button& tab = button(world, card, tabKeys[i], kTopLeft, {24.0f + 336.0f * i, -120}, {320, 92}, Color::white(),
                                 "Textures/UI/Tab");
    label(world, tab.object(), "Caption", kCentre, {0, 0}, {300, 84}, 38, tabKeys[i], Color::white(), true);
    screen.tabs[i] = tab;
  }
  // All three tabs are built with the inactive picture; the screen gets both names so that it can
  // mark the chosen one.
  screen.tabActiveSprite = "Textures/UI/TabActive";
  screen.tabInactiveSprite = "Textures/UI/Tab";

  engine::Object& windows = control(world, card, "WindowSwitch", kTop, {0, -226}, {560, 72});
  screen.windowSwitch = windows;
  screen.todayButton = button(world, windows, "Today", kLeft, {0, 0}, {270, 72}, Color::white(), "Textures/UI/Tab");
  label(world, screen.todayButton->object(), "Caption", kCentre, {0, 0}, {250, 66}, 34, "Leaderboard_Today");
  screen.allTimeButton = button(world, windows, "AllTime", kRight, {0, 0}, {270, 72}, Color::white(), "Textures/UI/Tab");
  label(world, screen.allTimeButton->object(), "Caption", kCentre, {0, 0}, {250, 66}, 34, "Leaderboard_AllTime");

  // Occupies the same strip as the window switch, 226 down and 72 high, so only one of the two
  // should be active at a time. The switch is the one left on here.
  screen.boardCaption = label(world, card, "BoardCaption", kTop, {0, -226}, {960, 72}, 34, "Leaderboard_Total_Caption", kCaption);
  screen.boardCaption->object().setActive(false);

  // The board's page: the column heads, then the rows, or the waiting or unreachable state.
  engine::Object& page = control(world, card, "Page", kTop, {0, -312}, {1000, 690});
  page.addComponent<engine::Image>().color = kPage;
  // Rows are 960 wide in a list of 1000, so they begin 20 in. The heads at 30, 180 and 696
  // therefore stand over the row boxes at 10, 160 and 676; moving a column in the row helper means
  // moving its head too.
  label(world, page, "RankHead", kTopLeft, {30, -8}, {130, 46}, 30, "Leaderboard_Column_Rank", kCaption);
  label(world, page, "NameHead", kTopLeft, {180, -8}, {400, 46}, 30, "Leaderboard_Column_Name", kCaption, false, TextAlign::Left);
  screen.valueHeader = label(world, page, "ValueHead", kTopLeft, {696, -8}, {264, 46}, 30, "Leaderboard_Column_Points",
                             kCaption, false, TextAlign::Right);

  engine::Object& list = control(world, page, "List", kTop, {0, -58}, {1000, 630});
  screen.list = list;
  for (int i = 0; i < LeaderboardScreen::kRows; ++i) {
    // Rows are 58 high at a pitch of 62, which leaves gaps of 4. The tenth would run from 560 to
    // 618 in a list 630 high, and an eleventh would not fit.
    screen.rows.push_back(row(world, list, "Row" + std::to_string(i), -2.0f - 62.0f * i, i % 2 ? kRowTintOdd : kRowTint, 58, 36));
    screen.rows.back().object->setActive(false);
  }
  screen.emptyText = label(world, list, "Empty", kCentre, {0, 40}, {900, 120}, 40, "Leaderboard_Empty", kCaption);
  list.setActive(false);

  engine::Object& waiting = control(world, page, "Waiting", kCentre, {0, 0}, {900, 400});
  screen.waiting = waiting;
  engine::Object& ring = control(world, waiting, "Ring", kTop, {0, 0}, {200, 200});
  picture(ring, "Textures/UI/RingOuter", kPink, false);
  // The trophy is the ring's sibling, not its child, so the ring can be turned without it. At 50
  // down and 100 high it shares the ring's middle, 100 below the top.
  engine::Object& inner = control(world, waiting, "Trophy", kTop, {0, -50}, {100, 100});
  picture(inner, "Textures/UI/Trophy", Color::white(), false);
  screen.waitingRing = ring;
  label(world, waiting, "Caption", kBottom, {0, 60}, {860, 90}, 44, "Leaderboard_Loading", Color::white());
  waiting.setActive(false);

  engine::Object& down = control(world, page, "Unreachable", kCentre, {0, 0}, {900, 560});
  screen.unreachable = down;
  engine::Object& cloud = control(world, down, "Offline", kTop, {0, 0}, {240, 180});
  picture(cloud, "Textures/UI/Offline", Color::white(), false);
  label(world, down, "Title", kTop, {0, -200}, {880, 80}, 46, "Leaderboard_Unreachable_Title", kGold, true);
  label(world, down, "Description", kTop, {0, -286}, {860, 110}, 36, "Leaderboard_Unreachable_Description", kCaption);
  // Hung from the bottom, the button covers 420 to 540 of the 560, clear of the description, which
  // ends at 396.
  screen.retryButton = button(world, down, "Retry", kBottom, {0, 20}, {400, 120}, kPink);
  label(world, screen.retryButton->object(), "Caption", kCentre, {0, 0}, {380, 110}, 44, "Leaderboard_Retry", Color::white(), true);
  down.setActive(false);

  // The player's own row under the page.
  engine::Object& mine = control(world, card, "Mine", kTop, {0, -1012}, {1000, 80});
  // A little taller and larger in type than the list's rows, and in its own tint. The text for an
  // unranked player is centred over the same place, and both start hidden so that neither shows
  // before the player's standing is known.
  screen.me = row(world, mine, "Me", 0, kMeTint, 78, 38);
  screen.me.object->setActive(false);
  screen.notRankedText = label(world, mine, "NotRanked", kCentre, {0, 0}, {960, 76}, 34, "Leaderboard_NotRanked", kCaption);
  screen.notRankedText->object().setActive(false);

  // The name strip: what the others see, and the pen that changes it.
  engine::Object& strip = control(world, card, "NameStrip", kBottom, {0, 10}, {1000, 76});
  label(world, strip, "Caption", kLeft, {20, 0}, {240, 70}, 32, "Leaderboard_Name_Caption", kCaption, false, TextAlign::Left);
  screen.playerName = text(world, strip, "PlayerName", kLeft, {270, 0}, {420, 70}, 38, Color::white(), true, TextAlign::Left);
  screen.nameButton = button(world, strip, "ChangeName", kRight, {-10, 0}, {280, 70}, kPink);
  // Inside the 280 wide button the pen takes 10 to 66 and the caption 74 to 270, so a longer
  // caption has no room to grow to the left.
  engine::Object& pen = control(world, screen.nameButton->object(), "Pen", kLeft, {10, 0}, {56, 56});
  picture(pen, "Textures/UI/Pen", Color::white(), false);
  label(world, screen.nameButton->object(), "Caption", kRight, {-10, 0}, {196, 64}, 34, "Leaderboard_Name_Change",
        Color::white(), true);

  buildNameEditor(world, root, screen);
  // Switched off last, when the whole tree and the references to it are in place; the caller
  // receives a screen that is complete but hidden.
  root.setActive(false);
  return screen;
}

}  // namespace game
