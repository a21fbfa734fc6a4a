/*
 * Builds the popup layer once: a root stretched over the canvas, the Popup component on it, the
 * dimming background, then the panels for notices, settings, credits, waiting, the video offer and
 * coupons. Each builder creates its objects under the root and writes the panel and its controls
 * into the fields of Popup, which later shows, fills and hides them. Every panel and the
 * background end inactive, matching an empty popup stack. Button presses are left for Popup to
 * wire; the only listeners added here keep the On/Off words of the two switches current. Positions
 * are box centres relative to the parent, with y growing downwards.
 */
#include "game/ui/PopupLayout.h"

#include <string>

#include "engine/ui/Controls.h"
#include "game/ui/CreditScroll.h"
#include "game/ui/GameVersion.h"
#include "game/base/LocalizedText.h"
#include "game/ui/Popup.h"
#include "game/ui/TouchSaver.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

using namespace widgets;

// Opaque: nothing of the board (the score, its glow) shows through a dialog.
const engine::Color kPanel{0.11f, 0.09f, 0.22f, 1.0f};
const engine::Color kButton{0.36f, 0.27f, 0.66f, 1.0f};
// For choices that back out or leave (Close, Cancel, Later, Exit), and behind the two switches.
const engine::Color kQuietButton{0.25f, 0.23f, 0.36f, 1.0f};
const engine::Color kText = engine::Color::white();

// Centred on its parent and returned still active, so each builder deactivates it after filling
// it.
engine::Object& panel(engine::World& world, engine::Object& parent, const std::string& name, float w, float h) {
  engine::Object& o = box(world, parent, name, 0, 0, w, h);
  o.addComponent<engine::Image>().color = kPanel;
  o.addComponent<TouchSaver>();
  return o;
}

// A button with a caption: a fixed key, or (empty key) a caption the manager writes.
engine::Button& button(engine::World& world, engine::Object& parent, const std::string& name, float x, float y,
                       float w, float h, const std::string& key, engine::Color color = kButton) {
  // The caption box is as large as the button itself, so a long text may reach the edges; a caller
  // wanting a margin shrinks the label afterwards, as the settings panel's Close does.
  engine::Object& o = box(world, parent, name, x, y, w, h);
  o.addComponent<engine::Image>().color = color;
  auto& b = o.addComponent<engine::Button>();
  boxText(world, o, "Label", 0, 0, w, h, 44, key);
  return b;
}

// One panel carries two layouts that share the same space. The comment box spans y -220 to 140,
// while the icon spans -250 to -10 and the unlock description 10 to 170, so only one of the two
// may be visible at a time.
void buildNotice(engine::World& world, engine::Object& root, Popup& popup) {
  engine::Object& p = panel(world, root, "NoticePopup", 900, 820);
  popup.noticePopup = p;
  popup._nTitle = boxText(world, p, "Title", 0, -310, 820, 110, 60);
  popup._nTitle->bold = true;
  popup._nComment = boxText(world, p, "Comment", 0, -40, 800, 360, 44);
  engine::Object& icon = box(world, p, "UnlockIcon", 0, -130, 240, 240);
  popup._unlockIcon = icon.addComponent<engine::Image>();
  popup._unlockDescription = boxText(world, p, "UnlockDescription", 0, 90, 800, 160, 42);
  // Captions stay empty here because each request brings its own texts or takes the localised
  // defaults.
  popup._nConfirm = button(world, p, "Confirm", 200, 300, 340, 130, "");
  popup._nCancel = button(world, p, "Cancel", -200, 300, 340, 130, "", kQuietButton);
  p.setActive(false);
}

