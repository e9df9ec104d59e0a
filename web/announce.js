// The moves in words for a screen reader, in a polite live region: who
// made the move (you, Velmar, or for a loaded game's moves only the side),
// the program's announcement spelt out with the SAN beside, check, mate and
// stalemate, and the banner; never the board diagram the terminal
// prints. The terminal's own live region is silenced (terminal.js).
import { pageEvents } from './events.js';
import { sideToMove } from './board.js';
import { busy, game } from './game.js';
import { bannerText } from './banner.js';

const region = document.getElementById('announce');
let said = { game: null, plies: 0 };
let lastBanner = '';

const FILES = {
  QR: "queen's rook", QN: "queen's knight", QB: "queen's bishop", Q: 'queen',
  K: 'king', KB: "king's bishop", KN: "king's knight", KR: "king's rook",
  // The short forms, where only one side's file fits: R5 is a rook's 5.
  R: 'rook', N: 'knight', B: 'bishop',
};
const PIECES = { P: 'pawn', N: 'knight', B: 'bishop', R: 'rook', Q: 'queen', K: 'king' };

// A place in a move: a square (KR5, R5), or after a slash a file (KR, R)
// or a rank (1) alone.
function place(part) {
  const square = /^([A-Z]*)([1-8]?)$/.exec(part);
  if (!square || !(square[1] in FILES || square[1] === '')) return part;
  const [, file, rank] = square;
  if (file && rank) return `${FILES[file]} ${rank}`;
  if (file) return `the ${FILES[file]} file`;
  return rank ? `rank ${rank}` : part;
}

// "P-K4." as "pawn to king 4", "P*P" as "pawn takes pawn", "R/QR1-Q1" as
// "rook on queen's rook 1 to queen 1", "Q-R5" as "queen to rook 5",
// "O-O" as "castles king's side".
export function inWords(announcement) {
  const stop = announcement.indexOf('.');
  const move = (stop < 0 ? announcement : announcement.slice(0, stop)).trim();
  const rest = stop < 0 ? '' : announcement.slice(stop + 1).replace(/\./g, '').trim().toLowerCase();
  let words;
  if (move === 'O-O') words = "castles king's side";
  else if (move === 'O-O-O') words = "castles queen's side";
  else {
    // Pieces stand first, after a capture sign and after "="; the rest are places.
    let after = '';
    words = move.split(/([-*/=])/).map((part) => {
      if (part === '-') return (after = part, 'to');
      if (part === '*') return (after = part, 'takes');
      if (part === '/') return (after = part, 'on');
      if (part === '=') return (after = part, 'promoting to');
      const piece = after === '' || after === '*' || after === '=';
      return piece ? PIECES[part] || part : place(part);
    }).join(' ');
  }
  return rest ? `${words}, ${rest}` : words;
}

// The move's words, with a mate and a stalemate said as such (the program
// marks the player's mating move only with CHECK.).
function moveInWords(ply, last) {
  let words = inWords(ply.announcement);
  if (ply.san.endsWith('#')) words = /, check$/.test(words) ? words.replace(/check$/, 'checkmate') : /checkmate$/.test(words) ? words : `${words}, checkmate`;
  else if (last && bannerText().startsWith('Stalemate') && !/stalemate$/.test(words)) words += ', stalemate';
  return words;
}

// What was said since the player's last line: a move and the reply to it
// stay together, and what is added is what the live region reads.
function say(text, fresh = false) {
  if (fresh || region.textContent === '') region.textContent = text;
  else region.textContent += ` ${text}`;
}

// What is new in the record, with the banner: on each reading of the
// record, and when the legal moves come (a mate's banner needs them). While
// the page types a game in (brought back or loaded) nothing is told until
// it is all in, and then its count and the last two moves, not every move.
let latest = null;  // the last reading of the record: { snapshot, record }
function tell() {
  if (!latest || !latest.record || busy() || !game.shown || latest.snapshot.pgn !== game.shown.pgn) return;
  // The legal moves first: with none, the last move mated or stalemated.
  if (!game.moves || game.movesState !== game.shown.state) return;
  const { snapshot, record } = latest;
  // Another game's record (a new run, IN, a set-up) is new from its start;
  // a shorter one (a take back) has nothing new.
  if (said.game !== snapshot.game) said = { game: snapshot.game, plies: 0 };
  if (record.plies.length < said.plies) said.plies = record.plies.length;
  const fresh = record.plies.slice(said.plies);
  said.plies = record.plies.length;
  const parts = [];
  const startSide = record.start.fen.split(' ')[1];
  const told = fresh.slice(-2);
  if (fresh.length > told.length) parts.push(`${record.plies.length} moves played so far.`);
  told.forEach((ply, i) => {
    const index = record.plies.length - told.length + i;
    const white = (index % 2 === 0) === (startSide === 'w');
    const { movers } = game;
    const known = movers.game === latest.snapshot.game ? movers.who[index] : undefined;
    const whose = known !== undefined ? known : (white ? 'white' : 'black') === game.side ? 'You' : 'Velmar';
    const side = white ? 'White' : 'Black';
    const words = moveInWords(ply, index === record.plies.length - 1);
    parts.push(`${whose ? `${whose}, ${side}` : side}: ${words} (${ply.san}).`);
  });
  const banner = bannerText();
  if (banner && banner !== lastBanner) parts.push(banner);
  lastBanner = banner;
  if (parts.length > 0) say(parts.join(' '));
}
pageEvents.addEventListener('game', ({ detail }) => {
  latest = detail;
  tell();
});
pageEvents.addEventListener('moves', tell);
pageEvents.addEventListener('waiting', tell);
pageEvents.addEventListener('takenBack', ({ detail }) => {
  const plies = detail.plies;
  say(`Taken back: ${plies} move${plies === 1 ? '' : 's'} played, ${sideToMove(detail) === 'white' ? 'White' : 'Black'} to move.`, true);
});
pageEvents.addEventListener('started', ({ detail }) => {
  said = { game: null, plies: 0 };
  latest = null;
  lastBanner = '';
  say(detail.fed ? 'The game is being typed into the program.' : 'New game.', true);
});
pageEvents.addEventListener('line', () => { region.textContent = ''; });
// A result the page gave (a resignation, a draw, the flag) is said at once.
pageEvents.addEventListener('result', ({ detail }) => {
  lastBanner = detail.banner;
  say(detail.banner);
});
