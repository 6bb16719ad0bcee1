// Standard icons that are made by the wrapped style the first time they are drawn or measured.
#include "platform/vcl/LazyIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace {

// Puts off creating a standard icon until something needs it. The style hands out a QIcon around
// this engine, which remembers only the style, the icon's identifier and the widget. The first
// call that needs the icon, even isNull, goes through Real(), which asks the wrapped style and
// keeps the answer for later calls.
class TLazyStandardIconEngine : public QIconEngine {
public:
  TLazyStandardIconEngine(const QStyle* style, QStyle::StandardPixmap pixmap, const QWidget* widget)
      : FStyle(style), FPixmap(pixmap), FWidget(const_cast<QWidget*>(widget)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Real().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Real().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Real().availableSizes(mode, state);
  }
  bool isNull() override { return Real().isNull(); }
  QString key() const override { return QStringLiteral("TLazyStandardIconEngine"); }
  // Copies the icon if it has been made; otherwise the clone makes its own when needed.
  QIconEngine* clone() const override { return new TLazyStandardIconEngine(*this); }

private:
  // Not owned, so the style must outlive the icons that still have to ask it.
  const QStyle* FStyle;
  QStyle::StandardPixmap FPixmap;
  QPointer<QWidget> FWidget;  // the widget may be gone by the first painting
  std::optional<QIcon> FIcon;

  const QIcon& Real() {
    // If the widget has been destroyed, data() is null and the style is asked without one.
    if (!FIcon) FIcon = FStyle->standardIcon(FPixmap, nullptr, FWidget.data());
    return *FIcon;
  }
};

}  // namespace

TLazyIconStyle::TLazyIconStyle(const QString& key) : QProxyStyle(key) {}

QIcon TLazyIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                   const QWidget* widget) const {
  // An option describes the moment of the call and cannot be kept for later.
  if (option) return QProxyStyle::standardIcon(standardIcon, option, widget);
  // Passes the base style, not this one: asking this style again would only return another lazy
  // icon, without end. The QIcon takes ownership of the engine.
  return QIcon(new TLazyStandardIconEngine(baseStyle(), standardIcon, widget));
}

// Wraps a style of the same name as the current one. QApplication takes ownership of the new
// style.
void InstallLazyIconStyle() { QApplication::setStyle(new TLazyIconStyle(QApplication::style()->name())); }
