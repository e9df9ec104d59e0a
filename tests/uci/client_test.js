// Drives velmar-uci through node-uci, a UCI client library, and checks every
// move it plays with chess.js, an independent move generator.
//
//   node client_test.js /path/to/velmar-uci
//   node client_test.js /path/to/velmar-uci --stockfish /usr/games/stockfish
//
// The second form runs only the tests that play against stockfish as the
// defender; the first runs all the others.
'use strict'

const assert = require('assert/strict')
const { Engine } = require('node-uci')
const { Chess } = require('chess.js')
const { spawn } = require('child_process')

const enginePath = process.argv[2]
const stockfishPath = process.argv[3] === '--stockfish' ? process.argv[4] : null
if (!enginePath || (process.argv.length > 3 && !stockfishPath)) {
  console.error('usage: node client_test.js /path/to/velmar-uci [--stockfish PATH]')
  process.exit(2)
}

const VariableDefaults = [
  ['FKPSHD', 10], ['FKSANQ', 150], ['FMAXMT', 256], ['FNODEL', 25000],
  ['FPADQR', 0], ['FPADQN', 0], ['FPADQB', 5], ['FPADQF', 10],
  ['FPADKF', 15], ['FPADKB', 5], ['FPADKN', 0], ['FPADKR', 0],
  ['FPBLOK', 20], ['FPCONN', 5], ['FPFLNX', 12], ['FRDUBL', 60],
  ['FRK7TH', 120], ['FTRADE', 36], ['FTRDSL', 5156], ['FTRPDK', 2],
  ['FTRPWN', 8], ['FWKING', 50], ['FWMAJM', 1], ['FWMINM', 200],
  ['FWPAWN', 100], ['FWROOK', 2], ['WINDOW', 30],
]

// A guard against a hung test, not a timing: the longest test (the won
// endings) takes some 15 s under the sanitizers, a minute on a loaded machine.
const TestTimeoutMs = Number(process.env.VELMAR_CLIENT_TEST_TIMEOUT_MS || 300000)

// Sends raw lines, then isready, and returns every line up to readyok.
async function converse(engine, lines) {
  for (const line of lines) engine.write(line)
  const reply = engine.getBufferUntil(line => line === 'readyok')
  engine.write('isready')
  return (await reply).filter(line => line.length > 0)
}

// Plays the engine's reply in a chess.js game; fails if it is not legal.
function playChecked(game, bestmove) {
  assert.match(bestmove, /^[a-h][1-8][a-h][1-8][qrnb]?$/, `not a coordinate move: ${bestmove}`)
  const legal = game.moves({ verbose: true }).map(m => m.from + m.to + (m.promotion || ''))
  assert.ok(legal.includes(bestmove), `illegal bestmove ${bestmove} in ${game.fen()}`)
  game.move({ from: bestmove.slice(0, 2), to: bestmove.slice(2, 4), promotion: bestmove[4] })
}

// Plays a coordinate move in a chess.js game; false if it is not legal there.
function tryMove(game, move) {
  try {
    game.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] })
    return true
  } catch (error) {
    return false
  }
}

// Every principal variation of a search is legal move after move from the
// searched position, and so is the bestmove with its ponder reply.
function checkLines(fen, moves, result) {
  const start = () => {
    const game = fen === 'startpos' ? new Chess() : new Chess(fen)
    for (const m of moves) assert.ok(tryMove(game, m), `setup move ${m}`)
    return game
  }
  let lines = 0
  for (const info of result.info) {
    if (info.pv === undefined) continue
    const game = start()
    for (const m of info.pv.split(' ')) assert.ok(tryMove(game, m), `pv ${info.pv}: ${m} illegal`)
    lines++
  }
  if (result.bestmove !== '0000') {
    const game = start()
    playChecked(game, result.bestmove)
    if (result.ponder) assert.ok(tryMove(game, result.ponder), `ponder ${result.ponder} illegal`)
  }
  return lines
}

// Collects lines until `until` matches, then checks that isready is
// answered with nothing else in between (no second bestmove).
async function untilThenQuiet(engine, until) {
  const lines = await engine.getBufferUntil(until)
  const after = await converse(engine, [])
  assert.deepEqual(after, ['readyok'], `after ${lines[lines.length - 1]}`)
  return lines
}

