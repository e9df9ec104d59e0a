// The record's file when its calls fail: every update of a game, failed at
// every byte, with the calls after the first failure failing or not and the
// cuts failing or not. A full disk leaves the file as it was before the
// update; an error of the device leaves it reading as before or as after.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <string>

#include "app/program.h"
#include "record/file.h"
#include "tests/record_reading.h"
#include "tests/record_session.h"

namespace velmar {
namespace {

// Two kinds of failing writes. A full disk or a size limit (ulimit -f):
// writes that reach past byte Limit of the file write up to it and fail,
// even where they overwrite what is there. An error of the device: writes
// succeed until a budget of bytes is spent (the write that crosses it is
// short), then fail, and so do syncs after the first SyncBudget. Once one
// call has failed, the later ones fail too, or not.
struct FaultPlan {
  std::size_t Limit = std::numeric_limits<std::size_t>::max();
  std::size_t Budget = std::numeric_limits<std::size_t>::max();
  std::size_t SyncBudget = std::numeric_limits<std::size_t>::max();
  bool LaterCallsFail = true;
  bool CutsFail = false;
  std::size_t Spent = 0;
  std::size_t Syncs = 0;
  bool Failed = false;
};
FaultPlan Plan;

long Fail(int error) {
  Plan.Failed = true;
  errno = error;
  return -1;
}

long FaultyWrite(int fd, const char* data, std::size_t size, std::int64_t at) {
  if (Plan.Failed && Plan.LaterCallsFail) return Fail(ENOSPC);
  const std::size_t start = static_cast<std::size_t>(at);
  if (start + size > Plan.Limit) {
    if (start >= Plan.Limit) return Fail(ENOSPC);
    size = Plan.Limit - start;
  }
  if (!Plan.Failed) {
    if (Plan.Spent == Plan.Budget) return Fail(ENOSPC);
    size = std::min(size, Plan.Budget - Plan.Spent);
  }
  const long n = static_cast<long>(::pwrite(fd, data, size, static_cast<off_t>(at)));
  if (n > 0) Plan.Spent += static_cast<std::size_t>(n);
  return n;
}

int FaultyCut(int fd, std::int64_t length) {
  if (Plan.CutsFail || (Plan.Failed && Plan.LaterCallsFail)) {
    errno = EIO;
    return -1;
  }
  return ::ftruncate(fd, static_cast<off_t>(length));
}

int FaultySync(int) {
  if ((Plan.Failed && Plan.LaterCallsFail) || Plan.Syncs++ == Plan.SyncBudget) return static_cast<int>(Fail(EIO));
  return 0;
}

// A game as the record writes it, before and after one update; the file
// holds an earlier game before it.
struct Update {
  const char* What;
  std::string Before;  // the game's text in the file
  std::string After;   // what it is to become
};

const std::string Earlier = "[Event \"Earlier\"]\n[Result \"*\"]\n\n1. d4 *\n";

std::string Game(const char* white, const char* result, const std::string& moves, const char* fen = nullptr) {
  std::string tags = "\n[Event \"Casual game\"]\n";
  if (fen != nullptr) tags += std::string("[SetUp \"1\"]\n[FEN \"") + fen + "\"]\n";
  return tags + "[White \"" + white + "\"]\n[Result \"" + result + "\"]\n\n" + moves + "\n";
}

// Moves enough to fill a line but for the last few characters.
const std::string Line = "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 7. Nf3 Nf6 8.";

const Update Updates[] = {
    {"a new game's first move", "", Game("Player", "*", "1. f3 *")},
    {"a move", Game("Player", "*", "1. f3 *"), Game("Player", "*", "1. f3 e5 *")},
    {"a move that begins a line", Game("Player", "*", Line + " *"), Game("Player", "*", Line + "\nNg1 *")},
    {"a mate, which changes a tag", Game("Player", "*", "1. f3 e5 2. g4 *"),
     Game("Player", "0-1", "1. f3 e5 2. g4 Qh4# 0-1")},
    {"a stalemate from a set-up position", Game("Player", "*", "1. Kb1 *", "1k6/8/8/8/8/8/2Q5/K7 w - - 0 1"),
     Game("Player", "1/2-1/2", "1. Kb1 Ka8 2. Qc7 1/2-1/2", "1k6/8/8/8/8/8/2Q5/K7 w - - 0 1")},
    // The name of a side that had not moved was a guess; the text gets shorter.
    {"a shorter name", Game("Velmar 0.5", "*", "1. f3 *"), Game("Player", "*", "1. f3 e5 *")},
};

class RecordWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTables();  // for the reader
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process in the name: another run of the suite may be at the same test.
    path = std::filesystem::temp_directory_path() /
           ("velmar-record-writes-" + name + "-" + std::to_string(::getpid()) + ".pgn");
    SetRecordFileCalls(FaultyWrite, FaultyCut, FaultySync);
  }
  void TearDown() override {
    SetRecordFileCalls(nullptr, nullptr, nullptr);
    Plan = FaultPlan{};
    std::filesystem::remove(path);
  }

