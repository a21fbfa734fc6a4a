/*
 * Builds the parts of the dance set screens in code: a small off-stage space where a single dancer
 * is filmed into a texture, the panel with its dance, stage and music pages, and the popup shown
 * for a received item. buildModelView comes first, because the RenderManager it returns is handed
 * to buildDanceSetPanel, whose dance cards show the filmed texture. The cards are made from the
 * catalogue found in the world, and an entry's index there serves as its id or key. The builders
 * only create objects and store references in the panel, the layout, the view and the board. The
 * panel, the popup and the model camera are left inactive, so nothing appears until one of them is
 * activated.
 */
#include "game/scenes/DanceSetPanelLayout.h"

#include <algorithm>
#include <string>

#include "engine/render/Components.h"
#include "engine/render/Model.h"
#include "engine/ui/Controls.h"
#include "game/board/MetroGame.h"
#include "game/progression/ConceptDataManager.h"
#include "game/progression/GameSetting.h"
#include "game/scenes/RenderManager.h"
#include "game/scenes/DanceSetLayout.h"
#include "game/scenes/DancerLibrary.h"
#include "game/scenes/DancerRig.h"
#include "game/shops/DanceSetCardItem.h"
#include "game/shops/LCDanceSet.h"
#include "game/shops/RemixListItem.h"
#include "game/shops/StageListItem.h"
#include "game/base/LocalizedText.h"
#include "game/ui/BannerRoom.h"
#include "game/ui/TouchBlock.h"
#include "game/ui/TouchSaver.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

using namespace widgets;

const engine::Color kInk = engine::Color::white();
const engine::Color kSoftInk{0.8f, 0.75f, 0.95f, 1};
const engine::Color kPriceInk{1.0f, 0.8f, 0.4f, 1};
const engine::Color kButtonColour{0.93f, 0.32f, 0.55f, 1};

// Goes on an object that already has its text: each call here follows textOn on the same object.
void keyed(engine::Object& o, const std::string& key) { o.addComponent<LocalizedText>().key = key; }

// A coloured button with a caption from `key`.
engine::Button& captionButton(engine::World& world, engine::Object& o, const std::string& key, int size,
                              engine::Color colour = kButtonColour) {
  picture(o, "", colour);
  auto& b = o.addComponent<engine::Button>();
  engine::Object& caption = span(world, o, "Label", 0.04f, 0, 0.96f, 1);
  textOn(caption, size, kInk, true);
  keyed(caption, key);
  return b;
}

// Picks the entry's own picture, then the catalogue's shared dance icon when the index is past the
// end or the entry names no picture, and an empty name without a catalogue. The index must not be
// negative, as only the upper end is checked.
std::string dancePicture(const ConceptDataManager* catalogue, int i) {
  if (catalogue && i < static_cast<int>(catalogue->danceConcept.size()) && !catalogue->danceConcept[i].image.empty()) {
    return catalogue->danceConcept[i].image;
  }
  return catalogue ? catalogue->_danceIcon : std::string();
}

