// The script's web browser, bound to the platform's browser control. Its loading state and
// location are its published properties; its events its published events.
#include "script/handlers/BrowserHandlers.h"

#include "platform/web/WebBrowser.h"
#include "script/ScriptDispatcher.h"
#include "script/globals/ArgumentConversion.h"

namespace kelvat {

namespace {
using TArgs = QList<TVariant>;
using globals::Arg;
using globals::StrictText;
}  // namespace

// Fills the dispatcher with the rows through which scripts create, free and drive a browser. Apart
// from Create, each handler first has Self check the instance as a TWebBrowser, then forwards to
// one member. Text arguments pass through Arg and StrictText, and a row with no result returns an
// empty TVariant.
void AddBrowserHandlers(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TWebBrowser");
  // The user agent goes on the browsers' own profile (see TWebBrowser), never on the process.
  d.AddMethod(cls, QStringLiteral("Create"), [](TObject*, TArgs& a) {
    // The new browser leaves as a TObject*, the type in which the other rows receive it as self.
    return TVariant(static_cast<TObject*>(new TWebBrowser(ObjectArg<TComponent>(Arg(a, 0)))));
  });
  d.AddMethod(cls, QStringLiteral("Free"), [](TObject* self, TArgs&) {
    TComponent::Free(&Self<TWebBrowser>(self));
    return TVariant();
  });
  d.AddMethod(cls, QStringLiteral("Navigate"), [](TObject* self, TArgs& a) {
    // The object expression is evaluated before the arguments, so a wrong instance fails before
    // the text is converted.
    Self<TWebBrowser>(self).Navigate(StrictText(Arg(a, 0)));
    return TVariant();
  });
  auto command = [&](const char* name, void (TWebBrowser::*member)()) {
    // The member pointer is copied because the row outlives this function; d and cls are used only
    // while registering, so a reference is enough for them.
    d.AddMethod(cls, QString::fromLatin1(name), [member](TObject* self, TArgs&) {
      (Self<TWebBrowser>(self).*member)();
      return TVariant();
    });
  };
  command("Refresh", &TWebBrowser::Refresh);
  command("Refresh2", &TWebBrowser::Refresh2);
  command("Stop", &TWebBrowser::Stop);
  command("GoBack", &TWebBrowser::GoBack);
  command("GoForward", &TWebBrowser::GoForward);
  d.AddMethod(cls, QStringLiteral("GetHTMLBody"),
              [](TObject* self, TArgs&) { return TVariant(Self<TWebBrowser>(self).GetHTMLBody()); });
  d.AddMethod(cls, QStringLiteral("ClickElement"), [](TObject* self, TArgs& a) {
    // Both texts are converted before the member runs, so a failed conversion leaves the page
    // untouched.
    return TVariant(Self<TWebBrowser>(self).ClickElement(StrictText(Arg(a, 0)), StrictText(Arg(a, 1))));
  });
  d.AddMethod(cls, QStringLiteral("GetAllInnerText"), [](TObject* self, TArgs& a) {
    return TVariant(Self<TWebBrowser>(self).GetAllInnerText(StrictText(Arg(a, 0))));
  });
  d.AddMethod(cls, QStringLiteral("FillElementByID"), [](TObject* self, TArgs& a) {
    return TVariant(Self<TWebBrowser>(self).FillElementByID(StrictText(Arg(a, 0)), StrictText(Arg(a, 1))));
  });
  d.AddMethod(cls, QStringLiteral("FillElementByName"), [](TObject* self, TArgs& a) {
    return TVariant(Self<TWebBrowser>(self).FillElementByName(StrictText(Arg(a, 0)), StrictText(Arg(a, 1))));
  });
}

}  // namespace kelvat