  // Puts `contents` in the file and rewrites the game, as the record does.
  bool Rewrite(const std::string& contents, const Update& u, std::size_t& standing, RecordFailure& failure) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << contents;
    }
    const int fd = ::open(path.c_str(), O_RDWR);
    EXPECT_GE(fd, 0);
    standing = contents.size() - Earlier.size();
    const bool done =
        RewriteGame(fd, static_cast<std::int64_t>(Earlier.size()), u.Before, u.After, standing, failure);
    ::close(fd);
    return done;
  }

  std::string Contents() const { return recordsession::ReadFile(path); }

  std::filesystem::path path;
};

// `text`, then what a failed cut leaves: blank lines, and perhaps a line
// that a semicolon makes a comment.
bool IsFollowedByRoom(const std::string& file, const std::string& text) {
  static const std::regex room("\n*(;[ }*]*\n?)?");
  return file.compare(0, text.size(), text) == 0 && std::regex_match(file.substr(text.size()), room);
}

// Whether the file holds the earlier game as it was and the game as `text`
// has it, as the record's reader finds them.
bool ReadsAs(const std::string& file, const std::string& text) {
  if (file.compare(0, Earlier.size(), Earlier) != 0) return false;
  const recordsession::Games found = recordsession::ReadGames(file);
  const recordsession::Games want = recordsession::ReadGames(Earlier + text);
  if (!found.Why.empty() || !want.Why.empty() || found.Found.size() != want.Found.size()) return false;
  for (std::size_t g = 0; g < want.Found.size(); ++g) {
    const PgnGame& a = found.Found[g];
    const PgnGame& b = want.Found[g];
    if (a.Moves != b.Moves || a.Result != b.Result || a.StartFen != b.StartFen) return false;
  }
  return true;
}

TEST_F(RecordWriteTest, AFullDiskLeavesTheFileAsItWas) {
  for (const Update& u : Updates) {
    const std::string before = Earlier + u.Before;
    // The room the update needs: as far as its first write reaches.
    std::size_t standing = 0;
    RecordFailure failure;
    Plan = FaultPlan{};
    ASSERT_TRUE(Rewrite(before, u, standing, failure)) << u.What;
    ASSERT_EQ(Contents(), Earlier + u.After) << u.What;
    std::size_t extent = before.size();
    for (; extent < 1 << 16; ++extent) {
      Plan = FaultPlan{};
      Plan.Limit = extent;
      if (Rewrite(before, u, standing, failure)) break;
    }
    EXPECT_GT(extent, (Earlier + u.After).size()) << u.What;
    for (std::size_t limit = 0; limit < extent; ++limit) {
      for (const bool laterCallsFail : {false, true}) {
        for (const bool cutsFail : {false, true}) {
          Plan = FaultPlan{};
          Plan.Limit = limit;
          Plan.LaterCallsFail = laterCallsFail;
          Plan.CutsFail = cutsFail;
          const std::string where = std::string(u.What) + ", full at byte " + std::to_string(limit) +
                                    (laterCallsFail ? ", later calls failing" : "") +
                                    (cutsFail ? ", cuts failing" : "");
          ASSERT_FALSE(Rewrite(before, u, standing, failure)) << where;
          EXPECT_EQ(failure.Error, ENOSPC) << where;
          const std::string file = Contents();
          if (cutsFail || laterCallsFail) {
            EXPECT_TRUE(IsFollowedByRoom(file, before)) << where << ":\n" << file;
          } else {
            EXPECT_EQ(file, before) << where;
          }
        }
      }
    }
  }
}