// Builds one dance card filling the page; the layout later gives it its grid cell. The parts
// inside are placed by fractions of the card, measured from its bottom, so they scale with the
// cell: button 0.025 to 0.125, price 0.13 to 0.22, name 0.22 to 0.33, picture 0.34 to 0.95. Moving
// one band means checking its neighbours.
DanceSetCardItem& danceCard(engine::World& world, engine::Object& page, int id, const ConceptDataManager* catalogue) {
  engine::Object& o = span(world, page, "DanceCard" + std::to_string(id), 0, 0, 1, 1);
  auto& card = o.addComponent<DanceSetCardItem>();
  card.danceSetId = id;
  card.activeImage = "Textures/UI/CardActive";
  card.inactiveImage = "Textures/UI/Card";
  card.panelImage = picture(o, card.inactiveImage);
  card.button = o.addComponent<engine::Button>();

  // The picture and the live view frame the dancer alike and stand whole in the card's window,
  // over the colour of their own background, whatever the window's shape.
  engine::Object& still = span(world, o, "Picture", 0.07f, 0.34f, 0.93f, 0.95f);
  card.image = picture(still, dancePicture(catalogue, id));
  card.image->rounded = false;
  card.image->fitWhole = true;
  card.image->fitBackground = kCardFraming.background;
  // Takes exactly the rectangle of the still picture, so switching between them does not shift the
  // dancer. Each card points at the same texture, which has one camera behind it, so two cards
  // shown live would show the same dancer. It starts hidden, leaving the still in view.
  engine::Object& live = span(world, o, "LivePicture", 0.07f, 0.34f, 0.93f, 0.95f);
  live.addComponent<engine::RawImage>().texture = kModelViewTexture;
  live.getComponent<engine::RawImage>()->fitWhole = true;
  live.getComponent<engine::RawImage>()->fitBackground = kCardFraming.background;
  card.rawImage = live.getComponent<engine::RawImage>();
  live.setActive(false);

  // Shades the same rectangle as the picture and the live view. The icon is a child of the shade,
  // so hiding this one object removes both; it starts visible.
  engine::Object& lock = span(world, o, "Lock", 0.07f, 0.34f, 0.93f, 0.95f);
  picture(lock, "", {0.05f, 0.03f, 0.12f, 0.6f});
  picture(control(world, lock, "LockIcon", {0.5f, 0.5f}, {0, 0}, {120, 120}), "Textures/UI/Lock");
  card.lockImage = lock;

  card.adoptText2 = textOn(span(world, o, "Name", 0.04f, 0.22f, 0.96f, 0.33f), 40, kInk, true);
  card.dancePoint = textOn(span(world, o, "Price", 0.04f, 0.13f, 0.96f, 0.22f), 28, kPriceInk);

  engine::Object& adopt = span(world, o, "AdoptButton", 0.14f, 0.025f, 0.86f, 0.125f);
  card.adoptButton = captionButton(world, adopt, "Office_Dance_Adopt", 32);
  // Shares the height band of the adopt button and is a little wider, so the two are alternatives
  // for one place. The card starts with the button shown and this bar hidden.
  engine::Object& adopted = span(world, o, "Adopted", 0.1f, 0.025f, 0.9f, 0.125f);
  picture(adopted, "", {0.2f, 0.7f, 0.5f, 0.9f});
  engine::Object& adoptedCaption = span(world, adopted, "Label", 0.04f, 0, 0.96f, 1);
  textOn(adoptedCaption, 32, kInk, true);
  keyed(adoptedCaption, "Office_Dance_Adopted");
  card.adoptedText = adopted;
  adopted.setActive(false);

  engine::Object& check = control(world, o, "Check", {1, 1}, {-10, -10}, {84, 84});
  picture(check, "Textures/UI/Check");
  card.check = check;
  check.setActive(false);
  return card;
}

// Builds one row of the stage page. Only the key is set as data here; no catalogue is consulted,
// unlike for the dance and remix cards.
StageListItem& stageEntry(engine::World& world, engine::Object& page, int key) {
  engine::Object& o = span(world, page, "Stage" + std::to_string(key), 0, 0, 1, 1);
  picture(o, "Textures/UI/Card");
  auto& item = o.addComponent<StageListItem>();
  item._itemKey = key;
  engine::Object& pic = control(world, o, "Picture", {0, 0.5f}, {14, 0}, {168, 168});
  item.itemImage = picture(pic, "");
  item.itemImage->preserveAspect = true;
  item.inactiveColor = {0.42f, 0.4f, 0.5f, 1};
  engine::Object& lock = control(world, pic, "Lock", {0.5f, 0.5f}, {0, 0}, {84, 84});
  picture(lock, "Textures/UI/Lock");
  item.lockPanel = lock;

  engine::Object& name = span(world, o, "Name", 0, 0.52f, 0.74f, 0.96f);
  // Keeps the text clear of the picture, which is 168 wide and set in by 14. Narrowing by 206 and
  // shifting by half of that moves only the left edge, given a centred pivot: in a row 1000 wide
  // the span 0 to 740 becomes 206 to 740. Change both numbers together, here and for the
  // description.
  name.getComponent<engine::RectTransform>()->sizeDelta = {-206, 0};
  name.getComponent<engine::RectTransform>()->anchoredPosition = {103, 0};
  item.itemName = textOn(name, 40, kInk, true, engine::TextAlign::Left);
  engine::Object& description = span(world, o, "Description", 0, 0.06f, 0.74f, 0.52f);
  description.getComponent<engine::RectTransform>()->sizeDelta = {-206, 0};
  description.getComponent<engine::RectTransform>()->anchoredPosition = {103, 0};
  item.itemDescription = textOn(description, 28, kSoftInk, false, engine::TextAlign::Left);
  item.dancePoint = textOn(span(world, o, "Price", 0.74f, 0.5f, 0.98f, 0.95f), 28, kPriceInk, true);
  engine::Object& check = control(world, o, "Check", {0.86f, 0.28f}, {0, 0}, {72, 72});
  picture(check, "Textures/UI/Check");
  item.check = check;
  return item;
}

