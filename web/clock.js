// The chess clock of a timed game: the time controls offered, both sides'
// remaining time, the flag's fall, and Velmar's node budget for a move from
// its remaining time. Time comes from `clockSource`, the browser's
// monotonic clock, which a test replaces by one it advances itself.

// The time controls: minutes for the game, seconds added after each move.
export const CONTROLS = [
  { id: '', label: 'Untimed' },
  { id: '1+0', minutes: 1, increment: 0, label: '1+0 (bullet)' },
  { id: '3+2', minutes: 3, increment: 2, label: '3+2 (blitz)' },
  { id: '5+0', minutes: 5, increment: 0, label: '5+0 (blitz)' },
  { id: '10+0', minutes: 10, increment: 0, label: '10+0 (rapid)' },
  { id: '15+10', minutes: 15, increment: 10, label: '15+10 (rapid)' },
  { id: '30+0', minutes: 30, increment: 0, label: '30+0 (classical)' },
];
export const controlById = (id) => CONTROLS.find((c) => c.id === id) || CONTROLS[0];

// Where the clocks read the time. manual() swaps in a clock that stands
// still until advance(ms); listeners hear each advance at once.
export const clockSource = {
  now: () => performance.now(),
  listeners: new Set(),
  manual(start = 0) {
    let t = start;
    this.now = () => t;
    this.advance = (ms) => {
      t += ms;
      for (const listener of this.listeners) listener();
    };
  },
};

// Both clocks: `remaining` in milliseconds by side, the side whose clock
// runs (null: none), and from when it runs.
export class ChessClock {
  constructor(control, onFlag) {
    this.control = control;
    this.onFlag = onFlag;
    const ms = (control.minutes || 0) * 60000;
    this.left = { white: ms, black: ms };
    this.running = null;
    this.since = 0;
    this.flagged = null;
    this.check = () => this.watch();
    clockSource.listeners.add(this.check);
    this.timer = setInterval(this.check, 100);
  }
  get timed() { return !!this.control.id; }
  get increment() { return (this.control.increment || 0) * 1000; }
  remaining(side) {
    const left = this.left[side];
    return this.running === side ? Math.max(0, left - (clockSource.now() - this.since)) : left;
  }
  // The side to move's clock runs; `moved`: the other side has just moved,
  // and has its increment.
  run(side, moved = false) {
    if (!this.timed || this.flagged) return;
    if (this.running === side) return;
    const other = side === 'white' ? 'black' : 'white';
    if (this.running === other) {
      // The time its move took, on its clock.
      this.spent = { side: other, ms: clockSource.now() - this.since };
      this.left[other] = this.remaining(other);
    }
    if (moved) this.left[other] += this.increment;
    this.running = side;
    this.since = clockSource.now();
    this.watch();
  }
  // Both clocks stand (the game is over, or not going on).
  stop() {
    if (this.running) this.left[this.running] = this.remaining(this.running);
    this.running = null;
  }
  watch() {
    const side = this.running;
    if (side && !this.flagged && this.remaining(side) <= 0) {
      this.stop();
      this.left[side] = 0;
      this.flagged = side;
      this.onFlag(side);
    }
    if (this.onTick) this.onTick();
  }
  dispose() {
    clearInterval(this.timer);
    clockSource.listeners.delete(this.check);
  }
  // For keeping the game: the control, the time left and whose clock ran.
  state() {
    return { control: this.control.id, white: this.remaining('white'), black: this.remaining('black'),
      running: this.running, flagged: this.flagged };
  }
  restore(state) {
    this.left = { white: state.white, black: state.black };
    this.flagged = state.flagged || null;
    this.running = null;
    if (state.running && !this.flagged) this.run(state.running);
  }
}

// A valid kept clock state, or null.
export function readClockState(state) {
  if (!state || typeof state !== 'object') return null;
  const control = CONTROLS.find((c) => c.id === state.control);
  const time = (v) => Number.isFinite(v) && v >= 0 && v <= 24 * 3600000;
  const side = (s) => s === null || s === undefined || s === 'white' || s === 'black';
  if (!control || !control.id || !time(state.white) || !time(state.black) || !side(state.running) || !side(state.flagged)) return null;
  return state;
}

// m:ss, and tenths under ten seconds.
export function formatTime(ms) {
  const clamped = Math.max(0, ms);
  if (clamped < 10000) return `0:0${(Math.floor(clamped / 100) / 10).toFixed(1)}`;
  const seconds = Math.floor(clamped / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

// In words, for a screen reader.
export function spokenTime(ms) {
  const seconds = Math.floor(Math.max(0, ms) / 1000);
  const m = Math.floor(seconds / 60);
  const s = seconds % 60;
  const parts = [];
  if (m > 0) parts.push(`${m} minute${m === 1 ? '' : 's'}`);
  if (s > 0 || m === 0) parts.push(`${s} second${s === 1 ? '' : 's'}`);
  return parts.join(' ');
}

// Velmar's speed, learnt from its moves: milliseconds per unit of FNODEL
// (a search's time grows about in proportion to its node budget), and the
// fixed cost of a move around the search (the worker's messages, keeping
// the module's state). Starts pessimistic, and keeps the slowest of the
// recent moves, so that a loaded machine is allowed for at once.
export const speed = {
  perNode: 0.006,
  overhead: 60,
  recent: [],
  learn(fnodel, ms) {
    if (!(fnodel >= 2000) || !(ms > 0)) return;
    this.recent.push(Math.max(0, ms - this.overhead / 2) / fnodel);
    if (this.recent.length > 6) this.recent.shift();
    this.perNode = Math.max(0.0005, ...this.recent);
  },
};

// Velmar's node budget for its next move, from its remaining time: about a
// 25th of it and most of the increment, never more than an eighth of what
// is left, less the fixed cost of a move; within the chosen strength.
export function nodeBudget(remainingMs, incrementMs, strength) {
  const share = Math.min(remainingMs / 25 + incrementMs * 0.75, remainingMs / 8);
  const forSearch = share - speed.overhead;
  let budget = Math.floor(forSearch / speed.perNode);
  // Two figures are enough, and keep the lines typed few.
  if (budget >= 100) {
    const unit = 10 ** (Math.floor(Math.log10(budget)) - 1);
    budget = Math.floor(budget / unit) * unit;
  }
  return Math.max(50, Math.min(budget, strength));
}
