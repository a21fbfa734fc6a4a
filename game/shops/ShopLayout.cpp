/*
 * Assembles the whole shop panel in code: a backdrop over the canvas, a card on it, and in the
 * card the header counters, three tabs and three pages. The page builders turn the shop data into
 * offer buttons and costume cards, and each control that changes later is handed to the component
 * that drives it, such as LCShop, ShopElement or CostumCardItem. Parents are made before their
 * children, and LCShop before the pages, since the costume page adds its cards to it. The purchase
 * manager gets an object of its own beside the panel.
 */
#include "game/shops/ShopLayout.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Controls.h"
#include "game/shops/CelebShopAdsEvent.h"
#include "game/shops/CostumCardItem.h"
#include "game/shops/LCShop.h"
#include "game/shops/PurchaseManager.h"
#include "game/shops/ShopData.h"
#include "game/shops/ShopElement.h"
#include "game/ui/BannerRoom.h"
#include "game/ui/TouchBlock.h"
#include "game/ui/TouchSaver.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

using engine::Color;
using engine::Vec2;
using namespace widgets;

// Anchor points as fractions of the parent, with y growing upward: offsets from a top anchor are
// negative to go down, those from the bottom one positive to go up.
constexpr Vec2 kTop{0.5f, 1}, kTopLeft{0, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f}, kBottom{0.5f, 0};

const Color kCard{0.12f, 0.08f, 0.26f, 0.98f};
const Color kPage{0.17f, 0.12f, 0.34f, 1};
const Color kTabOn{0.93f, 0.32f, 0.55f, 1};
const Color kOffer{0.25f, 0.19f, 0.47f, 1};
const Color kCaption{0.78f, 0.72f, 0.95f, 1};
const Color kGold{1.0f, 0.82f, 0.35f, 1};

// None, or a value outside the enum, ends at the last return, so the caller still gets a usable
// text key. A new kind of item needs its case here and in the three functions below.
const char* itemNameKey(ItemType type) {
  switch (type) {
    case ItemType::Ban: return "Shop_Item_Ban";
    case ItemType::Trim: return "Shop_Item_Trim";
    case ItemType::Change: return "Shop_Item_Change";
    case ItemType::None: break;
  }
  return "Shop_Item_Ban";
}

const char* itemPicture(ItemType type) {
  switch (type) {
    case ItemType::Ban: return "Pictures/ItemBan";
    case ItemType::Trim: return "Pictures/ItemTrim";
    case ItemType::Change: return "Pictures/ItemChange";
    case ItemType::None: break;
  }
  return "Pictures/ItemBan";
}

const char* itemHintKey(ItemType type) {
  switch (type) {
    case ItemType::Ban: return "Shop_Item_Ban_Hint";
    case ItemType::Trim: return "Shop_Item_Trim_Hint";
    case ItemType::Change: return "Shop_Item_Change_Hint";
    case ItemType::None: break;
  }
  return "Shop_Item_Ban_Hint";
}

// Tints the offer's name. A kind without a colour of its own stays white.
Color itemColour(ItemType type) {
  switch (type) {
    case ItemType::Ban: return {1.0f, 0.42f, 0.45f, 1};
    case ItemType::Trim: return {0.45f, 0.85f, 0.65f, 1};
    case ItemType::Change: return {0.45f, 0.7f, 1.0f, 1};
    case ItemType::None: break;
  }
  return Color::white();
}

// A header chip: a caption over a counter; returns the counter.
engine::Text& chip(engine::World& world, engine::Object& parent, const std::string& name, float x, float width,
                   const std::string& captionKey, Color colour) {
  // The chip hangs 110 below the card's top and is 100 tall, so it ends at 210, 16 above the tabs
  // at 226. A taller chip would run into them.
  engine::Object& c = control(world, parent, name + "Chip", kTopLeft, {x, -110}, {width, 100});
  c.addComponent<engine::Image>().color = {0.07f, 0.05f, 0.16f, 0.9f};
  label(world, c, name + "Caption", kTop, {0, -4}, {width - 12, 40}, 30, captionKey, kCaption);
  // Only the counter is returned, still without a number, for the caller to store in the shop. The
  // caption above it is not touched again here.
  return text(world, c, name, kTop, {0, -44}, {width - 10, 52}, 42, colour, true);
}