// Builds one music card in the same manner as a dance card, with the sleeve in the upper part and
// texts and mount button in bands below it.
RemixListItem& remixCard(engine::World& world, engine::Object& page, int key, const ConceptDataManager* catalogue) {
  engine::Object& o = span(world, page, "Remix" + std::to_string(key), 0, 0, 1, 1);
  auto& card = o.addComponent<RemixListItem>();
  card._key = key;
  card.image = picture(o, "Textures/UI/Card");
  card.unselectColor = engine::Color::white();
  card.selectColor = {1.0f, 0.72f, 0.9f, 1};
  card.button = o.addComponent<engine::Button>();

  engine::Object& sleeve = span(world, o, "Sleeve", 0.1f, 0.43f, 0.9f, 0.95f);
  // The unsigned index lets one comparison cover both ends: a negative key turns into a huge
  // number, fails the size check and gets the shared icon.
  const auto k = static_cast<size_t>(key);
  std::string art = catalogue && k < catalogue->remixConcept.size() ? catalogue->remixConcept[k].image : std::string();
  if (art.empty() && catalogue) art = catalogue->_remixIcon;
  engine::Image& sleeveImage = picture(sleeve, art);
  sleeveImage.preserveAspect = true;
  // The rings sit on the record; they pulse with the music's two lowest bands.
  card.outSpectrum = picture(control(world, sleeve, "OutSpectrum", {0.6f, 0.5f}, {0, 0}, {86, 86}), "Textures/UI/RingOuter");
  card.inSpectrum = picture(control(world, sleeve, "InSpectrum", {0.6f, 0.5f}, {0, 0}, {40, 40}), "Textures/UI/RingInner");
  card.outSpectrum->rounded = card.inSpectrum->rounded = false;

  card.name = textOn(span(world, o, "Name", 0.04f, 0.36f, 0.96f, 0.43f), 24, kSoftInk);
  card.description = textOn(span(world, o, "Description", 0.04f, 0.26f, 0.96f, 0.37f), 30, kInk, true);
  card.price = textOn(span(world, o, "Price", 0.04f, 0.17f, 0.96f, 0.26f), 24, kPriceInk);
  engine::Object& mount = span(world, o, "MountButton", 0.12f, 0.03f, 0.88f, 0.15f);
  card.mountButton = captionButton(world, mount, "Office_Music_Mount", 30);

  engine::Object& lock = span(world, o, "Lock", 0.1f, 0.43f, 0.9f, 0.95f);
  picture(lock, "", {0.05f, 0.03f, 0.12f, 0.6f});
  picture(control(world, lock, "LockIcon", {0.5f, 0.5f}, {0, 0}, {96, 96}), "Textures/UI/Lock");
  card.lockPanel = lock;
  engine::Object& check = control(world, o, "Check", {1, 1}, {-8, -8}, {72, 72});
  picture(check, "Textures/UI/Check");
  card.check = check;
  check.setActive(false);
  return card;
}

}  // namespace

