// The recording user-interaction service: keeps every call and answers from the test's queue.
#include "platform/vcl/RecorderUserInterface.h"

#include "platform/vcl/Graphics.h"

// Plays the user's part for code that opens dialogs. The Answer methods append to FAnswers; a
// service method first logs its call through Record, then, if it can be answered, asks Take for a
// front answer of a kind it accepts and falls back to a default when there is none. Because the
// call is logged before it is answered, cancelled calls show up in the log too. Answers have to be
// queued in the order in which the calls will come. TScopedRecorder swaps a recorder in for the
// installed service and swaps the former one back at the end of its scope.
void TRecorderUserInterface::AnswerResult(TModalResult result) {
  FAnswers.push_back({TAnswerKind::Result, result, {}, 1, true});
}

void TRecorderUserInterface::AnswerInput(const QString& text) {
  FAnswers.push_back({TAnswerKind::Input, mrOk, {text}, 1, true});
}

// The input, file, font, folder and print dialogs accept this answer. MessageDlg and MessageBox do
// not: there it stays at the front and holds back the answers behind it, so a cancelled MessageDlg
// is queued with AnswerResult(mrCancel).
void TRecorderUserInterface::AnswerCancel() { FAnswers.push_back({TAnswerKind::Cancel, mrCancel, {}, 1, true}); }

void TRecorderUserInterface::AnswerFile(const QString& fileName, int filterIndex) {
  FAnswers.push_back({TAnswerKind::Files, mrOk, {fileName}, filterIndex, true});
}

void TRecorderUserInterface::AnswerFiles(const QStringList& fileNames) {
  FAnswers.push_back({TAnswerKind::Files, mrOk, fileNames, 1, true});
}

void TRecorderUserInterface::AnswerFolder(const QString& folder) {
  FAnswers.push_back({TAnswerKind::Folder, mrOk, {folder}, 1, true});
}

// Size and style travel as text because an answer carries one string list: ("Arial", 10, 1)
// becomes {"Arial", "10", "1"}, which FontDialog reads back by position.
void TRecorderUserInterface::AnswerFont(const QString& name, int size, unsigned style) {
  FAnswers.push_back({TAnswerKind::Font, mrOk, {name, QString::number(size), QString::number(style)}, 1, true});
}

void TRecorderUserInterface::AnswerOpenDocument(bool opened) {
  FAnswers.push_back({TAnswerKind::Document, mrOk, {}, 1, opened});
}

QList<TUICall> TRecorderUserInterface::CallsOf(const QString& kind) const {
  QList<TUICall> result;
  for (const TUICall& call : FCalls)
    if (call.Kind == kind) result.append(call);
  return result;
}

QStringList TRecorderUserInterface::Messages() const {
  QStringList result;
  for (const TUICall& call : FCalls)
    if (call.Kind == u"MessageDlg" || call.Kind == u"MessageBox" || call.Kind == u"ShowMessage" ||
        call.Kind == u"ShowException")
      result.append(call.Text);
  return result;
}

// Drops the log and the pending answers; the clipboard contents and a fixed time or tick count
// stay.
void TRecorderUserInterface::Clear() {
  FCalls.clear();
  FAnswers.clear();
}

// Looks at the front answer and no further. When its kind is not among those given, the queue
// stays untouched and the caller uses its default.
std::optional<TRecorderUserInterface::TAnswer> TRecorderUserInterface::Take(std::initializer_list<TAnswerKind> kinds) {
  if (FAnswers.empty()) return std::nullopt;
  for (TAnswerKind kind : kinds) {
    if (FAnswers.front().Kind == kind) {
      // Copied before pop_front, which destroys the queued element.
      TAnswer answer = FAnswers.front();
      FAnswers.pop_front();
      return answer;
    }
  }
  return std::nullopt;
}

// The reference points into FCalls and holds until the next call is recorded, so callers fill it
// in at once and do not keep it.
TUICall& TRecorderUserInterface::Record(const QString& kind) {
  FCalls.append(TUICall{});
  FCalls.last().Kind = kind;
  return FCalls.last();
}

