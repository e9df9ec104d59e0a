// What happens in the game, for the page's views to follow without
// knowing each other. Events (detail in brackets):
//   'position'  the program's game position changed (the snapshot: fen,
//               state, lastMove, check, variables, game, plies, pgn)
//   'moves'     the analyst has the legal moves of the position shown
//               ({ snapshot, moves }: moves as velmar-worker.js's `moves`)
//   'waiting'   the program waits for input (the snapshot)
//   'output'    the program printed ({ text, snapshot }: the text as shown,
//               and the snapshot taken as it was written, or null)
//   'game'      the analyst's reading of the record ({ snapshot, record }:
//               record.plies with san, announcement, typed, from, to, fen,
//               state; record.end as velmar-worker.js's `game`), after each move
//   'line'      the player entered a line ({ line, snapshot, output })
//   'started'   a fresh run of the program ({ program, fed, resumed }: fed
//               when the page types lines in, a game brought back or loaded;
//               resumed when it is the game kept across a reload)
//   'takenBack' a take back is done (the snapshot)
//   'hint'      a hint's search ({ snapshot, answer }: answer as
//               velmar-worker.js's `search`, for the position of snapshot)
//   'viewing'   a position of the move list shown, or null: the game again
//   'ended'     the program's run has ended ({ code }: its exit status)
//   'result'    the page ended the game: a resignation, a draw, the flag
//               (game.result: result, termination, comment, banner)
// A view listens with pageEvents.addEventListener(name, (e) => e.detail).
export const pageEvents = new EventTarget();

export function emit(name, detail) {
  pageEvents.dispatchEvent(new CustomEvent(name, { detail }));
}
