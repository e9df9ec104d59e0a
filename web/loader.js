// Continuing a game from a PGN or FEN. A PGN game's moves are typed into a
// fresh run of the program as moves (after BO and ST for its FEN tag, with
// the computer's replies switched off meanwhile), so that the record, the
// move list and take back hold the whole game. A text of several games
// offers a short list to choose from; a game that has ended is shown and
// not played on; what the program's record cannot carry is named.
import { game, markFinished, shownRecord, startProgram } from './game.js';
import { showSide } from './controls.js';

const $ = (id) => document.getElementById(id);
const say = (text) => { $('load-status').textContent = text; };
const RESULTS = ['1-0', '0-1', '1/2-1/2'];

// The games of a PGN text, each its own text: a game begins at its tags.
export function splitGames(text) {
  const games = [];
  let current = [];
  let inMoves = false;
  for (const line of text.split(/\r?\n/)) {
    const tag = /^\s*\[/.test(line);
    if (tag && inMoves) {
      games.push(current.join('\n'));
      current = [];
      inMoves = false;
    }
    if (!tag && line.trim() !== '') inMoves = true;
    current.push(line);
  }
  if (current.join('').trim() !== '') games.push(current.join('\n'));
  return games;
}

export function tagsOf(text) {
  const tags = {};
  for (const [, name, value] of text.matchAll(/^\s*\[(\w+)\s+"((?:[^"\\]|\\.)*)"\s*\]/gm)) {
    tags[name] = value.replace(/\\(.)/g, '$1');
  }
  return tags;
}

// The result a PGN game ends with: its move text's last token, or its tag.
function resultOf(text, tags) {
  const moves = text.replace(/^\s*\[.*$/gm, '').replace(/\{[^}]*\}/g, ' ').trim().split(/\s+/);
  const last = moves[moves.length - 1];
  if (RESULTS.includes(last) || last === '*') return last;
  return tags.Result || '*';
}

const describe = (tags, index) => {
  const players = `${tags.White || '?'} v ${tags.Black || '?'}`;
  const extra = [tags.Result, tags.Event && tags.Event !== '?' ? tags.Event : '', tags.Date && !/^\?/.test(tags.Date) ? tags.Date : '']
    .filter(Boolean).join(', ');
  return `${index + 1}. ${players}${extra ? `: ${extra}` : ''}`;
};

function choose(games) {
  const list = $('load-choices');
  list.textContent = '';
  games.forEach((text, i) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = describe(tagsOf(text), i);
    button.addEventListener('click', () => {
      $('load-games').hidden = true;
      continueFrom(text);
    });
    item.append(button);
    list.append(item);
  });
  $('load-games').hidden = false;
  say(`${games.length} games: choose the one to continue.`);
  list.querySelector('button').focus();
}

const sideOf = (fen) => (fen.split(' ')[1] === 'b' ? 'black' : 'white');

// A FEN's halfmove clock, which BO and ST cannot set: kept by the page for
// the record and the fifty-move count ({ fen, halfmove }, `fen` the set-up
// as the analyst read it), or null for a clock of 0.
function clockFacts(text, fen) {
  const halfmove = Number(text.trim().split(/\s+/)[4]);
  return Number.isInteger(halfmove) && halfmove > 0 ? { fen, halfmove } : null;
}
const clockNote = (facts) => (facts
  ? ` The program cannot be given the FEN's halfmove clock (${facts.halfmove}): its own count starts at 0, ` +
    'while the record here and the fifty-move rule count from the FEN\'s.'
  : '');

async function continueFrom(text) {
  const answer = await game.analyst.ask('load', text);
  if (!answer.ok) {
    say(`Cannot continue from it: ${answer.error}.`);
    return;
  }
  if (answer.kind === 'FEN') {
    game.side = sideOf(answer.fen);
    showSide();
    const facts = clockFacts(text, answer.fen);
    say('The program sets up the FEN with BO and ST; you play the side to move.' + clockNote(facts));
    startProgram(answer.statements, null, facts);
    window.scrollTo({ top: 0 });
    return;
  }
  const record = await game.analyst.ask('game', text);
  if (!record.ok) {
    say(`Cannot continue from it: ${record.error}.`);
    return;
  }
  const tags = tagsOf(text);
  let setUp = [];
  let facts = null;
  if (tags.FEN) {
    const start = await game.analyst.ask('load', tags.FEN);
    if (!start.ok) {
      say(`Cannot continue from it: ${start.error}.`);
      return;
    }
    setUp = start.statements;
    facts = clockFacts(tags.FEN, start.fen);
  }
  const typed = record.plies.map((ply) => ply.typed);
  if (typed.some((t) => !t)) {
    say('Cannot continue from it: a move of it has no text the program reads.');
    return;
  }
  const lines = [...setUp, ...(typed.length > 0 ? ['SW RE OFF', ...typed, 'SW RE ON'] : [])];
  const last = record.plies.length > 0 ? record.plies[record.plies.length - 1].fen : record.start.fen;
  const result = resultOf(text, tags);
  game.side = sideOf(last);
  showSide();
  say(`Replaying the game's ${typed.length} moves into the program…`);
  startProgram([], {
    lines,
    loaded: typed.length > 0 ? { from: setUp.length, to: setUp.length + 1 + typed.length } : null,
    facts,
    done: () => {
      // An ended game's result: in the record while it stands finished.
      if (RESULTS.includes(result)) markFinished(result);
      const kept = tagsOf(game.shown ? shownRecord(game.shown.pgn) : '');
      const dropped = Object.entries(tags)
        .filter(([name, value]) => !['FEN', 'SetUp'].includes(name) && kept[name] !== value)
        .map(([name, value]) => `${name} "${value}"`);
      let note = `The game's ${typed.length} moves were typed into the program (between SW RE OFF and SW RE ON): ` +
        'take back and the move list hold them all.';
      if (dropped.length > 0) note += ` Velmar's record writes its own tags, so these were not kept: ${dropped.join(', ')}.`;
      if (RESULTS.includes(result)) {
        note += ` The game ended ${result}: it is shown, not played on (the program's own record says *, the page's ` +
          `${result}); take back goes on from an earlier move, New game starts afresh.`;
      }
      note += clockNote(facts);
      say(note);
      // The board and the terminal in view again, not the load box.
      window.scrollTo({ top: 0 });
      return true;
    },
  });
}

$('load-file').addEventListener('change', async () => {
  const file = $('load-file').files[0];
  if (file) $('load-text').value = await file.text();
});
$('load-button').addEventListener('click', () => {
  $('load-games').hidden = true;
  const text = $('load-text').value;
  const games = text.includes('[') ? splitGames(text) : [text];
  if (games.length > 1) choose(games);
  else continueFrom(games[0] || '');
});
