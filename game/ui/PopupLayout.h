// Builds the popup manager's panels on the 1080 x 1920 canvas: the dimming background and the
// notice, settings, credits, waiting, fever and coupon panels, centred and sized for a phone
// screen. Fixed labels carry localisation keys; texts filled at run time take the language's font.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

class Popup;

// Creates the "Popup" object with its Popup manager under `canvas`, every panel hidden.
Popup& buildPopupLayer(engine::World& world, engine::Object& canvas);

}  // namespace game