// The credits' text column: a darker inset holding one slot per visible line, and the scroll bar
// at its right edge.
void buildCreditBody(engine::World& world, engine::Object& credit) {
  // The centre is derived from the height, so the top edge stays at -420 whatever the line pitch.
  // The body grows downwards only: the Close button begins at 480 - 65 = 415, which leaves 835
  // units, so 19 lines plus 16 of margin fit up to a pitch of about 43.
  constexpr float kTop = -420, kWidth = 800, kLines = 19;
  const float height = kLines * kCreditLinePitch + 16;
  engine::Object& body = box(world, credit, "Body", 0, kTop + height / 2, kWidth, height);
  body.addComponent<engine::Image>().color = {0.06f, 0.05f, 0.14f, 0.85f};
  CreditScroll& scroll = body.addComponent<CreditScroll>();
  // The usable line width in multiples of the font size. The 740 is also the width of each slot
  // below; change both together.
  scroll.bodyWidthEm = 740.0f / kCreditBodySize;
  for (int i = 0; i < static_cast<int>(kLines); ++i) {
    // Half a pitch is added because y is the centre of the line: slot 0 starts 8 below the top
    // edge and slot 18 ends 8 above the bottom one.
    const float y = -height / 2 + 8 + kCreditLinePitch * (static_cast<float>(i) + 0.5f);
    // Shifted left by 14 to clear the scroll bar: the text ends at x 356 and the track starts at
    // 379.
    engine::Text& line = boxText(world, body, "Line" + std::to_string(i), -14, y, 740, kCreditLinePitch, kCreditBodySize);
    // Slots are stored from top to bottom.
    scroll.slots.push_back(line);
  }
  engine::Object& track = box(world, body, "Track", kWidth / 2 - 16, 0, 10, height - 24);
  track.addComponent<engine::Image>().color = {1, 1, 1, 0.10f};
  scroll.track = track.getComponent<engine::RectTransform>();
  engine::Object& thumb = box(world, track, "Thumb", 0, 0, 10, 80);
  thumb.addComponent<engine::Image>().color = {1.0f, 0.55f, 0.82f, 0.9f};
  scroll.thumb = thumb.getComponent<engine::RectTransform>();
}

// The button rows are 132 apart and 116 high, leaving gaps of 16; a new row means moving all those
// below it. The credits panel is a sibling of the settings panel, not its child, so either can be
// active without the other.
void buildSetting(engine::World& world, engine::Object& root, Popup& popup) {
  engine::Object& p = panel(world, root, "SettingPopup", 860, 1160);
  popup.settingPopup = p;
  boxText(world, p, "Title", 0, -500, 700, 100, 64, "Setting_Title").bold = true;
  // Room round the caption: "Close" and "닫기" sit inside their button, not against its edges.
  popup._sClose = button(world, p, "Close", 325, -505, 150, 100, "Popup_Btn_Close", kQuietButton);
  // The smaller box leaves 17 units at each side and 14 above and below.
  if (auto* caption = popup._sClose->object().getComponentInChildren<engine::Text>()) {
    caption->fontSize = 34;
    caption->object().getComponent<engine::RectTransform>()->sizeDelta = {116, 72};
  }
  popup._sRanking = button(world, p, "Ranking", 0, -380, 640, 116, "Setting_Ranking");
  popup._sCoupon = button(world, p, "Coupon", 0, -248, 640, 116, "Setting_Coupon");
  // A switch with its state in words beside it, where the knob never covers it.
  auto switchRow = [&](const char* name, float y, const char* key, engine::Ref<engine::Button>& button_,
                       engine::Ref<engine::Toggle>& toggle_) {
    // The row keeps the left edge of the 640-wide buttons: button from -320 to 100, state words
    // from 100 to 200, switch from 205 to 325.
    button_ = button(world, p, name, -110, y, 420, 116, key);
    // The words start as On and change only through the listener below, so they follow the switch
    // only when it raises onValueChanged.
    engine::Object& state = boxText(world, p, std::string(name) + "State", 150, y, 100, 104, 36, "Setting_Sound_On").object();
    engine::Object& toggle = box(world, p, std::string(name) + "Toggle", 265, y, 120, 104);
    toggle.addComponent<engine::Image>().color = kQuietButton;
    toggle_ = toggle.addComponent<engine::Toggle>();
    // Captures its own Ref by value, because the local reference is gone by the time the switch is
    // used.
    toggle_->onValueChanged.addListener([state = engine::Ref<engine::Object>(state)](bool on) {
      if (!state) return;
      if (auto* caption = state->getComponentInChildren<LocalizedText>(true)) {
        caption->SetKey(on ? "Setting_Sound_On" : "Setting_Sound_Off");
      }
    });
  };
  switchRow("SoundMute", -116, "Setting_Sound", popup._sSoundMute, popup._sSoundMuteToggle);
  // Each tile's value on its cell, for a player learning which dancers merge.
  switchRow("TileValues", 16, "Setting_TileValues", popup._sTileValues, popup._sTileValuesToggle);
  // "Language: 한국어": each press steps to the next choice.
  popup._sLanguage = button(world, p, "Language", 0, 148, 640, 116, "Setting_Language");
  popup._sCredit = button(world, p, "Credit", 0, 280, 640, 116, "Setting_Credit");
  popup._sExitGame = button(world, p, "ExitGame", 0, 412, 640, 116, "Setting_ExitGame", kQuietButton);
  LocalizedText& version =
      *boxText(world, p, "Version", 0, 525, 700, 56, 32, "Setting_Version").object().getComponent<LocalizedText>();
  // The argument is a plain field, so the text must be rebuilt after it is set.
  version.textArgument = gameVersion();
  version.UpdateLocalizedText();
  p.setActive(false);

  engine::Object& credit = panel(world, root, "CreditPanel", 860, 1180);
  popup._sCreditPanel = credit;
  boxText(world, credit, "Title", 0, -500, 700, 110, 64, "Credit_Title").bold = true;
  buildCreditBody(world, credit);
  popup._sCreditCloseButton = button(world, credit, "Close", 0, 480, 400, 130, "Popup_Btn_Close");
  credit.setActive(false);
}

