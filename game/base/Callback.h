// The callback of a popup or button: the handle of the popup it belongs to and a list of
// arguments. May be empty; callers check before calling.
#pragma once

#include <any>
#include <functional>
#include <vector>

namespace game {

using Callback = std::function<void(int handle, const std::vector<std::any>& args)>;

}  // namespace game