const tests = []
function test(name, body) {
  if (!stockfishPath) tests.push({ name, body })
}
// A test with stockfish as the defender (the --stockfish form).
function stockfishTest(name, body) {
  if (stockfishPath) tests.push({ name, body })
}

test('uci handshake: id, the 27 variables, Ponder, Move Overhead and the strength options', async engine => {
  assert.equal(engine.id.name, 'Velmar 0.5')
  assert.equal(engine.options.size, 31)
  assert.deepEqual(engine.options.get('Move Overhead'), { type: 'spin', default: 20, min: 0, max: 5000 })
  assert.deepEqual(engine.options.get('Ponder'), { type: 'check', default: false })
  assert.deepEqual(engine.options.get('UCI_LimitStrength'), { type: 'check', default: false })
  const elo = engine.options.get('UCI_Elo')
  assert.equal(elo.type, 'spin')
  assert.ok(elo.min < elo.max && elo.min <= elo.default && elo.default <= elo.max, JSON.stringify(elo))
  for (const [name, value] of VariableDefaults) {
    const option = engine.options.get(name)
    assert.ok(option, `option ${name} missing`)
    assert.equal(option.type, 'spin')
    assert.equal(Number(option.default), value, `default of ${name}`)
    assert.ok(Number(option.min) <= value && value <= Number(option.max), `range of ${name}`)
  }
  await engine.isready()
})

test('position and go nodes: info lines, then a legal bestmove', async engine => {
  await engine.ucinewgame()
  await engine.position('startpos', ['e2e4', 'e7e5', 'g1f3'])
  const result = await engine.go({ nodes: 3000 })
  const game = new Chess()
  for (const m of ['e4', 'e5', 'Nf3']) game.move(m)
  playChecked(game, result.bestmove)
  const depths = result.info.filter(i => i.depth !== undefined)
  assert.ok(depths.length >= 1, 'no info line after an iteration')
  depths.forEach((info, k) => {
    assert.equal(info.depth, k + 1, 'iterations are reported in order')
    assert.equal(info.score.unit, 'cp')
    assert.ok(info.nodes > 0 && info.time >= 0 && info.nps >= 0)
    assert.match(info.pv, /^[a-h][1-8][a-h][1-8][qrnb]?( [a-h][1-8][a-h][1-8][qrnb]?)*$/)
  })
  checkLines('startpos', ['e2e4', 'e7e5', 'g1f3'], result)
})

test('go depth stops after that iteration', async engine => {
  await engine.position('r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3')
  const result = await engine.go({ depth: 2 })
  const depths = result.info.filter(i => i.depth !== undefined).map(i => i.depth)
  assert.deepEqual(depths, [1, 2])
  playChecked(new Chess('r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3'), result.bestmove)
})

test('mate scores in moves, and bestmove 0000 without a legal move', async engine => {
  // Rd8 mates at once.
  await engine.position('6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1')
  let result = await engine.go({ depth: 2 })
  assert.equal(result.bestmove, 'd1d8')
  const last = result.info.filter(i => i.score !== undefined).pop()
  assert.deepEqual(last.score, { unit: 'mate', value: 1 })
  // Black is checkmated, then stalemated.
  for (const fen of ['7k/6Q1/6K1/8/8/8/8/8 b - - 0 1', '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1']) {
    await engine.position(fen)
    result = await engine.go({ nodes: 1000 })
    assert.equal(result.bestmove, '0000', fen)
  }
})

// Resolves once `count` lines passed to `seen` have made `wanted` true:
// the tests wait for what the engine says, never for a time.
function whenSeen(count, wanted) {
  let seen
  const done = new Promise(resolve => {
    let n = 0
    seen = item => { if (wanted(item) && ++n === count) resolve() }
  })
  return { seen, done }
}

// stop is answered within this, even under the sanitizers on a loaded
// machine (it takes milliseconds; that stop cuts the iteration it comes in
// is shown on a clock of the test's own in the unit tests).
const StopBoundMs = 10000

