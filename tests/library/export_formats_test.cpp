#include "library/export_formats.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <cctype>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "library_fixture.h"

namespace twomover {
namespace {

using testing::fixtureProblems;

std::vector<JudgedProblem> judgedFixture() {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  return judgeLibrary(readLibrary(dir.path()).problems);
}

std::vector<JudgedProblem> soundFixture() {
  Selection sound;
  sound.soundOnly = true;
  return selectProblems(judgedFixture(), sound);
}

// ---------------------------------------------------------------------------
// A checker of Popeye input after the grammar its manual documents (py-engl.txt):
//   input    := "BeginProblem" problem { "NextProblem" problem } "EndProblem"
//   problem  := { command }
//   command  := "Author" rest-of-line | "Remark" rest-of-line | "Stipulation" stip
//             | "Option" { option } | "Pieces" { colour { walk squares } }
//   colour   := "White" | "Black"        walk := K | Q | R | B | S | P
//   squares  := ( [a-h][1-8] )+
//   option   := "NoCastling" squares | "Variation" | "Try" | "SetPlay"
// and no line longer than 255 characters (Popeye's "input line overflow").
// Keywords are not case sensitive. Only what our writer uses is accepted; the
// checker rebuilds each problem's board from its Pieces.
struct PopeyeProblem {
  Board board{};
  std::string author, stipulation, noCastling;
  int piecesCommands = 0;
  bool variation = false, tries = false, setPlay = false;
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ( [a-h][1-8] )+, any case.
bool isSquareList(const std::string& text) {
  if (text.empty() || text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const char file = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    if (file < 'a' || file > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return false;
  }
  return true;
}

std::vector<PopeyeProblem> checkPopeyeGrammar(const std::string& input) {
  const std::vector<std::string> commands = {"author", "remark", "stipulation", "option", "pieces"};
  std::vector<PopeyeProblem> problems;
  std::istringstream lines(input);
  std::string line;
  bool begun = false, ended = false;
  std::string command;  // the command whose arguments run on
  int colour = 0;
  auto fail = [&](const std::string& why) { throw std::runtime_error(why + " at: " + line); };
  while (std::getline(lines, line)) {
    // Popeye's input lines hold 255 characters: a longer one stops it.
    if (line.size() > 255) fail("a line of " + std::to_string(line.size()) + " characters");
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      const std::string w = lower(word);
      if (ended) fail("text after EndProblem");
      if (!begun) {
        if (w != "beginproblem") fail("input must start with BeginProblem");
        begun = true;
        problems.emplace_back();
        continue;
      }
      if (w == "nextproblem" || w == "endproblem") {
        if (w == "endproblem") ended = true;
        else problems.emplace_back();
        command.clear();
        continue;
      }
      PopeyeProblem& p = problems.back();
      if (std::find(commands.begin(), commands.end(), w) != commands.end()) {
        command = w;
        colour = 0;
        if (w == "pieces") ++p.piecesCommands;
        if (w == "author" || w == "remark") {
          std::string rest;
          std::getline(words, rest);
          if (w == "author") p.author = rest.substr(rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
          command.clear();
        }
        continue;
      }
      if (command == "stipulation") {
        if (!p.stipulation.empty()) fail("a second stipulation");
        p.stipulation = word;
      } else if (command == "option") {
        bool* flag = w == "variation" ? &p.variation : w == "try" ? &p.tries : w == "setplay" ? &p.setPlay : nullptr;
        if (w == "nocastling") {
          std::string squares;
          if (!(words >> squares) || !isSquareList(squares)) fail("NoCastling needs squares");
          p.noCastling = squares;
        } else if (flag != nullptr) {
          if (*flag) fail("option " + word + " twice");
          *flag = true;
        } else {
          fail("unknown option " + word);
        }
      } else if (command == "pieces") {
        if (w == "white" || w == "black") {
          colour = w == "white" ? kWhite : kBlack;
          continue;
        }
        const char walk = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
        if (colour == 0 || std::string("kqrbsp").find(walk) == std::string::npos || !isSquareList(word.substr(1)))
          fail("not a colour or a piece: " + word);
        const PieceCode type = walk == 'k' ? kKing : walk == 'q' ? kQueen : walk == 'r' ? kRook
                             : walk == 'b' ? kBishop : walk == 's' ? kKnight : kPawn;
        const std::string squares = lower(word.substr(1));
        for (std::size_t i = 0; i < squares.size(); i += 2) {
          const int file = squares[i] - 'a' + 1, row = 9 - (squares[i + 1] - '0');
          if (p.board[file][row] != kEmpty) fail("two pieces on " + squares.substr(i, 2));
          p.board[file][row] = colour * type;
        }
      } else {
        fail("a word outside any command: " + word);
      }
    }
  }
  if (!ended) throw std::runtime_error("no EndProblem");
  return problems;
}

TEST(PopeyeInput, FollowsTheDocumentedGrammarAndHoldsEachPosition) {
  const std::vector<JudgedProblem> problems = soundFixture();
  ASSERT_EQ(problems.size(), 6u);
  const std::string input = findExportFormat("popeye")->write(problems);
  const std::vector<PopeyeProblem> read = checkPopeyeGrammar(input);
  ASSERT_EQ(read.size(), problems.size());
  // Hand-checked: every fixture problem but the fifth (1.h8=Q) has a try; only
  // the second has set play (1...Kg1 2.Bb6#).
  const bool tries[] = {true, true, true, true, false, true};
  const bool setPlay[] = {false, true, false, false, false, false};
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(placementOf(read[i].board), placementOf(problems[i].problem.board));
    EXPECT_EQ(read[i].stipulation, "#2");
    EXPECT_EQ(read[i].author, "Computer");
    EXPECT_EQ(read[i].noCastling, "a1e1h1a8e8h8");
    EXPECT_EQ(read[i].piecesCommands, 1);
    // The whole solution: variations always, tries and set play where there are some.
    EXPECT_TRUE(read[i].variation) << i;
    EXPECT_EQ(read[i].tries, tries[i]) << i;
    EXPECT_EQ(read[i].setPlay, setPlay[i]) << i;
  }
}

TEST(PopeyeInput, OneProblemForTheClipboard) {
  const std::string input = popeyeInput(parsePlacement("4k3/8/8/8/8/8/3N4/R3K2R"));
  EXPECT_EQ(input,
            "BeginProblem\n"
            "Pieces\n"
            "  White Ke1 Ra1 Rh1 Sd2\n"
            "  Black Ke8\n"
            "Stipulation #2\n"
            "Option Variation NoCastling a1e1h1a8e8h8\n"
            "EndProblem\n");
  EXPECT_EQ(checkPopeyeGrammar(input).size(), 1u);
  // An author's line break cannot start a command of its own.
  const std::vector<PopeyeProblem> read =
      checkPopeyeGrammar(popeyeInput(parsePlacement("4k3/8/8/8/8/8/8/4K3"), "A\nPieces White Qd1"));
  EXPECT_EQ(placementOf(read[0].board), "4k3/8/8/8/8/8/8/4K3");
}

// Long text goes on several lines of its command, broken between words; a word
// longer than a line is broken inside it. Nothing of the text is lost.
TEST(PopeyeInput, LongTextOnSeveralLines) {
  const Board board = parsePlacement("4k3/8/8/8/8/8/8/4K3");
  std::string remark;
  while (remark.size() < 600) remark += "merits: dual-free, 3 variations, tries; ";
  const std::string longWord(300, 'x');
  for (const std::string& text : {remark, longWord, "a " + longWord + " b"}) {
    SCOPED_TRACE(text.substr(0, 20));
    const std::string input = popeyeInput(board, "", text);
    EXPECT_EQ(checkPopeyeGrammar(input).size(), 1u);
    std::istringstream lines(input);
    std::string line, joined;
    int remarks = 0;
    while (std::getline(lines, line)) {
      EXPECT_LE(line.size(), 255u);
      if (line.rfind("Remark ", 0) != 0) continue;
      ++remarks;
      joined += line.substr(7);
    }
    EXPECT_GE(remarks, 2);
    // The same words in the same order: only the spaces at the breaks are gone.
    std::string words = text;
    std::erase(words, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, words);
  }
}

// The separation of several threats (solution_text_test.cpp has the play): each
// Black move that leaves one threat, with it, as a variation of the key or the try.
TEST(PgnExport, SeveralThreatsShowTheirSeparation) {
  struct Case {
    const char* placement;
    std::vector<const char*> variations;
  };
  const Case cases[] = {
      {"1K6/3p4/2kr4/8/8/2N5/2R5/4Q3", {"{threat: 2.Na4#, 2.Qb5#}", "(1... Kb6 2. Qb5#)", "(1... Rd1 2. Na4#)",
                                        "(1... Re6 2. Na4#)", "(1... Rh6 2. Na4#)"}},
      {"1b6/3B4/8/NK1k4/8/4Q3/5n2/8",
       {"(1. Nc6 $2 {threat: 2.Qd4#, 2.Qe6#} Kd6 $1 (1... Ba7 2. Qe6#) (1... Ne4 2. Qd4#))"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    JudgedProblem p{{1, parsePlacement(c.placement), "Computer"}, {}};
    auto state = std::make_unique<SearchState>();
    p.judgement = judgeStoredProblem(*state, p.problem.board);
    std::string game = pgnGame(p);
    std::replace(game.begin(), game.end(), '\n', ' ');  // PGN breaks its lines between tokens
    for (const char* variation : c.variations)
      EXPECT_NE(game.find(variation), std::string::npos) << variation << "\n" << game;
  }
}

TEST(YamlFullExport, ReadsBackWithEveryFieldOfOurs) {
  const std::vector<JudgedProblem> problems = soundFixture();
  const std::vector<YAML::Node> documents = YAML::LoadAll(findExportFormat("yaml-full")->write(problems));
  ASSERT_EQ(documents.size(), problems.size());
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const YAML::Node& d = documents[i];
    const Judgement& j = problems[i].judgement;
    EXPECT_EQ(d["stipulation"].as<std::string>(), "#2");
    EXPECT_EQ(d["authors"][0].as<std::string>(), "Computer");
    EXPECT_EQ(d["fen"].as<std::string>(), boardToFen(problems[i].problem.board));
    // The board again from the algebraic pieces.
    Board board{};
    for (const auto& [side, name] : {std::pair{kWhite, "white"}, std::pair{kBlack, "black"}}) {
      for (const YAML::Node& piece : d["algebraic"][name]) {
        const std::string text = piece.as<std::string>();
        ASSERT_EQ(text.size(), 3u) << text;
        const std::string kinds = "PNBRQK";
        const PieceCode types[] = {kPawn, kKnight, kBishop, kRook, kQueen, kKing};
        ASSERT_NE(kinds.find(text[0]), std::string::npos) << text;
        board[text[1] - 'a' + 1][9 - (text[2] - '0')] = side * types[kinds.find(text[0])];
      }
    }
    EXPECT_EQ(placementOf(board), placementOf(problems[i].problem.board));
    const std::string solution = d["solution"].as<std::string>();
    EXPECT_NE(solution.find("1." + algebraic(j.key) + "! zz\n"), std::string::npos) << solution;
    EXPECT_EQ(std::count(solution.begin(), solution.end(), '\n'),
              static_cast<long>(j.tries.size() + 1 + j.defences.size()));
    EXPECT_EQ(d["keywords"].as<std::vector<std::string>>(), j.merits);
    EXPECT_EQ(d["flaws"].as<std::vector<std::string>>(), j.flaws);
    EXPECT_EQ(d["score"].as<int>(), j.score);
  }
}

// ---------------------------------------------------------------------------
// The entry schema of YACPDB, the problem database (yacpdb-entry.schema.json,
// JSON Schema draft 7), and the forms its documentation of the entry gives, as
// rules for our documents:
//   - an object with the schema's properties only, "stipulation", "algebraic" and
//     "solution" required;
//   - stipulation: a label (a number, or a string of at most 255 characters);
//   - algebraic: properties matching ^white|black|neutral$ only, each a non-empty
//     list of distinct piece declarations matching the schema's pattern, knights S
//     (N is the nightrider there);
//   - authors: a non-empty list of distinct "Family name, Given names" strings
//     (^[^,]+(, [^,]+)?$, at most 255); unknown authors left out, no pseudonyms;
//   - options, keywords: non-empty lists of distinct labels; comments: of distinct
//     non-empty texts;
//   - solution: Popeye's output, as the database's reader of it takes it: moves
//     "1.", "1...", "2." of plies like "Sd4-f3", "Qb7*c7", "e7-e8=Q", "e5*d6 ep.",
//     checks " +", mates " #", "!" and "?", "zugzwang.", and "but" before a refutation.
const std::set<std::string> kSchemaProperties = {
    "foreignids", "authors",  "versionists", "correctors", "after",       "version-of",
    "correction-of", "anticipated-by", "source", "award", "reprints", "stipulation",
    "non-standard-stipulation", "algebraic", "glyphs", "twins", "intended-solutions", "solution",
    "options", "keywords", "comments"};

// Names from the database's published list of keywords, for the terms our
// judgement has.
const std::set<std::string> kDatabaseKeywords = {
    "Flight giving key", "Flight taking key", "Checking key", "Active sacrifice", "Block",  "Mutate",
    "Changed mates",     "Transferred mates", "Model mates",  "Promotion",        "Selfblock", "Grimshaw",
    "Novotny",           "Half-pin",          "Black correction", "Zagoruiko",    "Reciprocal", "Lacny",
    "Cross-checks",      "King star flight",  "Fleck",        "Dombrovskis",      "Le Grand"};

bool isStringList(const YAML::Node& node, std::size_t maxLength, std::vector<std::string>& why, const char* field) {
  if (!node.IsSequence() || node.size() == 0) {
    why.push_back(std::string(field) + " is not a non-empty list");
    return false;
  }
  std::set<std::string> seen;
  for (const YAML::Node& item : node) {
    const std::string text = item.IsScalar() ? item.as<std::string>() : "";
    if (!item.IsScalar() || text.empty() || text.size() > maxLength)
      why.push_back(std::string(field) + " holds an item that is no text of 1 to " + std::to_string(maxLength) +
                    " characters");
    if (!seen.insert(text).second) why.push_back(std::string(field) + " holds '" + text + "' twice");
  }
  return true;
}

// The schema's rules and the documented forms a document breaks, in words.
std::vector<std::string> entryViolations(const YAML::Node& d) {
  std::vector<std::string> why;
  if (!d.IsMap()) return {"not an object"};
  for (const auto& field : d)
    if (kSchemaProperties.count(field.first.as<std::string>()) == 0)
      why.push_back("additional property '" + field.first.as<std::string>() + "'");
  for (const char* required : {"stipulation", "algebraic", "solution"})
    if (!d[required]) why.push_back(std::string("no ") + required);
  if (d["stipulation"] && (!d["stipulation"].IsScalar() || d["stipulation"].as<std::string>() != "#2"))
    why.push_back("stipulation is not #2");
  const std::regex pieceDecl(
      "^((Chameleon|Jigger|Kamikaze|Paralysing|Royal|Volage|Functionary|HalfNeutral|HurdleColourChanging|Protean|"
      "Magic|Uncapturable|Bul|Dob|Anda|AndaInverse) )*[A-Za-z0-9]{1,2}[a-h][1-8]$");
  if (d["algebraic"]) {
    if (!d["algebraic"].IsMap()) why.push_back("algebraic is not an object");
    for (const auto& side : d["algebraic"]) {
      const std::string colour = side.first.as<std::string>();
      if (colour != "white" && colour != "black" && colour != "neutral") why.push_back("algebraic: " + colour);
      if (!isStringList(side.second, 1000, why, "algebraic")) continue;
      for (const YAML::Node& piece : side.second) {
        const std::string text = piece.as<std::string>();
        if (!std::regex_match(text, pieceDecl)) why.push_back("piece declaration '" + text + "'");
        if (text.size() != 3 || std::string("KQRBSP").find(text[0]) == std::string::npos)
          why.push_back("'" + text + "' is no orthodox piece (knights are S)");
      }
    }
  }
  if (d["authors"] && isStringList(d["authors"], 255, why, "authors"))
    for (const YAML::Node& author : d["authors"]) {
      if (!std::regex_match(author.as<std::string>(), std::regex("^[^,]+(, [^,]+)?$")))
        why.push_back("author '" + author.as<std::string>() + "' is not 'Family name, Given names'");
      if (author.as<std::string>() == "Computer") why.push_back("'Computer' is no author");
    }
  if (d["options"]) isStringList(d["options"], 255, why, "options");
  if (d["comments"]) isStringList(d["comments"], 100000, why, "comments");
  if (d["keywords"] && isStringList(d["keywords"], 255, why, "keywords"))
    for (const YAML::Node& keyword : d["keywords"])
      if (kDatabaseKeywords.count(keyword.as<std::string>()) == 0)
        why.push_back("keyword '" + keyword.as<std::string>() + "' is not one of the database's");
  if (!d["solution"]) return why;
  if (!d["solution"].IsScalar() || d["solution"].as<std::string>().empty()) {
    why.push_back("the solution is no text");
    return why;
  }
  // Popeye's output, line by line.
  const std::string ply = "(?:[KQRBS]?[a-h][1-8][-*][a-h][1-8](?:=[QRBS])?(?: ep\\.)?)";
  // The key or a try: "zugzwang." after one that threatens nothing, "threat:" (the
  // threats under it) after a threatening one, nothing after a check.
  const std::regex firstMove("^1\\." + ply + "(?: \\+)? [!?](?: zugzwang\\.| threat:)?$");
  const std::regex blackMove("^1\\.\\.\\." + ply + "(?: \\+)?(?: !)?$");
  const std::regex mate("^2\\." + ply + " #$");
  std::istringstream lines(d["solution"].as<std::string>());
  std::string line, previous;
  int keys = 0;
  bool afterBut = false;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string text = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
    const std::string where = "solution line " + std::to_string(number) + " '" + line + "': ";
    if (text.empty()) continue;
    if (text == "but") {
      afterBut = true;
      continue;
    }
    if (std::regex_match(text, firstMove)) {
      keys += text.find('!') != std::string::npos;
    } else if (std::regex_match(text, blackMove)) {
      if (afterBut != (text.find('!') != std::string::npos)) why.push_back(where + "a refutation follows 'but'");
    } else if (!std::regex_match(text, mate)) {
      why.push_back(where + "not Popeye's output");
    }
    afterBut = false;
  }
  if (keys != 1) why.push_back(std::to_string(keys) + " keys in the solution");
  return why;
}

// Sound problems of every kind the fixtures hold, with knights of both sides,
// set play and tries among them.
std::vector<JudgedProblem> yamlFixture(const std::string& author) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir, author);
  std::vector<LibraryProblem> problems = readLibrary(dir.path()).problems;
  for (const char* placement : {"8/5Q2/8/B7/7n/6RK/4k3/8", "8/8/6QK/8/B1n5/8/2Nk4/7R", "8/8/3K4/5N1Q/2k2n2/8/3B4/8"})
    problems.push_back({static_cast<std::int32_t>(problems.size() + 10), parsePlacement(placement), author});
  Selection sound;
  sound.soundOnly = true;
  return selectProblems(judgeLibrary(problems), sound);
}

TEST(YamlExport, EveryDocumentIsAnEntryOfTheProblemDatabase) {
  const std::vector<JudgedProblem> problems = yamlFixture("Computer");
  ASSERT_EQ(problems.size(), 9u);
  const std::vector<YAML::Node> documents = YAML::LoadAll(findExportFormat("yaml")->write(problems));
  ASSERT_EQ(documents.size(), problems.size());
  bool knight = false, setPlay = false, tries = false;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const YAML::Node& d = documents[i];
    const Judgement& j = problems[i].judgement;
    const std::vector<std::string> why = entryViolations(d);
    EXPECT_TRUE(why.empty()) << why.front() << "\n" << YAML::Dump(d);
    EXPECT_FALSE(d["authors"]) << "Computer is no author";
    // The position, the key and every defence are the judgement's.
    Board board{};
    for (const auto& [side, name] : {std::pair{kWhite, "white"}, std::pair{kBlack, "black"}})
      for (const YAML::Node& piece : d["algebraic"][name]) {
        const std::string text = piece.as<std::string>();
        const PieceCode types[] = {kPawn, kKnight, kBishop, kRook, kQueen, kKing};
        board[text[1] - 'a' + 1][9 - (text[2] - '0')] = side * types[std::string("PSBRQK").find(text[0])];
        knight = knight || text[0] == 'S';
      }
    EXPECT_EQ(placementOf(board), placementOf(problems[i].problem.board));
    const std::string solution = d["solution"].as<std::string>();
    const std::string key = moveCoordinates(j.key.move).substr(0, 2) + (j.key.capture ? "*" : "-") +
                            moveCoordinates(j.key.move).substr(2, 2);
    EXPECT_NE(solution.find(key), std::string::npos) << key << "\n" << solution;
    EXPECT_EQ(static_cast<std::size_t>(std::count(solution.begin(), solution.end(), '!')), 1 + j.tries.size());
    std::size_t setMated = 0;
    for (const BlackMoveLine& line : j.setPlay) setMated += !line.mates.empty();
    std::size_t blackLines = 0;
    for (std::size_t at = 0; (at = solution.find("1...", at)) != std::string::npos; ++at) ++blackLines;
    std::size_t tryLines = 0;
    for (const TryLine& t : j.tries) tryLines += 1 + t.play.size();
    EXPECT_EQ(blackLines, setMated + tryLines + j.defences.size()) << solution;
    // The options ask Popeye for the play the solution gives.
    const std::vector<std::string> options = d["options"] ? d["options"].as<std::vector<std::string>>()
                                                          : std::vector<std::string>{};
    EXPECT_EQ(std::count(options.begin(), options.end(), "SetPlay"), setMated > 0 ? 1 : 0);
    EXPECT_EQ(std::count(options.begin(), options.end(), "Defence 1"), j.tries.empty() ? 0 : 1);
    setPlay = setPlay || setMated > 0;
    tries = tries || !j.tries.empty();
    // Our own words are comments: the score among them.
    ASSERT_TRUE(d["comments"]);
    EXPECT_NE(d["comments"][0].as<std::string>().find("score " + std::to_string(j.score)), std::string::npos);
  }
  EXPECT_TRUE(knight && setPlay && tries) << "the fixture shows knights, set play and tries";
}

