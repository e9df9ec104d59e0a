// The record's file when a write stops part-way (the program killed, the
// machine losing power): a session of many games, every call of the record
// on its file logged, replayed with each write stopped after every one of
// its bytes. Every such file must be PGN whose earlier games are as they
// were, byte for byte, and whose current game is at its last move written
// or at the new one, with its result marker; read here with the record's own
// reader (tests/pgn/check_cut_writes.js reads the same files with chess.js).
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "tests/record_reading.h"
#include "tests/record_session.h"

namespace velmar {
namespace {

using recordsession::Call;
using recordsession::Chunks;
using recordsession::Games;
using recordsession::ReadGames;

std::string Shown(const std::string& file) {
  const std::size_t from = file.size() > 300 ? file.size() - 300 : 0;
  return "..." + file.substr(from);
}

TEST(RecordCuts, EveryCutOfEveryWriteLeavesEveryGameLoading) {
  InitTables();
  const std::string dir = VELMAR_TESTS_DIR "/pgn/";
  const std::string input = recordsession::ReadFile(dir + "cut_writes.session");
  const std::string earlier = recordsession::ReadFile(dir + "cut_writes.earlier");
  ASSERT_FALSE(input.empty());
  const auto path = std::filesystem::temp_directory_path() /
                    ("velmar-record-cuts-" + std::to_string(::getpid()) + ".pgn");
  const recordsession::Session session = recordsession::RunLogged(input, path, earlier);
  std::filesystem::remove(path);
  ASSERT_EQ(session.Status, 0) << session.Output;

  // The games as the session leaves them, and where each begins.
  const Games final = ReadGames(session.Final);
  ASSERT_EQ(final.Why, "") << session.Final;
  const std::vector<PgnGame>& games = final.Found;
  ASSERT_GE(games.size(), 16u);
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  for (const std::string& chunk : Chunks(session.Final)) {
    starts.push_back(at);
    at += chunk.size() + 2;
  }
  ASSERT_EQ(starts.size(), games.size());
  // Each call that changes the file reaches the disk before the next.
  std::size_t unsynced = 0;
  for (std::size_t i = 0; i < session.Calls.size(); ++i) {
    if (!session.Calls[i].IsSync && (i + 1 == session.Calls.size() || !session.Calls[i + 1].IsSync)) ++unsynced;
  }
  EXPECT_EQ(unsynced, 0u) << "calls not synced before the next";

  std::size_t cuts = 0;
  std::size_t bad = 0;
  std::size_t previousGames = 0;
  std::size_t previousPlies = 0;
  std::string firstBad;
  const auto judge = [&](const std::string& file, int call, std::size_t bytes) {
    ++cuts;
    // Every game of the file, read as a whole.
    const Games found = ReadGames(file);
    std::string why = found.Why;
    const std::size_t n = found.Found.size();
    std::size_t plies = 0;
    if (why.empty() && (n == 0 || n > games.size())) why = std::to_string(n) + " games";
    if (why.empty() && file.compare(0, starts[n - 1], session.Final, 0, starts[n - 1]) != 0) {
      why = "the bytes of an earlier game changed";
    }
    for (std::size_t g = 0; why.empty() && g + 1 < n; ++g) {
      if (found.Found[g].Moves != games[g].Moves || found.Found[g].Result != games[g].Result) {
        why = "game " + std::to_string(g + 1) + " is not as it was";
      }
    }
    if (why.empty()) {
      // The current one: some of its moves, the result with the last.
      const PgnGame& current = found.Found[n - 1];
      const PgnGame& whole = games[n - 1];
      plies = current.Moves.size();
      if (plies == 0 || plies > whole.Moves.size() || current.StartFen != whole.StartFen ||
          !std::equal(current.Moves.begin(), current.Moves.end(), whole.Moves.begin())) {
        why = "the current game has moves the session did not play";
      } else if (current.Result != (plies == whole.Moves.size() ? whole.Result : "*")) {
        why = "the current game's result is " + current.Result;
      } else if (call >= 0 && (n < previousGames || (n == previousGames && plies < previousPlies))) {
        why = "the record went back";
      } else if (call >= 0 && ((n == previousGames && plies > previousPlies + 1) || (n > previousGames + 1) ||
                               (n == previousGames + 1 && plies != 1))) {
        why = "the record skipped a move";
      }
    }
    if (!why.empty()) {
      ++bad;
      if (firstBad.empty()) {
        firstBad = "call " + std::to_string(call) + " stopped after " + std::to_string(bytes) + " bytes: " + why +
                   "\n" + Shown(file);
      }
      return;
    }
    previousGames = n;
    previousPlies = plies;
  };
  recordsession::ReplayCuts(earlier, session.Calls, judge);
  const auto changes = std::count_if(session.Calls.begin(), session.Calls.end(), [](const Call& c) { return !c.IsSync; });
  std::printf("%zu games, %zu writes and cuts, %zu files at the cuts, %zu that do not load as they should\n",
              games.size(), static_cast<std::size_t>(changes), cuts, bad);
  EXPECT_EQ(bad, 0u) << firstBad;
  EXPECT_EQ(previousGames, games.size());
}

}  // namespace
}  // namespace velmar
