// The booklet opened in a real browser: headless Chromium renders it to a PNG,
// the first diagram's squares show their colours, and the page fetched nothing.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <string>

#include "library/booklet_html.h"
#include "test_support.h"

namespace twomover {
namespace {

const std::filesystem::path kFixture = std::filesystem::path(TWOMOVER_TEST_DATA) / "browse";
const char* kChromium = "/usr/bin/chromium";

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rendering {
  QImage screenshot;
  std::string netLog;
};

// Renders `page` as the test's user would see it, with a network log of everything
// Chromium asked the network for.
Rendering render(const testing::TempDir& dir, const std::string& name, const std::string& page) {
  dir.write(name + ".html", page);
  const std::filesystem::path profile = dir / (name + "-profile");
  std::filesystem::create_directory(profile);
  const std::string command =
      std::string("timeout 90 ") + kChromium +
      " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --user-data-dir='" + profile.string() +
      "' --window-size=1100,1400 --force-device-scale-factor=1 --hide-scrollbars --screenshot='" +
      (dir / (name + ".png")).string() + "' --log-net-log='" + (dir / (name + ".json")).string() + "' 'file://" +
      (dir / (name + ".html")).string() + "' >'" + (dir / (name + ".log")).string() + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command << "\n" << readBytes(dir / (name + ".log"));
  return {QImage((dir / (name + ".png")).string().c_str()), readBytes(dir / (name + ".json"))};
}

// Requests the page made: Chromium's own background requests have no origin and
// no partition; the page's carry its file:// partition (or a null initiator).
int pageRequests(const std::string& netLog) {
  int count = 0;
  std::size_t start = 0;
  while (start < netLog.size()) {
    std::size_t end = netLog.find('\n', start);
    if (end == std::string::npos) end = netLog.size();
    const std::string_view line(netLog.data() + start, end - start);
    if (line.find("\"url\":") != std::string_view::npos &&
        (line.find("\"network_isolation_key\":\"file://") != std::string_view::npos ||
         line.find("\"initiator\":\"null\"") != std::string_view::npos))
      ++count;
    start = end + 1;
  }
  return count;
}

TEST(BookletInChromium, RendersTheDiagramsAndFetchesNothing) {
  ASSERT_EQ(::access(kChromium, X_OK), 0) << kChromium << " is missing: scripts/install-deps.sh installs it";
  const std::string booklet = bookletHtml(judgeLibrary(readLibrary(kFixture).problems), {"Mate in two", "sadachi.pos"});
  testing::TempDir dir;

  // The detector sees a fetch when a page makes one.
  const Rendering control = render(dir, "control",
                                   "<!DOCTYPE html><html><body><p>control</p><img src=\"http://127.0.0.1:9/x.png\">"
                                   "</body></html>");
  EXPECT_GE(pageRequests(control.netLog), 1) << "the network log shows no request of a page that makes one";

  const Rendering page = render(dir, "booklet", booklet);
  EXPECT_EQ(pageRequests(page.netLog), 0);
  ASSERT_FALSE(page.screenshot.isNull());
  if (const char* shot = std::getenv("TWOMOVER_BOOKLET_SCREENSHOT"); shot != nullptr && *shot != 0)
    page.screenshot.save(shot, "PNG");

  // The first diagram is the top left one: its first row of light square colour
  // is the top of a8. A square is 100 of the drawing's 920 units, 320 pixels wide.
  const QColor light("#f0d9b5"), dark("#b58863");
  const QImage image = page.screenshot.convertToFormat(QImage::Format_RGB32);
  int top = -1, left = -1;
  for (int y = 0; y < image.height() && top < 0; ++y)
    for (int x = 0, run = 0; x < image.width(); ++x) {
      run = image.pixelColor(x, y) == light ? run + 1 : 0;
      if (run == 20) {
        top = y;
        left = x - 19;
        break;
      }
    }
  ASSERT_GE(top, 0) << "no light square in the screenshot";
  EXPECT_LT(left, 120) << "the first diagram stands left";
  EXPECT_LT(top, 300) << "the first diagram stands near the top";
  const double square = 320 * 100 / 920.0;
  auto at = [&](double file, double rank) {
    return image.pixelColor(static_cast<int>(left + file * square + 4), static_cast<int>(top + rank * square + 4));
  };
  EXPECT_EQ(at(0, 0), light);  // a8
  EXPECT_EQ(at(1, 0), dark);   // b8
  EXPECT_EQ(at(0, 1), dark);   // a7
  EXPECT_EQ(at(7, 7), light);  // h1
}

}  // namespace
}  // namespace twomover
