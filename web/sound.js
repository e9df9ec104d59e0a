// Short sounds for a move, a capture, a check and the game's end, made in
// the page with WebAudio (no sound files). They tell by ear what happened,
// also to a screen reader's user. `sound.on` is kept with the game.
import { pageEvents } from './events.js';
import { bannerText } from './banner.js';
import { busy, game } from './game.js';

let context = null;

// What each sound is: tones (Hz) one after the other, each this long (s).
const SOUNDS = {
  move: { tones: [660], length: 0.06, type: 'triangle' },
  capture: { tones: [440, 330], length: 0.07, type: 'square' },
  check: { tones: [880, 1175], length: 0.08, type: 'triangle' },
  end: { tones: [523, 659, 784], length: 0.16, type: 'sine' },
};

export const sound = {
  on: true,
  played: [],  // the kinds played, latest last (for the tests)
  play(kind) {
    const shape = SOUNDS[kind];
    if (!this.on || !shape) return;
    this.played.push(kind);
    if (this.played.length > 50) this.played.shift();
    const audio = audioContext();
    if (!audio) return;
    let at = audio.currentTime + 0.01;
    for (const tone of shape.tones) {
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = shape.type;
      oscillator.frequency.value = tone;
      // A soft attack and decay: no click.
      gain.gain.setValueAtTime(0.0001, at);
      gain.gain.exponentialRampToValueAtTime(0.15, at + 0.01);
      gain.gain.exponentialRampToValueAtTime(0.0001, at + shape.length);
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start(at);
      oscillator.stop(at + shape.length + 0.02);
      at += shape.length;
    }
  },
};

// Browsers start audio only after the user has done something on the page:
// the context is made (or woken) at the first key or press.
function audioContext() {
  const Audio = window.AudioContext || window.webkitAudioContext;
  if (!Audio) return null;
  try {
    if (!context) context = new Audio();
    if (context.state === 'suspended') context.resume().catch(() => {});
  } catch (error) {
    return null;
  }
  return context;
}
const wake = () => { if (sound.on) audioContext(); };
document.addEventListener('pointerdown', wake, { once: true, capture: true });
document.addEventListener('keydown', wake, { once: true, capture: true });

// The sound for the latest move, from its SAN as the record writes it.
export function soundForSan(san) {
  if (san.endsWith('#')) return 'end';
  if (san.endsWith('+')) return 'check';
  return san.includes('x') ? 'capture' : 'move';
}

// ---- In play ------------------------------------------------------------------
// A sound for each move the record gains (not while the page types a game
// in, nor for a take back), and for the end of the game.

let heard = { game: null, plies: 0, ended: false };
pageEvents.addEventListener('game', ({ detail: { snapshot, record } }) => {
  if (!record || !snapshot) return;
  const plies = record.plies.length;
  const fresh = heard.game === snapshot.game && plies > heard.plies && !busy();
  heard = { game: snapshot.game, plies, ended: heard.ended && !fresh };
  if (fresh) sound.play(soundForSan(record.plies[plies - 1].san));
});
// The end by the rules (mate, stalemate, a draw named) or by the page's result.
function ending() {
  const ended = !!bannerText() && !busy();
  if (ended && !heard.ended && !game.viewing) {
    heard.ended = true;
    // A mate has had its sound with the move.
    if (sound.played[sound.played.length - 1] !== 'end') sound.play('end');
  } else if (!ended) {
    heard.ended = false;
  }
}
pageEvents.addEventListener('moves', ending);
pageEvents.addEventListener('result', ending);
pageEvents.addEventListener('started', () => { heard = { game: null, plies: 0, ended: false }; });
pageEvents.addEventListener('takenBack', () => { heard.ended = false; });

document.getElementById('sound').addEventListener('change', (event) => { sound.on = event.target.checked; });