TEST(YamlExport, NamesAPersonAsTheDatabaseDoesAndNoOtherAuthor) {
  struct Case {
    const char* recorded;
    const char* author;  // in authors; "" when left out
  };
  const Case cases[] = {
      {"Computer", ""},
      {"Loyd, Sam", "Loyd, Sam"},
      {"Sam Loyd", "Sam Loyd"},
      {"Loyd,Sam", ""},
      {"Loyd, Sam, junior", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    std::vector<JudgedProblem> problems = yamlFixture(c.recorded);
    problems.resize(1);
    const YAML::Node d = YAML::Load(findExportFormat("yaml")->write(problems));
    const std::vector<std::string> why = entryViolations(d);
    EXPECT_TRUE(why.empty()) << why.front();
    if (*c.author == 0) {
      EXPECT_FALSE(d["authors"]);
    } else {
      ASSERT_TRUE(d["authors"]);
      EXPECT_EQ(d["authors"].as<std::vector<std::string>>(), std::vector<std::string>{c.author});
    }
    // A recorded name the database cannot take is kept as a comment.
    const std::string comments = YAML::Dump(d["comments"]);
    const bool kept = *c.author == 0 && *c.recorded != 0 && std::string(c.recorded) != "Computer";
    EXPECT_EQ(comments.find(c.recorded) != std::string::npos && *c.recorded != 0, kept) << comments;
  }
}

TEST(YamlExport, TheDatabasesKeywordsForOurTerms) {
  // Each term as judged, under the name the database gives it.
  for (const JudgedProblem& p : yamlFixture("Computer")) {
    const YAML::Node d = YAML::Load(findExportFormat("yaml")->write({p}));
    std::vector<std::string> keywords;
    if (d["keywords"]) keywords = d["keywords"].as<std::vector<std::string>>();
    auto has = [&](const char* k) { return std::count(keywords.begin(), keywords.end(), k) == 1; };
    const Judgement& j = p.judgement;
    EXPECT_EQ(has("Flight giving key"), j.flightGivingKey);
    EXPECT_EQ(has("Flight taking key"), j.flightTakingKey);
    EXPECT_EQ(has("Model mates"), j.modelMates > 0);
    // Changed from the set play or from a try.
    EXPECT_EQ(has("Changed mates"),
              j.changedMates > 0 || std::count(j.themes.begin(), j.themes.end(), Theme::kChangedMates) == 1);
    EXPECT_EQ(has("Promotion"), j.promotionKey);
    EXPECT_EQ(has("Mutate"), j.block == BlockKind::kMutate);
    EXPECT_EQ(has("Block"), j.block == BlockKind::kCompleteBlock);
  }
}

std::vector<JudgedProblem> themedFixture() {
  testing::TempDir dir;
  testing::writeThemedCollection(dir);
  return judgeLibrary(readLibrary(dir.path()).problems);
}

// The themes and the motifs of the play after the key under the database's
// keywords, hand-checked; the rest of the entry stays the database's.
TEST(YamlExport, TheDatabasesKeywordsForOurThemesAndMotifs) {
  const std::vector<JudgedProblem> problems = themedFixture();
  const std::vector<std::vector<std::string>> expected = {
      {"Black correction", "Transferred mates", "Selfblock"},  // 1...Bd6 2.Qe4#, 1...Bd4 2.Qe6#
      {"Changed mates"},
      {"Changed mates"},
      {},
  };
  const std::set<std::string> ofThemesAndMotifs = {
      "Black correction", "Grimshaw",  "Novotny", "Half-pin",  "King star flight", "Changed mates",
      "Transferred mates", "Reciprocal", "Zagoruiko", "Lacny", "Selfblock",        "Cross-checks"};
  ASSERT_EQ(problems.size(), expected.size());
  for (std::size_t i = 0; i < problems.size(); ++i) {
    const YAML::Node d = YAML::Load(findExportFormat("yaml")->write({problems[i]}));
    const std::vector<std::string> why = entryViolations(d);
    EXPECT_TRUE(why.empty()) << why.front() << "\n" << YAML::Dump(d);
    std::vector<std::string> keywords;
    if (d["keywords"])
      for (const YAML::Node& k : d["keywords"])
        if (ofThemesAndMotifs.count(k.as<std::string>()) == 1) keywords.push_back(k.as<std::string>());
    EXPECT_EQ(keywords, expected[i]) << YAML::Dump(d);
  }
}

TEST(YamlFullExport, HoldsTheThemesAndThePhasesWithChangedMates) {
  const std::vector<JudgedProblem> problems = themedFixture();
  const std::vector<YAML::Node> documents = YAML::LoadAll(findExportFormat("yaml-full")->write(problems));
  ASSERT_EQ(documents.size(), problems.size());
  bool changed = false;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const Judgement& j = problems[i].judgement;
    std::vector<std::string> names;
    for (const Theme theme : j.themes) names.emplace_back(themeName(theme));
    EXPECT_EQ(documents[i]["themes"].as<std::vector<std::string>>(), names);
    const YAML::Node between = documents[i]["changedBetween"];
    ASSERT_EQ(between.size(), j.changedBetween.size());
    for (std::size_t p = 0; p < between.size(); ++p) {
      EXPECT_EQ(between[p].as<std::vector<std::string>>(),
                std::vector<std::string>({phaseName(j.changedBetween[p][0]), phaseName(j.changedBetween[p][1])}));
      changed = true;
    }
  }
  EXPECT_TRUE(changed) << "the fixture has changed mates between phases";
}

