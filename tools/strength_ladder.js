// One step of the strength ladder: a match of velmar-uci against a reference
// engine (Debian's stockfish, held to a rating), several games at once, every
// game from a fixed list of balanced openings and each opening with both
// colours. Prints the score and the rating difference with its 95% interval,
// and appends the result as one JSON line to --results.
//
//   node tools/strength_ladder.js --engine PATH [--opponent PATH]
//        [--engine-option NAME=VALUE]... [--opponent-option NAME=VALUE]...
//        [--engine-go "nodes 25000"] [--opponent-go "nodes 50000"]
//        [--tc 10+0.1]  (both sides on a clock; the go limits are then not used)
//        [--games N] [--concurrency N] [--max-plies 300]
//        [--adjudicate-cp 1000] [--adjudicate-moves 4]
//        [--anchor ELO] [--label TEXT] [--results FILE] [--pgn FILE]
//   node tools/strength_ladder.js --summarize FILE
//
// The second form prints the results collected in FILE as a table.
// An empty --engine-go sends a plain `go`: the engine's own budget (FNODEL)
// rules. Adjudication uses the reference engine's evaluation: a side it
// judges --adjudicate-cp centipawns ahead (or mating) for --adjudicate-moves
// of its moves in a row wins; a game that reaches --max-plies is a draw.
// The npm packages node-uci and chess.js must be resolvable (NODE_PATH; see
// tools/strength_ladder.sh).
'use strict'

const fs = require('fs')
const { Engine } = require('node-uci')
const { Chess } = require('chess.js')

// Balanced openings in common use, a few moves deep.
const OPENINGS = [
  'e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6',
  'e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6',
  'e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Nf6',
  'e4 e5 Nf3 Nf6 Nxe5 d6 Nf3 Nxe4',
  'e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6',
  'e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 g6',
  'e4 c5 Nc3 Nc6 g3 g6 Bg2 Bg7',
  'e4 e6 d4 d5 Nc3 Nf6 Bg5 Be7',
  'e4 c6 d4 d5 e5 Bf5 Nf3 e6',
  'e4 d5 exd5 Qxd5 Nc3 Qa5 d4 Nf6',
  'e4 g6 d4 Bg7 Nc3 d6 f4 Nf6',
  'd4 d5 c4 e6 Nc3 Nf6 Bg5 Be7',
  'd4 d5 c4 c6 Nf3 Nf6 Nc3 dxc4',
  'd4 Nf6 c4 g6 Nc3 Bg7 e4 d6',
  'd4 Nf6 c4 e6 Nc3 Bb4 e3 O-O',
  'd4 Nf6 c4 e6 Nf3 b6 g3 Bb7',
  'd4 d5 Bf4 Nf6 e3 c5 c3 Nc6',
  'd4 f5 g3 Nf6 Bg2 e6 Nf3 Be7',
  'c4 e5 Nc3 Nf6 Nf3 Nc6 g3 d5',
  'Nf3 d5 g3 Nf6 Bg2 e6 O-O Be7',
]

function parseArguments(argv) {
  const settings = {
    engine: 'build/uci/velmar-uci',
    opponent: '/usr/games/stockfish',
    engineOptions: [],
    opponentOptions: [],
    engineGo: '',
    opponentGo: 'nodes 50000',
    tc: null,
    games: 40,
    concurrency: 4,
    maxPlies: 300,
    adjudicateCp: 1000,
    adjudicateMoves: 4,
    anchor: null,
    label: '',
    results: null,
    pgn: null,
    summarize: null,
  }
  for (let i = 0; i < argv.length; i++) {
    const value = argv[i + 1]
    if (value === undefined) fail(`${argv[i]} needs a value`)
    switch (argv[i]) {
      case '--engine': settings.engine = value; break
      case '--opponent': settings.opponent = value; break
      case '--engine-option': settings.engineOptions.push(value); break
      case '--opponent-option': settings.opponentOptions.push(value); break
      case '--engine-go': settings.engineGo = value; break
      case '--opponent-go': settings.opponentGo = value; break
      case '--tc': settings.tc = parseClock(value); break
      case '--games': settings.games = positive(argv[i], value); break
      case '--concurrency': settings.concurrency = positive(argv[i], value); break
      case '--max-plies': settings.maxPlies = positive(argv[i], value); break
      case '--adjudicate-cp': settings.adjudicateCp = positive(argv[i], value); break
      case '--adjudicate-moves': settings.adjudicateMoves = positive(argv[i], value); break
      case '--anchor': settings.anchor = Number(value); break
      case '--label': settings.label = value; break
      case '--results': settings.results = value; break
      case '--pgn': settings.pgn = value; break
      case '--summarize': settings.summarize = value; break
      default: fail(`unknown argument ${argv[i]}`)
    }
    i++
  }
  return settings
}