test('go infinite: progress lines in a long iteration, isready meanwhile, stop answered', async engine => {
  const fen = 'r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8'
  await engine.position(fen)
  const emitter = engine.goInfinite()
  const infos = []
  // Two reports from within an iteration (one comes when a second has
  // passed without a line): however slow the machine, they come.
  const progress = whenSeen(2, info => info.currmove !== undefined)
  emitter.on('data', d => { infos.push(d); progress.seen(d) })
  await progress.done
  // isready is answered during the search: an infinite one ends only at stop.
  const ready = await converse(engine, [])
  assert.deepEqual(ready.filter(l => !l.startsWith('info ')), ['readyok'])
  const asked = Date.now()
  const result = await engine.stop()
  assert.ok(Date.now() - asked < StopBoundMs, `stop took ${Date.now() - asked} ms`)
  // Every line came whole: each progress line has all its fields.
  for (const p of infos.filter(i => i.currmove !== undefined)) {
    for (const key of ['depth', 'seldepth', 'nodes', 'nps', 'time', 'currmovenumber']) {
      assert.equal(typeof p[key], 'number', `${key} in ${JSON.stringify(p)}`)
    }
    assert.ok(new Chess(fen).moves({ verbose: true }).some(m => m.from + m.to === p.currmove), p.currmove)
  }
  const counted = infos.filter(i => i.time !== undefined)
  for (let k = 1; k < counted.length; k++) {
    assert.ok(counted[k].time >= counted[k - 1].time && counted[k].nodes >= counted[k - 1].nodes,
      `counters went back: ${JSON.stringify(counted.slice(k - 1, k + 1))}`)
  }
  assert.ok(checkLines(fen, [], { info: infos, bestmove: result.bestmove }) >= 3)
  playChecked(new Chess(fen), result.bestmove)
})

test('setoption changes the search; bad values are refused', async engine => {
  let lines = await converse(engine, ['setoption name FNODEL value 500', 'setoption name window value 40'])
  assert.deepEqual(lines, ['readyok'])
  lines = await converse(engine, ['setoption name FNODEL value -5', 'setoption name WINDOW value many',
    'setoption name NOSUCH value 1', 'setoption name FWROOK'])
  assert.equal(lines.filter(l => l.startsWith('info string ')).length, 4, lines.join('\n'))
  await engine.position('startpos')
  const result = await engine.go({})
  playChecked(new Chess(), result.bestmove)
  // A plain go uses FNODEL: with 500 the last iteration starts below 500 moves made.
  assert.ok(result.info.filter(i => i.depth).length >= 1)
  await engine.setoption('FNODEL', '25000')
  // GUIs send the ends of their own rating scales: taken as the ends of ours.
  const elo = engine.options.get('UCI_Elo')
  lines = await converse(engine, ['setoption name UCI_Elo value 800', 'setoption name UCI_Elo value 2500'])
  assert.deepEqual(lines, [
    `info string UCI_Elo 800 is below the measured range ${elo.min} to ${elo.max}; taken as ${elo.min}`,
    `info string UCI_Elo 2500 is above the measured range ${elo.min} to ${elo.max}; taken as ${elo.max}`,
    'readyok'])
  // A name with blanks is echoed whole; Move Overhead beyond its range is
  // taken as its nearest end.
  lines = await converse(engine, ['setoption name Clear   Hash', 'setoption name Move Overhead value 10',
    'setoption name Move Overhead value 9000'])
  assert.deepEqual(lines, ['info string no such option: Clear Hash',
    'info string Move Overhead 9000 is outside 0 to 5000; taken as 5000', 'readyok'])
})

test('malformed limits: every go is answered by exactly one bestmove', async engine => {
  const moves = ['e2e4', 'c7c5']
  await engine.position('startpos', moves)
  const gos = [
    ['go wtime 1500.5 btime 1500', 0], ['go movetime abc depth 2', 1], ['go movetime', 1],
    ['go depth seven nodes 3000', 1], ['go nodes', 1], ['go depth +2 winc 1e3', 1],
    ['go wtime -100 btime 300 movestogo 0.5', 0], ['go nodes 99999999999999999999999 depth 2', 0],
    ['go ', 0],
  ]
  for (const [go, strings] of gos) {
    engine.write(go)
    const lines = await untilThenQuiet(engine, line => line.startsWith('bestmove'))
    const result = lines.reduce((r, line) => {
      const m = /^bestmove (\S+)(?: ponder (\S+))?$/.exec(line)
      if (m) return { ...r, bestmove: m[1], ponder: m[2] }
      const pv = / pv (.*)$/.exec(line)
      if (pv) r.info.push({ pv: pv[1] })
      return r
    }, { info: [] })
    assert.equal(lines.filter(l => l.startsWith('info string ')).length, strings, `${go}:\n${lines.join('\n')}`)
    assert.equal(lines.filter(l => l.startsWith('bestmove')).length, 1, go)
    checkLines('startpos', moves, result)
  }
})

