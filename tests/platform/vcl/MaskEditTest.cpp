// Edit masks: every kind of mask character, with and without saved literals and with another
// blank, typed and pasted input, the text a program reads against the edit text shown, and the
// edit text of a mask nobody has typed into; then the masked edit taking keys through them.
#include "VclTestSupport.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/EditMask.h"
#include "platform/vcl/Mask.h"

namespace {

struct TMaskCase {
  const char* Mask;
  const char* Input;  // typed key by key from the start, or pasted at once
  bool Pasted;
  const char* EditText;
  const char* Text;
};

const TMaskCase MaskCases[] = {
    // Nothing typed: the empty-mask text, and what a program reads from it.
    {"!99/99/9999;1;_", "", false, "__/__/____", "  /  /    "},
    {"!99/99/9999;0;_", "", false, "__/__/____", ""},
    {"000", "", false, "___", "   "},
    {"999;0;*", "", false, "***", ""},
    // Digits: 0 required, 9 optional, # also a sign; letters and other keys are refused.
    {"!99/99/9999;1;_", "05032017", false, "05/03/2017", "05/03/2017"},
    {"!99/99/9999;0;_", "05032017", false, "05/03/2017", "05032017"},
    {"000;0;_", "1x2", false, "12_", "12"},
    {"###;0;_", "-+7a", false, "-+7", "-+7"},
    {"999;0;*", "4", false, "4**", "4"},
    // Letters, letters or digits, any character; > and < convert, <> stops converting.
    {">LL<ll;0;_", "abCD", false, "ABcd", "ABcd"},
    {">L<>l;0;_", "ab", false, "Ab", "Ab"},
    {"LLL;0;_", "a1b", false, "ab_", "ab"},
    {"AAA;0;_", "a1-", false, "a1_", "a1"},
    {"ccC;0;_", "-/ ", false, "-/ ", "-/ "},
    // Literals: escaped mask characters and the blank space of _ stay in the text when saved.
    {"\\0\\A00;1;_", "12", false, "0A12", "0A12"},
    {"\\0\\A00;0;_", "12", false, "0A12", "12"},
    {"00_00;1;_", "1234", false, "12 34", "12 34"},
    // Optional blanks: at the end of the text, or at its front with !.
    {"999;1;_", "1", false, "1__", "1  "},
    {"!999;0;_", " 12", false, "_12", "12"},
    // Pasting steps over literals it repeats and drops what no position takes.
    {"\\(000\\) 000-0000;0;_", "(555) 123-4567", true, "(555) 123-4567", "5551234567"},
    {"\\(000\\) 000-0000;0;_", "5551234567", true, "(555) 123-4567", "5551234567"},
    {"\\(000\\) 000-0000;1;_", "55x5-1", true, "(555) 1__-____", "(555) 1  -    "},
    // No mask: the text is the edit text.
    {"", "", false, "", ""},
};

TEST(EditMasks, TypedAndPastedInputShowsAndReadsAsTheMaskSays) {
  for (const TMaskCase& c : MaskCases) {
    SCOPED_TRACE(std::string(c.Mask) + " <- " + c.Input);
    const TEditMask mask{QString::fromUtf8(c.Mask)};
    QString edit = mask.EmptyText();
    const QString input = QString::fromUtf8(c.Input);
    if (c.Pasted) {
      mask.Paste(edit, 0, input);
    } else {
      int pos = 0;
      for (QChar ch : input) {
        const int next = mask.Type(edit, pos, ch);
        if (next >= 0) pos = next;
      }
    }
    EXPECT_EQ(edit, QString::fromUtf8(c.EditText));
    EXPECT_EQ(mask.TextOf(edit), QString::fromUtf8(c.Text));
    // Writing the text back gives the same edit text.
    EXPECT_EQ(mask.EditTextOf(mask.TextOf(edit)), edit);
  }
}

TEST(EditMasks, SeparatorsErasingAndCompleteness) {
  const TEditMask time{QStringLiteral("00:00;1;_")};
  EXPECT_EQ(time.EmptyText(), QStringLiteral("__") + FormatSettings.TimeSeparator + QStringLiteral("__"));
  const TEditMask date{QStringLiteral("00/00;1;_")};
  EXPECT_EQ(date.EmptyText().at(2), FormatSettings.DateSeparator);

  const TEditMask mask{QStringLiteral("00-00;1;_")};
  QString edit = QStringLiteral("12-34");
  EXPECT_TRUE(mask.IsComplete(edit));
  EXPECT_EQ(mask.Erase(edit, 3, true), 1);  // Backspace behind the literal empties the digit before it
  EXPECT_EQ(edit, QStringLiteral("1_-34"));
  EXPECT_FALSE(mask.IsComplete(edit));
  EXPECT_EQ(mask.Erase(edit, 2, false), 2);  // Delete on the literal empties the next digit
  EXPECT_EQ(edit, QStringLiteral("1_-_4"));
  EXPECT_EQ(mask.Type(edit, 1, QLatin1Char('x')), -1);
  EXPECT_EQ(mask.Type(edit, 2, QLatin1Char('7')), 4);  // the literal is stepped over
  EXPECT_EQ(edit, QStringLiteral("1_-74"));
  EXPECT_TRUE(TEditMask(QStringLiteral("99;1;_")).IsComplete(QStringLiteral("__")));
}

class MaskEditControl : public TVclTest {};

TEST_F(MaskEditControl, KeysGoThroughTheMaskAndTextFollowsIt) {
  auto* form = new TForm(Application);
  auto* edit = new TMaskEdit(form);
  edit->SetParent(form);
  edit->SetText(QStringLiteral("12"));
  edit->SetEditMask(QStringLiteral("!99/99/9999;1;_"));
  EXPECT_EQ(edit->EditText(), QStringLiteral("12/__/____"));
  edit->SetText(QString());
  EXPECT_EQ(edit->EditText(), edit->Mask().EmptyText());
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetSelStart(0);
  for (QChar ch : QStringLiteral("0503x2017")) edit->DoKeyPress(ch);
  EXPECT_EQ(edit->EditText(), QStringLiteral("05/03/2017"));
  EXPECT_EQ(GetPropText(edit, QStringLiteral("Text")), QStringLiteral("05/03/2017"));
  EXPECT_EQ(changes, 8);  // each accepted key once, the refused one not at all
  edit->SetSelStart(3);
  edit->DoKeyPress(QChar(8));
  EXPECT_EQ(edit->EditText(), QStringLiteral("0_/03/2017"));
  Recorder->SetClipboardText(QStringLiteral("1.2"));
  edit->SetSelStart(0);
  edit->DoKeyPress(QChar(22));
  EXPECT_EQ(edit->EditText(), QStringLiteral("12/03/2017"));
  SetPropText(edit, QStringLiteral("EditMask"), QString());
  EXPECT_EQ(edit->Text(), QStringLiteral("12/03/2017"));
}

}  // namespace
