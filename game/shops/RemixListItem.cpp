#include "game/shops/RemixListItem.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "game/audio/BGMPlayer.h"
#include "game/progression/BoardLink.h"
#include "game/progression/ConceptDataManager.h"
#include "game/progression/GameSetting.h"
#include "game/shops/ShopSound.h"
#include "game/base/LocalizationManager.h"
#include "game/base/TextFormat.h"

namespace game {
namespace {

void scaleRect(engine::RectTransform* rect, engine::Vec2 s) {
  if (rect) rect->transform().setLocalScale({s.x, s.y, 0});
}

}  // namespace

void RemixListItem::awake() {
  // As the card was laid out: the outer scale drives the inner graphic and the other way round.
  if (inSpectrum) rt_out = inSpectrum->object().getComponent<engine::RectTransform>();
  if (outSpectrum) rt_in = outSpectrum->object().getComponent<engine::RectTransform>();
}

void RemixListItem::start() {
  if (button) {
    button->onClick.addListener([this] {
      playShopButtonTouch();
      if (onSelect) onSelect(_key);
    });
  }
  if (mountButton) {
    mountButton->onClick.addListener([this] {
      playShopButtonTouch();
      if (onMount) onMount(_key);
    });
  }
  refresh();
}

void RemixListItem::onEnable() {
  // The first showing refreshes in start, once the buttons are wired.
  if (button) refresh();
}

void RemixListItem::onDisable() {
  // A hidden card lets the music go: its listener would keep the grid's lights off for the rest
  // of the run.
  if (mSelected) {
    if (BGMPlayer* music = BGMPlayer::instance.get()) {
      music->onUpdateSpectrum = nullptr;
      music->onSpectrum = false;
    }
    restRings();
  }
  mSelected = false;
}

bool RemixListItem::owned() const {
  BoardLink* board = BoardLink::current();
  const auto key = static_cast<size_t>(_key);
  return board && _key >= 0 && key < board->record().myRemixes.size() && board->record().myRemixes[key];
}

void RemixListItem::refresh() {
  if (name) name->text.clear();
  if (description) description->text = L("Office_Music_Description_" + std::to_string(_key));
  BoardLink* board = BoardLink::current();
  if (owned()) {
    if (button) button->interactable = true;
    if (lockPanel) lockPanel->setActive(false);
    if (price) price->text = L("Office_Unlocked");
    if (board && board->record().currentRemix == _key) {
      Mount();
      Select(true);
      return;
    }
  } else {
    const ConceptDataManager* catalogue = ConceptDataManager::instance.get();
    const auto key = static_cast<size_t>(_key);
    const int points = catalogue && _key >= 0 && key < catalogue->remixConcept.size() ? catalogue->remixConcept[key].unlockPoint : 0;
    if (price) price->text = formatText(L("Office_Unlock"), {points});
    if (button) button->interactable = false;
    if (lockPanel) lockPanel->setActive(true);
  }
  Unmount();
}

void RemixListItem::Mount() {
  if (check) check->setActive(true);
  if (mountButton) mountButton->object().setActive(false);
}

void RemixListItem::Unmount() {
  if (check) check->setActive(false);
  // The mount button comes back only on an owned remix, so a locked card that passes through here
  // shows neither mark nor button.
  if (mountButton) mountButton->object().setActive(owned());
}

void RemixListItem::Select(bool noPlay) {
  mSelected = true;
  if (image) image->color = selectColor;
  BGMPlayer* music = BGMPlayer::instance.get();
  if (!music) return;
  if (!noPlay) {
    const GameSetting* setting = GameSetting::instance.get();
    const auto key = static_cast<size_t>(_key);
    if (setting && _key >= 0 && key < setting->remixes.size()) music->Play(setting->remixes[key], true);
  }
  // Assigning replaces the listener of the card selected before, so the levels go to the latest
  // selection.
  music->onUpdateSpectrum = [self = engine::Ref<RemixListItem>(this)](const std::vector<float>& levels) {
    if (self) self->onSpectrum(levels);
  };
  music->onSpectrum = true;
}

void RemixListItem::onSpectrum(const std::vector<float>& s) {
  if (s.size() < 2) return;
  // The rings grow with the two lowest bands, each shown against its own recent average (0..1),
  // so a quiet remix pulses as clearly as a loud one and no ring reaches past its card's frame.
  // (rt_out holds the inner ring's picture and follows band 1; rt_in the outer one, band 0.)
  const std::vector<float>& shown = ringDisplay.update(s, engine::Engine::current().time().deltaTime());
  auto grow = [](float level, float most) { return 1 + most * std::clamp(level, 0.0f, 1.0f); };
  const float innerRing = grow(shown[1], kInnerRingGrowth), outerRing = grow(shown[0], kOuterRingGrowth);
  rt_out_scale = {innerRing, innerRing};
  scaleRect(rt_out.get(), rt_out_scale);
  rt_in_scale = {outerRing, outerRing};
  scaleRect(rt_in.get(), rt_in_scale);
}

void RemixListItem::Unselect() {
  const bool wasSelected = mSelected;
  mSelected = false;
  if (image) image->color = unselectColor;
  if (BGMPlayer* music = BGMPlayer::instance.get()) {
    music->Stop();
    music->onSpectrum = false;
    // Only its own listener: another card may have taken the levels already.
    if (wasSelected) music->onUpdateSpectrum = nullptr;
  }
  restRings();
}

void RemixListItem::restRings() {
  // The next preview's bands start afresh: another remix has other levels.
  ringDisplay.reset();
  rt_out_scale = rt_in_scale = {1, 1};
  scaleRect(rt_out.get(), rt_out_scale);
  scaleRect(rt_in.get(), rt_in_scale);
}

void RemixPanel::onDisable() {
  if (BGMPlayer::instance) BGMPlayer::instance->PlayMyRemix();
}

}  // namespace game
