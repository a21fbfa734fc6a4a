// The realtime JSON database of the game's cloud: a tree of child paths. Operations complete on
// any thread; their tasks are polled on the main thread. The desktop build reaches our own server
// over HTTP; tests use scripted fakes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Task.h"

namespace game {

class CloudDatabase {
 public:
  virtual ~CloudDatabase() = default;
  // The JSON text stored at `path`, or "null" when the node is absent.
  virtual std::shared_ptr<engine::Task<std::string>> getValue(const std::string& path) = 0;
  // Replaces the node at `path` with the JSON value `json`.
  virtual std::shared_ptr<engine::Task<void>> setRawJsonValue(const std::string& path, const std::string& json) = 0;
  // Sets the children named in `children` (JSON values), leaving the node's other children alone.
  virtual std::shared_ptr<engine::Task<void>> updateChildren(const std::string& path,
                                                            const std::map<std::string, std::string>& children) = 0;
  virtual std::shared_ptr<engine::Task<void>> removeValue(const std::string& path) = 0;
};

}  // namespace game
