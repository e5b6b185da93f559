// Writes tests/data/legal_moves.txt: random positions with the legal moves that
// chess.js finds in each, so the rules tests can compare our generator against an
// independent one. The seed is fixed, so a rerun rewrites the same file.
//
// Line format: <placement> <w|b> <moves...>, moves as from-to squares plus a
// promotion letter ("e7e8q"), sorted; nothing follows the side when it has no move.
// No castling rights and no en-passant square: the positions are random, so
// neither could be justified, and our generator is asked without them.

import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { Chess } from 'chess.js';

const SEED = 0x2b0c0de5;
const POSITIONS = 15000;
// Positions whose index modulo 10 is below this have the side to move in check,
// the others not: left alone, sparse boards give few checks and crowded ones
// mostly checks, and both evasions and quiet positions (pins) need their share.
const CHECKED_PER_TEN = 4;
const OUTPUT = fileURLToPath(new URL('../../tests/data/legal_moves.txt', import.meta.url));

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const random = mulberry32(SEED);
const between = (lo, hi) => lo + Math.floor(random() * (hi - lo + 1));

// Per side, how much material it gets: from a bare king to boards crowded with
// extra queens (our composer allows material beyond a game's).
const TIERS = [
  { q: [0, 0], r: [0, 0], b: [0, 0], n: [0, 0], p: [0, 0] }, // bare king
  { q: [0, 1], r: [0, 1], b: [0, 1], n: [0, 1], p: [0, 3] },
  { q: [0, 1], r: [0, 2], b: [0, 2], n: [0, 2], p: [0, 6] },
  { q: [0, 2], r: [0, 2], b: [0, 2], n: [0, 2], p: [0, 8] },
  { q: [1, 4], r: [1, 3], b: [1, 3], n: [1, 3], p: [4, 8] }, // crowded
];
const TIER_WEIGHTS = [1, 3, 4, 4, 2];

function pickTier() {
  const total = TIER_WEIGHTS.reduce((s, w) => s + w, 0);
  let x = random() * total;
  for (let i = 0; i < TIERS.length; ++i) {
    x -= TIER_WEIGHTS[i];
    if (x < 0) return TIERS[i];
  }
  return TIERS[TIERS.length - 1];
}

// board[rank][file], rank 0 = rank 8, as the placement field reads.
function randomBoard() {
  const board = Array.from({ length: 8 }, () => Array(8).fill(null));
  const free = (rank, file) => board[rank][file] === null;
  const put = (letter, ranks) => {
    for (;;) {
      const rank = between(ranks[0], ranks[1]);
      const file = between(0, 7);
      if (free(rank, file)) {
        board[rank][file] = letter;
        return;
      }
    }
  };
  put('K', [0, 7]);
  put('k', [0, 7]);
  for (const white of [true, false]) {
    const tier = pickTier();
    for (const kind of ['q', 'r', 'b', 'n', 'p']) {
      const count = between(tier[kind][0], tier[kind][1]);
      const letter = white ? kind.toUpperCase() : kind;
      // Pawns never stand on the first or eighth rank.
      const ranks = kind === 'p' ? [1, 6] : [0, 7];
      for (let i = 0; i < count; ++i) put(letter, ranks);
    }
  }
  return board;
}

function placementOf(board) {
  return board
    .map((row) => {
      let text = '';
      let gap = 0;
      for (const cell of row) {
        if (cell === null) {
          ++gap;
        } else {
          if (gap) text += gap;
          gap = 0;
          text += cell;
        }
      }
      return gap ? text + gap : text;
    })
    .join('/');
}

const gameFor = (placement, side) => new Chess(`${placement} ${side} - - 0 1`);

const lines = [];
let checked = 0;
for (let i = 0; i < POSITIONS; ++i) {
  const side = random() < 0.5 ? 'w' : 'b';
  const other = side === 'w' ? 'b' : 'w';
  const mustBeInCheck = i % 10 < CHECKED_PER_TEN;
  for (;;) {
    const placement = placementOf(randomBoard());
    // The side that has just moved cannot be left in check.
    if (gameFor(placement, other).inCheck()) continue;
    const game = gameFor(placement, side);
    const inCheck = game.inCheck();
    if (inCheck !== mustBeInCheck) continue;
    if (game.fen().split(' ')[0] !== placement) {
      throw new Error(`chess.js read ${placement} as ${game.fen()}`);
    }
    const moves = game
      .moves({ verbose: true })
      .map((m) => m.from + m.to + (m.promotion ?? ''))
      .sort();
    lines.push([placement, side, ...moves].join(' '));
    if (inCheck) ++checked;
    break;
  }
}

writeFileSync(OUTPUT, lines.join('\n') + '\n');
console.log(`${lines.length} positions (${checked} in check) written to ${OUTPUT}`);
