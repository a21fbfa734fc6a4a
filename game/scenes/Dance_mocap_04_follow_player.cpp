/*
 * Moves its object along with the player, ignoring the player's height.
 */
#include "game/scenes/Dance_mocap_04_follow_player.h"

namespace game {

void Dance_mocap_04_follow_player::update() {
  // With no player, the object stays put.
  if (!player) return;
  const engine::Vec3 p = player->transform().position();
  transform().setPosition({p.x + cameraDistance, cameraHeight, p.z});
}

}  // namespace game
