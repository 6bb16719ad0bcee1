// The script runner's start-up sequence and its cache rules.
#include "script/Script.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/UserInterface.h"
#include "script/DesignerChannel.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvat {

namespace {

int NumberOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : fallback;
}

}  // namespace

void ParseErrorPos(const QString& position, int& row, int& column) {
  const qsizetype colon = position.indexOf(QLatin1Char(':'));
  row = NumberOr(colon < 0 ? QString() : position.left(colon), -1);
  column = NumberOr(position.mid(colon + 1), -1);
}

TScript::TScript(IScriptEngine& engine, TScriptContext context) : FEngine(engine), FContext(std::move(context)) {
  if (!FContext.SendError) FContext.SendError = &SendScriptError;
}

void TScript::RunScript() {
  FEngine.Clear();
  if (FContext.Registration) FContext.Registration(FEngine);
  if (FContext.Forms)
    for (TForm* form : FContext.Forms()) FEngine.AddForm(form);

  const QString scriptFolder = FindFileNoCase(FContext.AppFolder, QStringLiteral("Script"));
  if (QFileInfo(scriptFolder).isDir()) FEngine.AddIncludeFolder(scriptFolder + QLatin1Char('/'));
  const QString source = FindFileNoCase(scriptFolder, QStringLiteral("script.pas"));
  const QString cache = FindFileNoCase(scriptFolder, QStringLiteral("script.dcu"));
  const bool haveSource = QFileInfo(source).isFile();
  if (!haveSource && !QFileInfo(cache).isFile()) return;

  // A file that cannot be opened is start-up's failure, not a script error: it leaves here.
  if (haveSource) {
    if (!FEngine.LoadFromFile(source)) throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(source));
  } else {
    FEngine.SetText(QStringLiteral("begin end."));
    QFile in(cache);
    if (!in.open(QIODevice::ReadOnly))
      throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(cache, in.errorString()));
    FEngine.SetILCode(in.readAll());
  }

  if (FEngine.Compile()) {
    if (haveSource && IsDebugRun(FContext.Arguments)) {
      QByteArray code;
      // The engine's word on whether it produced code is not asked: the file holds what it gave.
      FEngine.GetILCode(code);
      // Replaced, not written into: a cache that links out of the folder keeps its target.
      QString reason;
      if (!ReplaceFileContents(cache, code, &reason))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(cache, reason));
    }
    FEngine.Execute();
    return;
  }

  const QString position = FEngine.ErrorPos();
  int row = -1, column = -1;
  ParseErrorPos(position, row, column);
  if (IsDebugRun(FContext.Arguments)) FContext.SendError(FEngine.ErrorMsg(), row, column);
  UI().MessageDlg(FContext.MainForm, QStringLiteral("Script error"),
                  FEngine.ErrorMsg() + QStringLiteral(" at ") + position, TMsgDlgType::mtError, mbOK);
}

}  // namespace kelvat
