// TWebBrowser: the embedded web-browser control. It navigates, reloads, stops and goes back and
// forward, says how far loading is (ReadyState) and where it is (LocationURL, LocationName), and
// reaches the document of the page: its body's HTML, clicking an element by its text, the inner
// texts of the elements of a tag, and filling form fields by id or name.
//
// The page lives as long as the control, with or without a window on the screen, so a script can
// load and read pages without showing the browser. The document helpers run on the page and wait
// for its answer, without the user's input, at most DocumentTimeoutMs; the values a script hands
// them reach the page as data, never as part of the code that runs there. Every browser of the
// run shares one private profile (cookies for the run, nothing kept on disk) whose user agent is
// the one below; no other web client of the process is touched by it.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Controls.h"
#include "platform/web/WebPage.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

KELVAT_DECLARE_EXCEPTION(EWebBrowserError, Exception)

// The document's loading states, by the browser control's numbers.
enum TReadyState {
  READYSTATE_UNINITIALIZED = 0,
  READYSTATE_LOADING = 1,
  READYSTATE_LOADED = 2,
  READYSTATE_INTERACTIVE = 3,
  READYSTATE_COMPLETE = 4
};

// The user agent the browsers send.
extern const char* const WebBrowserUserAgent;

using TWebBrowserStatusTextChange = std::function<void(TObject* ASender, QString Text)>;
// Integers as the script takes them. ProgressMax comes by constant reference only so that this
// slot type stays apart from the grid's (Sender, ACol, ARow) events.
using TWebBrowserProgressChange = std::function<void(TObject* ASender, int Progress, const int& ProgressMax)>;
KELVAT_EVENT_TYPE(TWebBrowserStatusTextChange, "ASender", "Text")
KELVAT_EVENT_TYPE(TWebBrowserProgressChange, "ASender", "Progress", "ProgressMax")

class IWebPage;

class TWebBrowser : public TWinControl {
  KELVAT_CLASS(TWebBrowser)
public:
  // How long a document helper waits for the page's answer.
  static constexpr int DocumentTimeoutMs = 10000;

  explicit TWebBrowser(TComponent* AOwner);
  ~TWebBrowser() override;

  // Opens the address; what the user would type works ("example.org", a file path). Returns at
  // once, ReadyState loading: the page loads meanwhile.
  void Navigate(const QString& url);
  void Refresh();
  void Refresh2();
  void Stop();
  void GoBack();
  void GoForward();

  int ReadyState() const { return FReadyState; }
  QString LocationURL() const;
  // The page's title, or its address when it has none.
  QString LocationName() const;

  // The inner HTML of the document's body.
  QString GetHTMLBody();
  // Clicks the first element of the tag whose inner text is exactly innerText; false when none.
  bool ClickElement(const QString& tagName, const QString& innerText);
  // The non-empty inner texts of the tag's elements in document order, joined by CR LF.
  QString GetAllInnerText(const QString& tagName);
  // An input, select or text area: a check box or radio button is checked for "1", "y", "yes"
  // or "true" (any case) and cleared for anything else; other fields take Value. False when
  // there is no such element or it is none of these.
  bool FillElementByID(const QString& id, const QString& value);
  bool FillElementByName(const QString& name, const QString& value);

  TNotifyEvent OnDownloadBegin;
  TWebBrowserStatusTextChange OnStatusTextChange;
  TWebBrowserProgressChange OnProgressChange;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  std::unique_ptr<IWebPage> FPage;
  std::unique_ptr<QObject> FEventContext;
  int FReadyState = READYSTATE_UNINITIALIZED;

  IWebPage& Page();
  // Runs one of the document helpers with its arguments and returns its answer.
  QVariant RunDocumentScript(const char* function, const QVariantList& arguments);
};
