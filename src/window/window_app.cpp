#include "window/window_app.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "composer/random_position.h"
#include "composer/run_start.h"
#include "files/collection.h"
#include "files/settings.h"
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

// runWindowedLoop, with the window's own host for the loop to ask.
using WindowHostLoop = std::function<bool(EngineState& state, WindowHost& host)>;

int runInWindow(const std::filesystem::path& dir, std::uint64_t seed, const WindowHostLoop& loop,
                std::ostream& err) {
  // The state is large (five move lists); it lives on the heap for the whole run.
  auto state = std::make_unique<EngineState>();
  const std::unique_ptr<QApplication> application = startApplication(err);
  fillShadeGrid(*state);
  state->authorName = "Computer";
  const std::string startDirectory = startDirectoryOf(dir);

  // Pictures first, as the window shows them, then the files that may stop us.
  SquarePictures pictures;
  pictures.load(startDirectory, err);
  std::optional<CollectionLock> lock;  // held until the last save
  if (const int status = prepareComposingRun(*state, dir, lock, err); status != 0) return status;
  pictures.scale(state->settings.cellSize);
  seedRandom(*state, seed);

  auto window = std::make_unique<MainWindow>(state->settings.cellSize);
  if (!window->open()) {
    err << "twomover: cannot open the window: no screen to show it on\n";
    return 1;
  }
  auto view = std::make_unique<BoardView>(*window, pictures);
  view->layout(*state);
  window->repaint();

  WindowHost host(*window, *view, err);
  // A loop that stops on an error leaves every problem it stored in
  // state.collection: they are saved, then the error is reported.
  std::string failure;
  bool lastSaveFailed = true;
  try {
    lastSaveFailed = loop(*state, host);
  } catch (const std::exception& e) {
    failure = e.what();
  }

  // The end: pictures, window and controls, then the collection if its last save failed.
  pictures.release();
  view.reset();
  window.reset();
  int status = 0;
  if (lastSaveFailed) {
    const SaveResult again = writeProblemCollection(state->collection, dir);
    if (!again) {
      err << "twomover: " << again.message << "; " << state->collection.problemCount
          << " problems are not all on disk\n";
      status = 1;
    }
  }
  if (!failure.empty()) {
    err << "twomover: composing stopped: " << failure << "\n";
    status = 1;
  }
  return status;
}

}  // namespace

int runWindowedLoop(const std::filesystem::path& dir, std::uint64_t seed, const WindowedLoop& loop,
                    std::ostream& err) {
  return runInWindow(dir, seed, [&](EngineState& state, WindowHost& host) { return loop(state, host); }, err);
}

int runWindowedComposer(const std::filesystem::path& dir, const ComposeLimits& limits, std::uint64_t seed,
                        std::ostream& err) {
  // One composer saves in this thread, so the host hears of every save in order.
  return runInWindow(
      dir, seed,
      [&](EngineState& state, WindowHost& host) {
        composeProblems(state, host, dir, limits);
        return host.lastSaveFailed();
      },
      err);
}

}  // namespace twomover
