/*
 * Runs the two line tools on in-memory streams and checks their output, error text and exit code.
 * Inputs mix good and bad lines, because a bad line must be reported under its own number without
 * stopping the ones after it. Expected answers are built from `UserData` itself, so these tests
 * fix the tools' framing and choices rather than the JSON layout.
 */
#include "game/progression/RecordTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "game/progression/UserData.h"

namespace game {
namespace {

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Both tools have the same signature, so one function pointer serves for either.
ToolRun run(int (*tool)(std::istream&, std::ostream&, std::ostream&), const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int exitCode = tool(in, out, err);
  return {exitCode, out.str(), err.str()};
}

// A stored text as JSON string content, quotes and backslashes escaped.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Only these two characters are escaped, so the text must hold no control characters. A raw
    // line break would also split the tool's input line.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

TEST(RecordTool, AnswersEachLineAndReportsTheBadOnes) {
  UserData edited;
  edited.day = 9;  // checksum left stale
  // A single filled cell is enough to turn the answer from grid-invalid, as for a fresh record, to
  // grid-valid.
  edited.grid[2].values[1] = 2;
  // The third line ends in a carriage return, which must not spoil the record, and the fourth has
  // no line break but still gets an answer.
  const ToolRun result = run(runRecordTool, "{}\nnot json\n" + edited.toJson() + "\r\n{\"day\":1.5}");

  const UserData fresh;
  const std::string expected =
      fresh.toJson() + "\tvalid\tgrid-invalid\t" + std::to_string(fresh.checkSum) + "\n" + edited.toJson() +
      "\tinvalid\tgrid-valid\t" + std::to_string(edited.computeChecksum()) + "\n";
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err.rfind("error: line 2: not JSON", 0), 0u) << result.err;
  EXPECT_NE(result.err.find("\nerror: line 4: member \"day\""), std::string::npos) << result.err;
}

TEST(RecordTool, AllGoodLinesExitZero) {
  const ToolRun result = run(runRecordTool, "{}\n{\"checkSum\":0}\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2);
  // A wrong checksum is an answer, not an error: the line reads "invalid" and the exit code stays
  // 0.
  EXPECT_NE(result.out.find("\"checkSum\":0}\tinvalid\t"), std::string::npos);
}

TEST(LoadDataTool, ChoosesBetweenTheCopies) {
  UserData device;
  device.day = 7;
  device.lastSaveDatetime = "2026-03-01T00:00:00.000Z";
  device.myRemixes = std::vector<bool>(20, true);
  device.makeChecksum();
  UserData cloud;
  cloud.day = 8;
  cloud.lastSaveDatetime = "2026-02-01T00:00:00.000Z";
  cloud.makeChecksum();

  UserData deviceCut = device;
  // The checksum is not made again, because the chosen device copy is cut to 16 flags and keeps
  // the one it was stored with.
  deviceCut.myRemixes.resize(16);
  const std::string input = "{\"device\":" + quoted(device.toJson()) + ",\"cloud\":" + quoted(cloud.toJson()) +
                            "}\n"
                            "{\"cloud\":null,\"device\":null}\n"
                            "{\"device\":\"damaged\",\"cloud\":" + quoted(cloud.toJson()) + ",\"extra\":1}\n";
  const ToolRun result = run(runLoadDataTool, input);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitCode, 0);
  // The device wins line one by its later save date, line two gives a new record, and line three
  // falls to the cloud because "damaged" is no record. The extra member is ignored.
  EXPECT_EQ(result.out, deviceCut.toJson() + "\n" + UserData().toJson() + "\n" + cloud.toJson() + "\n");
}

TEST(LoadDataTool, RefusesLinesThatAreNotAPairOfCopies) {
  const char* const lines[] = {
      "",
      "[]",
      "{\"device\":null}",
      "{\"cloud\":null}",
      "{\"device\":{},\"cloud\":null}",
      "{\"device\":null,\"cloud\":5}",
      "{\"device\":null,\"cloud\":null",
  };
  std::string input;
  for (const char* line : lines) input += std::string(line) + "\n";
  // A good eighth line proves that the seven refusals before it do not end the run.
  input += "{\"device\":null,\"cloud\":null}\n";
  const ToolRun result = run(runLoadDataTool, input);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, UserData().toJson() + "\n");
  // The bound is the number of entries in `lines` and has to change with it.
  for (int line = 1; line <= 7; ++line) {
    EXPECT_NE(result.err.find("error: line " + std::to_string(line) + ": "), std::string::npos) << line;
  }
  EXPECT_EQ(result.err.find("error: line 8"), std::string::npos);
}

}  // namespace
}  // namespace game
