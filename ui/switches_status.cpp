/*
 * Handles two console commands that read option words from the current statement: one turns
 * program switches on or off, the other sets the status of the game position. Both loop over
 * ReadWord until it fails or Input.StatementDone is set. The switch command works in
 * Input.CommandWord, while the status command keeps its word and selected colour in StatusWord and
 * StatusColour, which SetEnPassant shares.
 */
#include <cstring>

#include "core/io.h"
#include "core/position.h"
#include "core/switches.h"
#include "core/tables.h"
#include "ui/commands.h"

namespace velmar {

namespace {

// An exact match, not a prefix test: the rest of the 10 characters must be blank, so "Q" does not
// match "QR". The text must not be longer than 10 characters.
bool WordIs(const char* word10, const char* text) {
  std::size_t length = std::strlen(text);
  if (std::memcmp(word10, text, length) != 0) return false;
  for (std::size_t i = length; i < 10; ++i) {
    if (word10[i] != ' ') return false;
  }
  return true;
}

// ST's own word buffer and current colour, shared with its EP option.
char StatusWord[10];
Colour StatusColour = White;

void ResetStatus() {
  GamePosition.SideToMove = White;
  GamePosition.EnPassantSquare = -1;
  GamePosition.CastlingRights = 0;
}

}  // namespace

bool TrySwitch(const char* name10, bool& flag) {
  if (std::memcmp(Input.CommandWord, name10, 10) != 0) return false;
  // Saved before looking ahead, because ON or OFF is optional; without either the flag keeps its
  // value and is only shown.
  int remembered = Input.StatementPos;
  if (ReadWord(Input.CommandWord)) {
    if (WordIs(Input.CommandWord, "ON")) {
      flag = true;
    } else if (WordIs(Input.CommandWord, "OFF")) {
      flag = false;
    } else {
      // Not ours: leave the word for the next switch and the next pass.
      Input.StatementPos = remembered;
    }
  }
  WriteChar(' ');
  WriteChar(name10[0]);
  WriteChar(name10[1]);
  WriteText(flag ? " On" : " Off");
  NewLine();
  return true;
}

void SetSwitches() {
  for (;;) {
    if (!ReadWord(Input.CommandWord) || Input.StatementDone) return;
    bool found = false;
    // Every entry is tried even after a match: a word read by one entry may
    // name a later switch.
    found |= TrySwitch("EC        ", Switches.EC);
    found |= TrySwitch("PA        ", Switches.PA);
    found |= TrySwitch("PS        ", Switches.PS);
    found |= TrySwitch("RE        ", Switches.RE);
    found |= TrySwitch("SU        ", Switches.SU);
    found |= TrySwitch("TR        ", Switches.TR);
    if (!found) ReportError(" Invalid Switch Option");
  }
}

void SetEnPassant() {
  if (!ReadWord(StatusWord)) {
    ResetStatus();
    ReportError(" Enpassant File Omitted");
  }
  constexpr const char* FileNames[8] = {"QR", "QN", "QB", "Q", "K", "KB", "KN", "KR"};
  for (int file = 0; file < 8; ++file) {
    if (WordIs(StatusWord, FileNames[file])) {
      // The colour chosen by the last D or L decides the rank, so it must come before EP: "D EP K"
      // gives SquareAt[2][4].
      GamePosition.EnPassantSquare = StatusColour == White ? SquareAt[5][file] : SquareAt[2][file];
      return;
    }
  }
  ResetStatus();
  ReportError(" Illegal Enpassant File");
}

void SetStatus() {
  ResetStatus();
  StatusColour = White;
  for (;;) {
    if (!ReadWord(StatusWord) || Input.StatementDone) return;
    if (WordIs(StatusWord, "D")) {
      StatusColour = Black;
    } else if (WordIs(StatusWord, "L")) {
      StatusColour = White;
    } else if (WordIs(StatusWord, "G")) {
      GamePosition.SideToMove = StatusColour;
      Pos.SideToMove = StatusColour;
    } else if (WordIs(StatusWord, "EP")) {
      SetEnPassant();
    } else if (WordIs(StatusWord, "N")) {
      GamePosition.MoveNumber = ReadNumber();
    } else if (WordIs(StatusWord, "OO")) {
      GamePosition.CastlingRights |= 1u << FirstCastleRight[StatusColour];
    } else if (WordIs(StatusWord, "OOO")) {
      GamePosition.CastlingRights |= 1u << (FirstCastleRight[StatusColour] + 1);
    } else {
      // Discards the side, en-passant square and castling rights set by earlier options; a move
      // number already read stays.
      ResetStatus();
      ReportError(" Invalid Status Option");
    }
  }
}

}  // namespace velmar
