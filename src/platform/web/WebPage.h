// The page behind one TWebBrowser, as the browser engine module serves it (platform/web and the
// module only). The engine is a module of its own, loaded when the first browser is made, so a
// program that shows no browser never loads the engine or sets up what it needs.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

class IWebPage {
public:
  // What the page tells; each runs on the GUI thread from the event loop.
  struct TEvents {
    std::function<void()> LoadStarted;
    std::function<void(int percent)> LoadProgress;
    std::function<void(bool ok)> LoadFinished;
    std::function<void(const QString& url)> LinkHovered;
  };

  virtual ~IWebPage() = default;
  virtual void Load(const QUrl& url) = 0;
  virtual void Reload() = 0;
  virtual void Stop() = 0;
  // False when there is no page that way.
  virtual bool Back() = 0;
  virtual bool Forward() = 0;
  virtual QUrl Url() const = 0;
  virtual QString Title() const = 0;
  // Runs code in the document, out of the reach of the page's own scripts; done gets its result,
  // also after the caller stopped waiting, never after the page is gone.
  virtual void RunJavaScript(const QString& code, std::function<void(const QVariant&)> done) = 0;
  // A view that shows this page; the page outlives it.
  virtual QWidget* CreateView(QWidget* parent) = 0;
};

// The module's one entry point, by this name: a new page on the run's browser profile, which
// sends userAgent.
using TMakeWebPage = IWebPage* (*)(const IWebPage::TEvents& events, const char* userAgent);
#define KELVAT_MAKE_WEB_PAGE "KelvatMakeWebPage"
