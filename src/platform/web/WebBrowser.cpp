// TWebBrowser: the control keeps a page of the browser engine module for its whole life and shows
// it in the module's web view while it has a window. The document helpers are fixed JavaScript functions;
// a call hands them its arguments as a JSON array, so no value of the script ever becomes code.
#include "platform/web/WebBrowser.h"

#include "platform/rtl/RuntimeModule.h"
#include "platform/vcl/LocalWait.h"
#include "platform/vcl/WidgetBridge.h"
#include "platform/web/WebPage.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

#include <unistd.h>
#include <memory>

const char* const WebBrowserUserAgent =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/57.0.2987.133 Safari/537.36";

namespace {

// The document helpers. Each is a function expression; its arguments come as a JSON array.
const char* const BodyHtmlScript = R"((function () {
  return document.body ? document.body.innerHTML : null;
}))";

const char* const ClickScript = R"((function (tag, text) {
  var list = document.getElementsByTagName(tag);
  for (var i = 0; i < list.length; i++) {
    if (list[i].innerText === text) {
      list[i].click();
      return true;
    }
  }
  return false;
}))";

// Line breaks inside an element's text are CR LF as well, as the joined list has them.
const char* const InnerTextsScript = R"((function (tag) {
  var list = document.getElementsByTagName(tag), texts = [];
  for (var i = 0; i < list.length; i++) {
    var text = list[i].innerText;
    if (text) texts.push(text.replace(/\r?\n/g, '\r\n'));
  }
  return texts.join('\r\n');
}))";

const char* const FillScript = R"((function (byId, key, value) {
  var element = byId ? document.getElementById(key) : (document.getElementsByName(key)[0] || null);
  if (!element) return false;
  var tag = element.tagName;
  if (tag === 'INPUT') {
    if (element.type === 'checkbox' || element.type === 'radio') {
      var lower = value.toLowerCase();
      element.checked = value === '1' || lower === 'y' || lower === 'yes' || lower === 'true';
    } else {
      element.value = value;
    }
    return true;
  }
  if (tag === 'SELECT' || tag === 'TEXTAREA') {
    element.value = value;
    return true;
  }
  return false;
}))";

}  // namespace

// ---- the engine module ------------------------------------------------------------------------

namespace {

// What the engine needs of the process, told before it starts: pages render in software (no GPU
// process; the view's scene drawn by the processor), and a process running as root runs the
// engine without its sandbox, which refuses root. What the user's environment sets stays.
void PrepareEngine() {
  if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Loaded once, when the first browser is made, and kept for the run. It is looked for where the
// build put it, then beside the program.
TMakeWebPage EngineModule() {
  static TMakeWebPage make = [] {
    PrepareEngine();
    return reinterpret_cast<TMakeWebPage>(LoadRuntimeModule(QStringLiteral(KELVAT_WEBENGINE_MODULE),
                                                            QStringLiteral("libkelvat_webengine.so"),
                                                            KELVAT_MAKE_WEB_PAGE, "web browser engine"));
  }();
  return make;
}

}  // namespace

// ---- TWebBrowser ------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TWebBrowser)
const TClassInfo& TWebBrowser::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TWebBrowser>(QStringLiteral("TWebBrowser"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Integer(QStringLiteral("ReadyState"), &TWebBrowser::ReadyState, nullptr)
          .String(QStringLiteral("LocationURL"), &TWebBrowser::LocationURL, nullptr)
          .String(QStringLiteral("LocationName"), &TWebBrowser::LocationName, nullptr)
          .Event(QStringLiteral("OnDownloadBegin"), &TWebBrowser::OnDownloadBegin)
          .Event(QStringLiteral("OnStatusTextChange"), &TWebBrowser::OnStatusTextChange)
          .Event(QStringLiteral("OnProgressChange"), &TWebBrowser::OnProgressChange)
          .Build();
  return info;
}

TWebBrowser::TWebBrowser(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 300, 150); }

TWebBrowser::~TWebBrowser() {
  OnDownloadBegin = nullptr;
  OnStatusTextChange = nullptr;
  OnProgressChange = nullptr;
  // The view goes before the page it shows; nothing the page told is delivered after.
  FEventContext.reset();
  DestroyWidget();
  FPage.reset();
}

IWebPage& TWebBrowser::Page() {
  if (FPage) return *FPage;
  if (!WidgetsAvailable()) throw EWebBrowserError(QStringLiteral("The web browser needs the application's windows"));
  const TMakeWebPage make = EngineModule();
  if (!make) throw EWebBrowserError(QStringLiteral("The web browser engine is not installed"));
  // What the page tells reaches the script from the event loop, never from inside the engine's
  // own call: a procedure may free the browser, or run the engine again, without the engine
  // still being in the middle of telling it. Told after the browser is gone, it is dropped.
  FEventContext = std::make_unique<QObject>();
  QObject* context = FEventContext.get();
  auto later = [context](std::function<void()> tell) {
    QTimer::singleShot(0, context, [tell = std::move(tell)] { tell(); });
  };
  IWebPage::TEvents events;
  events.LoadStarted = [this, later] {
    FReadyState = READYSTATE_LOADING;
    later([this] {
      CallSafely(this, [this] {
        if (OnDownloadBegin) OnDownloadBegin(this);
      });
    });
  };
  events.LoadProgress = [this, later](int progress) {
    later([this, progress] {
      CallSafely(this, [this, progress] {
        if (OnProgressChange) OnProgressChange(this, progress, 100);
      });
    });
  };
  events.LoadFinished = [this](bool) { FReadyState = READYSTATE_COMPLETE; };
  events.LinkHovered = [this, later](const QString& url) {
    later([this, url] {
      CallSafely(this, [this, url] {
        if (OnStatusTextChange) OnStatusTextChange(this, url);
      });
    });
  };
  FPage.reset(make(events, WebBrowserUserAgent));
  return *FPage;
}

QWidget* TWebBrowser::CreateWidget(QWidget* parentWidget) { return Page().CreateView(parentWidget); }

// A script waits for ReadyState to be complete right after it asked for a page: the state is
// loading from the request on, not only once the engine starts.
void TWebBrowser::Navigate(const QString& url) {
  const QUrl target = QUrl::fromUserInput(url, QString(), QUrl::AssumeLocalFile);
  const QUrl current = FPage ? FPage->Url() : QUrl();
  // A jump to a place in the page that is shown loads nothing, so its state stays as it is.
  const bool samePage = target.hasFragment() && FReadyState == READYSTATE_COMPLETE &&
                        target.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment);
  Page().Load(target);
  if (!samePage) FReadyState = READYSTATE_LOADING;
}