TEST_F(RecordWriteTest, ADeviceErrorAtAnyByteLeavesTheGameAsBeforeOrAsAfter) {
  for (const Update& u : Updates) {
    const std::string before = Earlier + u.Before;
    const std::string after = Earlier + u.After;
    // The bytes and syncs of the update when nothing fails: the upper bounds.
    std::size_t standing = 0;
    RecordFailure failure;
    Plan = FaultPlan{};
    ASSERT_TRUE(Rewrite(before, u, standing, failure)) << u.What;
    ASSERT_EQ(Contents(), after) << u.What;
    const std::size_t total = Plan.Spent;
    const std::size_t syncs = Plan.Syncs;
    ASSERT_GE(syncs, 5u) << u.What;

    int asAfter = 0;
    for (std::size_t budget = 0; budget < total + syncs; ++budget) {
      for (const bool laterCallsFail : {false, true}) {
        for (const bool cutsFail : {false, true}) {
          Plan = FaultPlan{};
          // First the writes' bytes, then the syncs.
          if (budget < total) {
            Plan.Budget = budget;
          } else {
            Plan.SyncBudget = budget - total;
          }
          Plan.LaterCallsFail = laterCallsFail;
          Plan.CutsFail = cutsFail;
          const std::string where = std::string(u.What) + ", failing after " + std::to_string(budget) +
                                    " bytes or syncs" + (laterCallsFail ? ", later calls failing" : "") +
                                    (cutsFail ? ", cuts failing" : "");
          ASSERT_FALSE(Rewrite(before, u, standing, failure)) << where;
          EXPECT_TRUE(failure.Error == ENOSPC || failure.Error == EIO) << where;
          const std::string file = Contents();
          if (ReadsAs(file, u.After)) {
            ++asAfter;
          } else {
            EXPECT_TRUE(ReadsAs(file, u.Before.empty() ? std::string() : u.Before)) << where << ":\n" << file;
          }
        }
      }
    }
    // The sweep reached the steps that show the new text.
    EXPECT_GT(asAfter, 0) << u.What;
  }
}

TEST_F(RecordWriteTest, AFileThatCannotBeCutKeepsBlankRoomAfterTheText) {
  for (const Update& u : Updates) {
    std::size_t standing = 0;
    RecordFailure failure;
    Plan = FaultPlan{};
    Plan.CutsFail = true;
    ASSERT_TRUE(Rewrite(Earlier + u.Before, u, standing, failure)) << u.What;
    const std::string file = Contents();
    EXPECT_EQ(Earlier.size() + standing, file.size()) << u.What;
    const std::string room = file.substr((Earlier + u.After).size());
    EXPECT_TRUE(file.compare(0, (Earlier + u.After).size(), Earlier + u.After) == 0 &&
                room.find_first_not_of(" \n") == std::string::npos)
        << u.What << ":\n"
        << file;
  }
  // The next update goes over the room.
  const Update& u = Updates[1];
  std::size_t standing = 0;
  RecordFailure failure;
  Plan = FaultPlan{};
  Plan.CutsFail = true;
  ASSERT_TRUE(Rewrite(Earlier + u.Before, u, standing, failure));
  const std::string next = Game("Player", "*", "1. f3 e5 2. e4 *");
  std::size_t again = standing;
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_TRUE(RewriteGame(fd, static_cast<std::int64_t>(Earlier.size()), u.After, next, again, failure));
  ::close(fd);
  EXPECT_TRUE(ReadsAs(Contents(), next)) << Contents();
  EXPECT_EQ(Earlier.size() + again, Contents().size());
}

}  // namespace
}  // namespace velmar
