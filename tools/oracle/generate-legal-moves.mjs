// Writes tests/data/legal_moves.txt: random positions with the legal moves that
// chess.js finds in each, so the rules tests can compare our generator against an
// independent one. The seed is fixed, so a rerun rewrites the same file.
//
// Line format: <placement> <w|b> <en-passant square or -> <moves...>, moves as
// from-to squares plus a promotion letter ("e7e8q"), sorted; nothing follows the
// en-passant field when the side has no move. No castling rights: the positions
// are random, so none could be justified. After the positions without an
// en-passant square come positions where the other side has just made a double
// step past a pawn that may take it en passant (as after a key or a defence in
// the search); our generator is asked with the matching en-passant context.

import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { Chess } from 'chess.js';

const SEED = 0x2b0c0de5;
const POSITIONS = 15000;
const EN_PASSANT_POSITIONS = 2000;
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

const gameFor = (placement, side, enPassant = '-') => new Chess(`${placement} ${side} - ${enPassant} 0 1`);

// Puts a pawn of the side not to move just past its double step on a random file,
// the two squares it crossed empty, and a pawn of the side to move beside it on
// one or both sides. Returns the en-passant square, or null when a king is in
// the way.
function placeDoubleStep(board, side) {
  const file = between(0, 7);
  // Ranks as board indices: the pawn lands on rank 5 (index 3) or rank 4 (index 4).
  const [landed, crossed, started] = side === 'w' ? [3, 2, 1] : [4, 5, 6];
  const mover = side === 'w' ? 'p' : 'P';
  const taker = side === 'w' ? 'P' : 'p';
  const beside = [file - 1, file + 1].filter((f) => f >= 0 && f <= 7);
  const takers = random() < 0.25 ? beside : [beside[between(0, beside.length - 1)]];
  const squares = [[landed, file], [crossed, file], [started, file], ...takers.map((f) => [landed, f])];
  if (squares.some(([r, f]) => board[r][f] === 'K' || board[r][f] === 'k')) return null;
  board[landed][file] = mover;
  board[crossed][file] = null;
  board[started][file] = null;
  for (const f of takers) board[landed][f] = taker;
  return 'abcdefgh'[file] + (side === 'w' ? '6' : '3');
}

const lines = [];
let checked = 0;
let enPassantCaptures = 0;
for (let i = 0; i < POSITIONS + EN_PASSANT_POSITIONS; ++i) {
  const side = random() < 0.5 ? 'w' : 'b';
  const other = side === 'w' ? 'b' : 'w';
  const mustBeInCheck = i % 10 < CHECKED_PER_TEN;
  for (;;) {
    const board = randomBoard();
    const enPassant = i < POSITIONS ? '-' : placeDoubleStep(board, side);
    if (enPassant === null) continue;
    const placement = placementOf(board);
    // The side that has just moved cannot be left in check.
    if (gameFor(placement, other).inCheck()) continue;
    const game = gameFor(placement, side, enPassant);
    const inCheck = game.inCheck();
    if (inCheck !== mustBeInCheck) continue;
    if (game.fen().split(' ')[0] !== placement) {
      throw new Error(`chess.js read ${placement} as ${game.fen()}`);
    }
    const verbose = game.moves({ verbose: true });
    enPassantCaptures += verbose.filter((m) => m.flags.includes('e')).length;
    const moves = verbose.map((m) => m.from + m.to + (m.promotion ?? '')).sort();
    lines.push([placement, side, enPassant, ...moves].join(' '));
    if (inCheck) ++checked;
    break;
  }
}

writeFileSync(OUTPUT, lines.join('\n') + '\n');
console.log(
  `${lines.length} positions (${checked} in check, ${EN_PASSANT_POSITIONS} with an en-passant square, ` +
    `${enPassantCaptures} en-passant captures) written to ${OUTPUT}`,
);