// Where a format has room for our words (Popeye's Remark, EPD's c0, the PGN
// comment before the key, the entry's comments), the themes are among them as
// problemists write them; the Popeye input still follows its grammar.
TEST(Exports, NameTheThemesAmongOurWords) {
  std::vector<JudgedProblem> problems = themedFixture();
  const std::string words = "themes: black correction";
  for (const char* format : {"popeye", "epd", "pgn", "yaml"}) {
    std::string text = findExportFormat(format)->write({problems[0]});
    std::replace(text.begin(), text.end(), '\n', ' ');  // PGN breaks its comments between words
    EXPECT_NE(text.find(words), std::string::npos) << format << "\n" << text;
    EXPECT_EQ(findExportFormat(format)->write({problems[3]}).find("themes:"), std::string::npos) << format;
  }
  const std::string popeye = findExportFormat("popeye")->write(problems);
  EXPECT_EQ(checkPopeyeGrammar(popeye).size(), problems.size());
  EXPECT_NE(popeye.find("themes: changed mates (try 1.Rd1)"), std::string::npos)
      << popeye;
}

TEST(YamlExport, QuotesWhatWouldChangeTheDocument) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir, "#2: \"x\" - [y]");
  Selection sound;
  sound.soundOnly = true;
  sound.top = 1;
  const auto problems = selectProblems(judgeLibrary(readLibrary(dir.path()).problems), sound);
  const YAML::Node d = YAML::Load(findExportFormat("yaml")->write(problems));
  EXPECT_EQ(d["authors"][0].as<std::string>(), "#2: \"x\" - [y]");
}

