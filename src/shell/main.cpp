// The program block: starts the application and runs the message loop until the main form closes.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow mainWindow;
  mainWindow.setWindowTitle(QStringLiteral("Kelvat"));
  mainWindow.resize(640, 480);
  mainWindow.show();
  return app.exec();
}