// One offer fills this page: points for watching a video. The button's face holds two states on
// the same spot, the watch caption or the waiting caption with its time, and CelebShopAdsEvent is
// given references to both.
void buildCoinPage(engine::World& world, engine::Object& page) {
  engine::Object& offer = control(world, page, "VideoOffer", kCentre, {0, 20}, {820, 640});
  offer.addComponent<engine::Image>().color = kOffer;
  label(world, offer, "Title", kTop, {0, -26}, {760, 72}, 54, "Shop_Ads_Title", kGold, true);
  // The reward beside its star, as the item offers show their amounts beside their pictures: the
  // star's points are too thin to hold a number.
  engine::Object& burst = control(world, offer, "Burst", kTop, {-90, -104}, {160, 160});
  picture(burst, "Textures/UI/Burst").rounded = false;
  engine::Text& points = text(world, offer, "Points", kTop, {90, -136}, {190, 96}, 80, Color::white(), true);
  label(world, offer, "Hint", kTop, {0, -280}, {740, 96}, 34, "Shop_Ads_Hint", kCaption);
  engine::Button& watch = button(world, offer, "ButtonAds", kBottom, {0, 96}, {600, 140}, Color::white());
  engine::Object& face = control(world, watch.object(), "Face", kCentre, {0, 0}, {580, 120});
  auto& faceImage = face.addComponent<engine::Image>();
  faceImage.color = kTabOn;
  engine::Text& caption = label(world, face, "Caption", kCentre, {0, 0}, {560, 110}, 48, "Shop_Ads_Button", Color::white(), true);
  // While the next video waits: what it waits for, and the time left beside it.
  engine::Text& wait = label(world, face, "WaitCaption", kCentre, {-100, 0}, {340, 100}, 38, "Shop_Ads_Wait", kCaption);
  auto& event = watch.object().addComponent<CelebShopAdsEvent>();
  event.buttonAds = watch;
  event.buttonFace = faceImage;
  event.faceColour = kTabOn;
  event.watchCaption = caption.object();
  event.waitCaption = wait.object();
  // The amount is read from the component, so the text follows its addPoints value. This has to
  // come after the component is added.
  points.text = "+" + std::to_string(event.addPoints);
  // The waiting caption is 340 wide around -100 and ends at 70, while the time is 200 wide around
  // 180 and starts at 80. Widening either one makes them overlap.
  event.remainTimeText = text(world, face, "RemainTime", kCentre, {180, 0}, {200, 100}, 52, kGold, true);
  event.remainTimeText->object().setActive(false);
  // Both waiting parts start hidden, because they lie over the watch caption.
  wait.object().setActive(false);
}

void buildItemPage(engine::World& world, engine::Object& page, const ShopData& data) {
  constexpr float kWidth = 300, kHeight = 380;
  // The grid has three columns of two, so a seventh product and those after it get no button. The
  // grouping rests on the order of the list alone: products 0 and 1 share the first column, 2 and
  // 3 the next.
  for (size_t i = 0; i < data.products.size() && i < 6; ++i) {
    const ProductInfo& info = data.products[i];
    // Kinds in columns, the single above the pack.
    const float x = (static_cast<float>(i / 2) - 1.0f) * (kWidth + 20);
    // Product 3, for example: 3 / 2 is 1, so x is 0, and 3 is odd, so y is -200, the lower place
    // in the middle column. Cards 380 tall at 200 and -200 leave 20 between the rows.
    const float y = i % 2 == 0 ? 200.0f : -200.0f;
    engine::Button& b =
        button(world, page, "Offer" + std::to_string(i), kCentre, {x, y}, {kWidth, kHeight}, Color::white(), "Textures/UI/Card");
    engine::Object& o = b.object();
    label(world, o, "Name", kTop, {0, -16}, {kWidth - 20, 52}, 36, itemNameKey(info.ItemType), itemColour(info.ItemType), true);
    engine::Object& icon = control(world, o, "Icon", kTop, {-56, -76}, {120, 120});
    picture(icon, itemPicture(info.ItemType)).rounded = false;
    text(world, o, "Amount", kTop, {72, -92}, {130, 90}, 72, Color::white(), true).text = "x" + std::to_string(info.value);
    label(world, o, "Hint", kTop, {0, -204}, {kWidth - 24, 76}, 28, itemHintKey(info.ItemType), kCaption);
    engine::Object& price = control(world, o, "Price", kBottom, {0, 18}, {kWidth - 40, 70});
    price.addComponent<engine::Image>().color = {0.07f, 0.05f, 0.16f, 0.9f};
    // ShopElement sits on the button's own object and keeps its own copy of the product, which the
    // purchase is made from.
    auto& element = o.addComponent<ShopElement>();
    element.purchaseButton = b;
    element.info = info;
    // Created without a text: ShopElement::start writes the price into it.
    element.priceText = text(world, price, "PriceText", kCentre, {0, 0}, {kWidth - 40, 66}, 44, kGold, true);
  }
}