TEST(EpdExport, OneLineEachWithTheKeyAsBestMoveAndMateInTwo) {
  const std::vector<JudgedProblem> problems = soundFixture();
  std::istringstream lines(findExportFormat("epd")->write(problems));
  std::string line;
  std::size_t i = 0;
  // Four FEN fields, then opcodes with operands, each ended by a semicolon.
  while (std::getline(lines, line)) {
    ASSERT_LT(i, problems.size());
    const std::string placement = placementOf(problems[i].problem.board);
    const std::string head = placement + " w - - bm ";
    ASSERT_EQ(line.substr(0, head.size()), head) << line;
    const std::string key = fixtureProblems()[i < 3 ? i : i + 1].key;
    const std::string id = "twomover " + std::to_string(problems[i].problem.number);
    const std::string operations = key + "; dm 2; id \"" + id + "\"; c0 \"";
    EXPECT_EQ(line.substr(head.size(), operations.size()), operations) << line;
    EXPECT_EQ(line.substr(line.size() - 2), "\";") << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 4) << line;
    ++i;
  }
  EXPECT_EQ(i, problems.size());
}

TEST(PgnExport, TagsAsProblemCollectionsFillThemThenTheKeyTriesAndVariations) {
  const std::vector<JudgedProblem> problems = soundFixture();
  const std::string game = pgnGame(problems[0]);
  const std::string tags =
      "[Event \"sadachi.pos\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"1\"]\n[White \"Computer\"]\n"
      "[Black \"#2\"]\n[Result \"1-0\"]\n[SetUp \"1\"]\n[FEN \"3B4/8/7K/4k3/3N2Q1/8/8/8 w - - 0 1\"]\n\n";
  ASSERT_EQ(game.substr(0, tags.size()), tags);
  const std::string moves = game.substr(tags.size());
  std::string oneLine = moves;
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  // The key, the four tries each with its one refutation, then the defences and mates.
  EXPECT_NE(oneLine.find("1. Bb6 $1 (1. Be7 $2 Kd5 $1) (1. Bc7+ $2 Kd5 $1) (1. Nb5 $2 Kd5 $1) (1. Qe6+ $2 Kxd4 $1) "
                         "1... Kd6 (1... Kd5 2. Qe6#) (1... Kf6 2. Qe6# (2. Qg7#)) 2. Qe6# 1-0"),
            std::string::npos)
      << moves;
  std::istringstream lines(moves);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_EQ(game.substr(game.size() - 5), "1-0\n\n");
}

