#include "game/scenes/FeverLayout.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Components.h"
#include "engine/ui/Controls.h"
#include "game/board/MetroGame.h"
#include "game/base/LocalizedFont.h"

namespace game {
namespace {

constexpr float kTau = 6.2831853f;

engine::Object& placed(engine::World& world, engine::Object& parent, const std::string& name, const FeverLayout::Spot& s) {
  engine::Object& o = world.createObject(name, &parent);
  auto& rect = o.addComponent<engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = rect.pivot = s.anchor;
  rect.anchoredPosition = s.position;
  rect.sizeDelta = s.size;
  return o;
}

// Canvas pixels; y upward from the anchor. Portrait: the band between the score and the board,
// the sign and its countdown on the left, the button on the right with the hand pointing at it.
constexpr engine::Vec2 kTopLeft{0, 1}, kTopRight{1, 1};
const std::array<FeverLayout::Spot, 4> kPortrait{{
    {kTopLeft, {40, -400}, {380, 160}},
    {kTopLeft, {40, -566}, {380, 50}},
    {kTopRight, {-60, -398}, {190, 190}},
    {kTopRight, {-262, -440}, {150, 125}},
}};
// Landscape: a column on the left under the level, beside the board.
const std::array<FeverLayout::Spot, 4> kLandscape{{
    {kTopLeft, {40, -402}, {440, 186}},
    {kTopLeft, {40, -594}, {440, 56}},
    {kTopLeft, {270, -668}, {200, 200}},
    {kTopLeft, {86, -706}, {160, 133}},
}};
// Nearly square windows, where the board fills the height: the sign and its countdown in the
// corner under the level, the button and the hand between the shop and dance set buttons.
constexpr engine::Vec2 kBottom{0.5f, 0};
const std::array<FeverLayout::Spot, 4> kSquare{{
    {kTopLeft, {40, -392}, {240, 102}},
    {kTopLeft, {30, -500}, {260, 40}},
    {kBottom, {60, 50}, {140, 140}},
    {kBottom, {-75, 72}, {110, 92}},
}};

// The item hint over the fever controls' area: the band between the score and the board in
// portrait, the sign's corner in square windows, the left column in landscape.
const std::array<FeverLayout::Spot, 3> kItemHint{{
    {kTopLeft, {30, -396}, {1020, 224}},
    {kTopLeft, {24, -386}, {276, 164}},
    {kTopLeft, {30, -396}, {460, 300}},
}};

}  // namespace

bool FeverLayout::lit() const { return animator && animator->getInteger("LitFX bool") == 1; }

void FeverLayout::update() {
  engine::Engine& engine = engine::Engine::current();
  const engine::Input& in = engine.input();
  // The same rule as the item buttons' column: nearly square windows count as landscape.
  const int w = in.screenWidth(), h = in.screenHeight();
  const Shape shape = w * 5 < h * 4 ? Shape::portrait : w * 5 < h * 6 ? Shape::square : Shape::landscape;
  if (!mApplied || shape != mShape) apply(shape);

  const float t = static_cast<float>(engine.world().time().time());
  const bool on = lit();
  if (sign) sign->sprite = on ? kSignLit : kSignDark;
  if (glow) {
    glow->object().setActive(on);
    // The neon breathes: its halo swells and fades a little over a second.
    glow->color.a = 0.7f + 0.3f * std::sin(t * kTau * 1.2f);
  }
  // Out of fever the button waits dimmed; in fever it beats gently.
  if (buttonPicture) {
    const bool ready = button && button->enabled() && button->interactable;
    buttonPicture->color.a = ready ? 1.0f : 0.45f;
    const float beat = ready ? 1.0f + 0.05f * std::sin(t * kTau * 2.0f) : 1.0f;
    buttonPicture->object().transform().setLocalScale({beat, beat, 1});
  }
  // The hand nudges toward the button twice a second.
  if (engine::RectTransform* hand = controls[3].get()) {
    const Spot& s = spots(mShape)[3];
    hand->anchoredPosition = {s.position.x + 14.0f * (0.5f + 0.5f * std::sin(t * kTau * 2.0f)), s.position.y};
  }
}

const std::array<FeverLayout::Spot, 4>& FeverLayout::spots(Shape shape) const {
  switch (shape) {
    case Shape::portrait: return portrait;
    case Shape::square: return square;
    case Shape::landscape: break;
  }
  return landscape;
}

void FeverLayout::apply(Shape shape) {
  mShape = shape;
  mApplied = true;
  for (size_t i = 0; i < controls.size(); ++i) {
    engine::RectTransform* r = controls[i].get();
    if (!r) continue;
    const Spot& s = spots(shape)[i];
    r->anchorMin = r->anchorMax = r->pivot = s.anchor;
    r->anchoredPosition = s.position;
    r->sizeDelta = s.size;
  }
  if (engine::RectTransform* r = itemHint.get()) {
    const Spot& s = itemHintSpots[static_cast<size_t>(shape)];
    r->anchorMin = r->anchorMax = r->pivot = s.anchor;
    r->anchoredPosition = s.position;
    r->sizeDelta = s.size;
  }
}

void buildFeverControls(engine::World& world, engine::Object& canvas, MetroGame& board) {
  engine::Object& signObject = placed(world, canvas, "FeverSign", kPortrait[0]);
  auto& animator = signObject.addComponent<engine::Animator>();
  animator.controller = "FeverSign";
  animator.setInteger("LitFX bool", 0);
  // The halo lies behind the tubes and spills a little past the board of the sign.
  engine::Object& glowObject = engine::createSpanning(world, signObject, "Glow", {-0.06f, -0.08f}, {1.06f, 1.08f});
  auto& glow = glowObject.addComponent<engine::Image>();
  glow.sprite = "Pictures/FeverGlow";
  glow.rounded = false;
  glowObject.setActive(false);
  engine::Object& neonObject = engine::createSpanning(world, signObject, "Neon");
  auto& neon = neonObject.addComponent<engine::Image>();
  neon.sprite = FeverLayout::kSignDark;
  neon.rounded = false;

  engine::Object& timeObject = placed(world, canvas, "FeverTime", kPortrait[1]);
  auto& time = timeObject.addComponent<engine::Text>();
  time.fontSize = 34;
  time.bold = true;
  time.color = {1.0f, 0.86f, 0.95f, 1};
  time.alignment = engine::TextAlign::Center;
  timeObject.addComponent<LocalizedFont>();

  // The round picture lies on a clear button, so no square frame is drawn around it.
  engine::Object& buttonObject = placed(world, canvas, "FeverButton", kPortrait[2]);
  buttonObject.addComponent<engine::Image>().color = {1, 1, 1, 0};
  auto& button = buttonObject.addComponent<engine::Button>();
  engine::Object& pictureObject = engine::createSpanning(world, buttonObject, "Picture");
  auto& picture = pictureObject.addComponent<engine::Image>();
  picture.sprite = "Pictures/FeverButton";
  picture.rounded = false;

  engine::Object& handObject = placed(world, canvas, "FeverHand", kPortrait[3]);
  auto& hand = handObject.addComponent<engine::Image>();
  hand.sprite = "Pictures/FeverHand";
  hand.rounded = false;
  handObject.setActive(false);

  auto& layout = world.createObject("FeverLayout").addComponent<FeverLayout>();
  layout.controls = {signObject.getComponent<engine::RectTransform>(), timeObject.getComponent<engine::RectTransform>(),
                     buttonObject.getComponent<engine::RectTransform>(), handObject.getComponent<engine::RectTransform>()};
  layout.portrait = kPortrait;
  layout.landscape = kLandscape;
  layout.square = kSquare;
  layout.animator = animator;
  layout.sign = neon;
  layout.glow = glow;
  layout.button = button;
  layout.buttonPicture = picture;

  // The item hint: a dark card with the instruction, shown by the board in item mode; it keeps
  // presses away from the fever button under it.
  engine::Object& hintObject = placed(world, canvas, "ItemHint", kItemHint[0]);
  auto& card = hintObject.addComponent<engine::Image>();
  card.color = {0.10f, 0.06f, 0.24f, 1};
  card.blocksPointer = true;
  engine::Object& hintTextObject = engine::createSpanning(world, hintObject, "Text", {0.04f, 0.08f}, {0.96f, 0.92f});
  auto& hintText = hintTextObject.addComponent<engine::Text>();
  hintText.fontSize = 38;
  hintText.color = {1.0f, 0.92f, 0.98f, 1};
  hintText.alignment = engine::TextAlign::Center;
  hintTextObject.addComponent<LocalizedFont>();
  hintObject.setActive(false);
  layout.itemHint = hintObject.getComponent<engine::RectTransform>();
  layout.itemHintSpots = kItemHint;
  board.items().itemHint = hintObject;
  board.items().itemHintText = hintText;

  board.fever().feaverObject = signObject;
  board.fever().feaverHandObject = handObject;
  board.fever().feaverButton = button;
  board.fever().feaverTimeText = time;
}

}  // namespace game
