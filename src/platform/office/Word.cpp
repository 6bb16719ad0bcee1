// TWord over the word-processor helper (see Word.h).
#include "platform/office/Word.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/PrivateTemp.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace kelvat {

namespace {

// Offers a word processor as one object whose document operations become named JSON requests. They
// go through TWord::Call to a TOfficePipe, and the answer is converted to the method's return
// type. Both constructors start the helper at once, so a word processor that cannot start shows up
// there. The range set by SetRange lives in this object alone and is applied when text is inserted
// at one of its ends. FVisible decides in the destructor whether the office program outlives the
// object, and FQuit closes the object to further requests.
constexpr auto HelperName = "kelvat-word-helper.py";

// An empty optional means that TWord() uses the default command.
std::optional<TOfficeHelperCommand>& TestCommand() {
  static std::optional<TOfficeHelperCommand> command;
  return command;
}

QString HelperScript() {
  // The link is resolved to the real executable and its folder taken, so a program started through
  // a symbolic link still finds the script. The first candidate that exists wins, so an installed
  // copy goes before the source tree's.
  const QString exeDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  const QString name = QString::fromLatin1(HelperName);
  for (const QString& candidate : {exeDir + u'/' + name, exeDir + QStringLiteral("/../share/kelvat/") + name,
                                   QStringLiteral(KELVAT_WORD_HELPER_SOURCE)})
    if (QFileInfo(candidate).isFile()) return QFileInfo(candidate).absoluteFilePath();
  throw EOleException(QStringLiteral("The word processor cannot be started: ") + name + QStringLiteral(" is missing"));
}

QString Python() {
  // python3-uno is built for Debian's own python3, whatever python3 comes first on PATH.
  const QString system = QStringLiteral("/usr/bin/python3");
  return QFileInfo(system).isExecutable() ? system : QStringLiteral("python3");
}

// A script's file name as the helper takes it: native and absolute.
QString HelperPath(const QString& fileName) {
  const QString native = StoredPathToNative(fileName, QString());
  // An empty name stays empty instead of being resolved against the current folder.
  return native.isEmpty() ? native : QFileInfo(native).absoluteFilePath();
}

QJsonObject FileArgs(const QString& fileName) {
  return {{QStringLiteral("file"), HelperPath(fileName)}, {QStringLiteral("ansi"), QString::number(AnsiCodePage())}};
}

}  // namespace

TOfficeHelperCommand TWord::DefaultWordCommand(const QString& profileFolder) {
  TOfficeHelperCommand command;
  command.Program = Python();
  QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (office.isEmpty()) office = QStringLiteral("soffice");
  // The -u switches off Python's output buffering: the pipe waits for whole lines, and a buffered
  // answer could sit in the helper until the time-out. The profile is passed as a URL, so a space
  // in the folder's name is written as %20.
  command.Arguments = {QStringLiteral("-u"),        HelperScript(),
                       QStringLiteral("--soffice"), office,
                       QStringLiteral("--profile"), QUrl::fromLocalFile(profileFolder).toString(QUrl::FullyEncoded)};
  return command;
}

void TWord::SetDefaultCommandForTests(std::optional<TOfficeHelperCommand> command) {
  TestCommand() = std::move(command);
}

TWord::TWord() {
  if (TestCommand()) {
    FPipe = std::make_unique<TOfficePipe>(*TestCommand());
  } else {
    // Each object gets its own profile folder, which is deleted along with FProfile unless the
    // destructor turns that off.
    FProfile = std::make_unique<QTemporaryDir>(PrivateTempFolder() + QStringLiteral("/office-XXXXXX"));
    if (!FProfile->isValid())
      throw EOleException(QStringLiteral("The word processor cannot be started: ") + FProfile->errorString());
    FPipe = std::make_unique<TOfficePipe>(DefaultWordCommand(FProfile->path()));
  }
  // If this throws, the destructor does not run, but the members are still destroyed in reverse
  // order: the pipe, then the profile folder.
  FPipe->Start();
}

TWord::TWord(TOfficeHelperCommand command) : FPipe(std::make_unique<TOfficePipe>(std::move(command))) {
  FPipe->Start();
}

