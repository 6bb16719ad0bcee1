// The web browser against a page server on 127.0.0.1: loading states and locations, history,
// the document helpers (fields filled by id and name, a link clicked by its exact text, inner
// texts joined by CR LF), values reaching the page as data only, the user agent on the
// browsers' own profile, and the loading events.
#include "WebTestSupport.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QMouseEvent>
#include <QWebEngineProfile>

#include <vector>

namespace {

// Each test makes its own browser, sends it to a page of the peer process and waits with Loaded,
// because a navigation returns while the page is still on its way. The peer is shared by the whole
// suite, while the browser and its history start afresh in each test. What a page did is read back
// through the browser itself, as title, address or inner text. Where the ready state cannot tell
// that something has happened, a test waits for the title, address or event text instead.
class WebBrowserTest : public TWebTest {
protected:
  // The form's fields as its Report button writes them.
  static QString FieldStates(TWebBrowser& browser) {
    // A failed click is recorded with EXPECT, since the fatal ASSERT macros cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(browser.ClickElement(QStringLiteral("BUTTON"), QStringLiteral("Report")));
    // Section -1 is the piece after the last CR LF, so the report must be the page's last
    // paragraph and hold no CR LF itself: "intro\r\ntrue|false" gives "true|false".
    return browser.GetAllInnerText(QStringLiteral("P")).section(QStringLiteral("\r\n"), -1);
  }
};

TEST_F(WebBrowserTest, LoadingStatesLocationsAndHistory) {
  TWebBrowser browser(nullptr);
  EXPECT_EQ(browser.ReadyState(), READYSTATE_UNINITIALIZED);
  EXPECT_THROW(browser.GetHTMLBody(), EWebBrowserError) << "no document before the first page";

  browser.Navigate(Url("/form"));
  EXPECT_EQ(browser.ReadyState(), READYSTATE_LOADING) << "loading from the request on";
  ASSERT_TRUE(Loaded(browser));
  EXPECT_EQ(browser.LocationURL(), Url("/form"));
  EXPECT_EQ(browser.LocationName(), QStringLiteral("Form page"));

  browser.Navigate(Url("/next"));
  ASSERT_TRUE(Loaded(browser));
  EXPECT_EQ(browser.LocationName(), QStringLiteral("Next page"));
  EXPECT_TRUE(browser.GetHTMLBody().contains(QStringLiteral("<p>arrived</p>")));

  browser.GoBack();
  // The state must leave COMPLETE within the call itself. Otherwise Loaded would be satisfied by
  // the page before, and the address would be read too early.
  EXPECT_EQ(browser.ReadyState(), READYSTATE_LOADING);
  ASSERT_TRUE(Loaded(browser));
  EXPECT_EQ(browser.LocationURL(), Url("/form"));
  browser.GoForward();
  ASSERT_TRUE(Loaded(browser));
  EXPECT_EQ(browser.LocationURL(), Url("/next"));
  // Nothing further on: the page stays as it is.
  browser.GoForward();
  // Read without a wait: a move that has nowhere to go must not leave the state at LOADING, as no
  // page would arrive to end it.
  EXPECT_EQ(browser.ReadyState(), READYSTATE_COMPLETE);

  browser.Refresh();
  EXPECT_EQ(browser.ReadyState(), READYSTATE_LOADING);
  EXPECT_TRUE(Loaded(browser));

  // A jump within the page loads nothing, and still completes.
  browser.Navigate(Url("/next#end"));
  EXPECT_EQ(browser.ReadyState(), READYSTATE_COMPLETE);
  // The state is already COMPLETE here, so Loaded would return at once; only the address shows
  // that the jump has been made.
  EXPECT_TRUE(WaitWithoutInput([&] { return browser.LocationURL() == Url("/next#end"); }, 20000));
  EXPECT_EQ(browser.ReadyState(), READYSTATE_COMPLETE);
}

TEST_F(WebBrowserTest, FieldsAreFilledByIdAndByName) {
  TWebBrowser browser(nullptr);
  browser.Navigate(Url("/form"));
  ASSERT_TRUE(Loaded(browser));
  // Field states: agree | small | city | first user | second user | colour | notes.
  struct TCase {
    // Chooses between FillElementByID and FillElementByName for Key.
    bool ById;
    const char* Key;
    QString Value;
    // The result expected from the fill call: false where no field was filled.
    bool Filled;
    // The whole report after this step, so a fill that touched another field fails too.
    QString States;
  };
  // The quote and bracket would end a string argument in a script, the tag would end a script
  // element, and the last backslash would escape a closing quote. Pasted in unescaped, the middle
  // part would change the title, which is checked after the loop.
  const QString tricky = QStringLiteral("'); document.title = 'changed'; (\"</script>\\");
  // The rows run in order on one page and build on each other, so a row cannot be moved or dropped
  // alone. "small" becomes true in the fifth row and stays so in all later ones; the three refused
  // fills at the end repeat the states left by "notes".
  const TCase cases[] = {
      {true, "agree", QStringLiteral("Yes"), true, QStringLiteral("true|false||||red|")},
      {true, "agree", QStringLiteral("no"), true, QStringLiteral("false|false||||red|")},
      {true, "agree", QStringLiteral("TRUE"), true, QStringLiteral("true|false||||red|")},
      {true, "agree", QStringLiteral("0"), true, QStringLiteral("false|false||||red|")},
      {true, "small", QStringLiteral("1"), true, QStringLiteral("false|true||||red|")},
      {true, "city", QStringLiteral("Kyiv Київ"), true, QStringLiteral("false|true|Kyiv Київ|||red|")},
      {true, "city", tricky, true, QStringLiteral("false|true|%1|||red|").arg(tricky)},
      {false, "user", QStringLiteral("bob"), true, QStringLiteral("false|true|%1|bob||red|").arg(tricky)},
      {true, "colour", QStringLiteral("green"), true, QStringLiteral("false|true|%1|bob||green|").arg(tricky)},
      {true, "notes", QStringLiteral("line"), true, QStringLiteral("false|true|%1|bob||green|line").arg(tricky)},
      {true, "box", QStringLiteral("x"), false, QStringLiteral("false|true|%1|bob||green|line").arg(tricky)},
      {true, "missing", QStringLiteral("x"), false, QStringLiteral("false|true|%1|bob||green|line").arg(tricky)},
      {false, "missing", QStringLiteral("x"), false, QStringLiteral("false|true|%1|bob||green|line").arg(tricky)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Key) + " " + c.Value.toStdString());
    const QString key = QString::fromLatin1(c.Key);
    EXPECT_EQ(c.ById ? browser.FillElementByID(key, c.Value) : browser.FillElementByName(key, c.Value), c.Filled);
    // Compared as std::string, which the test library prints as readable text on a failure.
    EXPECT_EQ(FieldStates(browser).toStdString(), c.States.toStdString());
  }
  EXPECT_EQ(browser.LocationName(), QStringLiteral("Form page")) << "a value ran as code";
}

