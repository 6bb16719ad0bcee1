// The peer of the large start-up: a bare Qt Widgets program that creates the same number of
// windows and widgets as the runtime's fifty-form application, shows the first window and ends
// as soon as it has been shown.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <memory>
#include <vector>

#include "AppShape.h"

namespace {

QWidget* MakeWidget(const char* element, QWidget* parent) {
  if (!std::strcmp(element, "TdbLabel")) return new QLabel(QStringLiteral("Label"), parent);
  if (!std::strcmp(element, "TdbEdit")) return new QLineEdit(parent);
  if (!std::strcmp(element, "TdbComboBox")) return new QComboBox(parent);
  if (!std::strcmp(element, "TdbCheckBox")) return new QCheckBox(QStringLiteral("Check"), parent);
  if (!std::strcmp(element, "TdbMemo")) return new QPlainTextEdit(parent);
  if (!std::strcmp(element, "TdbDateTimePicker")) return new QDateTimeEdit(parent);
  if (!std::strcmp(element, "TdbButton")) return new QPushButton(QStringLiteral("Button"), parent);
  if (!std::strcmp(element, "TdbPanel")) return new QFrame(parent);
  return new QTableView(parent);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<std::unique_ptr<QWidget>> windows;
  for (int f = 0; f < BenchForms; ++f) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Form %1").arg(f));
    window->resize(640, 480);
    int top = 0;
    for (const auto& [element, count] : BenchFormControls)
      for (int i = 0; i < count; ++i, top += 11) MakeWidget(element, window.get())->setGeometry(8, top, 150, 21);
    windows.push_back(std::move(window));
  }
  windows.front()->show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