void TWebBrowser::Refresh() {
  if (FReadyState == READYSTATE_UNINITIALIZED) return;
  Page().Reload();
  FReadyState = READYSTATE_LOADING;
}

void TWebBrowser::Refresh2() { Refresh(); }
void TWebBrowser::Stop() { Page().Stop(); }
void TWebBrowser::GoBack() {
  if (Page().Back()) FReadyState = READYSTATE_LOADING;
}

void TWebBrowser::GoForward() {
  if (Page().Forward()) FReadyState = READYSTATE_LOADING;
}

QString TWebBrowser::LocationURL() const { return FPage ? FPage->Url().toString() : QString(); }

QString TWebBrowser::LocationName() const {
  if (!FPage) return QString();
  const QString title = FPage->Title();
  return title.isEmpty() ? LocationURL() : title;
}

QVariant TWebBrowser::RunDocumentScript(const char* function, const QVariantList& arguments) {
  if (FReadyState == READYSTATE_UNINITIALIZED) throw EWebBrowserError(QStringLiteral("No document is loaded"));
  const QByteArray json = QJsonDocument(QJsonArray::fromVariantList(arguments)).toJson(QJsonDocument::Compact);
  const QString code =
      QString::fromLatin1(function) + QStringLiteral(".apply(null, ") + QString::fromUtf8(json) + QStringLiteral(");");
  // The answer may come after the wait gave up: it lands in this shared record.
  struct TAnswer {
    bool Done = false;
    QVariant Value;
  };
  auto answer = std::make_shared<TAnswer>();
  Page().RunJavaScript(code, [answer](const QVariant& value) {
    answer->Value = value;
    answer->Done = true;
  });
  if (!WaitWithoutInput([&] { return answer->Done; }, DocumentTimeoutMs))
    throw EWebBrowserError(QStringLiteral("The page did not answer within %1 seconds").arg(DocumentTimeoutMs / 1000));
  return answer->Value;
}

QString TWebBrowser::GetHTMLBody() {
  const QVariant body = RunDocumentScript(BodyHtmlScript, {});
  if (body.isNull()) throw EWebBrowserError(QStringLiteral("The document has no body"));
  return body.toString();
}

bool TWebBrowser::ClickElement(const QString& tagName, const QString& innerText) {
  return RunDocumentScript(ClickScript, {tagName, innerText}).toBool();
}

QString TWebBrowser::GetAllInnerText(const QString& tagName) {
  return RunDocumentScript(InnerTextsScript, {tagName}).toString();
}

bool TWebBrowser::FillElementByID(const QString& id, const QString& value) {
  return RunDocumentScript(FillScript, {true, id, value}).toBool();
}

bool TWebBrowser::FillElementByName(const QString& name, const QString& value) {
  return RunDocumentScript(FillScript, {false, name, value}).toBool();
}
