// The model view: one dancer on a small stage of its own, seen by a camera that renders into a
// texture the dance set cards and the costume page show. It renders only while switched on, so the
// board's frame pays nothing for it while no panel shows it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Components.h"
#include "game/scenes/DancerLibrary.h"
#include "game/shops/ModelView.h"

namespace game {

class RenderManager : public ModelView {
 public:
  // The layer of the model view's own objects: only its camera draws it.
  static constexpr int kModelLayer = 8;
  // The camera's resting offset from the model (the cards' framing of the figure it wears).
  engine::Vec3 cameraOffset{0, 3, 5};

  engine::Ref<engine::Camera> camera;
  std::string renderTexture;  // the render texture's name, which the cards' raw images show
  engine::Ref<engine::Object> _male;
  engine::Ref<engine::SkinnedMeshRenderer> _maleRenderer;
  std::vector<std::string> animators;  // animation controllers by dance index
  std::vector<DancerLook> danceSetLooks;  // the dancer each dance set's card pictures, by dance index
  engine::Color costumColour = engine::Color::white();  // the costume figure's colour

  // Switches the view on and starts one follow routine.
  void ActiveModelSpace() override;
  // Switches the view off and stops every follow routine that switching on started.
  void InactiveModelSpac() override;
  // The model dances dance set `index` in a random one of ten variations, from the start, as the
  // dancer its card pictures. An index without a controller keeps the model still in its last dance.
  void ShowRandomDance(int index) override;
  // The model wears costume figure `mesh` (the costume page shows it).
  void WearCostum(const std::string& mesh);
  bool active() const;

 private:
  engine::Routine follow();
};

}  // namespace game