TEST_F(WebBrowserTest, InnerTextsAndClicksByExactText) {
  TWebBrowser browser(nullptr);
  browser.Navigate(Url("/form"));
  ASSERT_TRUE(Loaded(browser));
  EXPECT_EQ(browser.GetAllInnerText(QStringLiteral("TD")), QStringLiteral("a\r\nb"));
  EXPECT_EQ(browser.GetAllInnerText(QStringLiteral("LI")), QStringLiteral("one\r\ntwo\r\nlines"));
  EXPECT_EQ(browser.GetAllInnerText(QStringLiteral("H1")), QString());

  // Letter case counts: "next" does not match the link "Next".
  EXPECT_FALSE(browser.ClickElement(QStringLiteral("A"), QStringLiteral("next")));
  EXPECT_FALSE(browser.ClickElement(QStringLiteral("A"), QStringLiteral("Nowhere")));
  EXPECT_EQ(browser.LocationURL(), Url("/form"));
  // The first link reads "Next page": only the exact text counts.
  EXPECT_TRUE(browser.ClickElement(QStringLiteral("A"), QStringLiteral("Next")));
  // The click may return with the form page still COMPLETE, so the wait is for the new title and
  // not for Loaded.
  ASSERT_TRUE(WaitWithoutInput([&] { return browser.LocationName() == u"Next page"; }, 20000));
}