TEST(PgnExport, AnAuthorsQuotesCannotEndTheWhiteTag) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir, "A \"B\" \\C");
  Selection sound;
  sound.soundOnly = true;
  sound.top = 1;
  const auto problems = selectProblems(judgeLibrary(readLibrary(dir.path()).problems), sound);
  EXPECT_NE(pgnGame(problems[0]).find("\n[White \"A 'B' 'C\"]\n"), std::string::npos) << pgnGame(problems[0]);
}

std::vector<JudgedProblem> threatFixture() {
  testing::TempDir dir;
  testing::writeThreatCollection(dir);
  return judgeLibrary(readLibrary(dir.path()).problems);
}

// The threat of the key as each format carries it (the problems of
// library_fixture.h, hand-checked): PGN in a comment after the key, yaml-full in a
// field of its own, the database's entry in Popeye's solution ("threat:" and the
// threats under the key); a key that threatens nothing has no threat anywhere.
TEST(Exports, CarryTheThreatOfTheKey) {
  const std::vector<JudgedProblem> problems = threatFixture();
  const auto& fixture = testing::threatProblems();
  ASSERT_EQ(problems.size(), fixture.size());
  const std::vector<YAML::Node> full = YAML::LoadAll(findExportFormat("yaml-full")->write(problems));
  const std::vector<YAML::Node> entries = YAML::LoadAll(findExportFormat("yaml")->write(problems));
  ASSERT_EQ(full.size(), problems.size());
  ASSERT_EQ(entries.size(), problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i) {
    const testing::ThreatFixture& f = fixture[i];
    SCOPED_TRACE(f.placement);
    ASSERT_TRUE(problems[i].judgement.sound);
    const bool checking = std::string(f.key).back() == '+';
    std::string threats;
    for (const char* t : f.threats) threats += (threats.empty() ? "2." : ", 2.") + std::string(t);

    std::string pgn = pgnGame(problems[i]);
    std::replace(pgn.begin(), pgn.end(), '\n', ' ');  // PGN breaks its comments between words
    const std::string key = "1. " + std::string(f.key) + " $1 ";
    ASSERT_NE(pgn.find(key), std::string::npos) << pgn;
    if (f.threats.empty())
      EXPECT_EQ(pgn.find("threat"), std::string::npos) << pgn;
    else
      EXPECT_EQ(pgn.substr(pgn.find(key) + key.size()).rfind("{threat: " + threats + "}", 0), 0u) << pgn;

    if (f.threats.empty()) {
      EXPECT_FALSE(full[i]["threat"]);
    } else {
      ASSERT_TRUE(full[i]["threat"]);
      EXPECT_EQ(full[i]["threat"].as<std::vector<std::string>>(),
                std::vector<std::string>(f.threats.begin(), f.threats.end()));
    }
    EXPECT_NE(full[i]["solution"].as<std::string>().find("1." + std::string(f.key) + "!" +
                                                          (f.threats.empty() ? "" : " threat: " + threats)),
              std::string::npos);

    const std::vector<std::string> why = entryViolations(entries[i]);
    EXPECT_TRUE(why.empty()) << why.front() << "\n" << YAML::Dump(entries[i]);
    const std::string solution = entries[i]["solution"].as<std::string>();
    EXPECT_EQ(solution.find(" ! threat:\n") != std::string::npos, !f.threats.empty()) << solution;
    EXPECT_EQ(solution.find(" ! zugzwang.\n") != std::string::npos, f.threats.empty() && !checking)
        << solution;
    std::vector<std::string> keywords;
    if (entries[i]["keywords"]) keywords = entries[i]["keywords"].as<std::vector<std::string>>();
    EXPECT_EQ(std::count(keywords.begin(), keywords.end(), "Checking key"), checking ? 1 : 0);
  }
}

