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

  // A power cut while a write over the file's bytes is on its way to the
  // disk: the disk may have stored any of the sectors (512 bytes) it touches;
  // each write reaches the disk before the next, by the sync after it.
  constexpr std::size_t Page = 512;
  const auto same = [](const Games& a, const Games& b) {
    if (!a.Why.empty() || a.Found.size() != b.Found.size()) return false;
    for (std::size_t g = 0; g < a.Found.size(); ++g) {
      if (a.Found[g].Moves != b.Found[g].Moves || a.Found[g].Result != b.Found[g].Result) return false;
    }
    return true;
  };
  std::string file = earlier;
  std::size_t torn = 0;
  std::size_t tornBad = 0;
  for (const Call& c : session.Calls) {
    if (c.IsSync) continue;
    std::string after = file;
    if (c.IsCut) {
      after.resize(static_cast<std::size_t>(c.At));
    } else {
      const auto from = static_cast<std::size_t>(c.At);
      const std::size_t end = from + c.Data.size();
      if (after.size() < end) after.resize(end);
      after.replace(from, c.Data.size(), c.Data);
      const std::size_t first = from / Page;
      const std::size_t pages = (end - 1) / Page - first + 1;
      if (end <= file.size() && pages > 1 && pages <= 8) {
        const Games before = ReadGames(file);
        const Games then = ReadGames(after);
        for (unsigned stored = 1; stored + 1 < (1u << pages); ++stored) {
          std::string part = file;
          for (std::size_t p = 0; p < pages; ++p) {
            if ((stored >> p & 1) == 0) continue;
            const std::size_t lo = std::max(from, (first + p) * Page);
            const std::size_t hi = std::min(end, (first + p + 1) * Page);
            part.replace(lo, hi - lo, after, lo, hi - lo);
          }
          ++torn;
          if (!same(ReadGames(part), before) && !same(ReadGames(part), then)) ++tornBad;
        }
      }
    }
    file = after;
  }
  std::printf("%zu files of writes stored in part, sector by sector; %zu that do not load as before or after\n",
              torn, tornBad);
  EXPECT_EQ(tornBad, 0u);
}

}  // namespace
}  // namespace velmar
