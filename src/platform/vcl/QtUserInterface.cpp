// The Qt implementation of the user-interaction service.
#include "platform/vcl/QtUserInterface.h"

#include "platform/vcl/Graphics.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <climits>

// Carries out the program's dialogs, hints, clipboard access and document opening through Qt. The
// two callbacks stored here map forms and controls to their widgets; where one gives nothing, the
// active window or the focused widget stands in. Message boxes tag each button with its result and
// read it back from the clicked one after exec returns. The file, folder, font, text and print
// dialogs start from the caller's values and write back only after the user accepts, so cancelling
// leaves those values alone. The dialogs are modal: each call returns once its window has closed.
TQtUserInterface::TQtUserInterface(TFormWidget formWidget, TControlWidget controlWidget)
    : FFormWidget(std::move(formWidget)), FControlWidget(std::move(controlWidget)) {}

// Falls back to the active window when there is no form, no callback or no widget yet. That too
// can be null, and the dialog then simply has no parent.
QWidget* TQtUserInterface::Owner(TForm* form) const {
  QWidget* widget = form && FFormWidget ? FFormWidget(form) : nullptr;
  return widget ? widget : QApplication::activeWindow();
}

namespace {
QMessageBox::Icon QtIcon(TMsgDlgType icon) {
  switch (icon) {
    case TMsgDlgType::mtNone: return QMessageBox::NoIcon;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
  }
  // Reached only by a number cast to the enum that matches none of its values.
  return QMessageBox::NoIcon;
}
}  // namespace

int TQtUserInterface::MessageBox(const QString& text, const QString& caption, unsigned flags, unsigned timeoutMs) {
  const TMessageBoxLayout layout = MessageBoxLayoutOf(flags);
  QMessageBox box(Owner(nullptr));
  box.setWindowTitle(caption);
  box.setText(text);
  box.setIcon(QtIcon(layout.Icon));
  for (int id : layout.Buttons) {
    // The role carries no meaning here: the answer comes from the buttonId property, which lets
    // the box return the platform's own button numbers.
    QPushButton* push = box.addButton(MessageBoxButtonCaption(id), QMessageBox::ActionRole);
    push->setProperty("buttonId", id);
    if (id == layout.DefaultButton) box.setDefaultButton(push);
    if (id == layout.EscapeButton) box.setEscapeButton(push);
  }
  if (flags & (MB_SYSTEMMODAL | MB_SETFOREGROUND)) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  bool timedOut = false;
  QTimer timer;
  // Zero means no time limit, so the timer is never started.
  if (timeoutMs > 0) {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &box, [&box, &timedOut] {
      // The flag tells a time-out from a user's answer, as the result of exec is not looked at.
      timedOut = true;
      box.done(0);
    });
    // QTimer takes a signed int. A limit of 4294967295 would turn negative in the cast, so it is
    // capped at 2147483647 ms, about 24 days.
    timer.start(int(std::min<unsigned>(timeoutMs, unsigned(INT_MAX))));
  }
  box.exec();
  if (timedOut) return IDTIMEOUT;
  if (auto* clicked = qobject_cast<QPushButton*>(box.clickedButton())) return clicked->property("buttonId").toInt();
  // No button was clicked, so the answer is the escape button's number or, when the layout has
  // none (0), the default's.
  return layout.EscapeButton ? layout.EscapeButton : layout.DefaultButton;
}

TModalResult TQtUserInterface::MessageDlg(TForm* owner, const QString& caption, const QString& text, TMsgDlgType icon,
                                          TMsgDlgButtons buttons) {
  QMessageBox box(Owner(owner));
  box.setWindowTitle(caption);
  box.setText(text);
  box.setIcon(QtIcon(icon));
  // A box without buttons would give the user nothing to answer with.
  if (buttons == 0) buttons = mbOK;
  QPushButton* first = nullptr;
  QPushButton* escape = nullptr;
  // Each of the twelve low bits stands for one button. They are added from the lowest bit up, and
  // the first one added becomes the default.
  for (unsigned bit = 0; bit < 12; ++bit) {
    const auto button = TMsgDlgBtn(1u << bit);
    if (!(buttons & button)) continue;
    QPushButton* push = box.addButton(MsgDlgButtonCaption(button), QMessageBox::ActionRole);
    push->setProperty("modalResult", MsgDlgButtonResult(button));
    if (!first) first = push;
    // Picks what Esc and the close box answer: Cancel if present, otherwise No, otherwise OK when
    // it stands alone. Yes with No gives No; adding Cancel makes it Cancel, because the test for
    // No then fails.
    if (button == mbCancel || (button == mbNo && !(buttons & mbCancel)) || (button == mbOK && buttons == mbOK))
      escape = push;
  }
  box.setDefaultButton(first);
  if (escape) box.setEscapeButton(escape);
  box.exec();
  if (auto* clicked = qobject_cast<QPushButton*>(box.clickedButton())) return clicked->property("modalResult").toInt();
  // Closing the box without a button counts as cancelling.
  return mrCancel;
}

