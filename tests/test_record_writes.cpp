// The record's file when writes fail: every update of a game, failed at every
// byte, with the writes after the first failure failing or not and the cuts
// failing or not, leaves whole games only; a full disk leaves the file as it
// was before the update.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "record/file.h"

namespace velmar {
namespace {

// Two kinds of failing writes. A full disk or a size limit (ulimit -f):
// writes that reach past byte Limit of the file write up to it and fail,
// even where they overwrite what is there. An error of the
// device: writes succeed until a budget of bytes is spent (the write that
// crosses it is short), then fail. Once one has failed, the later ones fail
// too, or not.
struct FaultPlan {
  std::size_t Limit = std::numeric_limits<std::size_t>::max();
  std::size_t Budget = std::numeric_limits<std::size_t>::max();
  bool LaterWritesFail = true;
  bool CutsFail = false;
  std::size_t Spent = 0;
  bool Failed = false;
};
FaultPlan Plan;

long Fail() {
  Plan.Failed = true;
  errno = ENOSPC;
  return -1;
}

long FaultyWrite(int fd, const char* data, std::size_t size, std::int64_t at) {
  if (Plan.Failed && Plan.LaterWritesFail) return Fail();
  const std::size_t start = static_cast<std::size_t>(at);
  if (start + size > Plan.Limit) {
    if (start >= Plan.Limit) return Fail();
    size = Plan.Limit - start;
  }
  if (!Plan.Failed) {
    if (Plan.Spent == Plan.Budget) return Fail();
    size = std::min(size, Plan.Budget - Plan.Spent);
  }
  const long n = static_cast<long>(::pwrite(fd, data, size, static_cast<off_t>(at)));
  if (n > 0) Plan.Spent += static_cast<std::size_t>(n);
  return n;
}

int FaultyCut(int fd, std::int64_t length) {
  if (Plan.CutsFail) {
    errno = EIO;
    return -1;
  }
  return ::ftruncate(fd, static_cast<off_t>(length));
}

// A game that has just been written, as the record writes it, before and
// after one update; the file holds an earlier game before it.
struct Update {
  const char* What;
  std::string Before;  // the game's text in the file
  std::string After;   // what it is to become
};

const std::string Earlier = "[Event \"Earlier\"]\n[Result \"*\"]\n\n1. d4 *\n";

std::string Game(const char* white, const char* result, const char* moves) {
  return std::string("\n[Event \"Casual game\"]\n[White \"") + white + "\"]\n[Result \"" + result + "\"]\n\n" + moves +
         "\n";
}

const Update Updates[] = {
    {"a new game's first move", "", Game("Player", "*", "1. f3 *")},
    {"a move", Game("Player", "*", "1. f3 *"), Game("Player", "*", "1. f3 e5 *")},
    {"a mate, which changes a tag", Game("Player", "*", "1. f3 e5 2. g4 *"),
     Game("Player", "0-1", "1. f3 e5 2. g4 Qh4# 0-1")},
    // The name of a side that had not moved was a guess; the text gets shorter.
    {"a shorter name", Game("Velmar 0.5", "*", "1. f3 *"), Game("Player", "*", "1. f3 e5 *")},
};

class RecordWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process in the name: another run of the suite may be at the same test.
    path = std::filesystem::temp_directory_path() /
           ("velmar-record-writes-" + name + "-" + std::to_string(::getpid()) + ".pgn");
    SetRecordFileCalls(FaultyWrite, FaultyCut);
  }
  void TearDown() override {
    SetRecordFileCalls(nullptr, nullptr);
    Plan = FaultPlan{};
    std::filesystem::remove(path);
  }

  // Puts `contents` in the file and replaces the game's text from its first
  // byte that changes, as the record does.
  bool Replace(const std::string& contents, const Update& u, std::size_t& standing, RecordFailure& failure) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << contents;
    }
    std::size_t same = 0;
    while (same < u.Before.size() && same < u.After.size() && u.Before[same] == u.After[same]) ++same;
    const int fd = ::open(path.c_str(), O_RDWR);
    EXPECT_GE(fd, 0);
    const std::int64_t keep = static_cast<std::int64_t>(Earlier.size());
    const bool done = ReplaceFileEnd(fd, keep, keep + static_cast<std::int64_t>(same), u.Before.substr(same),
                                     u.After.substr(same), standing, failure);
    ::close(fd);
    return done;
  }

  std::string Contents() const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::filesystem::path path;
};

// `text` followed by nothing but blank lines.
bool IsFollowedByBlankLines(const std::string& file, const std::string& text) {
  return file.compare(0, text.size(), text) == 0 && file.find_first_not_of('\n', text.size()) == std::string::npos;
}

