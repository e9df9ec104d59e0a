// The record's file when a write stops part-way (the program killed, the
// machine losing power): a session of many games, every call of the record
// on its file logged, replayed with each write stopped after every one of
// its bytes. Every such file must be PGN whose earlier games are as they
// were, byte for byte, and whose current game is at its last move written
// or at the new one, with its result marker; read here with the page's PGN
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
using recordsession::PositionsOf;
using recordsession::Read;
using recordsession::ReadGame;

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
  const std::vector<std::string> finalChunks = Chunks(session.Final);
  std::vector<Read> games;
  std::vector<std::vector<std::string>> positions;
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  for (const std::string& chunk : finalChunks) {
    games.push_back(ReadGame(chunk));
    ASSERT_TRUE(games.back().Game && games.back().Error.empty()) << games.back().Error << "\n" << chunk;
    positions.push_back(PositionsOf(chunk));
    ASSERT_EQ(positions.back().size(), static_cast<std::size_t>(games.back().Plies) + 1) << chunk;
    starts.push_back(at);
    at += chunk.size() + 2;
  }
  ASSERT_GE(games.size(), 16u);
  // Each call that changes the file reaches the disk before the next.
  for (std::size_t i = 0; i < session.Calls.size(); ++i) {
    EXPECT_TRUE(session.Calls[i].IsSync || (i + 1 < session.Calls.size() && session.Calls[i + 1].IsSync))
        << "call " << i << " is not synced before the next";
  }

  std::size_t cuts = 0;
  std::size_t bad = 0;
  std::size_t previousGames = 0;
  std::size_t previousPlies = 0;
  std::string firstBad;
  const auto judge = [&](const std::string& file, int call, std::size_t bytes) {
    ++cuts;
    if (call < 0) {
      // The earlier file, where the record begins.
      previousGames = Chunks(file).size();
      previousPlies = static_cast<std::size_t>(ReadGame(Chunks(file).back()).Plies);
      return;
    }
    std::string why;
    std::vector<Read> found;
    for (const std::string& chunk : Chunks(file)) {
      Read read = ReadGame(chunk);
      if (!read.Game) continue;
      if (!read.Error.empty() && why.empty()) why = "a game does not load: " + read.Error;
      found.push_back(std::move(read));
    }
    const std::size_t n = found.size();
    std::size_t plies = 0;
    if (why.empty() && (n == 0 || n > games.size())) why = std::to_string(n) + " games";
    if (why.empty()) {
      // The games before the current one, as the session leaves them.
      if (file.compare(0, starts[n - 1], session.Final, 0, starts[n - 1]) != 0) why = "an earlier game changed";
      for (std::size_t g = 0; g + 1 < n && why.empty(); ++g) {
        if (found[g].Plies != games[g].Plies || found[g].Position != games[g].Position ||
            found[g].Result != games[g].Result) {
          why = "game " + std::to_string(g + 1) + " is not as it was";
        }
      }
    }
    if (why.empty()) {
      // The current one: some of its moves, the result with the last.
      const Read& current = found[n - 1];
      const Read& whole = games[n - 1];
      plies = static_cast<std::size_t>(current.Plies);
      if (plies == 0 || current.Plies > whole.Plies || current.Position != positions[n - 1][plies]) {
        why = "the current game has moves the session did not play";
      } else if (current.Result != (current.Plies == whole.Plies ? whole.Result : "*")) {
        why = "the current game's result is " + current.Result;
      } else if (n < previousGames || (n == previousGames && plies < previousPlies)) {
        why = "the record went back";
      } else if ((n == previousGames && plies > previousPlies + 1) || (n > previousGames + 1) ||
                 (n == previousGames + 1 && plies != 1)) {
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
