// A template builds an object tree; World::instantiate makes a fresh copy of it. The builder
// fills the given root (children, components, names, tags); the components wake up only after the
// whole tree exists and stands at its position.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Object;

struct Template {
  std::string name;
  std::function<void(Object& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