// Sets up the filmed dancer and returns the view that controls it. The figure and floor sit on the
// model layer and the camera draws that layer alone, so an object added to this space needs the
// same layer to be seen.
RenderManager& buildModelView(engine::World& world, const GameSetting& setting) {
  engine::Object& space = world.createObject("ModelSpace");
  // Far below the stage, where the board's camera never looks.
  space.transform().setPosition({1000, -400, 1000});
  auto& view = space.addComponent<RenderManager>();
  view.renderTexture = kModelViewTexture;
  view.animators = setting.danceSets;
  // Keeps the looks in step with the animators: entry n of both lists belongs to dance set n.
  for (int set = 0; set < static_cast<int>(setting.danceSets.size()); ++set) {
    view.danceSetLooks.push_back(danceSetCardLook(setting.colors, set));
  }

  engine::Object& floor = world.createObject("Floor", &space);
  auto& floorRenderer = floor.addComponent<engine::MeshRenderer>();
  floorRenderer.mesh = kCellMesh;
  floorRenderer.layer = RenderManager::kModelLayer;
  floorRenderer.material.color = {0.55f, 0.4f, 0.85f, 1};

  // The 2048 figure, scaled to a person's height so the camera's resting offset frames it.
  const std::string mesh = dancerMeshName(0, 2048);
  // These values stand when the library has no such mesh. The box starts from them and only ever
  // grows to take in the vertices, so it is never smaller than 4 by 10 by 2, while the height is
  // taken from the mesh alone.
  float height = 10;
  engine::Vec3 lo{-2, 0, -1}, hi{2, 10, 1};
  if (const engine::MeshData* m = engine::ModelLibrary::shared().mesh(mesh)) {
    float top = 0;
    for (const engine::Vertex& v : m->vertices) {
      top = std::max(top, v.position.y);
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    // A mesh with no vertex above its origin keeps the height of 10, which also keeps the division
    // below away from zero.
    if (top > 0) height = top;
  }
  // Makes the figure 2.1 units tall whatever the mesh's own size: a top at 10.5 gives a scale of
  // 0.2, and the fallback height of 10 gives 0.21.
  const float k = 2.1f / height;
  floor.transform().setLocalScale({k * 1.4f, k, k * 1.4f});
  engine::Object& male = world.createObject("Model", &space);
  male.transform().setLocalScale({k, k, k});
  male.transform().setLocalPosition({0, 0.5f, 0});
  auto& animator = male.addComponent<engine::Animator>();
  // The first dance set plays at the start; with no sets the animator is left without a
  // controller.
  if (!setting.danceSets.empty()) animator.controller = setting.danceSets.front();
  engine::Object& body = world.createObject("body", &male);
  auto& skin = body.addComponent<engine::SkinnedMeshRenderer>();
  skin.mesh = mesh;
  skin.layer = RenderManager::kModelLayer;
  // Index 10 needs at least eleven colours; with fewer, the view keeps the colour it already had.
  // The material is painted from the view's field, so the two agree from the start.
  if (setting.colors.size() > 10) view.costumColour = setting.colors[10];
  skin.material.color = view.costumColour;
  view._male = male;
  view._maleRenderer = skin;

  // Created at the top level and not under the model space, so its position below is given in
  // world coordinates.
  engine::Object& cameraObject = world.createObject("ModelCamera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.targetTexture = kModelViewTexture;
  camera.cullingMask = 1u << RenderManager::kModelLayer;
  camera.fieldOfView = kCardFraming.fieldOfView;
  camera.background = kCardFraming.background;
  // The figure's box as it stands in the model space, framed as the cards' pictures are.
  const engine::Vec3 feet = male.transform().localPosition();
  // The box is worked out in the space's local coordinates, and taking the feet away leaves an
  // offset from the figure that can be added to its world position. This holds because the space
  // is moved but neither turned nor scaled. With the fallback box and a scale of 0.21 the feet are
  // at y 0.5 and the box runs from 0.5 to 2.6.
  view.cameraOffset = cardCameraPosition(feet + lo * k, feet + hi * k) - feet;
  cameraObject.transform().setPosition(male.transform().position() + view.cameraOffset);
  cameraObject.transform().setRotation(engine::Quat::euler(kCardFraming.pitch, 180, 0));
  view.camera = camera;
  // The camera starts switched off; the view holds the reference needed to turn it on.
  cameraObject.setActive(false);
  return view;
}

// Builds the whole panel once, closed. The catalogue component must already be in the world with
// its lists filled, because the number of cards is fixed here; without a catalogue the three pages
// are still made but stay empty.
LCDanceSet& buildDanceSetPanel(engine::World& world, engine::Object& canvas, MetroGame& board, RenderManager& view) {
  // The scene is still being built: the catalogue has not registered itself yet.
  const ConceptDataManager* catalogue = world.findObjectOfType<ConceptDataManager>();
  engine::Object& root = span(world, canvas, "DanceSetPanel", 0, 0, 1, 1);
  root.addComponent<BannerRoom>();
  picture(root, "Textures/UI/Backdrop", {1, 1, 1, 1}).rounded = false;
  root.addComponent<TouchSaver>();
  auto& panel = root.addComponent<LCDanceSet>();
  panel.renderManager = view;
  panel.tabActiveSprite = "Textures/UI/TabActive";
  panel.tabInactiveSprite = "Textures/UI/Tab";
  // Its lists are filled further down as the cards are made. Enabling the layout forgets the last
  // shape and arranges again, so cards added before the panel opens are placed then.
  auto& layout = root.addComponent<DanceSetLayout>();

  // A phone-shaped column; a wide window gets a wider one (the layout decides).
  engine::Object& column = world.createObject("Column", &root);
  {
    auto& r = column.addComponent<engine::RectTransform>();
    r.anchorMin = {0.5f, 0};
    r.anchorMax = {0.5f, 1};
    r.sizeDelta = {1080, 0};
  }
  layout.column = column.getComponent<engine::RectTransform>();

  // The host and the comment for the page.
  engine::Object& host = control(world, column, "Host", {0, 1}, {24, -20}, {250, 300});
  engine::Image& hostPicture = picture(host, "Textures/UI/Host");
  hostPicture.rounded = false;
  hostPicture.preserveAspect = true;
  engine::Object& bubble = world.createObject("Bubble", &column);
  {
    auto& r = bubble.addComponent<engine::RectTransform>();
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0, 1};
    r.anchoredPosition = {290, -40};
    // Stretches with the column between the host and the return button: the left edge is at 290
    // and the right edge stays 190 short of the column's. In a column 1080 wide it runs from 290
    // to 890, while the host ends at 274 and the button begins at 906.
    r.sizeDelta = {-290 - 190, 220};
  }
  picture(bubble, "Textures/UI/Bubble");
  engine::Object& comment = span(world, bubble, "Comment", 0.08f, 0.08f, 0.95f, 0.92f);
  panel.npcText = textOn(comment, 38, {0.15f, 0.1f, 0.28f, 1}, false, engine::TextAlign::Left);
  panel.npcText->color = {0.15f, 0.1f, 0.28f, 1};
  engine::Object& back = control(world, column, "ReturnButton", {1, 1}, {-24, -40}, {150, 150});
  picture(back, "Textures/UI/Return");
  panel.returnButton = back.addComponent<engine::Button>();

  // The tabs.
  engine::Object& tabs = world.createObject("Tabs", &column);
  {
    auto& r = tabs.addComponent<engine::RectTransform>();
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.anchoredPosition = {0, -340};
    r.sizeDelta = {-40, 120};
  }
  const char* tabKeys[] = {"Office_Tab_Dance", "Office_Tab_Stage", "Office_Tab_Music"};
  // Pointers to the panel's own fields, so the loop can fill them. Both arrays are read with the
  // same index and must keep the same order, or a tab gets another tab's caption.
  engine::Ref<engine::Button>* tabFields[] = {&panel._tabDance, &panel._tabStage, &panel._tabRemix};
  for (int i = 0; i < 3; ++i) {
    engine::Object& tab = span(world, tabs, std::string("Tab") + std::to_string(i), i / 3.0f, 0, (i + 1) / 3.0f, 1);
    // Leaves a gap of 16 between neighbouring tabs, since each third of the row is narrowed by
    // that much.
    tab.getComponent<engine::RectTransform>()->sizeDelta = {-16, 0};
    picture(tab, panel.tabInactiveSprite);
    *tabFields[i] = tab.addComponent<engine::Button>();
    engine::Object& caption = span(world, tab, "Label", 0.05f, 0, 0.95f, 1);
    textOn(caption, 40, kInk, true);
    keyed(caption, tabKeys[i]);
  }

  // The pages fill what is left below the tabs.
  auto page = [&](const std::string& name) -> engine::Object& {
    engine::Object& p = world.createObject(name, &column);
    auto& r = p.addComponent<engine::RectTransform>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0};
    r.anchoredPosition = {0, 20};
    // The height follows from the parts above: the tabs start 340 below the top and are 120 high,
    // so they end at 460. A page starts 20 above the bottom and is 500 shorter than the column, so
    // its top lies 480 below the column's, 20 under the tabs. Moving or resizing the tabs means
    // changing this too.
    r.sizeDelta = {-40, -500};
    return p;
  };
  engine::Object& dances = page("DancePage");
  engine::Object& stages = page("StagePage");
  engine::Object& remixes = page("RemixPage");
  panel.dancePanel = dances;
  panel.stagePanel = stages;
  panel.remixPanel = remixes;
  const int danceCount = catalogue ? static_cast<int>(catalogue->danceConcept.size()) : 0;
  for (int i = 0; i < danceCount; ++i) {
    auto& card = danceCard(world, dances, i, catalogue);
    // The panel and the layout receive the cards in the same order, so a position in either list
    // equals the dance set's id.
    panel.items.push_back(card);
    layout.danceCards.push_back(card.object().getComponent<engine::RectTransform>());
  }
  const int stageCount = catalogue ? static_cast<int>(catalogue->stageConcept.size()) : 0;
  for (int i = 0; i < stageCount; ++i) {
    // Stage entries are handed to the layout alone; the panel gets no list of them here.
    layout.stageEntries.push_back(stageEntry(world, stages, i).object().getComponent<engine::RectTransform>());
  }
  remixes.addComponent<RemixPanel>();
  const int remixCount = catalogue ? static_cast<int>(catalogue->remixConcept.size()) : 0;
  for (int i = 0; i < remixCount; ++i) {
    auto& card = remixCard(world, remixes, i, catalogue);
    panel.remixItems.push_back(card);
    layout.remixCards.push_back(card.object().getComponent<engine::RectTransform>());
  }
  // The dance page stays active, so it is the one showing when the panel is first opened.
  stages.setActive(false);
  remixes.setActive(false);

  // Opening and closing the panel turns the stage away and back.
  root.addComponent<TouchBlock>();
  // The board is given the root object, and activating or deactivating that root opens or closes
  // the panel as a whole.
  board.danceSet = root;
  root.setActive(false);
  return panel;
}

