// The board scene's progression interface: the dance set panel with its three pages, the item
// reward popup, and the model view the dance cards show.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

class LCDanceSet;
class MetroGame;
class RenderManager;
class GameSetting;

// The render texture the model view draws into and the cards show.
inline constexpr const char* kModelViewTexture = "ModelView";

// A dancer on a small stage of its own, far from the board, with the camera that renders it; the
// view starts switched off.
RenderManager& buildModelView(engine::World& world, const GameSetting& setting);

// The dance set panel over the whole canvas, hidden until opened; `board.danceSet` points to it.
LCDanceSet& buildDanceSetPanel(engine::World& world, engine::Object& canvas, MetroGame& board, RenderManager& view);

// The item reward popup; sets `board.getItemPopup` and its two pictures.
void buildGetItemPopup(engine::World& world, engine::Object& canvas, MetroGame& board);

}  // namespace game
