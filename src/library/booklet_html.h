#pragma once
// The collection as a printable booklet: one self-contained HTML file that fetches
// nothing (a Content-Security-Policy forbids it, and everything is inline). Each
// problem shows its diagram (inline SVG), number, men, merits, themes and flaws as
// tags and its score; the solutions follow in a section of their own, as problem
// books print them (set play, quiet tries, key, variations with equal mates of one
// man grouped), shown on screen by a checkbox and always printed, on a new page.
// The print stylesheet puts up to nine diagrams on an A4 page, every tag in view.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/problem_library.h"

namespace twomover {

struct BookletOptions {
  std::string title = "Mate in two";
  std::string source;          // where the problems come from, said under the title ("sadachi.pos")
  bool figurines = false;      // the solutions' moves in figurine notation; otherwise letters, S for knights
  bool blackAndWhite = false;  // diagrams with white and hatched squares, for printers without colour
};

// The whole HTML document.
std::string bookletHtml(const std::vector<JudgedProblem>& problems, const BookletOptions& options = {});

// The same document written problem by problem to `sink`, for a collection of any
// size: the diagrams and the solutions wait in temporary files (past a small
// buffer) until finish() writes the header, which counts the problems, and them.
// Throws FileError when a temporary file cannot be written.
class BookletWriter {
 public:
  BookletWriter(std::function<void(std::string_view)> sink, BookletOptions options);
  ~BookletWriter();
  BookletWriter(const BookletWriter&) = delete;
  BookletWriter& operator=(const BookletWriter&) = delete;

  void add(const JudgedProblem& problem);
  void finish();

 private:
  // Text held in memory up to a limit, then in an unnamed temporary file.
  class Spool {
   public:
    ~Spool();
    void append(std::string_view text);
    void drainTo(const std::function<void(std::string_view)>& sink);

   private:
    std::string buffer_;
    std::FILE* file_ = nullptr;
  };

  std::function<void(std::string_view)> sink_;
  BookletOptions options_;
  std::size_t count_ = 0;
  Spool diagrams_, solutions_;
};

}  // namespace twomover