TWord::~TWord() {
  // A visible office program stays for the user, with its documents (and its profile); a hidden
  // one ends here with the helper.
  if (FVisible && FPipe->Running()) {
    // No exception may leave a destructor. When the detach request fails, the profile keeps its
    // automatic removal and the helper is ended as for a hidden program.
    try {
      FPipe->Call(QStringLiteral("detach"));
      if (FProfile) FProfile->setAutoRemove(false);
    } catch (const Exception&) {}
  }
  // The pipe goes first, because destroying it stops a helper that still runs; removing the
  // profile before that would take the folder from under the office program.
  FPipe.reset();
  FProfile.reset();
}

QJsonValue TWord::Call(const QString& op, const QJsonObject& args) {
  // TOfficePipe::Call starts a new helper when none is running, so without this test a call after
  // Quit would bring the word processor up again.
  if (FQuit) throw EOleException(QStringLiteral("The word processor has quit"));
  return FPipe->Call(op, args);
}

bool TWord::Visible() {
  FVisible = Call(QStringLiteral("visible")).toBool();
  return FVisible;
}

void TWord::SetVisible(bool value) {
  // Stores the state that the helper reports, which need not be the one asked for.
  FVisible = Call(QStringLiteral("setVisible"), {{QStringLiteral("visible"), value}}).toBool();
}

void TWord::Open(const QString& fileName, bool readOnly) {
  QJsonObject args = FileArgs(fileName);
  args[QStringLiteral("readOnly")] = readOnly;
  Call(QStringLiteral("open"), args);
}

void TWord::AddDocument() { Call(QStringLiteral("add")); }

void TWord::AddTemplate(const QString& fileName) { Call(QStringLiteral("addTemplate"), FileArgs(fileName)); }

int TWord::DocumentsCount() { return Call(QStringLiteral("count")).toInt(); }

QString TWord::GetDocumentName(int index) {
  return Call(QStringLiteral("name"), {{QStringLiteral("index"), index}}).toString();
}

void TWord::ActivateDocument(int index) { Call(QStringLiteral("activate"), {{QStringLiteral("index"), index}}); }

QString TWord::ActiveDocumentText() { return Call(QStringLiteral("text")).toString(); }

bool TWord::FindAndReplace(const QString& findText, const QString& replaceText, bool replaceAll) {
  return Call(QStringLiteral("replace"), {{QStringLiteral("find"), findText},
                                          {QStringLiteral("replace"), replaceText},
                                          {QStringLiteral("all"), replaceAll}})
      .toBool();
}

void TWord::InsertAt(const QString& text, int pos) {
  Call(QStringLiteral("insert"), {{QStringLiteral("text"), text}, {QStringLiteral("pos"), pos}});
}

void TWord::Insert(const QString& text, int pos) { InsertAt(text, pos); }

void TWord::InsertBefore(const QString& text) { InsertAt(text, 0); }

// The length of the text is not known on this side, so appending is a request of its own and not
// an InsertAt.
void TWord::InsertAfter(const QString& text) { Call(QStringLiteral("append"), {{QStringLiteral("text"), text}}); }

void TWord::InsertFile(const QString& fileName) { Call(QStringLiteral("insertFile"), FileArgs(fileName)); }

// Nothing is sent or checked here. The two positions stay as given when text is inserted later:
// after SetRange(2, 5), RangeInsertBefore uses 2 and RangeInsertAfter still uses 5.
void TWord::SetRange(int start, int end) {
  FRangeStart = start;
  FRangeEnd = end;
}

// A range given end first covers the same characters.
void TWord::RangeInsertBefore(const QString& text) { InsertAt(text, qMin(FRangeStart, FRangeEnd)); }

// The larger position is the end, so SetRange(9, 4) inserts at 9.
void TWord::RangeInsertAfter(const QString& text) { InsertAt(text, qMax(FRangeStart, FRangeEnd)); }

void TWord::SaveAs(const QString& fileName) {
  Call(QStringLiteral("saveAs"), {{QStringLiteral("file"), HelperPath(fileName)}});
}

void TWord::ActiveDocumentClose() { Call(QStringLiteral("close")); }

void TWord::Quit() {
  Call(QStringLiteral("quit"));
  // Reached only when the quit request succeeded; if it raises, the object stays open for calls.
  // Clearing FVisible keeps the destructor from trying to detach.
  FQuit = true;
  FVisible = false;
  FPipe->Stop();
}

}  // namespace kelvat
