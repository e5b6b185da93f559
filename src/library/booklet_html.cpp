#include "library/booklet_html.h"

#include <algorithm>

#include "files/file_io.h"

#include "diagram/diagram_svg.h"
#include "library/solution_text.h"
#include "rules/fen.h"

namespace twomover {
namespace {

// Nothing may be fetched: no sources at all but the inline style sheet.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'none'; script-src 'none'; connect-src 'none'; "
    "font-src 'none'; base-uri 'none'; form-action 'none'";

constexpr const char* kStyle = R"CSS(
:root { --ink: #111; --muted: #555; --merit: #e3f1e0; --theme: #dde8f6; --flaw: #f8e0dc; }
* { box-sizing: border-box; }
body { margin: 24px; font-family: "DejaVu Sans", Verdana, sans-serif; color: var(--ink); background: #fff; }
header { height: 88px; overflow: hidden; }
h1 { margin: 0 0 4px; font-size: 26px; }
.source { margin: 0 0 8px; color: var(--muted); font-size: 14px; }
.control { font-size: 15px; cursor: pointer; user-select: none; }
#show-solutions { margin: 0 6px 0 0; vertical-align: middle; }
.problems { display: grid; grid-template-columns: repeat(auto-fill, 340px); gap: 20px 28px; margin: 0; }
.problem { margin: 0; break-inside: avoid; }
.problem h2 { margin: 0 0 2px; font-size: 16px; }
.diagram svg { display: block; width: 320px; height: auto; }
.facts { margin: 4px 0; font-size: 14px; }
.tags { margin: 2px 0; padding: 0; list-style: none; font-size: 12px; }
.tags li { display: inline-block; margin: 0 4px 4px 0; padding: 1px 6px; border-radius: 8px; }
.tags .merit { background: var(--merit); }
.tags .theme { background: var(--theme); }
.tags .flaw { background: var(--flaw); }
.to-solution { display: none; font-size: 13px; }
.solutions { display: none; margin-top: 32px; }
.solutions h2 { font-size: 20px; }
.solution { break-inside: avoid; margin: 0 0 14px; }
.solution h3 { margin: 0 0 2px; font-size: 15px; }
.solution h3 small { font-weight: normal; font-size: 12px; }
.solution h3 .fen { display: block; white-space: nowrap; }
.solution pre { margin: 0; font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 13px; white-space: pre-wrap; }
#show-solutions:checked ~ main .solutions { display: block; }
#show-solutions:checked ~ main .to-solution { display: inline; }
@page { size: A4; margin: 14mm 12mm; }
@media print {
  body { margin: 0; }
  header { height: auto; }
  .control, #show-solutions, .to-solution { display: none !important; }
  .problems { grid-template-columns: repeat(3, 1fr); gap: 4mm 6mm; }
  .diagram svg { width: 50mm; }
  .problem h2 { font-size: 11pt; }
  .facts, .tags { font-size: 8pt; }
  .solutions { display: block !important; break-before: page; margin-top: 0; }
  .solution-list { columns: 2; column-gap: 8mm; }
  .solution pre { font-size: 8pt; }
  .solution h3 .fen { font-size: 7pt; }
}
)CSS";

std::string escaped(const std::string& text) { return xmlEscaped(text); }

std::string tags(const Judgement& j) {
  const std::vector<std::string> themes = themesInWords(j);
  if (j.merits.empty() && themes.empty() && j.flaws.empty()) return "";
  std::string out = "<ul class=\"tags\">";
  for (const std::string& m : j.merits) out += "<li class=\"merit\">" + escaped(m) + "</li>";
  for (const std::string& t : themes) out += "<li class=\"theme\">" + escaped(t) + "</li>";
  for (const std::string& f : j.flaws) out += "<li class=\"flaw\">" + escaped(f) + "</li>";
  return out + "</ul>\n";
}

// "p12": the number as an id. (Built by appending: GCC 12 warns falsely on "p" + string.)
std::string problemId(const JudgedProblem& p) {
  std::string id = "p";
  id += std::to_string(p.problem.number);
  return id;
}

std::string numberText(const JudgedProblem& p) { return "No. " + std::to_string(p.problem.number); }

}  // namespace

BookletWriter::Spool::~Spool() {
  if (file_ != nullptr) std::fclose(file_);
}

void BookletWriter::Spool::append(std::string_view text) {
  constexpr std::size_t kHeldInMemory = 1 << 20;
  buffer_ += text;
  if (buffer_.size() < kHeldInMemory) return;
  if (file_ == nullptr) file_ = std::tmpfile();
  if (file_ == nullptr || std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    throw FileError("cannot write the booklet: no room for a temporary file");
  buffer_.clear();
}

void BookletWriter::Spool::drainTo(const std::function<void(std::string_view)>& sink) {
  if (file_ != nullptr) {
    std::rewind(file_);
    std::string chunk(1 << 16, '\0');
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), file_)) > 0;)
      sink(std::string_view(chunk.data(), n));
    if (std::ferror(file_)) throw FileError("cannot read back the booklet's temporary file");
  }
  sink(buffer_);
  buffer_.clear();
}