// Builds the popup, hidden, and gives the board its root, burst and icon. The veil, the burst and
// the icon each get a button, but no action is attached to them here.
void buildGetItemPopup(engine::World& world, engine::Object& canvas, MetroGame& board) {
  engine::Object& root = span(world, canvas, "GetItemPopup", 0, 0, 1, 1);
  picture(root, "", {0.02f, 0.01f, 0.06f, 0.62f}).rounded = false;
  root.addComponent<engine::Button>();
  root.addComponent<TouchSaver>();
  engine::Object& card = control(world, root, "Card", {0.5f, 0.5f}, {0, 0}, {760, 820});
  picture(card, "", {0.12f, 0.08f, 0.26f, 0.97f});
  engine::Object& title = control(world, card, "Title", {0.5f, 1}, {0, -50}, {700, 110});
  textOn(title, 60, {1.0f, 0.82f, 0.35f, 1}, true);
  keyed(title, "Popup_GetItem_Title");
  engine::Object& burst = control(world, card, "FeaverImage", {0.5f, 0.5f}, {0, 10}, {460, 460});
  picture(burst, "Textures/UI/Burst").rounded = false;
  burst.addComponent<engine::Button>();
  board.getItemFeaverImage = burst;
  // Has the same anchor and offset as the burst, so the 280 wide icon sits in the middle of the
  // 460 wide burst with 90 showing on each side. Move both together.
  engine::Object& icon = control(world, card, "ItemImage", {0.5f, 0.5f}, {0, 10}, {280, 280});
  const ConceptDataManager* catalogue = world.findObjectOfType<ConceptDataManager>();
  // The ban item's icon is only the first picture, and the name is empty when there is no
  // catalogue.
  picture(icon, catalogue ? catalogue->_itemBanIcon : std::string()).rounded = false;
  icon.addComponent<engine::Button>();
  board.getItemImage = icon;
  engine::Object& hint = control(world, card, "Hint", {0.5f, 0}, {0, 50}, {700, 80});
  textOn(hint, 36, kSoftInk);
  keyed(hint, "Popup_GetItem_Hint");
  board.getItemPopup = root;
  root.setActive(false);
}

}  // namespace game