function fail(message) {
  console.error(message)
  process.exit(2)
}

function positive(name, text) {
  const n = Number(text)
  if (!Number.isInteger(n) || n < 1) fail(`${name} needs a positive whole number, not ${text}`)
  return n
}

// "10+0.1" -> base and increment in milliseconds.
function parseClock(text) {
  const match = /^(\d+(?:\.\d+)?)\+(\d+(?:\.\d+)?)$/.exec(text)
  if (!match) fail(`--tc needs seconds+increment, as 10+0.1, not ${text}`)
  return { baseMs: Math.round(Number(match[1]) * 1000), incrementMs: Math.round(Number(match[2]) * 1000) }
}

// "nodes 50000" -> { nodes: 50000 }
function goOptions(text) {
  const words = text.trim().split(/\s+/).filter(w => w !== '')
  const options = {}
  for (let i = 0; i + 1 < words.length; i += 2) options[words[i]] = Number(words[i + 1])
  return options
}

// Each opening as coordinate moves, checked once by chess.js.
function openingMoves() {
  return OPENINGS.map(line => {
    const game = new Chess()
    return line.split(' ').map(san => {
      const move = game.move(san)
      return move.from + move.to + (move.promotion || '')
    })
  })
}

async function start(path, options) {
  const engine = new Engine(path)
  await engine.init()
  for (const option of options) {
    const at = option.indexOf('=')
    await engine.setoption(option.slice(0, at), option.slice(at + 1))
  }
  await engine.isready()
  return engine
}

// The reference engine's last score for its main line, from White's side;
// null when none was sent.
function whiteScore(info, whiteToMove) {
  for (let i = info.length - 1; i >= 0; i--) {
    const line = info[i]
    if (!line.score || (line.multipv !== undefined && line.multipv !== 1)) continue
    const cp = line.score.unit === 'mate' ? Math.sign(line.score.value) * 100000 : line.score.value
    return whiteToMove ? cp : -cp
  }
  return null
}

