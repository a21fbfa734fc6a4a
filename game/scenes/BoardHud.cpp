/*
 * Polls the board's user data once a frame and passes on the item counts that differ from those
 * last written.
 */
#include "game/scenes/BoardHud.h"

#include "engine/ui/Controls.h"
#include "game/board/MetroGame.h"
#include "game/board/NumberFormat.h"

namespace game {

void BoardHud::update() {
  MetroGame* board = MetroGame::instance.get();
  if (!board) return;
  const UserData& record = board->userData;
  const std::array<long long, 3> values{record.deleteBlockItemCount, record.deleteGroupItemCount,
                                        record.changeBlockItemCount};
  const std::array<engine::Text*, 3> texts{board->deleteBlockCountText.get(), board->deleteGroupCountText.get(),
                                           board->changeBlockCountText.get()};
  for (size_t i = 0; i < values.size(); ++i) {
    // The first pass ignores the cache, so even a count equal to its starting -1 gets written.
    if (!mFirst && values[i] == mShown[i]) continue;
    if (texts[i]) texts[i]->text = formatThousands(values[i]);
    mShown[i] = values[i];
  }
  // Frames without a board return earlier and leave the first pass pending.
  mFirst = false;
}

}  // namespace game
