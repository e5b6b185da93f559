#include "files/lines.h"

#include <gtest/gtest.h>

#include <string>

namespace twomover {
namespace {

using namespace std::string_literals;

struct SplitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  friend void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }
};

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, EndsLinesAtEveryKindOfEnding) {
  const std::vector<std::string_view> views = splitLines(GetParam().bytes);
  EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitLinesTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"LastLineWithoutEnding", "a", {"a"}},
        SplitCase{"TrailingEndingAddsNoLine", "a\n", {"a"}},
        SplitCase{"LoneEndingIsOneEmptyLine", "\n", {""}},
        SplitCase{"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}},
        SplitCase{"LoneCr", "ab\rcd\r", {"ab", "cd"}},
        SplitCase{"ZeroByte", "ab\0cd\0"s, {"ab", "cd"}},
        SplitCase{"Mixed", "a\r\nb\nc\rd\0e"s, {"a", "b", "c", "d", "e"}},
        SplitCase{"EmptyLineInTheMiddle", "a\n\nb\n", {"a", "", "b"}},
        // CR then CR LF: two endings, so an empty line between.
        SplitCase{"CrBeforeCrLf", "a\r\r\nb", {"a", "", "b"}},
        // LF then CR are two endings, not one.
        SplitCase{"LfCrIsTwoEndings", "a\n\rb", {"a", "", "b"}},
        SplitCase{"CrLfAtTheEnd", "a\r\n\r\n", {"a", ""}},
        SplitCase{"ZeroByteAfterCr", "a\r\0b"s, {"a", "", "b"}},
        SplitCase{"BytesThatAreNotUtf8", "\xff\xfe\x80\n\xc3", {"\xff\xfe\x80", "\xc3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// In the collection a zero byte is part of the line: only CR LF, LF and CR end one.
TEST(SplitLines, ZeroByteAsTextEndsNoLine) {
  const std::string bytes = "a\0b\r\n\0\rc\0"s;  // the lines are views into it
  const std::vector<std::string_view> lines = splitLines(bytes, SIZE_MAX, ZeroByte::kIsText);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()),
            (std::vector<std::string>{"a\0b"s, "\0"s, "c\0"s}));
}

TEST(SplitLines, StopsAfterTheLinesAskedFor) {
  const std::vector<std::string_view> lines = splitLines("1\n2\n3\n4", 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "2");
}

}  // namespace
}  // namespace twomover