void TQtUserInterface::ShowMessage(const QString& text) {
  QMessageBox box(QApplication::activeWindow());
  // The title set on this service wins; the application's display name fills in while it is empty.
  box.setWindowTitle(FTitle.isEmpty() ? QGuiApplication::applicationDisplayName() : FTitle);
  box.setText(text);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
}

void TQtUserInterface::ShowException(const QString& className, const QString& message) {
  Q_UNUSED(className);
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(FTitle.isEmpty() ? QGuiApplication::applicationDisplayName() : FTitle);
  box.setIcon(QMessageBox::Critical);
  box.setText(message);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
}

bool TQtUserInterface::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  bool ok = false;
  // The current value is offered for editing, and it is replaced only on OK, possibly by an empty
  // text.
  const QString entered =
      QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok) value = entered;
  return ok;
}

// Turns pairs of description and patterns into Qt's form: "Text|*.txt;*.log|All|*.*" becomes "Text
// (*.txt *.log)" and "All (*.*)". A last part without a partner is dropped, so an empty filter
// gives an empty list.
QStringList QtFileFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    result.append(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return result;
}

namespace {

// Qt's dialogs name filters by text; the class library numbers them from 1.
void ApplyFilter(QFileDialog& dialog, const TFileDialogOptions& options) {
  const QStringList filters = QtFileFilters(options.Filter);
  if (filters.isEmpty()) return;
  dialog.setNameFilters(filters);
  // Brings the index into 1..count before making it zero-based: with three filters, 0 selects the
  // first and 9 the third.
  dialog.selectNameFilter(filters.value(qBound(1, options.FilterIndex, int(filters.size())) - 1));
}

int ChosenFilter(const QFileDialog& dialog) {
  // Back to numbering from 1. A filter that is not in the list gives -1 + 1 = 0.
  return int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
}

// Shared by the open and save dialogs. Empty options are skipped so that Qt's defaults stay. The
// directory is set before the file name, so a bare name is taken within it.
void Prepare(QFileDialog& dialog, const TFileDialogOptions& options) {
  if (!options.Title.isEmpty()) dialog.setWindowTitle(options.Title);
  if (!options.InitialDir.isEmpty()) dialog.setDirectory(QDir::fromNativeSeparators(options.InitialDir));
  if (!options.FileName.isEmpty()) dialog.selectFile(QDir::fromNativeSeparators(options.FileName));
  if (!options.DefaultExt.isEmpty()) dialog.setDefaultSuffix(options.DefaultExt);
  ApplyFilter(dialog, options);
}

}  // namespace

bool TQtUserInterface::OpenFileDialog(const TFileDialogOptions& options, QStringList& fileNames, int* filterIndex) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(options.AllowMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  Prepare(dialog, options);
  if (dialog.exec() != QDialog::Accepted) return false;
  fileNames = dialog.selectedFiles();
  // Callers that don't need the filter pass null.
  if (filterIndex) *filterIndex = ChosenFilter(dialog);
  return !fileNames.isEmpty();
}

bool TQtUserInterface::SaveFileDialog(const TFileDialogOptions& options, QString& fileName, int* filterIndex) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt asks before overwriting unless told otherwise, so only the refusal has to be set.
  if (!options.OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  Prepare(dialog, options);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().constFirst();
  if (filterIndex) *filterIndex = ChosenFilter(dialog);
  return true;
}

