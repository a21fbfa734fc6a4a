/*
 * Works out the points a score earns, their total, the texts of a count-up and the content the
 * points unlock. Ownership is a flag for each catalogue position, set against the price at that
 * position. `findNewUnlocks` must run before `refreshOwnership` on the same points, because the
 * refresh sets the flags of everything within reach and leaves nothing to announce.
 */
#include "game/progression/DancePoints.h"

#include <algorithm>
#include <limits>

#include "game/base/NumberFormat.h"
#include "game/base/LocalizationManager.h"

namespace game {

int DancePointGain(int score) {
  if (score <= 0) return 0;
  if (score > 4095) {
    // A score of 4095 earns 4095, and 4096 earns 8192. Doubling in long long keeps a very high
    // score from overflowing before it is capped.
    const long long doubled = 2LL * score;
    return doubled > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(doubled);
  }
  return score;
}

int AddDancePoints(int points, int gain) {
  if (gain <= 0) return points;
  const long long sum = static_cast<long long>(points) + gain;
  return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(sum);
}

CountUpTexts countUpTexts(int s, float t, float duration, const std::string& tag) {
  // The end is answered from `s` itself, as float arithmetic can miss the exact value of a large
  // number. Before it, both parts are cut to whole numbers: s = 5 at half time shows 2 and 2.
  if (t >= duration) return {formatThousands(0), formatThousands(s) + tag};
  const float k = duration > 0 ? t / duration : 1.0f;
  const auto down = static_cast<long long>(static_cast<float>(s) * (1.0f - k));
  const auto up = static_cast<long long>(static_cast<float>(s) * k);
  return {formatThousands(down), formatThousands(up) + tag};
}

namespace {

// The first index of `flags` (over its own length) that is not owned and whose entry's price the
// points reach; -1 when there is none.
template <class Concept>
int firstNew(const std::vector<bool>& flags, const std::vector<Concept>& list, int points) {
  const size_t n = std::min(flags.size(), list.size());
  for (size_t i = 0; i < n; ++i) {
    if (!flags[i] && list[i].unlockPoint <= points) return static_cast<int>(i);
  }
  return -1;
}

// Works in both directions: a flag whose price is above the points is cleared. Flags past the end
// of the list stay as they are.
template <class Concept>
void refresh(std::vector<bool>& flags, const std::vector<Concept>& list, int points) {
  if (flags.size() < list.size()) flags.resize(list.size(), false);
  for (size_t i = 0; i < list.size(); ++i) flags[i] = points >= list[i].unlockPoint;
}

}  // namespace

// Announces and marks at most one item of each kind a call. With the built-in prices, 10000 points
// and only dance 0 owned, the first call reports dance 1 and the next dance 2.
UnlockNotice findNewUnlocks(UserData& record, const ConceptDataManager& catalogue) {
  UnlockNotice notice;
  const int p = record.dancePoint;
  auto add = [&](int kind, int index, const std::string& title, const std::string& line) {
    if (index < 0) return;
    if (!notice.titles.empty()) notice.titles += ", ";
    notice.titles += title;
    if (!notice.description.empty()) notice.description += "\n";
    notice.description += line;
    if (notice.firstKind < 0) notice.firstKind = kind;
  };
  const std::string unlocked = " " + L("Office_Unlocked");
  if (const int i = firstNew(record.myDances, catalogue.danceConcept, p); i >= 0) {
    add(0, i, L("Popup_New_Dance"), L("Office_Dace_" + std::to_string(i)) + unlocked);
    record.myDances[static_cast<size_t>(i)] = true;
  }
  if (const int i = firstNew(record.myStages, catalogue.stageConcept, p); i >= 0) {
    add(1, i, L("Popup_New_Stage"), L("Office_Stage_" + std::to_string(i)) + unlocked);
    record.myStages[static_cast<size_t>(i)] = true;
  }
  if (const int i = firstNew(record.myRemixes, catalogue.remixConcept, p); i >= 0) {
    add(2, i, L("Popup_New_Music"), L("Office_Music_Description_" + std::to_string(i)) + unlocked);
    record.myRemixes[static_cast<size_t>(i)] = true;
  }
  return notice;
}

void refreshOwnership(UserData& record, const ConceptDataManager& catalogue) {
  refresh(record.myDances, catalogue.danceConcept, record.dancePoint);
  refresh(record.myStages, catalogue.stageConcept, record.dancePoint);
  refresh(record.myRemixes, catalogue.remixConcept, record.dancePoint);
}

// An index outside the catalogue becomes 0, so 9 in a catalogue of 6 gives entry 0; -1 means the
// catalogue is empty.
int playableIndex(int index, int catalogueSize) {
  if (catalogueSize <= 0) return -1;
  return index >= 0 && index < catalogueSize ? index : 0;
}

}  // namespace game