// Plays one game from an opening; velmar's points and the record.
async function playGame(velmar, reference, velmarWhite, opening, settings) {
  const game = new Chess()
  const moves = []
  for (const m of opening) {
    game.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] })
    moves.push(m)
  }
  await velmar.ucinewgame()
  await reference.ucinewgame()
  const clock = settings.tc ? [settings.tc.baseMs, settings.tc.baseMs] : null  // white, black
  const ownGo = goOptions(settings.engineGo)
  const referenceGo = goOptions(settings.opponentGo)
  let leaning = 0  // reference moves in a row with a decisive score: + White, - Black
  let result = null
  let reason = null
  let detail = ''
  const spent = [[], []]  // the last moves' times of each side, for a loss on time
  while (!game.isGameOver() && moves.length < settings.maxPlies) {
    const white = game.turn() === 'w'
    const velmarToMove = white === velmarWhite
    const engine = velmarToMove ? velmar : reference
    await engine.position('startpos', moves)
    let limits = velmarToMove ? ownGo : referenceGo
    if (clock) {
      limits = {
        wtime: Math.max(1, Math.floor(clock[0])), btime: Math.max(1, Math.floor(clock[1])),
        winc: settings.tc.incrementMs, binc: settings.tc.incrementMs,
      }
    }
    const began = process.hrtime.bigint()
    const { bestmove, info } = await engine.go(limits)
    const spentMs = Number(process.hrtime.bigint() - began) / 1e6
    if (clock) {
      const side = white ? 0 : 1
      spent[side] = [...spent[side].slice(-4), Math.round(spentMs)]
      clock[side] -= spentMs
      if (clock[side] < 0) {
        result = white ? '0-1' : '1-0'
        reason = `${velmarToMove ? 'velmar' : 'reference'} lost on time`
        detail = `; its last moves took ${spent[side].join(', ')} ms, ` +
          `with ${Math.round(clock[side] + spentMs)} ms left before the last`
        break
      }
      clock[side] += settings.tc.incrementMs
    }
    const legal = game.moves({ verbose: true }).some(m => m.from + m.to + (m.promotion || '') === bestmove)
    if (!legal) {
      result = white ? '0-1' : '1-0'
      reason = `${velmarToMove ? 'velmar' : 'reference'} played illegal move ${bestmove}`
      break
    }
    game.move({ from: bestmove.slice(0, 2), to: bestmove.slice(2, 4), promotion: bestmove[4] })
    moves.push(bestmove)
    if (!velmarToMove) {
      const score = whiteScore(info, white)
      if (score !== null && Math.abs(score) >= settings.adjudicateCp) {
        leaning = Math.sign(score) === Math.sign(leaning) ? leaning + Math.sign(score) : Math.sign(score)
      } else {
        leaning = 0
      }
      if (Math.abs(leaning) >= settings.adjudicateMoves && !game.isGameOver()) {
        result = leaning > 0 ? '1-0' : '0-1'
        reason = 'adjudicated on the reference engine\'s score'
        break
      }
    }
  }
  if (!result) {
    if (game.isCheckmate()) {
      result = game.turn() === 'w' ? '0-1' : '1-0'
      reason = 'checkmate'
    } else {
      result = '1/2-1/2'
      reason = game.isStalemate() ? 'stalemate'
        : game.isThreefoldRepetition() ? 'repetition'
          : game.isInsufficientMaterial() ? 'insufficient material'
            : game.isDraw() ? 'fifty moves' : 'move cap'
    }
  }
  const points = result === '1/2-1/2' ? 0.5 : (result === '1-0') === velmarWhite ? 1 : 0
  return { points, result, reason, detail, plies: moves.length, game }
}

// Score, rating difference and its 95% interval from the per-game scores.
function summarize(points) {
  const n = points.length
  const mean = points.reduce((a, b) => a + b, 0) / n
  const variance = points.reduce((a, b) => a + (b - mean) ** 2, 0) / n
  const halfWidth = 1.96 * Math.sqrt(variance / n)
  const elo = s => {
    const clamped = Math.min(Math.max(s, 0.001), 0.999)
    return -400 * Math.log10(1 / clamped - 1)
  }
  return {
    games: n,
    wins: points.filter(p => p === 1).length,
    draws: points.filter(p => p === 0.5).length,
    losses: points.filter(p => p === 0).length,
    score: mean,
    elo: elo(mean),
    eloLow: elo(mean - halfWidth),
    eloHigh: elo(mean + halfWidth),
  }
}

function signed(x) {
  return (x >= 0 ? '+' : '') + x.toFixed(0)
}

// The collected results as a Markdown table, one row per step.
function printSummary(file) {
  const rows = fs.readFileSync(file, 'utf8').split('\n').filter(l => l.trim() !== '').map(l => JSON.parse(l))
  console.log('| step | velmar | stockfish | games | +/=/- | score | Elo diff [95%] | rating ± |')
  console.log('|---|---|---|---|---|---|---|---|')
  for (const r of rows) {
    const own = (r.tc ? `clock ${r.tc}` : r.engineGo ? `go ${r.engineGo}` : 'go') +
      (r.engineOptions.length ? `, ${r.engineOptions.join(', ')}` : '')
    const other = r.opponentOptions.join(', ') + (r.tc ? `, clock ${r.tc}` : `, go ${r.opponentGo}`)
    const error = (r.eloHigh - r.eloLow) / 2
    console.log(`| ${r.label} | ${own} | ${other} | ${r.games} | ${r.wins}/${r.draws}/${r.losses} | ` +
      `${(100 * r.score).toFixed(1)}% | ${signed(r.elo)} [${signed(r.eloLow)}, ${signed(r.eloHigh)}] | ` +
      (r.rating === null ? '-' : `${r.rating.toFixed(0)} ± ${error.toFixed(0)}`) + ' |')
  }
  // Steps with the same velmar settings against different anchors, combined
  // by the inverse of their variances.
  const groups = new Map()
  for (const r of rows) {
    if (r.rating === null) continue
    const key = r.tc ? `clock ${r.tc}` : r.engineOptions.join(', ')
    if (!groups.has(key)) groups.set(key, [])
    groups.get(key).push(r)
  }
  console.log('')
  console.log('| velmar | games | rating ± (95%) |')
  console.log('|---|---|---|')
  for (const [key, steps] of groups) {
    let weights = 0
    let sum = 0
    for (const r of steps) {
      // A step of all wins, all draws or all losses has no spread to weigh by.
      const error = (r.eloHigh - r.eloLow) / 2
      if (!(error > 0)) continue
      weights += 1 / error ** 2
      sum += r.rating / error ** 2
    }
    const games = steps.reduce((a, r) => a + r.games, 0)
    console.log(`| ${key} | ${games} | ` +
      (weights > 0 ? `${(sum / weights).toFixed(0)} ± ${Math.sqrt(1 / weights).toFixed(0)}` : '-') + ' |')
  }
}

