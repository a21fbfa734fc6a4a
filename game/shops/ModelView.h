// What the shop's costume page and the dance set panel ask of the model view that shows one dancer
// beside them: to switch it on and off, and to dance a chosen set. The scene builds the view.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class ModelView : public engine::Behaviour {
 public:
  // Switches the view on.
  virtual void ActiveModelSpace() = 0;
  // Switches the view off.
  virtual void InactiveModelSpac() = 0;
  // The model dances dance set `index`.
  virtual void ShowRandomDance(int index) = 0;
};

}  // namespace game
