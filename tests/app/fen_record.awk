# Prints a record of sadachi.pos (ending in CR LF) for each line "PLACEMENT AUTHOR":
# the inverse of record_fens.awk, for scripts that need a collection holding
# given positions. The author is one word.
#   echo "8/8/8/8/8/8/8/K1k5 Computer" | awk -f fen_record.awk >> sadachi.pos
BEGIN {
  code["P"] = 2; code["N"] = 3; code["B"] = 4; code["R"] = 5; code["Q"] = 9; code["K"] = 100
  code["p"] = -2; code["n"] = -3; code["b"] = -4; code["r"] = -5; code["q"] = -9; code["k"] = -100
}
{
  for (k = 0; k < 64; ++k) square[k] = 0
  split($1, ranks, "/")
  men = 0
  # Rank 8 first, as the FEN writes it; fields run file a to h, each from rank 8 down.
  for (row = 0; row < 8; ++row) {
    file = 0
    n = length(ranks[row + 1])
    for (i = 1; i <= n; ++i) {
      c = substr(ranks[row + 1], i, 1)
      if (c ~ /[1-8]/) { file += c; continue }
      square[file * 8 + row] = code[c]
      ++men
      ++file
    }
  }
  record = ""
  for (k = 0; k < 64; ++k) record = record sprintf("%-5s", square[k])
  printf "%s%-20s%-3s\r\n", record, $2, men
}
