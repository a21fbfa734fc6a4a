// Builds the celebrity shop's panel on the board scene's canvas: a card that keeps to a phone's
// width and to the height of a landscape window, with its header, three tabs and three pages.
#pragma once

#include <string>

namespace engine {
class World;
class Object;
}  // namespace engine

namespace game {

class LCShop;
struct ShopData;

// The shop starts hidden; the returned shop's object is the panel to activate.
LCShop& buildShopPanel(engine::World& world, engine::Object& canvas, const ShopData& data);

// The picture of costume `index`'s still preview.
std::string costumPreviewPicture(int index);

}  // namespace game
