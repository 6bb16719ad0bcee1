// The browser engine module: one QWebEnginePage per browser on a shared private profile, shown
// in a QWebEngineView while the browser has a window.
#include "platform/web/WebPage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

// The engine's own start, which a program linked with it runs as its application object starts:
// the graphics context it shares. Loaded later, the module runs it before the first page.
namespace QtWebEngineCore {
void initialize();
}

namespace {

// A profile without a storage name keeps nothing on disk (cookies last for the run); it goes
// with the application object. Its user agent is its own: no other client of the process
// sends it.
QWebEngineProfile& Profile(const char* userAgent) {
  static QPointer<QWebEngineProfile> profile;
  if (!profile) {
    profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpUserAgent(QString::fromLatin1(userAgent));
  }
  return *profile;
}

class TEnginePage : public IWebPage {
public:
  TEnginePage(const TEvents& events, const char* userAgent) : FPage(&Profile(userAgent)) {
    QObject::connect(&FPage, &QWebEnginePage::loadStarted, &FPage, events.LoadStarted);
    QObject::connect(&FPage, &QWebEnginePage::loadProgress, &FPage, events.LoadProgress);
    QObject::connect(&FPage, &QWebEnginePage::loadFinished, &FPage, events.LoadFinished);
    QObject::connect(&FPage, &QWebEnginePage::linkHovered, &FPage, events.LinkHovered);
  }
  ~TEnginePage() override { QObject::disconnect(&FPage, nullptr, nullptr, nullptr); }

  void Load(const QUrl& url) override { FPage.load(url); }
  void Reload() override { FPage.triggerAction(QWebEnginePage::Reload); }
  void Stop() override { FPage.triggerAction(QWebEnginePage::Stop); }
  bool Back() override {
    if (!FPage.history()->canGoBack()) return false;
    FPage.triggerAction(QWebEnginePage::Back);
    return true;
  }
  bool Forward() override {
    if (!FPage.history()->canGoForward()) return false;
    FPage.triggerAction(QWebEnginePage::Forward);
    return true;
  }
  QUrl Url() const override { return FPage.url(); }
  QString Title() const override { return FPage.title(); }
  void RunJavaScript(const QString& code, std::function<void(const QVariant&)> done) override {
    FPage.runJavaScript(code, QWebEngineScript::ApplicationWorld, std::move(done));
  }
  QWidget* CreateView(QWidget* parent) override {
    auto* view = new QWebEngineView(parent);
    view->setPage(&FPage);
    return view;
  }

private:
  QWebEnginePage FPage;
};

}  // namespace

extern "C" Q_DECL_EXPORT IWebPage* KelvatMakeWebPage(const IWebPage::TEvents& events, const char* userAgent) {
  static const bool started = (QtWebEngineCore::initialize(), true);
  Q_UNUSED(started);
  return new TEnginePage(events, userAgent);
}
