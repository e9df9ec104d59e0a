// Knowledge of the basic mates for velmar-uci's searches: with a lone king
// against mating material, the search on its own finds no progress within
// its horizon and shuffles until the fifty-move rule. After the static
// evaluation, a term takes the place of the positional ones: it rewards
// driving the lone king to the edge (to a corner of the bishop's colour with
// bishop and knight) and bringing the other king near.
#pragma once

namespace velmar::uci {

// The term in search-value units (pawn = 64) for the side that has the
// mating material; 0 when the position is not such an ending.
int BasicMateTerm();

// The hook after EVALU8: in such an ending, the value just stored for the
// node at Pos.Ply becomes the material balance plus the term, from the side
// to move's point of view.
void AddBasicMateTerm();

}  // namespace velmar::uci
