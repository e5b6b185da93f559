#pragma once
// The collection as a reader sees it: every stored problem with its board and its
// judgement, read without creating, locking or changing any file. The browser and
// the booklet show what this gives.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "quality/judgement.h"
#include "rules/engine_state.h"

namespace twomover {

// A record that holds no board; what() names the record and the fault.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The board of a collection record: 64 five-character fields, file a to h and
// within each file the eighth rank down to the first. `number` only names the
// record in the message. Throws RecordError.
Board boardOfRecord(const std::string& record, int number);

struct JudgedProblem {
  int number = 0;  // in sadachi.pos, from 1
  Board board{};
  std::string fen;
  Judgement judgement;
  std::string solution;  // judgementText: set play, tries, key, variations, merits, flaws, score
};

struct JudgedCollection {
  std::filesystem::path file;           // the sadachi.pos read
  std::vector<JudgedProblem> problems;  // in file order
  std::vector<std::string> faults;      // records that are no position to judge, one message each
};

// The solution as the judgement words it, without the text diagram it starts
// with: where it is shown, a picture shows the position.
std::string solutionWithoutDiagram(const JudgedProblem& problem);

// Called after each judged record with (done, total); judging is slow on big collections.
using JudgeProgress = std::function<void(int done, int total)>;

// Reads DIR/sadachi.pos and judges every record, with the least number of
// defences of DIR/set_figure.txt when there is one (else 0). Reads only.
// Throws FileError when sadachi.pos is missing or cannot be read.
JudgedCollection judgeCollection(const std::filesystem::path& dir, const JudgeProgress& progress = {});

// Judges one board (White to move); the number is 0.
JudgedProblem judgeBoard(const Board& board, int minDefences);

}  // namespace twomover
