// TWord: the script's word-processor automation. Each operation is one request to a helper
// process that drives a headless office program with a private profile (OfficePipe.h), so the
// office program's faults reach the script as errors of the call (EOleException) and never take
// the runtime down. Freeing the object ends the helper and its office program, unless the office
// program was made visible, so no hidden office program is left holding documents.
//
// Positions (Insert, SetRange) count the characters of ActiveDocumentText: every paragraph ends
// with one CR, a line break inside a paragraph is one character 11; a position past the end is the
// end of the document. Documents are numbered from 1 in the order they were opened or added.
#pragma once

#include "platform/office/OfficePipe.h"
#include "platform/rtl/Object.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace kelvat {

class TWord : public TObject {
public:
  // Starts the helper with the default command (DefaultWordCommand); raises EOleException when
  // the word processor cannot be started.
  TWord();
  explicit TWord(TOfficeHelperCommand command);
  ~TWord() override;
  TWord(const TWord&) = delete;
  TWord& operator=(const TWord&) = delete;

  bool Visible();
  void SetVisible(bool value);

  void Open(const QString& fileName, bool readOnly = false);
  void AddDocument();
  void AddTemplate(const QString& fileName);
  int DocumentsCount();
  QString GetDocumentName(int index);
  void ActivateDocument(int index);
  QString ActiveDocumentText();
  // Searches the whole active document, letter case ignored, the text taken as it stands; with
  // replaceAll false only the first occurrence is replaced. True when the text was found.
  bool FindAndReplace(const QString& findText, const QString& replaceText, bool replaceAll = true);
  void Insert(const QString& text, int pos);
  void InsertBefore(const QString& text);
  void InsertAfter(const QString& text);
  // The file's content at the cursor of the active document.
  void InsertFile(const QString& fileName);
  void SetRange(int start, int end);
  void RangeInsertBefore(const QString& text);
  void RangeInsertAfter(const QString& text);
  // The format follows the extension: .docx, .doc, .odt, .rtf, .txt (UTF-8), .html or .htm, .pdf
  // (written beside the document, which keeps its file); any other extension is written as .docx.
  void SaveAs(const QString& fileName);
  // Closes the active document; changes not saved are dropped.
  void ActiveDocumentClose();
  // Closes every document without saving and ends the word processor; later calls raise.
  void Quit();

  qint64 HelperPid() const { return FPipe ? FPipe->HelperPid() : 0; }
  qint64 OfficeGroup() const { return FPipe ? FPipe->OfficeGroup() : 0; }

  // The helper script beside the executable, in ../share/kelvat beside it, or in the source tree
  // it was built from; Debian's python3 runs it on the office program found on PATH, with a new
  // private profile below the run's private folder.
  static TOfficeHelperCommand DefaultWordCommand(const QString& profileFolder);
  // Tests run the object against a helper of their own: the command every later TWord() starts.
  static void SetDefaultCommandForTests(std::optional<TOfficeHelperCommand> command);

private:
  std::unique_ptr<QTemporaryDir> FProfile;
  std::unique_ptr<TOfficePipe> FPipe;
  int FRangeStart = 0, FRangeEnd = 0;
  bool FVisible = false;
  bool FQuit = false;

  QJsonValue Call(const QString& op, const QJsonObject& args = {});
  void InsertAt(const QString& text, int pos);
};

}  // namespace kelvat