TEST_F(RecordWriteTest, AFullDiskLeavesTheFileAsItWas) {
  for (const Update& u : Updates) {
    const std::string before = Earlier + u.Before;
    const std::string after = Earlier + u.After;
    for (std::size_t limit = 0; limit < after.size(); ++limit) {
      for (const bool laterWritesFail : {false, true}) {
        // A size limit below the file's size lets the writes below it
        // through. One above: the disk may take no write at all once full.
        if (laterWritesFail && limit < before.size()) continue;
        for (const bool cutsFail : {false, true}) {
          Plan = FaultPlan{};
          Plan.Limit = limit;
          Plan.LaterWritesFail = laterWritesFail;
          Plan.CutsFail = cutsFail;
          const std::string where = std::string(u.What) + ", full at byte " + std::to_string(limit) +
                                    (laterWritesFail ? ", later writes failing" : "") +
                                    (cutsFail ? ", cuts failing" : "");
          std::size_t standing = 0;
          RecordFailure failure;
          if (after.size() <= before.size() && limit >= before.size()) {
            EXPECT_TRUE(Replace(before, u, standing, failure)) << where;
            continue;
          }
          ASSERT_FALSE(Replace(before, u, standing, failure)) << where;
          EXPECT_EQ(failure.Error, ENOSPC) << where;
          // Whatever was overwritten could be put back.
          EXPECT_EQ(failure.Left, RecordLeft::Whole) << where;
          const std::string file = Contents();
          if (cutsFail) {
            EXPECT_TRUE(IsFollowedByBlankLines(file, before)) << where << ":\n" << file;
          } else {
            EXPECT_EQ(file, before) << where;
          }
        }
      }
    }
  }
}

TEST_F(RecordWriteTest, ADeviceErrorAtAnyByteLeavesWholeGames) {
  for (const Update& u : Updates) {
    const std::string before = Earlier + u.Before;
    const std::string after = Earlier + u.After;
    // The bytes the update writes when nothing fails: the upper bound of the budgets.
    std::size_t standing = 0;
    RecordFailure failure;
    Plan = FaultPlan{};
    ASSERT_TRUE(Replace(before, u, standing, failure)) << u.What;
    ASSERT_EQ(Contents(), after) << u.What;
    const std::size_t total = Plan.Spent;

    int gameDropped = 0;
    for (std::size_t budget = 0; budget < total; ++budget) {
      for (const bool laterWritesFail : {false, true}) {
        for (const bool cutsFail : {false, true}) {
          Plan = FaultPlan{};
          Plan.Budget = budget;
          Plan.LaterWritesFail = laterWritesFail;
          Plan.CutsFail = cutsFail;
          const std::string where = std::string(u.What) + ", failing after " + std::to_string(budget) + " bytes" +
                                    (laterWritesFail ? ", later writes failing" : "") +
                                    (cutsFail ? ", cuts failing" : "");
          ASSERT_FALSE(Replace(before, u, standing, failure)) << where;
          EXPECT_EQ(failure.Error, ENOSPC) << where;
          const std::string file = Contents();
          switch (failure.Left) {
            case RecordLeft::Whole:
              // With cuts that work, exactly as it was.
              if (!cutsFail) {
                EXPECT_EQ(file, before) << where;
              } else {
                EXPECT_TRUE(IsFollowedByBlankLines(file, before)) << where << ":\n" << file;
              }
              break;
            case RecordLeft::EarlierOnly:
              // Only when the bytes overwritten could not be put back.
              EXPECT_TRUE(laterWritesFail && !cutsFail) << where;
              EXPECT_EQ(file, Earlier) << where;
              ++gameDropped;
              break;
            case RecordLeft::Damaged:
              EXPECT_TRUE(laterWritesFail && cutsFail) << where;
              EXPECT_TRUE(failure.At == static_cast<std::int64_t>(Earlier.size()) ||
                          failure.At == static_cast<std::int64_t>(before.size()))
                  << where;
              EXPECT_EQ(file.substr(0, static_cast<std::size_t>(failure.At)),
                        before.substr(0, static_cast<std::size_t>(failure.At)))
                  << where;
              break;
          }
        }
      }
    }
    // The sweep reached the write over the game's own text, not only the room past its end.
    if (!u.Before.empty()) {
      EXPECT_GT(gameDropped, 0) << u.What;
    }
  }
}

TEST_F(RecordWriteTest, AFileThatCannotBeCutKeepsBlankLinesAfterAShorterText) {
  const Update& shorter = Updates[3];
  std::size_t standing = 0;
  RecordFailure failure;
  Plan.CutsFail = true;
  ASSERT_TRUE(Replace(Earlier + shorter.Before, shorter, standing, failure));
  const std::string file = Contents();
  EXPECT_EQ(file.size(), (Earlier + shorter.Before).size());
  EXPECT_TRUE(IsFollowedByBlankLines(file, Earlier + shorter.After)) << file;
  // What stands is counted from the first byte that changed ("Velmar" / "Player").
  EXPECT_EQ(Earlier.size() + shorter.Before.find("Velmar") + standing, file.size());
}

}  // namespace
}  // namespace velmar
