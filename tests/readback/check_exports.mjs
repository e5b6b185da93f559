// Reads twomover's PGN and EPD exports back with chess.js, an independent chess
// library, and checks every claim they make: each game loads from its FEN, with
// the tags of a problem (Black "#2", Result "1-0" as the movetext ends, White the
// author); every move of every variation is legal; every line after the key ends
// in checkmate; the defences are all of Black's legal replies to the key, or, where
// a comment after the key names its threat ({threat: 2.Rf8#}), the replies after
// which no threat mates, the threats being every mate White would give if Black
// passed; the variations beside the key are all the tries, each with its one
// refutation; each EPD best move mates in two.
//   node check_exports.mjs pgn FILE FENS   (FENS: the FENs expected, one a line)
//   node check_exports.mjs epd FILE FENS
import { Chess } from 'chess.js';
import { readFileSync } from 'node:fs';

const [, , kind, file, fensFile] = process.argv;
const text = readFileSync(file, 'utf8');
const expectedFens = readFileSync(fensFile, 'utf8').split('\n').filter(Boolean);
let failures = 0;
const fail = (where, why) => {
  console.error(`${where}: ${why}`);
  failures++;
};
const lan = (m) => m.from + m.to + (m.promotion ?? '');

// True when White, to move in `fen`, mates in two with `key` (SAN).
function matesInTwo(fen, key) {
  const game = new Chess(fen);
  game.move(key);
  if (game.isGameOver()) return false;
  return game.moves().every((defence) => {
    game.move(defence);
    const mates = game.moves().some((mate) => {
      game.move(mate);
      const mated = game.isCheckmate();
      game.undo();
      return mated;
    });
    game.undo();
    return mates;
  });
}

// The Black replies to White's `first` move in `fen` that White cannot answer
// with mate (SAN of a mate ends in #); null when `first` mates at once.
function refutations(fen, first) {
  const game = new Chess(fen);
  game.move(first);
  if (game.isCheckmate()) return null;
  return game.moves().filter((reply) => {
    game.move(reply);
    const mated = game.moves().some((mate) => mate.endsWith('#'));
    game.undo();
    return !mated;
  });
}

// The tries: White's first moves other than `key` that exactly one reply refutes,
// as from-to mapped to the refutation's from-to.
function allTries(fen, key) {
  const tries = new Map();
  for (const move of new Chess(fen).moves({ verbose: true })) {
    if (lan(move) === key) continue;
    const refuted = refutations(fen, move.san);
    if (refuted && refuted.length === 1) {
      const game = new Chess(fen);
      game.move(move.san);
      tries.set(lan(move), lan(game.move(refuted[0])));
    }
  }
  return tries;
}

// The position after the key with White to move again, as if Black passed.
function passed(fen) {
  const fields = fen.split(' ');
  fields[1] = 'w';
  fields[3] = '-';
  return fields.join(' ');
}

// Whether White's move (from-to) mates in `game`; false when it is not legal there.
function mates(game, move) {
  const board = new Chess(game.fen());
  try {
    board.move(move);
  } catch {
    return false;
  }
  return board.isCheckmate();
}

