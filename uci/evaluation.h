// velmar-uci's additions to the static evaluation, after EVALU8 at every
// position the search evaluates: the knowledge of the basic endings, then
// the fade of the value towards the draw as the fifty-move count grows.
#pragma once

namespace velmar::uci {

// Reversible plies after which the value of a position starts to fade.
constexpr int FadeStart = 20;

// The value of a position after `clock` reversible plies: the whole value
// up to FadeStart plies, then falling in a straight line to the draw's 0 at
// the hundredth ply, where the fifty-move rule draws.
int FadedValue(int value, int clock);

// At the root of a search (rebuilt, its clock noted by BeginDrawWatch):
// false when AdjustEvaluation cannot change the value of any position the
// search may reach, none being a basic ending nor far enough from the last
// irreversible move to fade. The search then goes without the hook.
bool EvaluationMayBeAdjusted();

// The hook after EVALU8 (search/limits.h), for the value just stored for
// the position at Pos.Ply.
void AdjustEvaluation();

}  // namespace velmar::uci
