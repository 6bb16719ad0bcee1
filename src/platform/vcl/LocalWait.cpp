// Waiting without the user's input: see LocalWait.h.
#include "platform/vcl/LocalWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

bool WaitWithoutInput(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  // Wakes the blocking wait below often enough to keep to the time-out.
  QTimer wake;
  wake.start(10);
  while (!done()) {
    if (elapsed.elapsed() >= timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}