TEST_F(WebBrowserTest, TheUserAgentIsTheBrowsersOwn) {
  // The browser first: it starts the engine as the program would.
  TWebBrowser browser(nullptr);
  browser.Navigate(Url("/agent"));
  const QString processAgent = QWebEngineProfile::defaultProfile()->httpUserAgent();
  ASSERT_TRUE(Loaded(browser));
  EXPECT_EQ(browser.GetAllInnerText(QStringLiteral("PRE")), QString::fromLatin1(WebBrowserUserAgent));
  // Equality alone would also hold if the default profile had been changed before processAgent was
  // read; the next check rules that out.
  EXPECT_EQ(QWebEngineProfile::defaultProfile()->httpUserAgent(), processAgent);
  EXPECT_NE(processAgent, QString::fromLatin1(WebBrowserUserAgent));
}

TEST_F(WebBrowserTest, LoadingIsToldThroughItsEvents) {
  TWebBrowser browser(nullptr);
  int begun = 0;
  std::vector<std::pair<long, long>> progress;
  // Both handlers are set before Navigate, so that the first events of the load are counted.
  browser.OnDownloadBegin = [&](TObject* sender) {
    EXPECT_EQ(sender, &browser);
    ++begun;
  };
  browser.OnProgressChange = [&](TObject* sender, long value, long max) {
    EXPECT_EQ(sender, &browser);
    progress.emplace_back(value, max);
  };
  browser.Navigate(Url("/form"));
  ASSERT_TRUE(Loaded(browser));
  EXPECT_EQ(begun, 1);
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(progress.empty());
  // Only the last report is fixed, at 100 of 100; how many come before it is left open.
  EXPECT_EQ(progress.back(), (std::pair<long, long>(100, 100)));
}

TEST_F(WebBrowserTest, AHoveredLinkIsTheStatusText) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* browser = new TWebBrowser(&form);
  browser->SetParent(&form);
  browser->SetBounds(0, 0, 300, 200);
  QStringList status;
  browser->OnStatusTextChange = [&](TObject* sender, QString text) {
    EXPECT_EQ(sender, browser);
    status << text;
  };
  form.Show();
  browser->Navigate(Url("/hover"));
  ASSERT_TRUE(Loaded(*browser));
  // The pointer reaches the page through the view's input widget; it moves till the page sees it.
  QWidget* view = WidgetOf(browser);
  // Fatal, as the view is dereferenced in the wait below.
  ASSERT_NE(view, nullptr);
  const bool told = WaitWithoutInput(
      [&] {
        // Asked for anew at each try, because the engine may set or replace the input widget while
        // the page comes up; until there is one, the view itself gets the event.
        QWidget* input = view->focusProxy() ? view->focusProxy() : view;
        // x stays between 40 and 59, inside the 300 by 200 browser: after three status texts it is
        // 43.
        QMouseEvent move(QEvent::MouseMove, QPointF(40 + status.size() % 20, 40), input->mapToGlobal(QPointF(40, 40)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
        QCoreApplication::sendEvent(input, &move);
        // Any text received so far may match, since others can come before or after the link's
        // address.
        return status.contains(Url("/next"));
      },
      20000);
  EXPECT_TRUE(told) << "the link never came as status text: " << status.join(u'|').toStdString();
}

TEST_F(WebBrowserTest, ABrowserShowsItsPageInAWindowAndOutlivesIt) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* browser = new TWebBrowser(&form);
  browser->SetParent(&form);
  // The load starts before the form is shown and must complete all the same.
  browser->Navigate(Url("/next"));
  form.Show();
  ASSERT_TRUE(Loaded(*browser));
  EXPECT_NE(WidgetOf(browser), nullptr);
  form.Hide();
  EXPECT_EQ(browser->LocationName(), QStringLiteral("Next page"));
  // The browser goes before the form that was given as its owner and parent, so the form's own
  // destruction at the end of the scope must no longer reach it.
  delete browser;
}

}  // namespace