// Lays the costumes out in rows of three and fills the shop's list of cards as it goes. There is
// no upper limit as on the item page: nine costumes fill the page, and a tenth would land at y
// -540, below the page's edge.
void buildCostumPage(engine::World& world, engine::Object& page, const ShopData& data, LCShop& shop) {
  constexpr float kWidth = 310, kHeight = 260;
  for (size_t i = 0; i < data.costums.size(); ++i) {
    const float x = (static_cast<float>(i % 3) - 1.0f) * (kWidth + 16);
    // Costume 5, for example: column 2 gives x 326, and row 1 gives y 0, the right end of the
    // middle row. The first row is at 270, the last at -270.
    const float y = (1.0f - static_cast<float>(i / 3)) * (kHeight + 10);
    engine::Button& cardButton = button(world, page, "Costum" + std::to_string(i), kCentre, {x, y}, {kWidth, kHeight},
                                        Color::white(), "Textures/UI/Card");
    engine::Object& card = cardButton.object();
    auto& item = card.addComponent<CostumCardItem>();
    item.cardButton = cardButton;
    // The mark of the costume shown as in use: a glowing frame with a tick in its corner.
    engine::Object& frame = control(world, card, "Check", kCentre, {0, 0}, {kWidth, kHeight});
    picture(frame, "Textures/UI/CardActive");
    engine::Object& tick = control(world, frame, "Tick", kTopRight, {-6, -6}, {60, 60});
    picture(tick, "Textures/UI/Check").rounded = false;
    item.check = frame;
    engine::Object& preview = control(world, card, "Preview", kTop, {0, -8}, {200, 170});
    // The picture is chosen by position in the list, so the costume with index i has to stand at
    // position i.
    preview.addComponent<engine::Image>().sprite = costumPreviewPicture(static_cast<int>(i));
    item.prevImage = preview.getComponent<engine::Image>();
    engine::Object& live = control(world, card, "Live", kTop, {0, -8}, {200, 170});
    item.rawImage = live.addComponent<engine::RawImage>();
    item.rawImage->texture = "ModelView";
    // The live view covers the same rectangle as the still preview, so it starts hidden and the
    // still picture shows first.
    live.setActive(false);
    engine::Button& buy = button(world, card, "Buy", kBottom, {0, 10}, {kWidth - 30, 64}, kTabOn);
    text(world, buy.object(), "Label", kCentre, {0, 0}, {kWidth - 40, 60}, 32, Color::white(), true);
    item.buyButton = buy;
    item.adoptedText = label(world, card, "InUse", kBottom, {0, 10}, {kWidth - 30, 64}, 32, "Shop_Costum_InUse", kGold, true);
    // The in-use text takes the buy button's exact place. It starts hidden so that the two don't
    // overlap.
    item.adoptedText->object().setActive(false);
    // Cards are added in the order of the data, so shop.costums[i] and shop.costumDatas[i]
    // describe the same costume.
    shop.costums.push_back(item);
  }
  shop.costumDatas = data.costums;
}

}  // namespace

// Index 4 gives "Pictures/Costum4". The index is not checked against the number of costumes.
std::string costumPreviewPicture(int index) { return "Pictures/Costum" + std::to_string(index); }

