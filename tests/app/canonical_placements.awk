# Prints, for each FEN placement read (one per line), the least of the 64-square
# strings of its images: the mirror left to right always, and with no pawns every
# turn and reflection of the board. Two lines print the same exactly when their
# positions are one problem. Written apart from the program's own index, as a
# second opinion for the end-to-end tests.
#   awk -f canonical_placements.awk placements.txt
{
  grid = ""
  n = split($1, ranks, "/")
  for (r = 1; r <= n; ++r) {
    rank = ranks[r]
    for (i = 1; i <= length(rank); ++i) {
      c = substr(rank, i, 1)
      if (c ~ /[1-8]/) grid = grid substr("........", 1, c + 0)
      else grid = grid c
    }
  }
  # grid holds rank 8 to 1, file a to h: square (x, y) at y * 8 + x + 1, from 0.
  images = (grid ~ /[pP]/) ? 2 : 8
  best = ""
  for (s = 0; s < images; ++s) {
    image = ""
    for (y = 0; y < 8; ++y) {
      for (x = 0; x < 8; ++x) {
        # The image's square (x, y) shows the original's square (sx, sy).
        sx = x; sy = y
        if (s >= 4) { t = sx; sx = sy; sy = t }
        if (s % 4 >= 2) sy = 7 - sy
        if (s % 2 == 1) sx = 7 - sx
        image = image substr(grid, sy * 8 + sx + 1, 1)
      }
    }
    if (best == "" || image < best) best = image
  }
  print best
}
