#pragma once
// The one Qt application of a windowed run, shared by the composing window and
// the collection browser.
#include <QApplication>
#include <iosfwd>
#include <memory>

namespace twomover {

// Makes the application unless one exists (then returns nullptr). Qt's abort when
// it cannot reach the display becomes "cannot open the window: ..." on `err` and
// exit status 1.
std::unique_ptr<QApplication> startApplication(std::ostream& err);

}  // namespace twomover
