// Line tools that let anyone check the record rules from outside the game: `dancetiles record`
// reads stored record texts, `dancetiles loaddata` plays the choice between a device copy and a
// cloud copy. Each answers one line per input line; a line it cannot take is reported on `err` as
// "error: line N: <reason>" and the others are still answered.
#pragma once

#include <iosfwd>

namespace game {

// Per line, a stored record text. Answers the record's JSON form as read (checksum as stored), then
// "valid"/"invalid", "grid-valid"/"grid-invalid" and the checksum a fresh save would store, the four
// separated by tabs. Returns 2 when any line was an error line, else 0.
int runRecordTool(std::istream& in, std::ostream& out, std::ostream& err);

// Per line, {"device": T, "cloud": T} with T a stored record text or null for a missing copy; a
// damaged text counts as a missing copy. Answers the JSON form of the record the board scene would
// start with (remix catalogue of 16, the device copy not ignored). Returns 2 when any line was an
// error line, else 0.
int runLoadDataTool(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace game
