// The link to the game: a control that gives the page's address with the
// game in its fragment (link.js), and at start-up (or when such an address
// is opened in the tab) the game of a link typed in again, as a kept game
// is, with nothing stored in this browser needed. A damaged or too long
// link is refused with a line; the game kept here, if any, goes on.
import { decodeGame, gameLink } from './link.js';
import { DEFAULT_LEVEL, busy, game, newGame, status } from './game.js';
import { gameAsKept, resumeOrStart, typeIn } from './stored-game.js';

const $ = (id) => document.getElementById(id);

export async function shareLink() {
  const { program } = game;
  if (!program || !program.alive || !program.waiting || busy()) {
    status('The link can be made when the program waits for your move.');
    return null;
  }
  const made = gameLink(gameAsKept());
  if (made.error) {
    status(`No link: ${made.error}.`);
    return null;
  }
  $('link-box').hidden = false;
  const field = $('link-text');
  field.value = made.url;
  field.focus();
  field.select();
  let copied = false;
  try {
    await navigator.clipboard.writeText(made.url);
    copied = true;
  } catch (error) {
    copied = false;
  }
  status(`The link to this game is in the field under the controls${copied ? ', and copied' : ''}: ` +
    'it opens the same game in any browser.');
  return made.url;
}
$('share').addEventListener('click', shareLink);

// The game of the address's fragment, typed in; true when there was one
// (opened, or refused with its line).
function openLink() {
  const linked = decodeGame(location.hash);
  if (!linked) return false;
  // The address goes back to the page's own: a reload brings back the game
  // as it then stands, kept in this browser, not the link's.
  history.replaceState(null, '', location.pathname + location.search);
  if (linked.error) {
    resumeOrStart();
    status(`The link was not opened: ${linked.error}.`);
    return true;
  }
  typeIn(linked, (reason) => {
    game.level = DEFAULT_LEVEL;
    newGame();
    status(`The link's game could not be brought back (${reason}); a new game begins.`);
  });
  return true;
}

// At start-up: the link's game, or the game kept here, or a new one.
export function start() {
  if (!openLink()) resumeOrStart();
}
window.addEventListener('hashchange', openLink);