LCShop& buildShopPanel(engine::World& world, engine::Object& canvas, const ShopData& data) {
  engine::Object& root = world.createObject("Shop", &canvas);
  auto& full = root.addComponent<engine::RectTransform>();
  // Anchors in opposite corners with no extra size make the root cover the canvas at any size.
  // BannerRoom counts on this stretch: for a banner 100 high it sets sizeDelta.y to -100, which
  // shortens the root by just that much.
  full.anchorMin = {0, 0};
  full.anchorMax = {1, 1};
  full.sizeDelta = {0, 0};
  root.addComponent<BannerRoom>();
  picture(root, "Textures/UI/Backdrop").rounded = false;
  // The backdrop takes the clicks that miss the card, so nothing under the shop is pressed.
  root.addComponent<engine::Button>();
  root.addComponent<TouchSaver>();
  root.addComponent<TouchBlock>();
  auto& shop = root.addComponent<LCShop>();

  // The card keeps within a phone's width and a landscape window's height.
  engine::Object& card = control(world, root, "Card", kCentre, {0, 0}, {1040, 1180});
  card.addComponent<engine::Image>().color = kCard;
  card.addComponent<TouchSaver>();
  // Measures the card against the root, so a banner that shortens the root shrinks the card too.
  // With 800 units of height left, the scale is (800 - 2 * 16) / 1180, about 0.65.
  card.addComponent<ShrinkToFit>();  // within a short landscape window over the banner

  shop.returnButton =
      button(world, card, "ReturnButton", kTopLeft, {24, -14}, {88, 88}, Color::white(), "Textures/UI/Return");
  shop.returnButton->object().getComponent<engine::Image>()->rounded = false;
  label(world, card, "Title", kTop, {0, -20}, {560, 76}, 54, "Popup_Shop_Title", kGold, true);

  // The four chips share the card's width of 1040: margins of 24 at both sides and gaps of 20
  // between them. The last one is 192 wide, not 200, to end at 1016.
  shop.celebrity = chip(world, card, "Celebrity", 24, 340, "Shop_Balance", Color::white());
  shop._banCountText = chip(world, card, "Ban", 384, 200, "Shop_Count_Ban", {1.0f, 0.62f, 0.65f, 1});
  shop._trimCountText = chip(world, card, "Trim", 604, 200, "Shop_Count_Trim", {0.62f, 0.92f, 0.78f, 1});
  shop._changeCountText = chip(world, card, "Change", 824, 192, "Shop_Count_Change", {0.66f, 0.82f, 1.0f, 1});

  // The two arrays run in parallel, so their order must match: coins, items, costumes. Each key
  // serves both as the tab's object name and as its caption's text key.
  const char* tabKeys[] = {"Shop_Tab_Coin", "Shop_Tab_Item", "Shop_Tab_Costum"};
  engine::Ref<engine::Button>* tabs[] = {&shop._tabCoinShop, &shop._tabItemShop, &shop._tabCostumShop};
  for (int i = 0; i < 3; ++i) {
    // Tabs start at 24, 360 and 696, and the third ends at 1016, in line with the last chip.
    engine::Button& tab = button(world, card, std::string(tabKeys[i]), kTopLeft, {24.0f + 336.0f * i, -226}, {320, 92},
                                 Color::white(), "Textures/UI/Tab");
    label(world, tab.object(), "Caption", kCentre, {0, 0}, {310, 88}, 40, tabKeys[i], Color::white(), true);
    *tabs[i] = tab;
  }
  shop.tabActiveSprite = "Textures/UI/TabActive";
  // The same picture the tabs were just built with; change both together.
  shop.tabInactiveSprite = "Textures/UI/Tab";

  // All pages take the same rectangle, 830 tall and 20 above the card's bottom. Their top is thus
  // 330 below the card's top, 12 under the tabs, which end at 318.
  const auto page = [&](const std::string& name) -> engine::Object& {
    engine::Object& p = control(world, card, name, kBottom, {0, 20}, {1000, 830});
    p.addComponent<engine::Image>().color = kPage;
    return p;
  };
  engine::Object& coinPage = page("CoinShopPanel");
  buildCoinPage(world, coinPage);
  engine::Object& itemPage = page("ItemShopPanel");
  buildItemPage(world, itemPage, data);
  engine::Object& costumPage = page("CostumShopPanel");
  buildCostumPage(world, costumPage, data, shop);
  // The pages lie on top of each other, so just one may be active. The coin page is the one left
  // on.
  itemPage.setActive(false);
  costumPage.setActive(false);
  shop.coinShopPanel = coinPage;
  shop.itemnShopPanel = itemPage;
  shop.costumShopPanel = costumPage;

  // Created outside the root, so hiding the shop does not switch it off with the panel. The offer
  // buttons reach it through PurchaseManager::instance, not through a reference set here.
  auto& purchases = world.createObject("PurchaseManager").addComponent<PurchaseManager>();
  purchases.shop = shop;
  root.setActive(false);
  return shop;
}

}  // namespace game
