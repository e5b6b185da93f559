# Prints the FEN placement of each record of sadachi.pos (one per line), or
# "malformed <line number>" for a line that is not a whole 343-character record
# ending in CR LF. Used by the end-to-end scripts to compare the file with what
# the composer printed.
#   awk -f record_fens.awk sadachi.pos
BEGIN {
  letter[2] = "P"; letter[3] = "N"; letter[4] = "B"; letter[5] = "R"; letter[9] = "Q"; letter[100] = "K"
  letter[-2] = "p"; letter[-3] = "n"; letter[-4] = "b"; letter[-5] = "r"; letter[-9] = "q"; letter[-100] = "k"
}
{
  if (length($0) != 344 || substr($0, 344) != "\r") { print "malformed " NR; next }
  # Square fields run file a to h, and within a file from the eighth rank down.
  for (k = 0; k < 64; ++k) code[k] = substr($0, k * 5 + 1, 5) + 0
  fen = ""
  for (row = 0; row < 8; ++row) {
    gap = 0
    for (file = 0; file < 8; ++file) {
      c = code[file * 8 + row]
      if (c == 0) { ++gap; continue }
      if (!(c in letter)) { fen = "malformed " NR; break }
      if (gap) fen = fen gap
      gap = 0
      fen = fen letter[c]
    }
    if (fen ~ /^malformed/) break
    if (gap) fen = fen gap
    if (row < 7) fen = fen "/"
  }
  print fen
}
