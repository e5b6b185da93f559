// Reads twomover's PGN and EPD exports back with chess.js, an independent chess
// library, and checks every claim they make: each game loads from its FEN, with
// the tags of a problem (Black "#2", Result "1-0" as the movetext ends, White the
// author); every move of every variation is legal; every line after the key ends
// in checkmate; the defences are all of Black's legal replies to the key, or, where
// a comment after the key names its threat ({threat: 2.Rf8#}), the replies after
// which no threat mates, the threats being every mate White would give if Black
// passed; after several threats, the replies that leave exactly one of them are
// given too, each with that threat (their separation), and no others; the
// variations beside the key are all the tries, each with its one refutation (and
// the separation of its threats, if it has several, as variations of the
// refutation); each EPD best move mates in two.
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

// The threats named in a comment ("threat: 2.Rf8#, 2.Qb5#") after the move that
// led to `after`, as from-to and SAN; each must mate after a pass.
function readThreats(where, after, names) {
  const threats = [];
  for (const name of names.split(/,\s+/)) {
    const board = new Chess(passed(after));
    try {
      const move = board.move(name.replace(/^2\.\s*/, ''));
      threats.push({ lan: lan(move), san: move.san });
      if (!board.isCheckmate()) fail(where, `the threat ${name} does not mate`);
    } catch {
      fail(where, `the threat ${name} is no move after ${after}`);
    }
  }
  return threats;
}

// The threats of `threats` that still mate after Black's `reply` in `after`.
function threatsLeft(after, reply, threats) {
  const game = new Chess(after);
  game.move(reply);
  return threats.filter((t) => mates(game, t.lan));
}

// Walks the movetext, variations included: returns the defences (as from-to) that
// answer the key, having checked every move and every line's end. A variation
// beside the key is a try: two moves, the try and its refutation, then maybe the
// separation of its threats as variations of the refutation.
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
  const answers = new Map();  // each Black move after the key (from-to): White's move after it
  let pendingBlack = null;  // a Black move after the key awaiting White's answer
  const tryReplies = new Set();
  let tryThreats = null;  // the threats of the try being read
  let lastWasTry = false;
  let separation = null;  // the separation line being read inside a try: its moves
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
      threats = readThreats(where, afterKey, threat[1]);
      continue;
    }
    if (threat && lastWasTry) {
      tryThreats = readThreats(where, current.fen(), threat[1]);
      lastWasTry = false;
      continue;
    }
    if (token.startsWith('{') && stack.length === 0 && /^\{threat:/.test(token)) fail(where, `a threat out of place: ${token}`);
    if (token.startsWith('{') || token.startsWith('$') || /^\d+\./.test(token) || result) continue;
    lastWasKey = false;
    lastWasTry = false;
    if (token === '(' && tryLine !== null) {
      // The separation of the try's threats: a reply instead of the refutation.
      if (tryLine.length !== 2 || separation !== null || tryThreats === null || tryThreats.length < 2)
        return fail(where, 'a variation inside a try that is no separation of its threats'), defences;
      stack.push({ current, before });
      current = new Chess(before);
      before = null;
      separation = [];
      continue;
    }
    if (token === ')' && separation !== null) {
      const after = stack[stack.length - 1].before;
      if (separation.length !== 2) fail(where, `a separation of ${separation.length} moves in a try`);
      else {
        const left = threatsLeft(after, separation[0], tryThreats);
        if (left.length !== 1 || left[0].lan !== separation[1])
          fail(where, `${separation[0]} after the try leaves ${left.map((t) => t.san)}, not the mate given`);
      }
      lineEnds();
      separation = null;
      ({ current, before } = stack.pop());
      continue;
    }
    if (token === '(') {
      if (before === null) return fail(where, 'a variation before any move'), defences;
      stack.push({ current, before, pendingBlack });
      pendingBlack = null;
      if (before === new Chess(fen).fen()) tryLine = [];
      current = new Chess(before);
      before = null;
      continue;
    }
    if (token === ')') {
      if (tryLine !== null) {
        if (tryLine.length !== 2) fail(where, `a try of ${tryLine.length} moves: ${tryLine}`);
        else tries.set(tryLine[0], tryLine[1]);
        // Every reply to a try with several threats that leaves exactly one is given.
        if (tryThreats !== null && tryThreats.length >= 2 && tryLine.length === 2) {
          const afterTry = new Chess(fen);
          afterTry.move({ from: tryLine[0].slice(0, 2), to: tryLine[0].slice(2, 4), promotion: tryLine[0][4] });
          for (const reply of afterTry.moves({ verbose: true }))
            if (lan(reply) !== tryLine[1] && threatsLeft(afterTry.fen(), reply.san, tryThreats).length === 1 &&
                !tryReplies.has(lan(reply)))
              fail(where, `${reply.san} leaves one threat of the try but is not given`);
        }
        tryLine = null;
        tryThreats = null;
        tryReplies.clear();
      } else {
        lineEnds();
      }
      ({ current, before, pendingBlack } = stack.pop());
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
    if (separation !== null) {
      separation.push(lan(move));
      if (separation.length === 1) tryReplies.add(lan(move));
    } else if (tryLine !== null) {
      tryLine.push(lan(move));
      lastWasTry = tryLine.length === 1;
    } else if (afterKey === null) {
      [afterKey, key] = [current.fen(), lan(move)];
      lastWasKey = true;
    }
    else if (fenBefore === afterKey) {
      defences.add(lan(move));
      pendingBlack = lan(move);
    } else if (pendingBlack !== null) {
      answers.set(pendingBlack, lan(move));
      pendingBlack = null;
    }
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
    // The defences are exactly the replies after which no threat mates, and after
    // several threats the replies that leave exactly one of them.
    for (const reply of new Chess(afterKey).moves({ verbose: true })) {
      const left = threatsLeft(afterKey, reply.san, threats);
      const separates = threats.length >= 2 && left.length === 1;
      if (defences.has(lan(reply)) && left.length > 0 && !separates)
        fail(where, `${reply.san} is given as a defence, but the threat mates`);
      if (defences.has(lan(reply)) && separates && answers.get(lan(reply)) !== left[0].lan)
        fail(where, `${reply.san} leaves ${left[0].san}, but another mate is given`);
      if (!defences.has(lan(reply)) && (left.length === 0 || separates))
        fail(where, `${reply.san} ${left.length === 0 ? 'stops the threat' : 'leaves one threat'} but is not given`);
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
