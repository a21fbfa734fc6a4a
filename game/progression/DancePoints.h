// The rules of dance points: what a finished game's score is worth, the count-up shown on the
// game-over panel, which catalogue entries the points own, and which new ones a conversion
// announces. Plain functions over the record and the catalogue, so the controller only applies
// them.
#pragma once

#include <string>
#include <vector>

#include "game/progression/ConceptDataManager.h"
#include "game/progression/UserData.h"

namespace game {

// A score of 4096 or more (a game that reached the 4096 tile) is worth twice the score.
int DancePointGain(int score);

// `points` + `gain`, held at the largest value a record stores instead of wrapping; a negative
// gain (a damaged record's score) adds nothing.
int AddDancePoints(int points, int gain);

struct CountUpTexts {
  std::string gameScore, dancePoint;
};
// The game-over panel's two counters at `t` of `duration` seconds into the count-up of score `s`:
// the score running down to 0 while the dance points run up to s (cut to whole numbers), `tag`
// after the dance points.
CountUpTexts countUpTexts(int s, float t, float duration, const std::string& tag);

// What a conversion announces: the kinds' titles joined by commas, one line per new entry, and the
// page of the first kind found (0 dances, 1 stages, 2 remixes; -1 when nothing is new).
struct UnlockNotice {
  std::string titles;
  std::string description;
  int firstKind = -1;
};
// Finds, per kind, the first entry the points reach that the record does not own yet, sets its
// flag and describes it. At most one entry per kind is named.
UnlockNotice findNewUnlocks(UserData& record, const ConceptDataManager& catalogue);

// Sets every ownership flag from the dance points alone. A flag array shorter than its catalogue
// list grows to the list's length; flags beyond the list (a record from a build with more
// content) are kept as stored.
void refreshOwnership(UserData& record, const ConceptDataManager& catalogue);

// The catalogue entry to show or play for a stored index: the index itself when the catalogue
// has it, else entry 0 (a record from another build); -1 for an empty catalogue.
int playableIndex(int index, int catalogueSize);

}  // namespace game