test('a bad FEN leaves no position: bestmove 0000 until a usable one', async engine => {
  await engine.position('8/8/8/4k3/8/8/8/R3K3 b - - 0 1')
  await engine.go({ depth: 2 })
  // The side not to move stands in check: no move from the previous game.
  for (const fen of ['4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1', 'rnbqkbnr/pppppppp/8/8 w']) {
    await engine.position(fen)
    for (const limits of [{ depth: 2 }, { nodes: 500 }]) {
      const result = await engine.go(limits)
      assert.equal(result.bestmove, '0000', fen)
      assert.ok(result.info.some(i => /^no position to search: bad FEN/.test(i.string || '')), JSON.stringify(result))
    }
  }
  // Castling rights by the rook's file are standard chess too.
  const fen = 'r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w HAha - 0 1'
  await engine.position(fen)
  const result = await engine.go({ depth: 2 })
  checkLines(fen.replace('HAha', 'KQkq'), [], result)
})

test('go ponder or infinite without a position: bestmove 0000 only after ponderhit or stop', async engine => {
  const empty = ['position fen 8/8/8/8/8/8/8/8 w - - 0 1', 'bad FEN (each side needs exactly one king)']
  const trailing = ['position startpos foo', 'expected moves after the position, found foo']
  const cases = [
    [empty, 'go ponder', [], 'ponderhit'],
    [trailing, 'go ponder wtime 100 btime 100', [], 'stop'],
    [trailing, 'go infinite', ['ponderhit'], 'stop'],
    [empty, 'go ponder infinite', ['ponderhit'], 'stop'],
  ]
  for (const [[position, reason], go, meanwhile, end] of cases) {
    // The reason comes at once; readyok after it shows that no bestmove came.
    const lines = await converse(engine, [position, go, ...meanwhile])
    assert.deepEqual(lines, [`info string ${reason}; no position until a usable one`,
      `info string no position to search: ${reason}`, 'readyok'], `${position} ${go}`)
    engine.write(end)
    assert.deepEqual(await untilThenQuiet(engine, line => line.startsWith('bestmove')), ['bestmove 0000'], `${go} ${end}`)
  }
})

test('go nodes: no iteration is reported past the limit', async engine => {
  // Each of these limits used to complete the third iteration at 10600.
  const moves = ('e2e3 b7b6 f2f3 e7e5 g1e2 d7d5 e1f2 c7c5 f2g1 b8c6 d2d3 a7a6 e3e4 f8e7 b1c3 d5d4 c3d5 c8e6 c2c4 ' +
    'f7f5 c1d2 g8f6 d1a4 e6d5 c4d5 b6b5 a4b3 c6b8 f3f4 e5f4 e4e5 f6d5 e2f4 d5f4 d2f4 g7g5 f4d2 b8c6 b3e6 d8d7 ' +
    'e6d7 e8d7 g2g4 c6e5').split(' ')
  await engine.position('startpos', moves)
  for (let nodes = 10583; nodes <= 10599; nodes++) {
    const result = await engine.go({ nodes })
    const counts = result.info.filter(i => i.nodes !== undefined).map(i => i.nodes)
    assert.ok(counts.length >= 1, `go nodes ${nodes}: no info line`)
    assert.ok(counts.every(n => n <= nodes), `go nodes ${nodes}: ${counts.join(' ')}`)
    checkLines('startpos', moves, result)
  }
})

