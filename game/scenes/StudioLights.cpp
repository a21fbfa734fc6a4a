/*
 * Creates three separate light objects from one set of values, so every caller gets the same
 * colours and varies only angles, intensities and the ambient colour. Key and fill keep the light
 * component's default kind and are aimed by rotating their objects.
 */
#include "game/scenes/StudioLights.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Components.h"

namespace game {

void addStudioLights(engine::World& world, const StudioLights& lights, const char* keyName, const char* fillName,
                     const char* ambientName) {
  engine::Object& key = world.createObject(keyName);
  key.transform().setRotation(engine::Quat::euler(lights.keyAngles.x, lights.keyAngles.y, lights.keyAngles.z));
  auto& keyLight = key.addComponent<engine::Light>();
  keyLight.color = {1.0f, 0.94f, 0.86f, 1};
  keyLight.intensity = lights.keyIntensity;
  engine::Object& fill = world.createObject(fillName);
  fill.transform().setRotation(engine::Quat::euler(lights.fillAngles.x, lights.fillAngles.y, lights.fillAngles.z));
  auto& fillLight = fill.addComponent<engine::Light>();
  fillLight.color = {0.62f, 0.7f, 1.0f, 1};
  fillLight.intensity = lights.fillIntensity;
  // Ambient light has no direction, so this object is left unrotated; its strength is set through
  // the colour alone.
  auto& ambient = world.createObject(ambientName).addComponent<engine::Light>();
  ambient.kind = engine::Light::Kind::Ambient;
  ambient.color = lights.ambient;
}

}  // namespace game
