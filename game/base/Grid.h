#pragma once
#include <array>
namespace game {
using Grid = std::array<std::array<int, 4>, 4>;
using BGrid = std::array<std::array<bool, 4>, 4>;
}  // namespace game
