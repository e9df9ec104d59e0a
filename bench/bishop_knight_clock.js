// King, bishop and knight against a lone king on a short clock: velmar-uci
// with the pieces, on a clock of its own kept from the wall time of each go
// (as a GUI keeps it), against stockfish as the defender at a node budget.
// Each position is played by a fresh velmar-uci, so that its table of the
// ending is built within the game. Prints each game and the count mated.
//
//   node bishop_knight_clock.js --engine VELMAR-UCI --defender STOCKFISH
//        [--positions 20] [--clock-ms 3000] [--defender-nodes 50000] [--seed 2027]
'use strict'
const { spawn } = require('child_process')
const { Chess } = require('chess.js')

const settings = { positions: 20, clockMs: 3000, defenderNodes: 50000, seed: 2027 }
for (let i = 2; i < process.argv.length; i += 2) {
  const [flag, value] = [process.argv[i], process.argv[i + 1]]
  if (flag === '--engine') settings.engine = value
  else if (flag === '--defender') settings.defender = value
  else if (flag === '--positions') settings.positions = Number(value)
  else if (flag === '--clock-ms') settings.clockMs = Number(value)
  else if (flag === '--defender-nodes') settings.defenderNodes = Number(value)
  else if (flag === '--seed') settings.seed = Number(value)
  else throw new Error(`unknown argument ${flag}`)
}
if (!settings.engine || !settings.defender) {
  console.error('usage: node bishop_knight_clock.js --engine VELMAR-UCI --defender STOCKFISH [options]')
  process.exit(2)
}

// A UCI engine as a child process: lines out, lines awaited.
class Engine {
  constructor (path) {
    this.child = spawn(path, [], { stdio: ['pipe', 'pipe', 'inherit'] })
    this.pending = ''
    this.lines = []
    this.waiter = null
    this.child.stdout.on('data', chunk => {
      this.pending += chunk
      let at
      while ((at = this.pending.indexOf('\n')) >= 0) {
        this.lines.push(this.pending.slice(0, at))
        this.pending = this.pending.slice(at + 1)
      }
      this.wake()
    })
  }

  wake () {
    if (this.waiter && this.waiter.check()) this.waiter = null
  }

  send (line) { this.child.stdin.write(line + '\n') }

  // Resolves with the first line that starts with `prefix`, dropping those before.
  until (prefix) {
    return new Promise(resolve => {
      this.waiter = {
        check: () => {
          while (this.lines.length > 0) {
            const line = this.lines.shift()
            if (line.startsWith(prefix)) {
              resolve(line)
              return true
            }
          }
          return false
        }
      }
      this.wake()
    })
  }

  async start () {
    this.send('uci')
    await this.until('uciok')
    this.send('isready')
    await this.until('readyok')
  }

  quit () {
    this.send('quit')
    this.child.stdin.end()
  }
}

// The same positions as the test uci.bishop_knight_mates: a fixed seed, both
// colours, both bishops; no piece next to the lone king, which is not in check.
function positions (count, seed) {
  let state = seed
  const random = n => {
    state = (state * 1103515245 + 12345) % 2147483648
    return Math.floor(state / 2147483648 * n)
  }
  const name = s => 'abcdefgh'[s % 8] + (1 + Math.floor(s / 8))
  const near = (a, b) => Math.max(Math.abs(a % 8 - b % 8), Math.abs(Math.floor(a / 8) - Math.floor(b / 8))) <= 1
  const fens = []
  while (fens.length < count) {
    const [king, bishop, knight, lone] = [random(64), random(64), random(64), random(64)]
    if (new Set([king, bishop, knight, lone]).size < 4 || near(king, lone) || near(bishop, lone) ||
      near(knight, lone)) continue
    const strong = fens.length % 2 === 0 ? 'w' : 'b'
    const weak = strong === 'w' ? 'b' : 'w'
    const game = new Chess()
    game.clear()
    game.put({ type: 'k', color: strong }, name(king))
    game.put({ type: 'b', color: strong }, name(bishop))
    game.put({ type: 'n', color: strong }, name(knight))
    game.put({ type: 'k', color: weak }, name(lone))
    const board = game.fen().split(' ')[0]
    if (new Chess(`${board} ${weak} - - 0 1`).inCheck()) continue
    fens.push(`${board} ${strong} - - 0 1`)
  }
  return fens
}

function play (game, move) {
  game.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] })
}

async function playPosition (fen) {
  const velmar = new Engine(settings.engine)
  const defender = new Engine(settings.defender)
  await Promise.all([velmar.start(), defender.start()])
  const game = new Chess(fen)
  const strong = game.turn()
  const moves = []
  let clock = settings.clockMs
  let result = null
  while (!result) {
    if (game.isCheckmate()) result = 'mated'
    else if (game.isGameOver()) result = game.isStalemate() ? 'stalemate' : 'draw (fifty moves or repetition)'
    if (result) break
    const position = `position fen ${fen}` + (moves.length ? ` moves ${moves.join(' ')}` : '')
    if (game.turn() === strong) {
      const side = strong === 'w' ? ['wtime', 'btime'] : ['btime', 'wtime']
      const began = process.hrtime.bigint()
      velmar.send(position)
      velmar.send(`go ${side[0]} ${Math.max(clock, 1)} ${side[1]} ${settings.clockMs}`)
      const answer = await velmar.until('bestmove ')
      clock -= Number((process.hrtime.bigint() - began) / 1000000n)
      if (clock < 0) {
        result = 'lost on time'
        break
      }
      const move = answer.split(' ')[1]
      play(game, move)
      moves.push(move)
    } else {
      defender.send(position)
      defender.send(`go nodes ${settings.defenderNodes}`)
      const move = (await defender.until('bestmove ')).split(' ')[1]
      play(game, move)
      moves.push(move)
    }
  }
  velmar.quit()
  defender.quit()
  return { result, plies: moves.length, clockLeft: clock }
}

async function main () {
  let mated = 0
  const list = positions(settings.positions, settings.seed)
  for (let i = 0; i < list.length; ++i) {
    const { result, plies, clockLeft } = await playPosition(list[i])
    if (result === 'mated') mated++
    console.log(`${String(i + 1).padStart(2)} ${list[i].padEnd(34)} ${result} after ${plies} plies, ` +
      `${clockLeft} ms left`)
  }
  console.log(`mated: ${mated} of ${list.length} on a ${settings.clockMs} ms clock`)
  process.exit(mated >= list.length - 1 ? 0 : 1)
}

main().catch(error => {
  console.error(error)
  process.exit(2)
})
