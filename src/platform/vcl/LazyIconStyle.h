// The application's style, as the desktop chose it, with its standard icons made on first use:
// the style reads those from picture files, and reading one at start-up makes Qt load every
// picture plug-in (with their libraries) to learn the file's kind, though a menu bar's
// overflow button, which asks for one, is rarely ever shown.
#pragma once

#include <QProxyStyle>

class TLazyIconStyle : public QProxyStyle {
public:
  // key: the name of the style to wrap (QStyle::name() of the application's style).
  explicit TLazyIconStyle(const QString& key);

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Installs TLazyIconStyle around the application's style; the application owns it.
void InstallLazyIconStyle();
