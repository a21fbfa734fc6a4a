// The board item kinds: delete one block, delete all 2s and 4s, swap two blocks.
#pragma once

namespace game {

enum class ItemType { None = 0, Ban = 1, Trim = 2, Change = 3 };

}  // namespace game
