#include "window/browse_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <memory>
#include <ostream>

#include "window/collection_browser.h"
#include "window/qt_application.h"

namespace twomover {

int runCollectionBrowser(std::vector<JudgedProblem> problems, const std::filesystem::path& file, std::ostream& err) {
  const std::unique_ptr<QApplication> application = startApplication(err);
  if (QGuiApplication::primaryScreen() == nullptr) {
    err << "twomover: cannot open the window: no screen to show it on\n";
    return 1;
  }
  const QString title = QString::fromStdString(
      "twomover: " + std::filesystem::absolute(file).lexically_normal().string());
  CollectionBrowser browser(std::move(problems), title);
  browser.show();
  QApplication::exec();
  return 0;
}

}  // namespace twomover
