// The moves in words for a screen reader, in a polite live region: whose
// move it was, the program's announcement spelt out with the SAN beside,
// check and mate, and the banner; never the board diagram the terminal
// prints. The terminal's own live region is silenced (terminal.js).
import { pageEvents } from './events.js';
import { bannerText, game } from './game.js';

const region = document.getElementById('announce');
let said = { game: null, plies: 0 };
let lastBanner = '';

const FILES = {
  QR: "queen's rook", QN: "queen's knight", QB: "queen's bishop", Q: 'queen',
  K: 'king', KB: "king's bishop", KN: "king's knight", KR: "king's rook",
};
const PIECES = { P: 'pawn', N: 'knight', B: 'bishop', R: 'rook', Q: 'queen', K: 'king', ...FILES };

// "P-K4." as "pawn to king 4", "P*P" as "pawn takes pawn", "R/QR1-Q1" as
// "rook on queen's rook 1 to queen 1", "O-O" as "castles king's side".
export function inWords(announcement) {
  const stop = announcement.indexOf('.');
  const move = (stop < 0 ? announcement : announcement.slice(0, stop)).trim();
  const rest = stop < 0 ? '' : announcement.slice(stop + 1).replace(/\./g, '').trim().toLowerCase();
  let words;
  if (move === 'O-O') words = "castles king's side";
  else if (move === 'O-O-O') words = "castles queen's side";
  else {
    words = move.split(/([-*/=])/).map((part) => {
      if (part === '-') return 'to';
      if (part === '*') return 'takes';
      if (part === '/') return 'on';
      if (part === '=') return 'promoting to';
      const square = /^([A-Z]+)([1-8])$/.exec(part);
      if (square) return `${FILES[square[1]] || square[1]} ${square[2]}`;
      return PIECES[part] || part;
    }).join(' ');
  }
  return rest ? `${words}, ${rest}` : words;
}

// What was said since the player's last line: a move and the reply to it
// stay together, and what is added is what the live region reads.
function say(text, fresh = false) {
  if (fresh || region.textContent === '') region.textContent = text;
  else region.textContent += ` ${text}`;
}

pageEvents.addEventListener('game', ({ detail: { snapshot, record } }) => {
  if (!record) return;
  if (said.game !== snapshot.game || record.plies.length < said.plies) said = { game: snapshot.game, plies: record.plies.length };
  const fresh = record.plies.slice(said.plies);
  said.plies = record.plies.length;
  const parts = [];
  const startSide = record.start.fen.split(' ')[1];
  // A game brought back or loaded: its count and the last two moves.
  const told = fresh.slice(-2);
  if (fresh.length > told.length) parts.push(`${record.plies.length} moves played so far.`);
  told.forEach((ply, i) => {
    const index = record.plies.length - told.length + i;
    const white = (index % 2 === 0) === (startSide === 'w');
    const whose = (white ? 'white' : 'black') === game.side ? 'You' : 'Velmar';
    parts.push(`${whose}, ${white ? 'White' : 'Black'}: ${inWords(ply.announcement)} (${ply.san}).`);
  });
  const banner = bannerText();
  if (banner && banner !== lastBanner) parts.push(banner);
  lastBanner = banner;
  if (parts.length > 0) say(parts.join(' '));
});
pageEvents.addEventListener('started', ({ detail }) => {
  said = { game: null, plies: 0 };
  lastBanner = '';
  say(detail.fed ? 'The game is being typed into the program.' : 'New game.', true);
});
pageEvents.addEventListener('line', () => { region.textContent = ''; });
