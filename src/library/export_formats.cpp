#include "library/export_formats.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>

#include "files/collection.h"
#include "library/booklet_html.h"
#include "library/popeye_solution.h"
#include "library/solution_text.h"
#include "quality/score.h"
#include "rules/fen.h"
#include "rules/move_fact.h"

namespace twomover {
namespace {

// The pieces in the order problemists list them.
constexpr PieceCode kListOrder[] = {kKing, kQueen, kRook, kBishop, kKnight, kPawn};

// Text from outside (an author's name) on one line without the characters that
// end a line or a quoted string in these formats.
std::string oneLine(std::string_view text, char quote = '\0') {
  std::string out;
  for (const char c : text) {
    if (c == '\r' || c == '\n' || c == '\t') out += ' ';
    else if (quote != '\0' && (c == quote || c == '\\')) out += '\'';
    else if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out;
}

std::string problemId(const LibraryProblem& p) { return "twomover " + std::to_string(p.number); }

std::string scoreLine(const Judgement& j) {
  std::string text = "score " + std::to_string(j.score);
  auto words = [](const std::vector<std::string>& list) {
    std::string joined;
    for (const std::string& w : list) joined += (joined.empty() ? "" : ", ") + w;
    return joined;
  };
  if (!j.merits.empty()) text += "; merits: " + words(j.merits);
  if (const std::vector<std::string> themes = themesInWords(j); !themes.empty()) text += "; themes: " + words(themes);
  if (!j.flaws.empty()) text += "; flaws: " + words(j.flaws);
  return text;
}

// A writer of formats whose problems stand one after another: `one` writes a
// problem (told whether it is the first), `end` what closes a file of `count` problems.
class EachProblem : public ExportWriter {
 public:
  using One = std::string (*)(const JudgedProblem& problem, bool first);
  using End = std::string (*)(std::size_t count);
  EachProblem(ExportSink sink, One one, End end = nullptr) : sink_(std::move(sink)), one_(one), end_(end) {}
  void add(const JudgedProblem& problem) override { sink_(one_(problem, count_++ == 0)); }
  void finish() override {
    if (end_ != nullptr) sink_(end_(count_));
  }

 private:
  ExportSink sink_;
  One one_;
  End end_;
  std::size_t count_ = 0;
};

// Problems after the first continue the same input: NextProblem between them,
// EndProblem after the last.
std::string popeyeProblem(const JudgedProblem& p, bool first) {
  std::string one = popeyeInput(p, problemId(p.problem) + ", " + scoreLine(p.judgement));
  const std::string begin = "BeginProblem\n", end = "EndProblem\n";
  one.resize(one.size() - end.size());
  if (!first) one.replace(0, begin.size(), "NextProblem\n");
  return one;
}

std::string popeyeEnd(std::size_t count) { return count > 0 ? "EndProblem\n" : ""; }

std::unique_ptr<ExportWriter> openPopeye(ExportSink sink, const ExportOptions&) {
  return std::make_unique<EachProblem>(std::move(sink), popeyeProblem, popeyeEnd);
}

std::string epdProblem(const JudgedProblem& p, bool) {
  return epdLine(p.problem.board, san(p.judgement.key), problemId(p.problem), scoreLine(p.judgement));
}

std::unique_ptr<ExportWriter> openEpd(ExportSink sink, const ExportOptions&) {
  return std::make_unique<EachProblem>(std::move(sink), epdProblem);
}

std::unique_ptr<ExportWriter> openPgn(ExportSink sink, const ExportOptions&) {
  return std::make_unique<EachProblem>(std::move(sink), [](const JudgedProblem& p, bool) { return pgnGame(p); });
}

// A document of its own, "---" first, ending in a newline.
std::string documentText(const YAML::Emitter& out) {
  std::string text = out.c_str();
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

// Our terms that the problem database keeps as keywords, under its names.
struct DatabaseKeyword {
  const char* kind;  // meritKind() of a merit or flaw word
  const char* keyword;
};
constexpr DatabaseKeyword kDatabaseKeywords[] = {
    {"flight-giving key", "Flight giving key"},
    {"flight-taking key", "Flight taking key"},
    {"sacrifice key", "Active sacrifice"},
    {"complete block", "Block"},
    {"mutate", "Mutate"},
    {"changed mates", "Changed mates"},
    {"model mates", "Model mates"},
    {"promotion key", "Promotion"},
    {"checking key", "Checking key"},
};

std::vector<std::string> databaseKeywords(const Judgement& j) {
  std::vector<std::string> keywords;
  auto add = [&keywords](const char* keyword) {
    if (std::find(keywords.begin(), keywords.end(), keyword) == keywords.end()) keywords.emplace_back(keyword);
  };
  for (const std::vector<std::string>* words : {&j.merits, &j.flaws})
    for (const std::string& word : *words)
      for (const DatabaseKeyword& k : kDatabaseKeywords)
        if (meritKind(word) == k.kind) add(k.keyword);
  // Our themes and motifs under the database's keywords, as their tables give them; one
  // it has no keyword for (the king's cross) stays in the comments with the rest of our words.
  for (const ThemeRow& row : themeTable())
    if (row.keyword && std::find(j.themes.begin(), j.themes.end(), row.theme) != j.themes.end()) add(row.keyword);
  for (const MotifRow& row : motifTable())
    if (row.keyword)
      for (const BlackMoveLine& defence : j.defences)
        for (const MateLine& mate : defence.mates)
          if (mate.motifs.has(row.motif)) add(row.keyword);
  return keywords;
}

// The database names a person "Family name, Given names"; anything else of a
// recorded author (a second comma) is no name it takes.
bool personName(const std::string& name) {
  const std::size_t comma = name.find(',');
  if (name.empty() || name.size() > 255 || comma == 0) return false;
  if (comma == std::string::npos) return true;
  return name.compare(comma, 2, ", ") == 0 && comma + 2 < name.size() && name.find(',', comma + 1) == std::string::npos;
}

// A king and a rook of one side on their first squares: Popeye would let them
// castle, which these problems never do.
bool castlingSquaresHeld(const Board& board) {
  for (const auto& [side, row] : {std::pair{kWhite, 8}, std::pair{kBlack, 1}})
    if (board[5][row] == side * kKing && (board[1][row] == side * kRook || board[8][row] == side * kRook)) return true;
  return false;
}

// One entry as the problem database's published schema takes it: its fields
// only, S for knights, the solution as Popeye prints it, its keyword names;
// what is ours (the score, our words for the play) goes into its comments.
std::string yamlDocument(const JudgedProblem& p, bool) {
  YAML::Emitter out;
  {
    const Judgement& j = p.judgement;
    out << YAML::BeginDoc << YAML::BeginMap;
    const std::string author = oneLine(p.problem.author);
    const bool person = author != kComposerAuthor && personName(author);
    if (person) out << YAML::Key << "authors" << YAML::Value << YAML::BeginSeq << author << YAML::EndSeq;
    out << YAML::Key << "stipulation" << YAML::Value << "#2";
    out << YAML::Key << "algebraic" << YAML::Value << YAML::BeginMap;
    for (const auto& [side, name] : {std::pair{kWhite, "white"}, std::pair{kBlack, "black"}}) {
      out << YAML::Key << name << YAML::Value << YAML::Flow
          << algebraicPieces(p.problem.board, side, MoveNotation::kProblem);
    }
    out << YAML::EndMap;
    std::vector<std::string> options;
    if (std::any_of(j.setPlay.begin(), j.setPlay.end(), [](const BlackMoveLine& l) { return !l.mates.empty(); }))
      options.push_back("SetPlay");
    if (!j.tries.empty()) options.push_back("Defence 1");
    if (castlingSquaresHeld(p.problem.board)) options.push_back("NoCastling a1e1h1a8e8h8");
    if (!options.empty()) out << YAML::Key << "options" << YAML::Value << options;
    out << YAML::Key << "solution" << YAML::Value << YAML::Literal << popeyeSolution(j, p.problem.board);
    const std::vector<std::string> keywords = databaseKeywords(j);
    if (!keywords.empty()) out << YAML::Key << "keywords" << YAML::Value << keywords;
    std::vector<std::string> comments = {"twomover: problem " + std::to_string(p.problem.number) + " of " +
                                         std::string(kCollectionFileName) + ", " + scoreLine(j)};
    if (!author.empty() && author != kComposerAuthor && !person) comments.push_back("author as recorded: " + author);
    out << YAML::Key << "comments" << YAML::Value << comments;
    out << YAML::EndMap;
  }
  std::string text = documentText(out);
  // Popeye's solution starts indented; a literal block takes its indentation from
  // its first line unless told it: the emitter indents the block by two.
  const std::string literal = "\nsolution: |\n";
  if (const std::size_t at = text.find(literal); at != std::string::npos)
    text.replace(at, literal.size(), "\nsolution: |2\n");
  return text;
}

std::unique_ptr<ExportWriter> openYaml(ExportSink sink, const ExportOptions&) {
  return std::make_unique<EachProblem>(std::move(sink), yamlDocument);
}

// Every field of ours as the documents had it before they followed the
// database's schema: id, authors, fen, our words as keywords, themes, flaws, score.
std::string yamlFullDocument(const JudgedProblem& p, bool) {
  YAML::Emitter out;
  {
    const Judgement& j = p.judgement;
    out << YAML::BeginDoc << YAML::BeginMap;
    out << YAML::Key << "id" << YAML::Value << problemId(p.problem);
    out << YAML::Key << "authors" << YAML::Value << YAML::BeginSeq << oneLine(p.problem.author) << YAML::EndSeq;
    out << YAML::Key << "stipulation" << YAML::Value << "#2";
    out << YAML::Key << "algebraic" << YAML::Value << YAML::BeginMap;
    out << YAML::Key << "white" << YAML::Value << YAML::Flow << algebraicPieces(p.problem.board, kWhite);
    out << YAML::Key << "black" << YAML::Value << YAML::Flow << algebraicPieces(p.problem.board, kBlack);
    out << YAML::EndMap;
    out << YAML::Key << "fen" << YAML::Value << boardToFen(p.problem.board);
    out << YAML::Key << "solution" << YAML::Value << YAML::Literal
        << solutionText(j, p.problem.board, SolutionStyle::playOnly());
    // The mates the key threatens, in short algebraic; a key that threatens nothing has none.
    if (!j.threats.empty()) {
      out << YAML::Key << "threat" << YAML::Value << YAML::BeginSeq;
      for (const MoveFact& threat : j.threats) out << san(threat);
      out << YAML::EndSeq;
    }
    out << YAML::Key << "keywords" << YAML::Value << YAML::BeginSeq;
    for (const std::string& merit : j.merits) out << merit;
    out << YAML::EndSeq;
    out << YAML::Key << "themes" << YAML::Value << YAML::BeginSeq;
    for (const Theme theme : j.themes) out << themeName(theme);
    out << YAML::EndSeq;
    // Each phase with a Black move answered by other mates than after the key.
    out << YAML::Key << "changedBetween" << YAML::Value << YAML::BeginSeq;
    for (const auto& [phase, key] : j.changedBetween)
      out << YAML::Flow << std::vector<std::string>{phaseName(phase), phaseName(key)};
    out << YAML::EndSeq;
    out << YAML::Key << "flaws" << YAML::Value << YAML::BeginSeq;
    for (const std::string& flaw : j.flaws) out << flaw;
    out << YAML::EndSeq;
    out << YAML::Key << "score" << YAML::Value << j.score;
    out << YAML::EndMap;
  }
  return documentText(out);
}

std::unique_ptr<ExportWriter> openYamlFull(ExportSink sink, const ExportOptions&) {
  return std::make_unique<EachProblem>(std::move(sink), yamlFullDocument);
}

// PGN movetext in lines of at most 79 characters, broken between tokens.
class MoveText80 {
 public:
  void add(const std::string& token) {
    if (!line_.empty() && line_.size() + 1 + token.size() > 79) flush();
    line_ += (line_.empty() ? "" : " ") + token;
  }
  // Ends a variation right after its last move.
  void close() {
    if (line_.size() + 1 > 79) flush();
    line_ += ")";
  }
  // A comment, broken between its words like the moves.
  void comment(const std::string& text) {
    std::string word;
    std::string words = "{" + text + "}";
    for (std::size_t i = 0; i <= words.size(); ++i) {
      if (i == words.size() || words[i] == ' ') {
        if (!word.empty()) add(word);
        word.clear();
      } else {
        word += words[i];
      }
    }
  }
  std::string finish() {
    flush();
    return text_;
  }

 private:
  void flush() {
    if (!line_.empty()) text_ += line_ + "\n";
    line_.clear();
  }
  std::string line_, text_;
};

void addMates(MoveText80& text, const BlackMoveLine& defence) {
  if (defence.mates.empty()) return;
  text.add("2.");
  text.add(san(defence.mates.front().mate));
  // Every other mate (a dual) as an alternative to the first.
  for (std::size_t m = 1; m < defence.mates.size(); ++m) {
    text.add("(2.");
    text.add(san(defence.mates[m].mate));
    text.close();
  }
}

std::string tagPair(const std::string& name, const std::string& value) {
  return "[" + name + " \"" + oneLine(value, '"') + "\"]\n";
}

// Popeye reads input lines of at most kPopeyeLineLimit characters: a longer one
// is a fatal error and stops it reading. Long text goes on several lines of the
// same command, broken between words (a word too long for a line, inside it).
constexpr std::size_t kPopeyeLineLimit = 255;

std::string popeyeLines(const std::string& command, const std::string& text) {
  const std::size_t room = kPopeyeLineLimit - command.size() - 1;
  std::string out;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t cut = rest.size();
    if (cut > room) {
      cut = rest.rfind(' ', room);
      if (cut == std::string_view::npos || cut == 0) cut = room;
    }
    out += command + " " + std::string(rest.substr(0, cut)) + "\n";
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return out;
}

}  // namespace

std::vector<std::string> algebraicPieces(const Board& board, int side, MoveNotation notation) {
  std::vector<std::string> pieces;
  for (const PieceCode type : kListOrder) {
    for (int file = 1; file <= 8; ++file) {
      for (int row = 8; row >= 1; --row) {
        if (board[file][row] != side * type) continue;
        pieces.push_back((type == kPawn ? std::string("P") : pieceSymbol(type, notation)) + squareName(file, row));
      }
    }
  }
  return pieces;
}

std::string popeyeInput(const Board& board, std::string_view author, std::string_view remark, PopeyePlay play) {
  // Popeye's English input names the knight S (Springer), as problemists do.
  auto popeyePieces = [&](int side) {
    std::string list;
    for (const std::string& piece : algebraicPieces(board, side, MoveNotation::kProblem)) list += " " + piece;
    return list;
  };
  std::string out = "BeginProblem\n";
  if (!author.empty()) out += popeyeLines("Author", oneLine(author));
  if (!remark.empty()) out += popeyeLines("Remark", oneLine(remark));
  out += "Pieces\n";
  out += "  White" + popeyePieces(kWhite) + "\n";
  out += "  Black" + popeyePieces(kBlack) + "\n";
  out += "Stipulation #2\n";
  // Without Variation Popeye prints the key alone. It lets a king and rook on
  // their home squares castle unless told they cannot; these problems never castle.
  out += "Option Variation";
  if (play.tries) out += " Try";
  if (play.setPlay) out += " SetPlay";
  out += " NoCastling a1e1h1a8e8h8\n";
  out += "EndProblem\n";
  return out;
}

std::string popeyeInput(const JudgedProblem& problem, std::string_view remark) {
  const Judgement& j = problem.judgement;
  PopeyePlay play;
  play.tries = !j.tries.empty();
  play.setPlay = std::any_of(j.setPlay.begin(), j.setPlay.end(),
                             [](const BlackMoveLine& line) { return !line.mates.empty(); });
  return popeyeInput(problem.problem.board, problem.problem.author, remark, play);
}

std::string epdLine(const Board& board, std::string_view key, std::string_view id, std::string_view comment) {
  std::string line = placementOf(board) + " w - - bm " + std::string(key) + "; dm 2;";
  if (!id.empty()) line += " id \"" + oneLine(id, '"') + "\";";
  if (!comment.empty()) line += " c0 \"" + oneLine(comment, '"') + "\";";
  return line + "\n";
}

std::string pgnGame(const JudgedProblem& p) {
  const Judgement& j = p.judgement;
  // The tags as problem collections fill them: the source as Event (with the
  // problem's number as Round), the author as White, the stipulation as Black,
  // and the result of the play, White mating.
  std::string out;
  out += tagPair("Event", std::string(kCollectionFileName));
  out += tagPair("Site", "?");
  out += tagPair("Date", "????.??.??");
  out += tagPair("Round", std::to_string(p.problem.number));
  out += tagPair("White", p.problem.author.empty() ? "?" : p.problem.author);
  out += tagPair("Black", "#2");
  out += tagPair("Result", "1-0");
  out += tagPair("SetUp", "1");
  out += tagPair("FEN", boardToFen(p.problem.board));
  out += "\n";

  MoveText80 text;
  std::string comment = "White mates in 2; " + scoreLine(j);
  std::replace(comment.begin(), comment.end(), '}', ')');
  text.comment(comment);
  text.add("1.");
  // $1: a good move, the key of a problem.
  text.add(san(j.key));
  text.add("$1");
  // The threat as problem books give it after the key, in a comment: PGN has no
  // move for Black's pass that would let it stand as a variation.
  const auto threatComment = [&text](const std::vector<MoveFact>& threats) {
    if (threats.empty()) return;
    std::vector<std::string> names;
    for (const MoveFact& threat : threats) names.push_back(san(threat));
    text.comment("threat: " + movesText(names, "2."));
  };
  // The separation of several threats: each Black move that leaves one of them,
  // with it, as an alternative to Black's move before.
  const auto separation = [&text](const std::vector<MoveFact>& threats, const std::vector<BlackMoveLine>& lines) {
    for (const BlackMoveLine& line : threatSeparation(threats, lines)) {
      text.add("(1...");
      text.add(san(line.move));
      addMates(text, line);
      text.close();
    }
  };
  threatComment(j.threats);
  // Each try as an alternative to the key: $2 (a poor move), and its refutation $1.
  for (const TryLine& t : j.tries) {
    text.add("(1.");
    text.add(san(t.move));
    text.add("$2");
    threatComment(t.threats);
    text.add(san(t.refutation));
    text.add("$1");
    separation(t.threats, t.nonDefences);
    text.close();
  }
  if (!j.defences.empty()) {
    const BlackMoveLine& first = j.defences.front();
    // Black's move after a variation carries its number again.
    if (!j.tries.empty()) text.add("1...");
    text.add(san(first.move));
    // Every other defence as an alternative to the first, each with its mates.
    for (std::size_t d = 1; d < j.defences.size(); ++d) {
      text.add("(1...");
      text.add(san(j.defences[d].move));
      addMates(text, j.defences[d]);
      text.close();
    }
    separation(j.threats, j.nonDefences);
    addMates(text, first);
  }
  text.add("1-0");
  return out + text.finish() + "\n";
}

namespace {

// The booklet's writer keeps what it writes apart in files of its own until the end.
class Booklet : public ExportWriter {
 public:
  Booklet(ExportSink sink, const BookletOptions& options) : writer_(std::move(sink), options) {}
  void add(const JudgedProblem& problem) override { writer_.add(problem); }
  void finish() override { writer_.finish(); }

 private:
  BookletWriter writer_;
};

std::unique_ptr<ExportWriter> openBooklet(ExportSink sink, const ExportOptions& options) {
  BookletOptions booklet;
  booklet.source = kCollectionFileName;
  booklet.figurines = options.figurines;
  booklet.blackAndWhite = options.blackAndWhite;
  return std::make_unique<Booklet>(std::move(sink), booklet);
}

}  // namespace

const std::vector<ExportFormat>& exportFormats() {
  static const std::vector<ExportFormat> formats = {
      {"popeye", "input for the Popeye solver (stipulation #2, the whole solution, castling forbidden)", openPopeye},
      {"epd", "one EPD line each: the key as bm, dm 2", openEpd},
      {"pgn", "a PGN game each from the FEN, with the tries and every variation", openPgn},
      {"yaml", "a YAML document each as the YACPDB problem database takes it: its fields, the solution as Popeye "
               "prints it, its keyword names",
       openYaml},
      {"yaml-full",
       "a YAML document each with every field of ours: id, authors, fen, solution, merits, themes, flaws, score",
       openYamlFull},
      {"html", "a printable booklet: diagrams, then the solutions as problem books print them; one self-contained file",
       openBooklet, true},
  };
  return formats;
}

std::string ExportFormat::write(const std::vector<JudgedProblem>& problems, const ExportOptions& options) const {
  std::string text;
  const std::unique_ptr<ExportWriter> writer = open([&text](std::string_view bytes) { text += bytes; }, options);
  for (const JudgedProblem& p : problems) writer->add(p);
  writer->finish();
  return text;
}

const ExportFormat* findExportFormat(std::string_view name) {
  for (const ExportFormat& format : exportFormats())
    if (format.name == name) return &format;
  return nullptr;
}

}  // namespace twomover