// Walks the movetext, variations included: returns the defences (as from-to) that
// answer the key, having checked every move and every line's end. A variation
// beside the key is a try: two moves, the try and its refutation.
function walkMovetext(where, fen, movetext) {
  const tokens = movetext.match(/\{[^}]*\}|\(|\)|\$\d+|\d+\.(?:\.\.)?|\*|[^\s(){}]+/g) ?? [];
  let current = new Chess(fen);
  let before = null;  // the position before the last move of the current line
  const stack = [];
  const defences = new Set();
  let afterKey = null;
  let key = null;
  let tryLine = null;  // the moves (from-to) of the try being read
  const tries = new Map();
  let threats = null;  // the key's threats (from-to and SAN) from the comment after it
  let lastWasKey = false;
  const lineEnds = () => {
    // A main line may end with the key when its threat follows every reply.
    if (threats !== null && stack.length === 0 && current.fen() === afterKey) return;
    if (!current.isCheckmate()) fail(where, `a line ends without mate at ${current.fen()}`);
  };
  for (const token of tokens) {
    const result = ['1-0', '0-1', '1/2-1/2', '*'].includes(token);
    // The writer breaks a comment between its words, over lines.
    const threat = /^\{threat:\s+(.*)\}$/s.exec(token);
    if (threat && lastWasKey) {
      threats = [];
      for (const name of threat[1].split(/,\s+/)) {
        const board = new Chess(passed(afterKey));
        try {
          const move = board.move(name.replace(/^2\.\s*/, ''));
          threats.push({ lan: lan(move), san: move.san });
          if (!board.isCheckmate()) fail(where, `the threat ${name} does not mate`);
        } catch {
          fail(where, `the threat ${name} is no move after the key`);
        }
      }
      continue;
    }
    if (token.startsWith('{') && stack.length === 0 && /^\{threat:/.test(token)) fail(where, `a threat out of place: ${token}`);
    if (token.startsWith('{') || token.startsWith('$') || /^\d+\./.test(token) || result) continue;
    lastWasKey = false;
    if (token === '(') {
      if (before === null) return fail(where, 'a variation before any move'), defences;
      if (tryLine !== null) return fail(where, 'a variation inside a try'), defences;
      stack.push({ current, before });
      if (before === new Chess(fen).fen()) tryLine = [];
      current = new Chess(before);
      before = null;
      continue;
    }
    if (token === ')') {
      if (tryLine !== null) {
        if (tryLine.length !== 2) fail(where, `a try of ${tryLine.length} moves: ${tryLine}`);
        else tries.set(tryLine[0], tryLine[1]);
        tryLine = null;
      } else {
        lineEnds();
      }
      ({ current, before } = stack.pop());
      continue;
    }
    const fenBefore = current.fen();
    let move;
    try {
      move = current.move(token);
    } catch {
      fail(where, `illegal move ${token} at ${fenBefore}`);
      return defences;
    }
    before = fenBefore;
    if (tryLine !== null) tryLine.push(lan(move));
    else if (afterKey === null) {
      [afterKey, key] = [current.fen(), lan(move)];
      lastWasKey = true;
    }
    else if (fenBefore === afterKey) defences.add(lan(move));
    if (token.endsWith('#') && !current.isCheckmate()) fail(where, `${token} is marked mate but is not`);
  }
  if (stack.length) fail(where, 'a variation is not closed');
  lineEnds();
  if (afterKey !== null && threats === null) {
    const replies = new Chess(afterKey).moves({ verbose: true }).map(lan).sort();
    const listed = [...defences].sort();
    if (replies.join() !== listed.join()) fail(where, `defences ${listed} but Black's replies are ${replies}`);
  }
  if (afterKey !== null && threats !== null) {
    // Every mate White would give after a pass is a threat, and each threat is named once.
    const all = new Chess(passed(afterKey)).moves({ verbose: true }).filter((m) => m.san.endsWith('#')).map(lan);
    const named = threats.map((t) => t.lan);
    if (all.sort().join() !== [...named].sort().join()) fail(where, `threats ${named} but the mates are ${all}`);
    // The defences are exactly the replies after which no threat mates.
    for (const reply of new Chess(afterKey).moves({ verbose: true })) {
      const game = new Chess(afterKey);
      game.move(reply);
      const threatMates = threats.some((t) => mates(game, t.lan));
      if (defences.has(lan(reply)) && threatMates) fail(where, `${reply.san} is given as a defence, but the threat mates`);
      if (!defences.has(lan(reply)) && !threatMates) fail(where, `${reply.san} stops the threat but is not given`);
    }
  }
  const expected = [...allTries(fen, key)].map(([t, r]) => `${t} ${r}`).sort();
  const listed = [...tries].map(([t, r]) => `${t} ${r}`).sort();
  if (expected.join() !== listed.join()) fail(where, `tries ${listed} but the tries are ${expected}`);
  return defences;
}

const fens = [];
if (kind === 'pgn') {
  const games = text.split(/\n(?=\[Event )/).filter((g) => g.trim());
  games.forEach((game, i) => {
    const where = `game ${i + 1}`;
    const board = new Chess();
    try {
      board.loadPgn(game);
    } catch (e) {
      return fail(where, `chess.js cannot load it: ${e.message}`);
    }
    const headers = board.getHeaders();
    if (headers.SetUp !== '1') fail(where, 'no [SetUp "1"]');
    for (const tag of ['Event', 'Site', 'Date', 'Round', 'White', 'Black', 'Result'])
      if (!(tag in headers)) fail(where, `the Seven Tag Roster lacks ${tag}`);
    // As problem collections tag a mate in two: the stipulation as Black, the
    // author as White, White's win as the result, which ends the movetext too.
    if (headers.Black !== '#2') fail(where, `Black is "${headers.Black}", not the stipulation #2`);
    if (!headers.White || headers.White === '?') fail(where, 'no author as White');
    if (headers.Result !== '1-0') fail(where, `Result is "${headers.Result}", not 1-0`);
    if (!/\s1-0\s*$/.test(game)) fail(where, 'the movetext does not end with 1-0');
    fens.push(headers.FEN);
    const movetext = game.slice(game.search(/\n\n/) + 2);
    walkMovetext(where, headers.FEN, movetext);
    const key = board.history()[0];
    if (!matesInTwo(headers.FEN, key)) fail(where, `${key} does not mate in two`);
  });
} else if (kind === 'epd') {
  text.split('\n').filter(Boolean).forEach((line, i) => {
    const where = `line ${i + 1}`;
    const fields = line.split(' ');
    const fen = fields.slice(0, 4).join(' ') + ' 0 1';
    const operations = Object.fromEntries(
      fields.slice(4).join(' ').split(';').map((op) => op.trim()).filter(Boolean)
        .map((op) => [op.split(' ')[0], op.slice(op.indexOf(' ') + 1)]));
    fens.push(fen);
    if (operations.dm !== '2') fail(where, `dm is ${operations.dm}, not 2`);
    const check = new Chess();
    try {
      check.load(fen);
    } catch (e) {
      return fail(where, `chess.js cannot load the position: ${e.message}`);
    }
    if (!operations.bm || !matesInTwo(fen, operations.bm)) fail(where, `bm ${operations.bm} does not mate in two`);
  });
} else {
  fail('usage', 'node check_exports.mjs pgn|epd FILE FENS');
}
if (fens.join('\n') !== expectedFens.join('\n'))
  fail(file, `the positions differ from the collection's:\n${fens.join('\n')}\nexpected\n${expectedFens.join('\n')}`);
if (failures) process.exit(1);
console.log(`${kind}: ${fens.length} problems read back with chess.js, every claim holds`);
