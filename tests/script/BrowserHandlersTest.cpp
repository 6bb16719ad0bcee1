// The script's web browser: a script makes one, hooks its loading events, navigates, waits for
// the page, reads and fills it through the document helpers and frees it; a helper on a browser
// without a document is a script error.
#include "ScriptHarness.h"

#include "../platform/web/WebTestSupport.h"

using namespace kelvat;

namespace {

// Runs a script against a real browser and the page server. Load compiles the script and runs its
// empty main block; the test then calls the script's routines by name, and the global B keeps the
// browser between those calls. The waiting is done in C++ between the calls, which is when the
// loading events reach the script's handlers. WriteLn output gathers in Out, where the test
// compares it.
class BrowserHandlers : public TWebTest, public TScriptHarness {
protected:
  // This override hides the base one, so it must call it to have the peer checked and the recorder
  // installed.
  void SetUp() override {
    TWebTest::SetUp();
    InstallScriptRuntime();
  }
  void Load(const QString& source) {
    // The two-argument arg replaces both markers in one pass, so a percent sign in the source is
    // left alone. The added line moves the script down by one.
    E.SetText(QStringLiteral("const FormUrl = '%1';\n%2").arg(Url("/form"), source));
    // The ASSERT leaves only Load, so the caller wraps the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(E.Compile()) << E.ErrorMsg().toStdString() << " at " << E.ErrorPos().toStdString();
    E.Execute();
  }
  TVariant Value(const char* function) { return E.CallFunction(QString::fromLatin1(function), {}); }
};

TEST_F(BrowserHandlers, AScriptLoadsReadsFillsAndFreesABrowser) {
  // Done lets only the first full progress report print. Use unhooks Begun with 0 before its click
  // starts another load, so neither handler adds to the output compared there.
  ASSERT_NO_FATAL_FAILURE(Load(
      QStringLiteral("var B: TWebBrowser; Done: Boolean;\n"
                     "procedure Begun(Sender: TObject); begin WriteLn('begun ', Sender = B); end;\n"
                     "procedure Progress(Sender: TObject; Progress, ProgressMax: Integer);\n"
                     "begin if (Progress = ProgressMax) and not Done then begin Done := True; WriteLn('progress ', "
                     "Progress); end; end;\n"
                     "procedure Make;\n"
                     "begin\n"
                     "  B := TWebBrowser.Create(nil);\n"
                     "  try WriteLn(B.GetHTMLBody); except WriteLn(ExceptionMessage); end;\n"
                     "  B.OnDownloadBegin := 'Begun'; B.OnProgressChange := 'Progress';\n"
                     "  B.Navigate(FormUrl);\n"
                     "  WriteLn(B.ReadyState);\n"
                     "end;\n"
                     "function State: Integer; begin Result := B.ReadyState; end;\n"
                     "function Where: string; begin Result := B.LocationName; end;\n"
                     "procedure Use;\n"
                     "begin\n"
                     "  B.OnDownloadBegin := 0;\n"
                     "  WriteLn(B.LocationName, ' ', B.LocationURL = FormUrl);\n"
                     "  WriteLn(B.FillElementByID('agree', 'Yes'), ' ', B.FillElementByName('nothing', 'x'), ' ',\n"
                     "    B.FillElementByID('city', 'Lviv'));\n"
                     "  WriteLn(B.GetAllInnerText('TD') = 'a'#13#10'b');\n"
                     "  WriteLn(Pos('<a href=\"/next\">Next</a>', B.GetHTMLBody) > 0);\n"
                     "  WriteLn(B.ClickElement('A', 'Nowhere'), ' ', B.ClickElement('A', 'Next'));\n"
                     "end;\n"
                     "procedure Drop; begin B.Free; WriteLn(Assigned(B)); end;\n"
                     "begin end.")));
  // The 1 is the loading state just after Navigate; "begun" is not printed yet.
  EXPECT_EQ(Call("Make"), QStringLiteral("No document is loaded\n1\n"));
  // Leaves only what the handlers write during the wait; State itself prints nothing, however
  // often it is polled.
  Out.clear();
  ASSERT_TRUE(WaitWithoutInput([&] { return Value("State").ToInteger() == READYSTATE_COMPLETE; }, 20000));
  EXPECT_EQ(Out, QStringLiteral("begun TRUE\nprogress 100\n"));
  EXPECT_EQ(Call("Use").toStdString(), "Form page TRUE\nTRUE FALSE TRUE\nTRUE\nTRUE\nFALSE TRUE\n");
  // As the click does not wait for the next page, its title is polled.
  EXPECT_TRUE(WaitWithoutInput([&] { return Value("Where").ToString() == u"Next page"; }, 20000));
  // FALSE means that B reads as nil once Free has run.
  EXPECT_EQ(Call("Drop"), QStringLiteral("FALSE\n"));
}

}  // namespace