BookletWriter::BookletWriter(std::function<void(std::string_view)> sink, BookletOptions options)
    : sink_(std::move(sink)), options_(std::move(options)) {}

BookletWriter::~BookletWriter() = default;

void BookletWriter::add(const JudgedProblem& p) {
  ++count_;
  const std::string id = problemId(p);
  const Judgement& j = p.judgement;
  std::string html =
      "<article class=\"problem\" id=\"" + id + "\">\n<h2>" + numberText(p) + "</h2>\n<div class=\"diagram\">\n";
  html += diagramSvg(p.problem.board,
                     {320, id + "-", numberText(p) + ": " + boardToFen(p.problem.board), options_.blackAndWhite});
  // The diagram itself says "#2" and the men count.
  html += "</div>\n<p class=\"facts\">" + std::to_string(j.men()) + " men &middot; score <span class=\"score\">" +
          std::to_string(j.score) + "</span>";
  html += " <a class=\"to-solution\" href=\"#solution-" + id + "\">solution</a></p>\n";
  html += tags(j);
  html += "</article>\n";
  diagrams_.append(html);
  const SolutionStyle style =
      SolutionStyle::book(options_.figurines ? MoveNotation::kFigurines : MoveNotation::kProblem);
  solutions_.append("<div class=\"solution\" id=\"solution-" + id + "\">\n<h3>" + numberText(p) +
                    " <small class=\"fen\">" + escaped(boardToFen(p.problem.board)) + "</small></h3>\n<pre>" +
                    escaped(solutionText(p.judgement, p.problem.board, style)) + "</pre>\n</div>\n");
}

void BookletWriter::finish() {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kContentSecurityPolicy) + "\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  html += "<title>" + escaped(options_.title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  html += "<header>\n<h1>" + escaped(options_.title) + "</h1>\n<p class=\"source\">" + std::to_string(count_) +
          (count_ == 1 ? " problem" : " problems") +
          (options_.source.empty() ? "" : " from " + escaped(options_.source)) +
          "; White to play and mate in two</p>\n";
  html += "</header>\n<input type=\"checkbox\" id=\"show-solutions\"><label class=\"control\" for=\"show-solutions\">"
          "Show solutions</label>\n<main>\n<section class=\"problems\">\n";
  sink_(html);
  diagrams_.drainTo(sink_);
  sink_("</section>\n<section class=\"solutions\">\n<h2>Solutions</h2>\n<div class=\"solution-list\">\n");
  solutions_.drainTo(sink_);
  sink_("</div>\n</section>\n</main>\n</body>\n</html>\n");
}

std::string bookletHtml(const std::vector<JudgedProblem>& problems, const BookletOptions& options) {
  std::string html;
  BookletWriter writer([&html](std::string_view bytes) { html += bytes; }, options);
  for (const JudgedProblem& p : problems) writer.add(p);
  writer.finish();
  return html;
}

}  // namespace twomover
