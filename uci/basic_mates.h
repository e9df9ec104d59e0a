// Knowledge of the basic endings for velmar-uci's searches: with a lone king
// against mating material, or against pawns, the search on its own finds no
// progress within its horizon and shuffles until the fifty-move rule. After
// the static evaluation, a term takes the place of the positional ones: it
// rewards driving the lone king to the edge (to a corner of the bishop's
// colour with bishop and knight) and bringing the other king near, or, with
// pawns, advancing them with the king beside the leading one. King, bishop
// and knight against a king is valued by its distance to mate, from a
// table solved once.
#pragma once

namespace velmar::uci {

// The term in search-value units (pawn = 64) for the side that has the
// mating material; 0 when the position is not such an ending.
int BasicMateTerm();

// The term for the side with pawns and no mating material against a lone
// king (other pieces beside the pawns may be there); 0 when the position is
// not such an ending.
int PawnsAgainstKingTerm();

// Before a search, on the position at its root: with king, bishop and
// knight against a lone king there, starts the build of that ending's
// table (uci/bishop_knight_table.h) beside the search, or builds it at
// once where no thread can be started and `mayBuild` says the search has
// time for it. The table decides that ending's value in every search that
// starts once it is built.
void PrepareBasicMates(bool mayBuild);

// On the game position just set: with king, bishop and knight against a
// lone king, starts the table's build in the background, so that it is
// there by the time a fast clock's searches need it.
void StartEndingTables();

// The hook after EVALU8: in such an ending, the value just stored for the
// node at Pos.Ply becomes the material balance plus the term, from the side
// to move's point of view; against mating material a bonus is added, so
// that taking the last man of the other side is worth what it gives up. A
// minor piece or two knights (without pawns) against a lone king is a draw:
// the value becomes 0.
void AddBasicMateTerm();

}  // namespace velmar::uci
