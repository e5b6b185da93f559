#include "window/window_app.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "window/board_view.h"
#include "window/main_window.h"
#include "window/qt_application.h"
#include "window/square_pictures.h"
#include "window/window_host.h"

namespace twomover {
namespace {

bool environmentNames(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Qt ends the process with abort() when it cannot reach the display. The handler
// turns that into our message and exit status; it is installed only while the
// application object is being made, and a handler can carry no context.
std::ostream* fatalMessageStream = nullptr;
// Qt's first warning names the cause ("could not connect to display :5"); the
// later ones and the fatal message itself only speak of plugins.
QString firstQtWarning;

void reportUnopenableWindow(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    if (firstQtWarning.isEmpty()) firstQtWarning = message;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  if (fatalMessageStream != nullptr) {
    *fatalMessageStream << "twomover: cannot open the window: "
                        << (firstQtWarning.isEmpty() ? message : firstQtWarning).toStdString() << "\n";
    fatalMessageStream->flush();
  }
  std::fflush(nullptr);
  std::_Exit(1);
}

// QApplication keeps references to its argument count and vector.
int applicationArgc = 1;
char applicationName[] = "twomover";
char* applicationArgv[] = {applicationName, nullptr};

}  // namespace

std::unique_ptr<QApplication> startApplication(std::ostream& err) {
  if (QApplication::instance() != nullptr) return nullptr;
  // Sizes and places are screen pixels, as the board's layout counts them; a
  // user who wants the window scaled can still say so.
  if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING") && qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  fatalMessageStream = &err;
  const QtMessageHandler previous = qInstallMessageHandler(reportUnopenableWindow);
  auto application = std::make_unique<QApplication>(applicationArgc, applicationArgv);
  qInstallMessageHandler(previous);
  fatalMessageStream = nullptr;
  return application;
}

bool displayAvailable() {
  return environmentNames("DISPLAY") || environmentNames("WAYLAND_DISPLAY") || environmentNames("QT_QPA_PLATFORM");
}

std::string startDirectoryOf(const std::filesystem::path& dir) {
  std::string text = std::filesystem::absolute(dir).lexically_normal().string();
  if (!text.empty() && text.back() != std::filesystem::path::preferred_separator)
    text += std::filesystem::path::preferred_separator;
  return text;
}

namespace {

void writeMessages(const RunReport& report, std::ostream& err) {
  for (const std::string& message : report.messages) err << "twomover: " << message << "\n";
}

}  // namespace

RunStatus runWindowedComposer(const RunRequest& request, std::ostream& err, const RunLifecycle::Loop& loop) {
  const std::unique_ptr<QApplication> application = startApplication(err);
  RunLifecycle run(request);

  // Pictures first, as the window shows them, then the files that may stop us.
  SquarePictures pictures;
  pictures.load(startDirectoryOf(request.dir), err);
  const RunReport prepared = run.prepare();
  writeMessages(prepared, err);
  if (prepared.status != RunStatus::kOk) return prepared.status;
  const std::int32_t cellSize = run.settings().cellSize;
  pictures.scale(cellSize);

  auto window = std::make_unique<MainWindow>(cellSize);
  if (!window->open()) {
    err << "twomover: cannot open the window: no screen to show it on\n";
    return RunStatus::kIoError;
  }
  auto view = std::make_unique<BoardView>(*window, pictures);
  view->layout(cellSize, run.problemCount());
  window->repaint();

  {
    WindowHost host(*window, *view, err);
    run.compose(host, loop);
    // The lines a terminal run ends with: a run that ends itself closes its window.
    err << host.tally().progressLine(run.display()) << "\n";
    if (const std::string missed = host.tally().missedLine(); !missed.empty()) err << missed << "\n";
  }

  // The end: pictures, window and controls, then the collection if its last save failed.
  pictures.release();
  view.reset();
  window.reset();
  const RunReport finished = run.finish();
  writeMessages(finished, err);
  return finished.status;
}

}  // namespace twomover