// Popeye solves a threat problem as it is: the same input as for any problem.
TEST(PopeyeInput, AThreatProblemIsInputLikeAnyOther) {
  const std::vector<JudgedProblem> problems = threatFixture();
  const std::vector<PopeyeProblem> read = checkPopeyeGrammar(findExportFormat("popeye")->write(problems));
  ASSERT_EQ(read.size(), problems.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const Judgement& j = problems[i].judgement;
    EXPECT_EQ(placementOf(read[i].board), placementOf(problems[i].problem.board));
    EXPECT_EQ(read[i].stipulation, "#2");
    EXPECT_TRUE(read[i].variation);
    EXPECT_EQ(read[i].tries, !j.tries.empty());
    EXPECT_EQ(read[i].setPlay, std::any_of(j.setPlay.begin(), j.setPlay.end(),
                                           [](const BlackMoveLine& l) { return !l.mates.empty(); }));
  }
}

TEST(ExportFormats, EachNameFindsItsWriter) {
  for (const char* name : {"popeye", "epd", "pgn", "yaml"}) {
    ASSERT_NE(findExportFormat(name), nullptr) << name;
    EXPECT_EQ(findExportFormat(name)->name, name);
  }
  EXPECT_EQ(findExportFormat("html-not-yet"), nullptr);
}

}  // namespace
}  // namespace twomover
