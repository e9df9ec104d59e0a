// A link to the game: the page's address with the game in its fragment
// (after #), which the browser never sends to a server. The program is
// deterministic, so the lines typed into it are the game: its start
// position (IN, BO, ST), its moves and every setting; with them go the
// side played, the strength, the clock and a result the page gave (a
// resignation, a draw, a flag). A check of the text tells a damaged link.
import { textCheck } from './storage.js';

const PREFIX = 'velmar=';
const VERSION = 1;
// Links longer than this are refused: mail and chat programs cut them.
export const MAX_LINK = 16000;

function toBase64Url(text) {
  const bytes = new TextEncoder().encode(text);
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('it holds characters no link of the page has');
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

// The fragment for a game: { lines, loaded, level, side, clock, result, check }.
export function encodeGame(game) {
  const body = toBase64Url(JSON.stringify({ v: VERSION, ...game }));
  return `#${PREFIX}${textCheck(body)}.${body}`;
}

// The link for a game at the page's address; { error } when too long.
export function gameLink(game, base = location.href) {
  const url = base.split('#')[0] + encodeGame(game);
  if (url.length > MAX_LINK) {
    return { error: `the game is too long for a link (${url.length} characters, at most ${MAX_LINK}): download its PGN instead` };
  }
  return { url };
}

// The game of a fragment: null when it carries none, { error } when it is
// damaged or too long, else the game.
export function decodeGame(hash) {
  if (!hash || !hash.startsWith(`#${PREFIX}`)) return null;
  if (hash.length > MAX_LINK) return { error: `it is too long (${hash.length} characters, at most ${MAX_LINK})` };
  const rest = hash.slice(PREFIX.length + 1);
  const dot = rest.indexOf('.');
  if (dot < 0 || textCheck(rest.slice(dot + 1)) !== rest.slice(0, dot)) return { error: 'it is damaged (cut short or changed)' };
  let game;
  try {
    game = JSON.parse(fromBase64Url(rest.slice(dot + 1)));
  } catch (error) {
    return { error: 'it is damaged' };
  }
  const valid = game && game.v === VERSION && Array.isArray(game.lines) &&
    game.lines.every((l) => typeof l === 'string' && !l.includes('\n')) && typeof game.level === 'string' &&
    /^\d{1,9}$/.test(game.level) && (game.side === 'white' || game.side === 'black') &&
    typeof game.check === 'string' &&
    (!game.loaded || (Number.isInteger(game.loaded.from) && Number.isInteger(game.loaded.to)));
  if (!valid) return { error: 'it was made by a page this one does not read' };
  return game;
}
