// The peer of the start-up benchmark: the least a Qt Widgets program does to show one window,
// ending as soon as the window has been shown, the same way the runtime's probe ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Peer"));
  window.resize(731, 472);
  window.show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
