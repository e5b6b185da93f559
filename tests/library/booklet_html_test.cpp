#include "library/booklet_html.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "library/solution_text.h"
#include "library_fixture.h"
#include "rules/fen.h"

namespace twomover {
namespace {

const std::filesystem::path kFixture = std::filesystem::path(TWOMOVER_TEST_DATA) / "browse";

TEST(Booklet, HoldsEachProblemsDiagramFactsTagsAndSolution) {
  const std::vector<JudgedProblem> problems = judgeLibrary(readLibrary(kFixture).problems);
  ASSERT_EQ(problems.size(), 9u);
  const std::string html = bookletHtml(problems, {"My <best> problems", "sadachi.pos"});
  EXPECT_NE(html.find("<title>My &lt;best&gt; problems</title>"), std::string::npos);
  EXPECT_NE(html.find("9 problems from sadachi.pos"), std::string::npos);
  std::size_t lastArticle = 0, lastSolution = 0;
  const std::size_t solutionsStart = html.find("<section class=\"solutions\">");
  ASSERT_NE(solutionsStart, std::string::npos);
  for (const JudgedProblem& p : problems) {
    const std::string id = std::string("p").append(std::to_string(p.problem.number));
    // Each problem in order, before the solutions, with its own ids.
    const std::size_t article = html.find("<article class=\"problem\" id=\"" + id + "\">");
    ASSERT_NE(article, std::string::npos) << id;
    EXPECT_GT(article, lastArticle);
    EXPECT_LT(article, solutionsStart);
    lastArticle = article;
    EXPECT_NE(html.find("<g id=\"" + id + "-a8\"", article), std::string::npos);
    EXPECT_NE(html.find("score <span class=\"score\">" + std::to_string(p.judgement.score) + "</span>", article),
              std::string::npos);
    for (const std::string& merit : p.judgement.merits)
      EXPECT_NE(html.find("<li class=\"merit\">" + merit + "</li>", article), std::string::npos) << merit;
    // Its solution in the section at the end, as problem books print it: the key
    // and every defence (king moves are never grouped, and these have no other
    // Black men that could be), nothing of the judgement.
    const std::size_t solution = html.find("<div class=\"solution\" id=\"solution-" + id + "\">");
    ASSERT_NE(solution, std::string::npos);
    EXPECT_GT(solution, solutionsStart);
    EXPECT_GT(solution, lastSolution);
    lastSolution = solution;
    const std::size_t end = html.find("</pre>", solution);
    const std::string text = html.substr(solution, end - solution);
    EXPECT_NE(text.find("1." + algebraic(p.judgement.key, MoveNotation::kProblem) + "!"), std::string::npos)
        << text;
    for (const BlackMoveLine& d : p.judgement.defences)
      EXPECT_NE(text.find("1..." + algebraic(d.move, MoveNotation::kProblem)), std::string::npos)
          << algebraic(d.move) << "\n" << text;
    for (const char* internal : {"sound:", "flights:", "merits:", "score:", "set play: none"})
      EXPECT_EQ(text.find(internal), std::string::npos) << internal << "\n" << text;
  }
  // A print style sheet: several diagrams a page, solutions on pages of their own.
  EXPECT_NE(html.find("@media print"), std::string::npos);
  EXPECT_NE(html.find("break-before: page"), std::string::npos);
  EXPECT_NE(html.find("id=\"show-solutions\""), std::string::npos);
}

// Written problem by problem, the booklet of a large collection keeps its two
// sections apart (past a megabyte, in a temporary file) until the end, each
// problem in its place.
TEST(Booklet, ALargeBookletKeepsItsOrderThroughTemporaryFiles) {
  const std::vector<JudgedProblem> fixture = judgeLibrary(readLibrary(kFixture).problems);
  std::vector<JudgedProblem> problems;
  for (int copy = 0; copy < 30; ++copy)
    for (JudgedProblem p : fixture) {
      p.problem.number = static_cast<std::int32_t>(problems.size() + 1);
      problems.push_back(std::move(p));
    }
  std::string pieces;
  std::size_t writes = 0;
  BookletWriter writer(
      [&](std::string_view bytes) {
        pieces += bytes;
        ++writes;
      },
      {"Many", "sadachi.pos"});
  for (const JudgedProblem& p : problems) writer.add(p);
  EXPECT_EQ(writes, 0u) << "nothing is written before the header can count the problems";
  writer.finish();
  EXPECT_GT(pieces.size(), std::size_t{2} << 20) << "the diagrams passed through a temporary file";
  EXPECT_NE(pieces.find("270 problems from sadachi.pos"), std::string::npos);
  std::size_t last = 0;
  for (const char* kind : {"<article class=\"problem\" id=\"p", "<div class=\"solution\" id=\"solution-p"})
    for (std::size_t number = 1; number <= problems.size(); ++number) {
      const std::size_t at = pieces.find(kind + std::to_string(number) + "\"");
      ASSERT_NE(at, std::string::npos) << kind << number;
      EXPECT_GT(at, last) << kind << number;
      last = at;
    }
  EXPECT_EQ(pieces.rfind("</html>\n"), pieces.size() - 8);
}

// The key's threat in parentheses after it, as problem books print it; a block
// problem's key in zugzwang, a checking key with neither (library_fixture.h).
TEST(Booklet, GivesTheThreatAfterTheKeyAsBooksDo) {
  testing::TempDir dir;
  testing::writeThreatCollection(dir);
  const std::vector<JudgedProblem> problems = judgeLibrary(readLibrary(dir.path()).problems);
  const auto& fixture = testing::threatProblems();
  ASSERT_EQ(problems.size(), fixture.size());
  const std::string html = bookletHtml(problems, {"Threats", "sadachi.pos"});
  for (std::size_t i = 0; i < problems.size(); ++i) {
    const testing::ThreatFixture& f = fixture[i];
    std::string key = "1." + std::string(f.key) + "!";
    if (!f.threats.empty()) {
      key += " (";
      for (std::size_t t = 0; t < f.threats.size(); ++t) key += (t ? ", 2." : "2.") + std::string(f.threats[t]);
      key += ")";
    } else if (std::string(f.key).back() != '+') {
      key += " zz";
    }
    const std::size_t solution = html.find("id=\"solution-p" + std::to_string(problems[i].problem.number) + "\"");
    ASSERT_NE(solution, std::string::npos);
    const std::string text = html.substr(solution, html.find("</pre>", solution) - solution);
    // The key's line whole: after the <pre> or another line.
    const std::size_t at = text.find(key + "\n");
    ASSERT_NE(at, std::string::npos) << key << "\n" << text;
    EXPECT_TRUE(text[at - 1] == '\n' || text[at - 1] == '>') << text;
    EXPECT_EQ(text.find("threat:"), std::string::npos) << text;
  }
}

TEST(Booklet, PrintsInBlackAndWhiteAndInFigurinesWhenAsked) {
  const std::vector<JudgedProblem> problems = judgeLibrary(readLibrary(kFixture).problems);
  BookletOptions options;
  const std::string colour = bookletHtml(problems, options);
  EXPECT_NE(colour.find("fill=\"#b58863\""), std::string::npos);
  EXPECT_EQ(colour.find("\u2655"), std::string::npos);
  options.blackAndWhite = true;
  options.figurines = true;
  const std::string bw = bookletHtml(problems, options);
  for (const char* colourFill : {"fill=\"#b58863\"", "fill=\"#f0d9b5\""})
    EXPECT_EQ(bw.find(colourFill), std::string::npos) << colourFill;
  EXPECT_NE(bw.find("stroke=\"#000\""), std::string::npos);  // the hatching of the dark squares
  // The queen keys and mates in figurines; the tags stay words.
  EXPECT_NE(bw.find("! zz"), std::string::npos);
  EXPECT_NE(bw.find("2.\u2655"), std::string::npos);
  EXPECT_NE(bw.find("<li class=\"merit\">dual-free</li>"), std::string::npos);
}

// The themes are tags of their own beside the merits, in problemists' words.
TEST(Booklet, TagsTheThemesBesideTheMerits) {
  testing::TempDir dir;
  testing::writeThemedCollection(dir);
  const std::vector<JudgedProblem> problems = judgeLibrary(readLibrary(dir.path()).problems);
  const std::string html = bookletHtml(problems);
  auto tagsOf = [&](const JudgedProblem& p) {
    const std::size_t article = html.find("<article class=\"problem\" id=\"p" + std::to_string(p.problem.number));
    return html.substr(article, html.find("</article>", article) - article);
  };
  EXPECT_NE(tagsOf(problems[0]).find("<li class=\"theme\">black correction</li>"), std::string::npos)
      << tagsOf(problems[0]);
  // The checks 1.Rc6+? and 1.Rd2+? are no phases: only the quiet 1.Rd1? changes.
  EXPECT_NE(tagsOf(problems[1]).find("<li class=\"theme\">changed mates (try 1.Rd1)</li>"),
            std::string::npos)
      << tagsOf(problems[1]);
  for (const JudgedProblem& p : problems) {
    const std::string tags = tagsOf(p);
    const std::vector<std::string> themes = themesInWords(p.judgement);
    for (const std::string& theme : themes)
      EXPECT_NE(tags.find("<li class=\"theme\">" + theme + "</li>"), std::string::npos) << theme << "\n" << tags;
    std::size_t count = 0;
    for (std::size_t at = 0; (at = tags.find("class=\"theme\"", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, themes.size()) << tags;
    // After the merits, before the flaws.
    if (!themes.empty()) {
      EXPECT_GT(tags.find("class=\"theme\""), tags.rfind("class=\"merit\"")) << tags;
      EXPECT_LT(tags.rfind("class=\"theme\""), tags.find("class=\"flaw\"")) << tags;
    }
  }
  EXPECT_NE(html.find(".tags .theme {"), std::string::npos);
}

TEST(Booklet, IsSelfContained) {
  const std::string booklet = bookletHtml(judgeLibrary(readLibrary(kFixture).problems));
  EXPECT_NE(booklet.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
  // The only URLs are the SVG namespace names, which are never fetched.
  std::string rest = booklet;
  for (const std::string ns : {"http://www.w3.org/2000/svg", "http://www.w3.org/1999/xlink"})
    for (std::size_t at; (at = rest.find(ns)) != std::string::npos;) rest.erase(at, ns.size());
  EXPECT_EQ(rest.find("//"), std::string::npos);
  EXPECT_EQ(rest.find("url("), std::string::npos);
  EXPECT_EQ(rest.find("@import"), std::string::npos);
  EXPECT_EQ(rest.find("<script"), std::string::npos);
  // Every reference points into the page itself.
  const std::regex reference("(?:href|src)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), reference); it != std::sregex_iterator(); ++it)
    EXPECT_EQ((*it)[1].str().rfind('#', 0), 0u) << (*it)[0].str();
}

}  // namespace
}  // namespace twomover