TModalResult TRecorderUserInterface::MessageDlg(TForm* owner, const QString& caption, const QString& text,
                                                TMsgDlgType icon, TMsgDlgButtons buttons) {
  TUICall& call = Record(QStringLiteral("MessageDlg"));
  call.Owner = owner;
  call.Caption = caption;
  call.Text = text;
  call.Icon = icon;
  call.Buttons = buttons;
  if (auto answer = Take({TAnswerKind::Result})) return answer->Result;
  // The lowest set bit wins: a set with bits 1 and 3 gives the result of the button at bit 1.
  for (unsigned bit = 0; bit < 12; ++bit)
    if (buttons & (1u << bit)) return MsgDlgButtonResult(TMsgDlgBtn(1u << bit));
  return mrOk;
}

int TRecorderUserInterface::MessageBox(const QString& text, const QString& caption, unsigned flags,
                                       unsigned timeoutMs) {
  TUICall& call = Record(QStringLiteral("MessageBox"));
  call.Caption = caption;
  call.Text = text;
  call.Flags = flags;
  call.DurationMs = int(timeoutMs);
  const TMessageBoxLayout layout = MessageBoxLayoutOf(flags);
  call.Icon = layout.Icon;
  if (auto answer = Take({TAnswerKind::Result})) return answer->Result;
  // An unanswered box with a time-out of 5000 ms returns IDTIMEOUT at once, without waiting; with
  // 0 it returns the default button that its flags describe.
  return timeoutMs > 0 ? IDTIMEOUT : layout.DefaultButton;
}

void TRecorderUserInterface::ShowMessage(const QString& text) { Record(QStringLiteral("ShowMessage")).Text = text; }

void TRecorderUserInterface::ShowException(const QString& className, const QString& message) {
  TUICall& call = Record(QStringLiteral("ShowException"));
  call.Caption = className;
  call.Text = message;
  call.Icon = TMsgDlgType::mtError;
  call.Buttons = mbOK;
}

bool TRecorderUserInterface::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  TUICall& call = Record(QStringLiteral("InputQuery"));
  call.Caption = caption;
  call.Text = prompt;
  // The value on entry is logged here, before an answer overwrites it. A cancelled query leaves
  // the caller's value as it was.
  call.Value = value;
  auto answer = Take({TAnswerKind::Input, TAnswerKind::Cancel});
  if (!answer || answer->Kind == TAnswerKind::Cancel) return false;
  value = answer->Texts.value(0);
  return true;
}

namespace {
// The record has no field of its own for some options: the initial folder goes into Text and the
// filter into Value.
void KeepDialogOptions(TUICall& call, const TFileDialogOptions& options) {
  call.Caption = options.Title;
  call.Text = options.InitialDir;
  call.Value = options.Filter;
  call.FileName = options.FileName;
  call.DefaultExt = options.DefaultExt;
}
}  // namespace

bool TRecorderUserInterface::OpenFileDialog(const TFileDialogOptions& options, QStringList& fileNames,
                                            int* filterIndex) {
  TUICall& call = Record(QStringLiteral("OpenFileDialog"));
  KeepDialogOptions(call, options);
  auto answer = Take({TAnswerKind::Files, TAnswerKind::Cancel});
  if (!answer || answer->Kind == TAnswerKind::Cancel) return false;
  // Without multi-selection the first name alone is handed over: of {"a.txt", "b.txt"} the caller
  // gets "a.txt". An empty answer gives an empty list, yet still counts as confirmed.
  fileNames = options.AllowMultiSelect ? answer->Texts : answer->Texts.mid(0, 1);
  if (filterIndex) *filterIndex = answer->FilterIndex;
  return true;
}