// Sends a go ponder and waits until the engine's own reports show it has
// searched for `pastMs`, longer than its go allows: no bestmove may have come
// by then. Then sends `end` and reads up to the one bestmove.
async function ponderCycle(engine, go, pastMs, end) {
  const lines = []
  let backlog = ''
  let reached
  const past = new Promise(resolve => { reached = resolve })
  const listener = data => {
    const parts = (backlog + data).split('\n')
    backlog = parts.pop()
    for (const l of parts.filter(l => l.length > 0)) {
      lines.push(l)
      const time = / time (\d+)/.exec(l)
      if (time && Number(time[1]) >= pastMs) reached()
    }
  }
  engine.proc.stdout.on('data', listener)
  engine.write(go)
  await past
  const early = lines.filter(l => l.startsWith('bestmove'))
  const answer = engine.getBufferUntil(line => line.startsWith('bestmove'))
  engine.write(end)
  await answer
  engine.proc.stdout.removeListener('data', listener)
  assert.deepEqual(early, [], `bestmove before ${end}`)
  const after = await converse(engine, [])
  assert.deepEqual(after, ['readyok'], 'one bestmove only')
  const best = lines.filter(l => l.startsWith('bestmove'))
  assert.equal(best.length, 1, lines.join('\n'))
  const m = /^bestmove (\S+)(?: ponder (\S+))?$/.exec(best[0])
  return { bestmove: m[1], ponder: m[2], info: lines.filter(l => / pv /.test(l)).map(l => ({ pv: / pv (.*)$/.exec(l)[1] })) }
}

test('go ponder: searches until ponderhit or stop, then one bestmove', async engine => {
  await engine.setoption('Ponder', 'true')
  const moves = ['e2e4', 'e7e5', 'g1f3']
  await engine.position('startpos', moves)
  const first = await engine.go({ depth: 3 })
  assert.ok(first.ponder, 'bestmove names a reply')
  checkLines('startpos', moves, first)
  // The interface plays the expected reply and lets the engine ponder on it.
  const line = [...moves, first.bestmove, first.ponder]
  engine.write(`position startpos moves ${line.join(' ')}`)
  // After ponderhit the clock rule holds (some 130 ms of 4000 ms left).
  let result = await ponderCycle(engine, 'go ponder wtime 4000 btime 4000', 300, 'ponderhit')
  checkLines('startpos', line, result)
  // The reply did not come: stop, and the interface ignores the move.
  engine.write(`position startpos moves ${line.join(' ')}`)
  result = await ponderCycle(engine, 'go ponder wtime 4000 btime 4000 movetime 50', 300, 'stop')
  checkLines('startpos', line, result)
})

// The process itself, through its standard input: once the search has
// reported its first iteration, the end of input ends it, and the program.
// The guard only keeps a hung program from outliving the test.
const EndOfInputGuardMs = 120000
function runToEndOfInput(input) {
  return new Promise((resolve, reject) => {
    const proc = spawn(enginePath)
    let output = ''
    let ended = false
    proc.stdout.on('data', d => {
      output += d
      if (!ended && /^info depth /m.test(output)) {
        ended = true
        proc.stdin.end()
      }
    })
    const timer = setTimeout(() => {
      proc.kill()
      reject(new Error(`still running ${EndOfInputGuardMs} ms after the end of input: ${input}`))
    }, EndOfInputGuardMs)
    proc.on('error', reject)
    proc.on('close', code => { clearTimeout(timer); resolve({ code, output }) })
    proc.stdin.write(input)
  })
}

test('the end of input stops a long search and ends the program', async engine => {
  for (const go of ['go depth 16', 'go infinite', 'go wtime 99999999999 btime 99999999999 movestogo 1']) {
    const { code, output } = await runToEndOfInput(`position startpos moves d2d4\n${go}\n`)
    assert.equal(code, 0, go)
    const best = output.split('\n').filter(l => l.startsWith('bestmove'))
    assert.equal(best.length, 1, output)
    assert.doesNotMatch(output, /^info depth 16 /m, 'the search ran to its end')
    const game = new Chess()
    game.move('d4')
    playChecked(game, best[0].split(' ')[1])
  }
  await engine.isready()
})

test('bad input gets an info string and is otherwise ignored', async engine => {
  await engine.position('startpos')
  const lines = await converse(engine, [
    'xyzzy',
    'position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w',
    'position fen 8/8/8/8/8/8/8/8 w - - 0 1',
    'position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1',
    'position',
    '',
  ])
  const strings = lines.filter(l => l.startsWith('info string '))
  assert.equal(strings.length, 5, lines.join('\n'))
  // The last position was unusable: no move for an older one.
  let result = await engine.go({ depth: 1 })
  assert.equal(result.bestmove, '0000')
  await engine.position('startpos')
  result = await engine.go({ depth: 1 })
  playChecked(new Chess(), result.bestmove)
})