async function main() {
  const settings = parseArguments(process.argv.slice(2))
  if (settings.summarize) return printSummary(settings.summarize)
  const openings = openingMoves()
  const records = new Array(settings.games)
  let next = 0
  const began = Date.now()

  async function worker() {
    const velmar = await start(settings.engine, settings.engineOptions)
    const reference = await start(settings.opponent, settings.opponentOptions)
    try {
      for (;;) {
        const g = next++
        if (g >= settings.games) break
        const velmarWhite = g % 2 === 0
        const opening = openings[Math.floor(g / 2) % openings.length]
        const record = await playGame(velmar, reference, velmarWhite, opening, settings)
        records[g] = { ...record, velmarWhite, names: [velmar.id.name, reference.id.name] }
        console.log(`game ${g + 1}: velmar ${velmarWhite ? 'White' : 'Black'}, ${record.result} ` +
          `(${record.reason}, ${record.plies} plies${record.detail})`)
      }
    } finally {
      await velmar.quit()
      await reference.quit()
    }
  }

  await Promise.all(Array.from({ length: Math.min(settings.concurrency, settings.games) }, worker))

  const summary = summarize(records.map(r => r.points))
  const reasons = {}
  for (const r of records) reasons[r.reason] = (reasons[r.reason] || 0) + 1
  const line = {
    label: settings.label,
    anchor: settings.anchor,
    engineOptions: settings.engineOptions,
    engineGo: settings.engineGo,
    opponentOptions: settings.opponentOptions,
    opponentGo: settings.tc ? null : settings.opponentGo,
    tc: settings.tc ? `${settings.tc.baseMs / 1000}+${settings.tc.incrementMs / 1000}` : null,
    ...summary,
    rating: settings.anchor === null ? null : settings.anchor + summary.elo,
    reasons,
    seconds: Math.round((Date.now() - began) / 1000),
    date: new Date().toISOString(),
  }
  const fmt = signed
  console.log(`${settings.label}: +${summary.wins} =${summary.draws} -${summary.losses} of ${summary.games}, ` +
    `score ${(100 * summary.score).toFixed(1)}%, Elo ${fmt(summary.elo)} ` +
    `[${fmt(summary.eloLow)}, ${fmt(summary.eloHigh)}]` +
    (line.rating === null ? '' : `, rating ${line.rating.toFixed(0)}`) + ` (${line.seconds} s)`)
  console.log(`reasons: ${JSON.stringify(reasons)}`)
  if (settings.results) fs.appendFileSync(settings.results, JSON.stringify(line) + '\n')
  if (settings.pgn) {
    const pgn = records.map((r, g) => {
      const [own, other] = r.names
      r.game.header('Event', `velmar-uci ladder ${settings.label}`, 'Round', String(g + 1),
        'White', r.velmarWhite ? own : other, 'Black', r.velmarWhite ? other : own,
        'Result', r.result, 'Termination', r.reason)
      const text = r.game.pgn()
      return text + (text.endsWith(r.result) ? '' : ` ${r.result}`)
    })
    fs.writeFileSync(settings.pgn, pgn.join('\n\n') + '\n')
  }
}

main().catch(error => {
  console.error(error)
  process.exit(1)
})
