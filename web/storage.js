// The game kept in the browser's own storage, so that a reload, Back, a
// closed tab or a browser restart bring it back: the lines typed into the
// program (the program is deterministic, so they are the game), the
// strength, the side the player plays, what the page keeps beside (the
// clock, a result it gave, its settings), and a check of the terminal's text
// that tells whether the same program brought the same game back. The
// check is of the text at the last wait for input with every line read
// (`checked`: the lines read there), so that a game kept while the program
// works on a line (a search) is checked there, and its later lines typed
// again. What a loaded game had that the record cannot carry (`facts`) and
// a finished loaded game's result (`finished`) are kept too.
const KEY = 'velmar.game';
const VERSION = 1;

// A short check of a text (FNV-1a, 32 bits), as hex.
export function textCheck(text) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash.toString(16);
}

// The stored game, null when there is none; { error } when one is stored
// that cannot be read.
export function loadGame() {
  let text;
  try {
    text = localStorage.getItem(KEY);
  } catch (error) {
    return null;  // no storage here: nothing was kept
  }
  if (text === null) return null;
  try {
    const game = JSON.parse(text);
    const valid = game && game.version === VERSION && Array.isArray(game.lines) &&
      game.lines.every((l) => typeof l === 'string') && typeof game.level === 'string' &&
      (game.side === 'white' || game.side === 'black') && typeof game.check === 'string' &&
      (!game.loaded || (Number.isInteger(game.loaded.from) && Number.isInteger(game.loaded.to))) &&
      (game.checked === undefined || (Number.isInteger(game.checked) && game.checked >= 0 && game.checked <= game.lines.length)) &&
      (game.finished === undefined || typeof game.finished === 'string') &&
      (!game.facts || typeof game.facts === 'object') &&
      (game.page === undefined || game.page === null || typeof game.page === 'object');
    return valid ? game : { error: 'it was stored in a form this page does not read' };
  } catch (error) {
    return { error: 'it is damaged' };
  }
}

// Keeps the game; the reason as text when it cannot be kept, else ''.
// `page`: what the page keeps beside the lines (the clock, a result it gave,
// the sound and notation settings).
export function saveGame({ lines, checked, loaded, level, side, check, finished, facts, unsent, page }) {
  try {
    localStorage.setItem(KEY, JSON.stringify({ version: VERSION, lines, checked, loaded, level, side, check, finished, facts, unsent, page }));
    return '';
  } catch (error) {
    return error && error.name === 'QuotaExceededError' ? 'the browser\'s storage is full' : 'the browser keeps no storage for this page';
  }
}

export function clearGame() {
  try {
    localStorage.removeItem(KEY);
  } catch (error) {
    // nothing kept, nothing to clear
  }
}

// The game's review, kept beside the game: the PGN reviewed, the settings
// and the analyst's answers, as JSON; null when none is kept or it cannot
// be read.
const REVIEW_KEY = 'velmar.review';
export function loadReview() {
  try {
    const review = JSON.parse(localStorage.getItem(REVIEW_KEY));
    return review && review.version === VERSION && typeof review.pgn === 'string' && review.begun && review.result ? review : null;
  } catch (error) {
    return null;
  }
}
export function saveReview(review) {
  try {
    localStorage.setItem(REVIEW_KEY, JSON.stringify({ version: VERSION, ...review }));
    return '';
  } catch (error) {
    return error && error.name === 'QuotaExceededError' ? 'the browser\'s storage is full' : 'the browser keeps no storage for this page';
  }
}
export function clearReview() {
  try {
    localStorage.removeItem(REVIEW_KEY);
  } catch (error) {
    // nothing kept, nothing to clear
  }
}