// It has no button, and the back key never cancels it: whoever shows it must hide it on every
// outcome, as the coupon routines do.
void buildWaiting(engine::World& world, engine::Object& root, Popup& popup) {
  engine::Object& p = panel(world, root, "WaitingPopup", 700, 300);
  popup.waitingPopup = p;
  boxText(world, p, "Message", 0, 0, 640, 200, 48, "Popup_Waiting");
  p.setActive(false);
}

void buildFeaver(engine::World& world, engine::Object& root, Popup& popup) {
  engine::Object& p = panel(world, root, "FeaverPopup", 900, 820);
  popup.feaverPopup = p;
  boxText(world, p, "Title", 0, -310, 820, 110, 60, "Popup_Feaver_Title").bold = true;
  boxText(world, p, "Description", 0, -150, 800, 160, 44, "Popup_Feaver_Description");
  // The three board items the video may bring.
  const char* items[] = {"Pictures/ItemBan", "Pictures/ItemTrim", "Pictures/ItemChange"};
  // Centres at x -190, 0 and 190; icons 150 wide leave gaps of 40.
  for (int i = 0; i < 3; ++i) {
    auto& icon = box(world, p, std::string("Item") + std::to_string(i), static_cast<float>(i - 1) * 190.0f, 70, 150, 150)
                     .addComponent<engine::Image>();
    icon.sprite = items[i];
    icon.rounded = false;
  }
  popup._fConfirm = button(world, p, "Confirm", 200, 300, 340, 130, "Popup_Feaver_Btn_Watch");
  popup._fCancel = button(world, p, "Cancel", -200, 300, 340, 130, "Popup_Btn_Later", kQuietButton);
  p.setActive(false);
}

// The field's limit of 20 characters is also the longest coupon code a player can enter.
void buildCoupon(engine::World& world, engine::Object& root, Popup& popup) {
  engine::Object& p = panel(world, root, "CouponPanel", 900, 720);
  popup.couponPanel = p;
  boxText(world, p, "Title", 0, -260, 820, 110, 60, "Popup_Coupon").bold = true;
  boxText(world, p, "Hint", 0, -140, 800, 80, 38, "Coupon_Hint");
  engine::Object& field = box(world, p, "CouponInput", 0, 0, 760, 120);
  field.addComponent<engine::Image>().color = engine::Color::white();
  popup.couponInput = field.addComponent<engine::InputField>();
  // The painter draws what the field holds, with its caret and the input method's composition.
  popup.couponInput->characterLimit = 20;
  popup.couponConfirm = button(world, p, "Confirm", 200, 240, 340, 130, "Popup_Btn_Confirm");
  popup.couponCancel = button(world, p, "Cancel", -200, 240, 340, 130, "Popup_Btn_Cancel", kQuietButton);
  p.setActive(false);
}

}  // namespace

// Popup is added before any panel is built, because the builders write into its fields.
Popup& buildPopupLayer(engine::World& world, engine::Object& canvas) {
  engine::Object& root = world.createObject("Popup", &canvas);
  auto& rect = root.addComponent<engine::RectTransform>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  Popup& popup = root.addComponent<Popup>();

  // The dimming background covers the whole canvas; releases on it are not swipes either.
  engine::Object& background = world.createObject("Background", &root);
  // Stretches to the root, which itself stretches to the canvas, so both follow the canvas size.
  auto& full = background.addComponent<engine::RectTransform>();
  full.anchorMin = {0, 0};
  full.anchorMax = {1, 1};
  full.sizeDelta = {0, 0};
  // A dialog is modal: a press beside its panel reaches nothing behind it.
  auto& dim = background.addComponent<engine::Image>();
  dim.color = {0, 0, 0, 0.62f};
  dim.blocksPointer = true;
  background.addComponent<TouchSaver>();
  popup.background = background;
  background.setActive(false);

  buildNotice(world, root, popup);
  buildSetting(world, root, popup);
  buildWaiting(world, root, popup);
  buildFeaver(world, root, popup);
  buildCoupon(world, root, popup);
  return popup;
}

}  // namespace game
