#pragma once
// Shared helpers of the file tests: a fresh directory per test, and settings as
// one line of text so that a failed comparison shows every field.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "rules/engine_state.h"

namespace twomover::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "twomover-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write test file " + name);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read test file " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in the directory, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      result.push_back(entry.path().filename().string());
    std::sort(result.begin(), result.end());
    return result;
  }

 private:
  std::filesystem::path path_;
};

inline std::string describe(const MaterialSettings& s) {
  std::ostringstream out;
  out << "pawns " << s.whitePawnCount << "/" << s.blackPawnCount << " knights " << s.whiteKnightCount
      << "/" << s.blackKnightCount << " bishops " << s.whiteBishopCount << "/" << s.blackBishopCount
      << " rooks " << s.whiteRookCount << "/" << s.blackRookCount << " queens " << s.whiteQueenCount
      << "/" << s.blackQueenCount << " cellSize " << s.cellSize << " blackKingZone "
      << s.blackKingZone << " whitePawnTopRank " << s.whitePawnTopRank << " keyPieceName ["
      << s.keyPieceName << "] pauseInterval " << s.pauseInterval << " minDefences " << s.minDefences
      << " blackKingSpan " << s.blackKingSpan << " requiredKeyPiece " << s.requiredKeyPiece;
  return out.str();
}

// The lines joined, each followed by `ending`.
inline std::string joinLines(const std::vector<std::string>& lines, const std::string& ending) {
  std::string text;
  for (const std::string& line : lines) text += line + ending;
  return text;
}

}  // namespace twomover::testing