test('an illegal move in the list stops the list there', async engine => {
  const lines = await converse(engine, ['position startpos moves e2e4 e7e5 e1e3 d7d5'])
  assert.equal(lines.filter(l => /^info string .*e1e3/.test(l)).length, 1, lines.join('\n'))
  // e2e4 e7e5 were played: White is to move.
  const result = await engine.go({ depth: 1 })
  const game = new Chess()
  game.move('e4')
  game.move('e5')
  playChecked(game, result.bestmove)
  const malformed = await converse(engine, ['position startpos moves e2e4 e7e5x'])
  assert.equal(malformed.filter(l => l.startsWith('info string ')).length, 1)
})

test('a short game under mixed limits: every bestmove legal', async engine => {
  await engine.ucinewgame()
  const game = new Chess()
  const moves = []
  const limits = [{ nodes: 2000 }, { depth: 2 }, { movetime: 100 },
    { wtime: 3000, btime: 3000, winc: 50, binc: 50 }, { wtime: 200, btime: 200, movestogo: 5 }]
  for (let ply = 0; ply < 40 && !game.isGameOver(); ply++) {
    await engine.position('startpos', moves)
    const result = await engine.go(limits[ply % limits.length])
    checkLines('startpos', moves, result)
    playChecked(game, result.bestmove)
    moves.push(result.bestmove)
  }
  assert.ok(moves.length >= 10, `game ended after ${moves.length} plies`)
})

// Plays a game from `fen` until it is over (or `maxPlies`): velmar-uci moves
// for the side to move first, and for the other side too unless `defend`
// chooses that side's moves. Returns the chess.js game, the moves, and the
// highest fifty-move count (in plies) the game reached.
async function playOut(engine, fen, maxPlies, defend) {
  await engine.ucinewgame()
  const game = new Chess(fen)
  const attacker = game.turn()
  const moves = []
  let highestClock = 0
  while (!game.isGameOver() && moves.length < maxPlies) {
    let move
    if (defend && game.turn() !== attacker) {
      move = defend(game)
      game.move(move)
    } else {
      await engine.position(fen, moves)
      move = (await engine.go({})).bestmove
      playChecked(game, move)
    }
    moves.push(move)
    highestClock = Math.max(highestClock, Number(game.fen().split(' ')[4]))
  }
  return { game, moves, attacker, highestClock }
}

function outcome(game) {
  if (game.isCheckmate()) return 'checkmate'
  if (game.isThreefoldRepetition()) return 'threefold repetition'
  if (game.isDraw()) return 'draw (fifty moves, stalemate or material)'
  return 'unfinished'
}

// A defender that keeps its king as far from the edge as it can.
function centralKing(game) {
  const centre = square => {
    const file = square.charCodeAt(0) - 97
    const rank = Number(square[1]) - 1
    return Math.max(3 - file, file - 4) + Math.max(3 - rank, rank - 4)
  }
  const moves = game.moves({ verbose: true })
  moves.sort((a, b) => centre(a.to) - centre(b.to))
  return moves[0].from + moves[0].to
}

// Plays each case out; it must end in the attacker's checkmate within its
// bound, with the fifty-move count never above `maxClock`.
async function checkMates(engine, cases) {
  for (const { fen, defend, maxPlies = 100, maxClock = 100 } of cases) {
    const { game, moves, attacker, highestClock } = await playOut(engine, fen, maxPlies, defend)
    const played = `${fen}: ${outcome(game)} after ${moves.length} plies: ${moves.join(' ')}`
    assert.equal(outcome(game), 'checkmate', played)
    assert.notEqual(game.turn(), attacker, `${fen}: the wrong side was mated`)
    assert.ok(highestClock <= maxClock, `fifty-move count ${highestClock}; ${played}`)
  }
}

test('won endings end in mate, not in a repetition or the fifty-move rule', async engine => {
  await checkMates(engine, [
    // velmar-uci on both sides, at the default budget.
    { fen: '8/8/8/4k3/8/8/8/3QK3 w - - 0 1' },
    { fen: '6k1/8/8/8/8/2N5/PP6/3QK3 w - - 0 1' },
    // Against a king that clings to the centre.
    { fen: '8/8/8/4k3/8/8/8/R3K3 w - - 0 1', defend: centralKing },
    { fen: '3qk3/8/8/8/8/4K3/8/8 b - - 0 1', defend: centralKing },
  ])
})

