// Any bytes as a collection file: every line must come back byte for byte when
// the records are written with CR LF and read again; and any board, with any
// author, must make a record of exactly 343 characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/collection.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace twomover;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::vector<std::string> records = splitCollectionLines(bytes);
  std::string written;
  std::size_t recordBytes = 0;
  for (const std::string& record : records) {
    check(record.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    recordBytes += record.size();
    written += record + "\r\n";
  }
  // Every line but the last has an ending of one or two bytes.
  check(records.empty() ? size == 0 : recordBytes + records.size() - 1 <= size);
  check(size <= recordBytes + 2 * records.size());
  check(splitCollectionLines(written) == records);

  // The first 64 bytes choose the pieces, the rest is the author.
  static constexpr PieceCode kCodes[] = {0, 2, 3, 4, 5, 9, 100, -2, -3, -4, -5, -9, -100, 0, 0, 0};
  Board board{};
  std::size_t i = 0;
  for (int file = 1; file <= 8; ++file)
    for (int row = 1; row <= 8; ++row, ++i) board[file][row] = i < size ? kCodes[data[i] & 15] : 0;
  const std::string author(bytes.substr(std::min<std::size_t>(64, size)));
  const std::string record = formatProblemRecord(board, author);
  check(characters(record) == kRecordLength);
  return 0;
}