bool TRecorderUserInterface::SaveFileDialog(const TFileDialogOptions& options, QString& fileName, int* filterIndex) {
  TUICall& call = Record(QStringLiteral("SaveFileDialog"));
  KeepDialogOptions(call, options);
  auto answer = Take({TAnswerKind::Files, TAnswerKind::Cancel});
  if (!answer || answer->Kind == TAnswerKind::Cancel) return false;
  fileName = answer->Texts.value(0);
  if (filterIndex) *filterIndex = answer->FilterIndex;
  return true;
}

bool TRecorderUserInterface::FontDialog(TFont& font) {
  TUICall& call = Record(QStringLiteral("FontDialog"));
  call.Caption = font.Name();
  call.Value = QString::number(font.Size());
  auto answer = Take({TAnswerKind::Font, TAnswerKind::Cancel});
  if (!answer || answer->Kind == TAnswerKind::Cancel) return false;
  // Read in the order in which AnswerFont stored them: name, size, style.
  font.SetName(answer->Texts.value(0));
  font.SetSize(answer->Texts.value(1).toInt());
  font.SetStyle(answer->Texts.value(2).toUInt());
  return true;
}

bool TRecorderUserInterface::SelectFolder(const QString& caption, QString& folder) {
  TUICall& call = Record(QStringLiteral("SelectFolder"));
  call.Caption = caption;
  call.Value = folder;
  auto answer = Take({TAnswerKind::Folder, TAnswerKind::Cancel});
  if (!answer || answer->Kind == TAnswerKind::Cancel) return false;
  folder = answer->Texts.value(0);
  return true;
}

void TRecorderUserInterface::BalloonHint(TControl* control, const QString& title, const QString& text,
                                         TBalloonIcon icon, int durationMs) {
  TUICall& call = Record(QStringLiteral("BalloonHint"));
  call.Control = control;
  call.Caption = title;
  call.Text = text;
  call.HintIcon = icon;
  call.DurationMs = durationMs;
}

bool TRecorderUserInterface::OpenDocument(const QString& fileOrUrl) {
  Record(QStringLiteral("OpenDocument")).Text = fileOrUrl;
  if (auto answer = Take({TAnswerKind::Document})) return answer->Opened;
  return true;
}

bool TRecorderUserInterface::PrintDialog(TPrintDialogOptions& options) {
  TUICall& call = Record(QStringLiteral("PrintDialog"));
  call.FileName = options.OutputFileName;
  call.Value = options.PrinterName;
  auto answer = Take({TAnswerKind::Print, TAnswerKind::Cancel});
  if (!answer || answer->Kind == TAnswerKind::Cancel) return false;
  // The output file name is the one option an answer changes; the others keep what the caller set.
  options.OutputFileName = answer->Texts.value(0);
  return true;
}

void TRecorderUserInterface::AnswerPrint(const QString& outputFileName) {
  FAnswers.push_back({TAnswerKind::Print, mrOk, {outputFileName}});
}

// The data itself is not in the log, which gets the type alone. A second call with the same type
// replaces the data kept for it, and the text clipboard is separate.
void TRecorderUserInterface::SetClipboardData(const QString& mimeType, const QByteArray& data) {
  Record(QStringLiteral("SetClipboardData")).Caption = mimeType;
  FClipboardData.insert(mimeType, data);
}

void TRecorderUserInterface::SetClipboardText(const QString& text) {
  Record(QStringLiteral("SetClipboardText")).Text = text;
  FClipboard = text;
}

double TRecorderUserInterface::Now() { return FNow ? *FNow : SystemNow(); }

std::uint64_t TRecorderUserInterface::TickCount() { return FTicks ? *FTicks : SystemTickCount(); }

void TRecorderUserInterface::Beep() { Record(QStringLiteral("Beep")); }

TScopedRecorder::TScopedRecorder() {
  auto recorder = std::make_unique<TRecorderUserInterface>();
  // The plain pointer is taken before the move, since the service slot owns the recorder from then
  // on.
  FRecorder = recorder.get();
  FPrevious = SetUserInterface(std::move(recorder));
}

// Nested scopes must end in reverse order, as each one puts back the service it found.
TScopedRecorder::~TScopedRecorder() { SetUserInterface(std::move(FPrevious)); }
