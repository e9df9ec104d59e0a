// A match between two UCI engines, colours alternating, the games judged by
// chess.js: checkmate, stalemate, threefold repetition, the fifty-move rule,
// insufficient material, and a draw after a ply limit.
//
//   node tools/uci_match.js [--games N] [--engine PATH] [--opponent PATH]
//        [--go "movetime 100"] [--opponent-go "nodes 500"]
//        [--opponent-option "Skill Level=0"]... [--max-plies 300] [--pgn FILE]
//
// The npm packages node-uci and chess.js must be resolvable (tools/uci_match.sh
// installs them into the build folder and sets NODE_PATH).
'use strict'

const fs = require('fs')
const { Engine } = require('node-uci')
const { Chess } = require('chess.js')

function parseArguments(argv) {
  const settings = {
    games: 20,
    engine: 'build/uci/velmar-uci',
    opponent: '/usr/games/stockfish',
    go: 'movetime 100',
    opponentGo: 'nodes 500',
    opponentOptions: [],
    maxPlies: 300,
    pgn: null,
  }
  for (let i = 0; i < argv.length; i++) {
    const value = argv[i + 1]
    switch (argv[i]) {
      case '--games': settings.games = Number(value); i++; break
      case '--engine': settings.engine = value; i++; break
      case '--opponent': settings.opponent = value; i++; break
      case '--go': settings.go = value; i++; break
      case '--opponent-go': settings.opponentGo = value; i++; break
      case '--opponent-option': settings.opponentOptions.push(value); i++; break
      case '--max-plies': settings.maxPlies = Number(value); i++; break
      case '--pgn': settings.pgn = value; i++; break
      default:
        console.error(`unknown argument ${argv[i]}`)
        process.exit(2)
    }
  }
  if (settings.opponentOptions.length === 0) settings.opponentOptions.push('Skill Level=0')
  return settings
}

// "movetime 100" -> { movetime: 100 }
function goOptions(text) {
  const words = text.trim().split(/\s+/)
  const options = {}
  for (let i = 0; i + 1 < words.length; i += 2) options[words[i]] = Number(words[i + 1])
  return options
}

async function start(path, options) {
  const engine = new Engine(path)
  await engine.init()
  for (const option of options) {
    const [name, value] = option.split('=')
    await engine.setoption(name, value)
  }
  await engine.isready()
  return engine
}

// Plays one game; returns '1-0', '0-1' or '1/2-1/2', with the reason and the moves.
async function playGame(white, black, settings, whiteGo, blackGo) {
  const game = new Chess()
  const moves = []
  await white.ucinewgame()
  await black.ucinewgame()
  while (!game.isGameOver() && moves.length < settings.maxPlies) {
    const engine = game.turn() === 'w' ? white : black
    await engine.position('startpos', moves)
    const { bestmove } = await engine.go(game.turn() === 'w' ? whiteGo : blackGo)
    const legal = game.moves({ verbose: true }).some(m => m.from + m.to + (m.promotion || '') === bestmove)
    if (!legal) {
      // An illegal move loses the game.
      return { result: game.turn() === 'w' ? '0-1' : '1-0', reason: `illegal move ${bestmove}`, game }
    }
    game.move({ from: bestmove.slice(0, 2), to: bestmove.slice(2, 4), promotion: bestmove[4] })
    moves.push(bestmove)
  }
  if (game.isCheckmate()) return { result: game.turn() === 'w' ? '0-1' : '1-0', reason: 'checkmate', game }
  const reason = game.isStalemate() ? 'stalemate'
    : game.isThreefoldRepetition() ? 'repetition'
      : game.isInsufficientMaterial() ? 'insufficient material'
        : game.isDraw() ? 'fifty moves' : 'ply limit'
  return { result: '1/2-1/2', reason, game }
}

async function main() {
  const settings = parseArguments(process.argv.slice(2))
  const velmar = await start(settings.engine, [])
  const opponent = await start(settings.opponent, settings.opponentOptions)
  const ownGo = goOptions(settings.go)
  const opponentGo = goOptions(settings.opponentGo)
  const score = { wins: 0, draws: 0, losses: 0 }
  const pgn = []
  console.log(`${velmar.id.name} (go ${settings.go}) against ${opponent.id.name} ` +
    `(go ${settings.opponentGo}; ${settings.opponentOptions.join(', ')}), ${settings.games} games`)
  for (let g = 0; g < settings.games; g++) {
    const velmarWhite = g % 2 === 0
    const [white, black] = velmarWhite ? [velmar, opponent] : [opponent, velmar]
    const { result, reason, game } = await playGame(white, black, settings,
      velmarWhite ? ownGo : opponentGo, velmarWhite ? opponentGo : ownGo)
    const own = result === '1/2-1/2' ? 'draw' : (result === '1-0') === velmarWhite ? 'win' : 'loss'
    if (own === 'win') score.wins++
    else if (own === 'draw') score.draws++
    else score.losses++
    const plies = game.history().length
    console.log(`game ${g + 1}: Velmar ${velmarWhite ? 'White' : 'Black'}, ${result} (${reason}, ${plies} plies): ${own}`)
    game.header('Event', 'velmar-uci match', 'Round', String(g + 1),
      'White', velmarWhite ? velmar.id.name : opponent.id.name,
      'Black', velmarWhite ? opponent.id.name : velmar.id.name, 'Result', result)
    pgn.push(game.pgn() + (game.pgn().endsWith(result) ? '' : ` ${result}`))
  }
  const points = score.wins + score.draws / 2
  console.log(`Velmar: ${score.wins} wins, ${score.draws} draws, ${score.losses} losses ` +
    `(${points} of ${settings.games})`)
  if (settings.pgn) fs.writeFileSync(settings.pgn, pgn.join('\n\n') + '\n')
  await velmar.quit()
  await opponent.quit()
}

main().catch(error => {
  console.error(error)
  process.exit(1)
})