bool TQtUserInterface::FontDialog(TFont& font) {
  QFont initial(font.Name(), font.Size());
  initial.setBold((font.Style() & FontStyle(fsBold)) != 0);
  initial.setItalic((font.Style() & FontStyle(fsItalic)) != 0);
  initial.setUnderline((font.Style() & FontStyle(fsUnderline)) != 0);
  initial.setStrikeOut((font.Style() & FontStyle(fsStrikeOut)) != 0);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
  if (!ok) return false;
  font.SetName(chosen.family());
  // A font measured in pixels reports a point size of -1; the old size is then kept.
  font.SetSize(chosen.pointSize() > 0 ? chosen.pointSize() : font.Size());
  // Starts from nothing, so a style the user switched off is really dropped.
  TFontStyles style = 0;
  if (chosen.bold()) style |= FontStyle(fsBold);
  if (chosen.italic()) style |= FontStyle(fsItalic);
  if (chosen.underline()) style |= FontStyle(fsUnderline);
  if (chosen.strikeOut()) style |= FontStyle(fsStrikeOut);
  font.SetStyle(style);
  return true;
}

bool TQtUserInterface::SelectFolder(const QString& caption, QString& folder) {
  const QString chosen =
      QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, QDir::fromNativeSeparators(folder));
  // Qt returns an empty text when the user cancels.
  if (chosen.isEmpty()) return false;
  folder = chosen;
  return true;
}

void TQtUserInterface::BalloonHint(TControl* control, const QString& title, const QString& text, TBalloonIcon icon,
                                   int durationMs) {
  Q_UNUSED(icon);
  QWidget* widget = control && FControlWidget ? FControlWidget(control) : nullptr;
  if (!widget) widget = QApplication::focusWidget();
  // Points at the middle of the widget's lower edge: for one 100 wide and 20 high, (50, 20) in its
  // own coordinates. Without a widget the hint goes to the screen's origin.
  const QPoint at = widget ? widget->mapToGlobal(QPoint(widget->width() / 2, widget->height())) : QPoint();
  // Under a title, both texts are escaped before they join the tags, so "a<b" is shown as typed.
  // Passing them to one arg call keeps a "%2" inside the title from being filled in.
  const QString html = title.isEmpty()
                           ? text.toHtmlEscaped()
                           : QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped());
  // With -1 Qt chooses how long the hint stays.
  QToolTip::showText(at, html, widget, QRect(), durationMs > 0 ? durationMs : -1);
}

bool TQtUserInterface::OpenDocument(const QString& fileOrUrl) {
  // An address with a scheme goes to its handler; anything else is a local path. Neither is
  // ever handed to a command interpreter.
  const QUrl url(fileOrUrl);
  // A one-letter scheme is taken for a drive: "C:\a.txt" goes on as a local path, while "https" or
  // "mailto" passes. The result tells whether the request could be handed on, not whether the
  // document opened.
  if (url.isValid() && url.scheme().size() > 1) return QDesktopServices::openUrl(url);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(fileOrUrl)));
}

QString TQtUserInterface::ClipboardText() { return QGuiApplication::clipboard()->text(); }

void TQtUserInterface::SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

void TQtUserInterface::SetClipboardData(const QString& mimeType, const QByteArray& data) {
  auto* mime = new QMimeData;
  // PNG data is also offered as a decoded image, for programs that paste pictures rather than this
  // exact type. The original bytes are added in either case.
  if (mimeType == u"image/png") mime->setImageData(QImage::fromData(data, "PNG"));
  mime->setData(mimeType, data);
  // The clipboard takes ownership of the object, so it must be neither deleted nor used after
  // this.
  QGuiApplication::clipboard()->setMimeData(mime);
}

// Only settles the options; nothing is printed here. The dialog edits the local printer object,
// and the choices are read back from it.
bool TQtUserInterface::PrintDialog(TPrintDialogOptions& options) {
  QPrinter printer(QPrinter::HighResolution);
  if (!options.PrinterName.isEmpty()) printer.setPrinterName(options.PrinterName);
  if (!options.OutputFileName.isEmpty()) printer.setOutputFileName(options.OutputFileName);
  // Qt needs at least one copy, so zero or a negative count becomes 1.
  printer.setCopyCount(std::max(1, options.Copies));
  printer.setPageOrientation(options.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return false;
  options.PrinterName = printer.printerName();
  // A file name is kept only when the user ended up printing to PDF; otherwise an earlier one is
  // cleared, so it can't redirect a job meant for a printer.
  options.OutputFileName = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  options.Copies = printer.copyCount();
  options.Landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  return true;
}

void TQtUserInterface::Beep() { QApplication::beep(); }