test('won endings mate long before the fifty-move rule would force progress', async engine => {
  // These waited for the fifty-move count to reach 96 to 99 before a pawn
  // move or the capture: now they mate within the bound, and the count
  // stays far below the rule's hundred.
  await checkMates(engine, [
    // Knight and rook pawns against a lone king.
    { fen: '8/5k2/8/8/8/8/6PP/2K5 w - - 0 1', maxPlies: 60, maxClock: 39 },
    { fen: '8/5k2/8/8/8/8/6PP/2K5 w - - 0 1', defend: centralKing, maxPlies: 60, maxClock: 39 },
    // Queen and rook against king and a pawn that the rook blocks.
    { fen: '8/8/8/8/8/1k6/p7/R3K2Q w - - 0 1', maxPlies: 30, maxClock: 39 },
    { fen: '8/8/8/8/8/1k6/p7/R3K2Q w - - 0 1', defend: centralKing, maxPlies: 30, maxClock: 39 },
  ])
})

// Random positions of king, bishop and knight against a lone king, the side
// with the pieces to move: the same ones on every run (a fixed seed), both
// colours with both pieces and both bishops. No piece stands next to the
// lone king (it could take one that is not guarded) and the lone king is
// not in check.
function bishopKnightPositions(count, seed) {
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

// Corners of the bishop's colour: a1 and h8 for a dark-squared bishop.
function bishopCorners(game, colour) {
  const bishop = game.board().flat().find(p => p && p.type === 'b' && p.color === colour).square
  const dark = (bishop.charCodeAt(0) - 97 + Number(bishop[1]) - 1) % 2 === 0
  return dark ? ['a1', 'h8'] : ['a8', 'h1']
}

stockfishTest('king, bishop and knight mate a lone king that stockfish defends, 19 of 20 at least', async engine => {
  const defender = new Engine(stockfishPath)
  await defender.init()
  await defender.isready()
  const failures = []
  let mates = 0
  try {
    for (const fen of bishopKnightPositions(20, 2027)) {
      await engine.ucinewgame()
      await defender.ucinewgame()
      const game = new Chess(fen)
      const attacker = game.turn()
      const corners = bishopCorners(game, attacker)
      const moves = []
      while (!game.isGameOver()) {
        const velmarToMove = game.turn() === attacker
        const player = velmarToMove ? engine : defender
        await player.position(fen, moves)
        const { bestmove } = await player.go(velmarToMove ? {} : { nodes: 50000 })
        if (velmarToMove) {
          playChecked(game, bestmove)
        } else {
          game.move({ from: bestmove.slice(0, 2), to: bestmove.slice(2, 4), promotion: bestmove[4] })
        }
        moves.push(bestmove)
      }
      const lone = game.board().flat().find(p => p && p.type === 'k' && p.color !== attacker)
      const corner = corners.find(c => Math.max(Math.abs(c.charCodeAt(0) - lone.square.charCodeAt(0)),
        Math.abs(Number(c[1]) - Number(lone.square[1]))) <= 1)
      if (game.isCheckmate() && game.turn() !== attacker && corner) {
        mates++
      } else {
        failures.push(`${fen}: ${outcome(game)} after ${moves.length} plies, the lone king on ${lone.square}: ` +
          moves.join(' '))
      }
    }
  } finally {
    await defender.quit()
  }
  assert.ok(mates >= 19, `${mates} of 20 mated in a corner of the bishop's colour:\n${failures.join('\n')}`)
  if (failures.length > 0) console.log(`     not mated:\n     ${failures.join('\n     ')}`)
})

async function main() {
  let failed = 0
  for (const { name, body } of tests) {
    const engine = new Engine(enginePath)
    const started = Date.now()
    try {
      await engine.init()
      // A search that is never answered fails its test instead of hanging.
      let timer
      const timeout = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(`no end after ${TestTimeoutMs} ms`)), TestTimeoutMs)
      })
      await Promise.race([body(engine), timeout]).finally(() => clearTimeout(timer))
      await engine.quit()
      console.log(`ok   ${name} (${Date.now() - started} ms)`)
    } catch (error) {
      failed++
      console.log(`FAIL ${name}\n     ${error && error.stack ? error.stack : error}`)
      if (engine.proc) engine.proc.kill()
    }
  }
  console.log(failed === 0 ? `all ${tests.length} passed` : `${failed} of ${tests.length} failed`)
  process.exit(failed === 0 ? 0 : 1)
}

main()
