#!/usr/bin/env python3
"""Writes the play_*.in and play_*.out transcripts.

Every expected byte is spelled out here from the rules of the game's output:
the echo of each statement, the announcements worked out by hand, the board
diagram with its frame of byte 172. Run it from this folder after changing a
case; never paste program output in.
"""

FRAME = b"   " + bytes([172]) * 8 + b"\n"
BLANKS16 = b" " * 16 + b"\n"
PROMPT = BLANKS16 + b"Enter move or type go.\n"


def line30(text):
    assert len(text) <= 30, text
    return text.ljust(30).encode() + b"\n"


def greeting():
    return b"      \nHi.  This is Velmar 0.5\n      \n" + line30(" Enter move or type go.")


def echo(statement):
    return b" " + statement.upper().ljust(73).encode() + b" \n"


def board(rows):
    """rows: the eight rank lines from rank 8 down to rank 1."""
    out = b"\n B abcdefgh\n" + FRAME
    for i, row in enumerate(rows):
        assert len(row) == 8
        out += b" " + str(8 - i).encode() + b" " + row.encode() + b"\n"
    return out + FRAME + b" W abcdefgh\n"


def your_move(notation, status=""):
    text = " Your move - " + notation + "."
    if status:
        text += "  " + status
    return line30(text)


def my_move(notation, status, rows, nodes, score, move_no):
    text = "   My move - " + notation + ".  " + status
    out = b" Thinking.....\n" + text[:30].encode() + b"\n" + board(rows) + BLANKS16
    out += b"Nodes  : %d\nScore  : %d\nMove No: %d\n" % (nodes, score, move_no)
    return out + PROMPT


def game_over(message):
    return b" Thinking.....\n" + message.encode() + b"\n" + PROMPT


SYNTAX = b" Syntax error.\n"
ILLEGAL = b"   Illegal move.\n"
AMBIGUOUS = b"   Ambiguous move.\n"

cases = {}

# The user plays both sides with RE off; the reader's messages along the way.
cases["play_user_moves"] = [
    ("SW RE OFF", b" RE Off\n"),
    ("p-k4.", your_move("P-K4")),
    ("P-K 4", your_move("P-K4")),
    ("P-K5", ILLEGAL),
    ("N-B3", AMBIGUOUS),
    ("P4", SYNTAX),
    ("N-KB3", your_move("N-KB3")),
    ("N-QB3", your_move("N-QB3")),
    ("B-N5", your_move("B-N5")),
    ("WH", your_move("B-N5")),
    ("PR", board(["r-bqkbnr", "pppp-ppp", "--n-----", "-B--p---",
                  "----P---", "-----N--", "PPPP-PPP", "RNBQK--R"])),
    ("EN", b""),
]

# Black (the user) mates; the computer's turn then finds White mated, also
# again on a further GO with a count, which the end of the game stops.
cases["play_user_mates_black"] = [
    ("SW RE OFF", b" RE Off\n"),
    ("P-KB3", your_move("P-KB3")),
    ("P-K4", your_move("P-K4")),
    ("P-KN4", your_move("P-KN4")),
    ("Q-R5", your_move("Q-R5", "CHECK.")),
    ("GO", game_over(" Congratulations.")),
    ("GO 5", game_over(" Congratulations.")),
    ("EN", b""),
]

# White (the user) mates with the queen; the captured pawn needs its file.
cases["play_user_mates_white"] = [
    ("SW RE OFF", b" RE Off\n"),
    ("P-K4", your_move("P-K4")),
    ("P-K4", your_move("P-K4")),
    ("B-B4", your_move("B-B4")),
    ("N-QB3", your_move("N-QB3")),
    ("Q-R5", your_move("Q-R5")),
    ("N-B3", your_move("N-B3")),
    ("QXP", AMBIGUOUS),
    ("QXP/B7", your_move("Q*P/B", "CHECK.")),
    ("GO", game_over(" Congratulations.")),
    ("EN", b""),
]

# The user stalemates Black's king: " Drawn. " on the computer's turn.
cases["play_stalemate"] = [
    ("SW RE OFF", b" RE Off\n"),
    ("BO 1Q6 8 8 8 8 8 5K2 7DK", b""),
    ("Q-KN6", your_move("Q-KN6")),
    ("GO 3", game_over(" Drawn. ")),
    ("EN", b""),
]

# The computer mates in one as Black within GO 4; the mated side's turn
# ends the sequence. With FNODEL 1 the search stops after the first
# iteration, whose mate score is 32767 - 64.
cases["play_computer_mates_black"] = [
    ("SW RE OFF", b" RE Off\n"),
    ("P-KB3", your_move("P-KB3")),
    ("P-K4", your_move("P-K4")),
    ("P-KN4", your_move("P-KN4")),
    ("LE FNODEL 1", b""),
    ("GO 4",
     my_move("Q-R5", "CHECKMATE.",
             ["rnb-kbnr", "pppp-ppp", "--------", "----p---",
              "------Pq", "-----P--", "PPPPP--P", "RNBQKBNR"], 1, 32703, 2)
     + game_over(" Congratulations.")),
    ("EN", b""),
]

# The computer mates on the back rank as White; the line is exactly full.
cases["play_computer_mates_white"] = [
    ("BO R5K1 5PPP 8 8 8 8 D5PPP 6K1", b""),
    ("LE FNODEL 1", b""),
    ("GO 2",
     my_move("R-R8", "CHECKMATE.",
             ["R-----k-", "-----ppp", "--------", "--------",
              "--------", "--------", "-----PPP", "------K-"], 1, 32703, 1)
     + game_over(" Congratulations.")),
    ("EN", b""),
]

for name, steps in cases.items():
    with open(name + ".in", "wb") as f:
        f.write(b"".join(s.encode() + b"\n" for s, _ in steps))
    with open(name + ".out", "wb") as f:
        f.write(greeting() + b"".join(echo(s) + out for s, out in steps))
