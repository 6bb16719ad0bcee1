// IScriptEngine: what the script runner asks of the main form's engine, in the runner's own
// terms. The Pascal engine serves it through TfsScript; tests of the runner's file rules serve
// it with a fake. Saving and loading the compiled form are part of it so the cache works the
// same whichever engine stands behind.
#pragma once

#include <QByteArray>
#include <QString>

class TForm;

namespace kelvat {

class IScriptEngine {
public:
  virtual ~IScriptEngine() = default;

  // Forgets the program, its globals, its registrations and the last error.
  virtual void Clear() = 0;
  // Makes a form and its components known to scripts by the form's name.
  virtual void AddForm(TForm* form) = 0;
  virtual void AddIncludeFolder(const QString& folder) = 0;
  // The script text from a UTF-8 file (a byte-order mark is skipped); false when unreadable.
  virtual bool LoadFromFile(const QString& path) = 0;
  virtual void SetText(const QString& text) = 0;
  // The compiled form: loaded from a cache's bytes, or produced from the text. False when the
  // bytes cannot be used or the engine cannot produce code.
  virtual bool SetILCode(const QByteArray& code) = 0;
  virtual bool GetILCode(QByteArray& code) = 0;
  virtual bool Compile() = 0;
  virtual QString ErrorMsg() const = 0;
  // "ROW:COL" of the last compile error.
  virtual QString ErrorPos() const = 0;
  // Runs the main block; a run-time error leaves as the class library's Exception.
  virtual void Execute() = 0;
};

}  // namespace kelvat
