// Looks at the modal window a call opens and closes it: what class it is and which window is its
// parent, read before it goes.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

template <class TDialog>
struct TModalProbe {
  bool Seen = false;
  QWidget* Parent = nullptr;
  // Arms the probe for the next modal loop.
  void Arm() {
    QTimer::singleShot(0, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      Seen = qobject_cast<TDialog*>(modal) != nullptr;
      Parent = modal->parentWidget();
      modal->close();
    });
  }
};
