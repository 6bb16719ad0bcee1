// The preview window: pages painted through the common page drawing into an image at the zoom
// chosen, with page navigation, find, print and PDF export.
#include "platform/report/ReportPreview.h"

#include "platform/report/Report.h"
#include "platform/report/ReportRender.h"
#include "platform/report/export/ReportExports.h"
#include "platform/vcl/UserInterface.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows one prepared page at a time as a bitmap in a dialog, with a toolbar built from the bits in
// the report's preview options. Controls whose bit is off are never created, so FZoom, FFind and
// FPageNo can be null and are tested before use. Page changes go through Show, which clamps the
// index, repaints the page and brings the spin box and outline into step with FIndex. Code that
// replaces the prepared pages calls FillOutline first and Show(0) after it, so that the page
// numbers on offer match the new page count.
class TPreviewDialog : public QDialog {
public:
  explicit TPreviewDialog(TfrxReport& report) : R(report) {
    setWindowTitle(QStringLiteral("Preview"));
    setObjectName(QStringLiteral("frxPreviewForm"));
    resize(900, 700);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    // The outline: the pages by number, to go to one.
    FOutline = new QListWidget(this);
    FOutline->setObjectName(QStringLiteral("Outline"));
    FOutline->setMaximumWidth(140);
    FOutline->hide();
    // Clearing the list can report row -1, which is ignored. The comparison with FIndex stops the
    // echo when Show itself moves the current row.
    connect(FOutline, &QListWidget::currentRowChanged, this, [this](int row) {
      if (row >= 0 && row != FIndex) Show(row);
    });
    body->addWidget(FOutline);
    FScroll = new QScrollArea(this);
    FScroll->setAlignment(Qt::AlignHCenter);
    FScroll->setBackgroundRole(QPalette::Dark);
    FPage = new QLabel;
    FScroll->setWidget(FPage);
    body->addWidget(FScroll, 1);
    const unsigned buttons = R.PreviewOptions().Buttons;
    // Tests one button's bit in the option mask. pbNoClose works the other way round: its bit
    // removes the Close button.
    auto has = [buttons](TfrxPreviewButton b) { return (buttons & PreviewButton(b)) != 0; };
    if (has(pbPrint))
      bar->addAction(QStringLiteral("Print"), this, [this] { R.Print(); })->setObjectName(QStringLiteral("Print"));
    if (has(pbLoad))
      bar->addAction(QStringLiteral("Open"), this, [this] { LoadPrepared(); })->setObjectName(QStringLiteral("Load"));
    if (has(pbSave))
      bar->addAction(QStringLiteral("Save"), this, [this] { SavePrepared(); })->setObjectName(QStringLiteral("Save"));
    if (has(pbExport) || has(pbExportQuick)) {
      // The export button writes PDF; its menu offers every filter the report's owner has (the
      // main form's), or the engine's own when it has none.
      auto* button = new QToolButton(bar);
      QAction* pdf = new QAction(QStringLiteral("PDF"), button);
      pdf->setObjectName(QStringLiteral("Export"));
      connect(pdf, &QAction::triggered, this, [this] { ExportPdf(); });
      button->setDefaultAction(pdf);
      auto* menu = new QMenu(button);
      // The menu actions keep raw filter pointers, so the filters have to live as long as the menu
      // can be used. Those borrowed from the report's owner are not deleted here.
      for (TfrxCustomExportFilter* filter : Filters()) {
        QAction* a = menu->addAction(filter->FilterDesc(), this, [this, filter] { ExportWith(filter); });
        a->setObjectName(QStringLiteral("Export") + filter->DefaultExt());
      }
      button->setMenu(menu);
      button->setPopupMode(QToolButton::MenuButtonPopup);
      bar->addWidget(button);
    }
    if (has(pbZoom)) {
      FZoom = new QComboBox(bar);
      FZoom->setObjectName(QStringLiteral("Zoom"));
      // The label is a percentage but the item data is the factor Show multiplies by, so 150%
      // carries 1.5.
      for (int z : {25, 50, 75, 100, 150, 200, 300}) FZoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
      // A zoom that is not in the list, such as 1.25, falls back to index 3, which is 100%. The
      // choice is made before the signal is connected, so it does not draw a page while the
      // toolbar is still being built.
      FZoom->setCurrentIndex(FZoom->findData(R.PreviewOptions().Zoom) >= 0 ? FZoom->findData(R.PreviewOptions().Zoom)
                                                                           : 3);
      connect(FZoom, &QComboBox::currentIndexChanged, this, [this] { Show(FIndex); });
      bar->addWidget(FZoom);
    }
    if (has(pbFind)) {
      FFind = new QLineEdit(bar);
      FFind->setObjectName(QStringLiteral("FindText"));
      FFind->setPlaceholderText(QStringLiteral("Find"));
      FFind->setMaximumWidth(180);
      bar->addWidget(FFind);
      bar->addAction(QStringLiteral("Find"), this, [this] { FindNext(); })->setObjectName(QStringLiteral("Find"));
      connect(FFind, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    }
    if (has(pbNavigator)) {
      bar->addAction(QStringLiteral("|<"), this, [this] { Show(0); })->setObjectName(QStringLiteral("First"));
      // Stepping back from the first page passes -1, which Show clamps to 0; Next and Last rely on
      // the same clamping.
      bar->addAction(QStringLiteral("<"), this, [this] { Show(FIndex - 1); })->setObjectName(QStringLiteral("Prior"));
      FPageNo = new QSpinBox(bar);
      FPageNo->setObjectName(QStringLiteral("PageNo"));
      // The box counts from 1 while FIndex counts from 0. The upper limit stays at least 1 so that
      // the range is valid with no pages.
      FPageNo->setRange(1, std::max(1, R.PreparedPages().Count()));
      FPageNo->setSuffix(QStringLiteral(" / %1").arg(R.PreparedPages().Count()));
      connect(FPageNo, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != FIndex) Show(v - 1);
      });
      bar->addWidget(FPageNo);
      bar->addAction(QStringLiteral(">"), this, [this] { Show(FIndex + 1); })->setObjectName(QStringLiteral("Next"));
      bar->addAction(QStringLiteral(">|"), this, [this] { Show(R.PreparedPages().Count() - 1); })
          ->setObjectName(QStringLiteral("Last"));
    }
    if (has(pbOutline))
      bar->addAction(QStringLiteral("Outline"), this, [this] { FOutline->setVisible(!FOutline->isVisible()); })
          ->setObjectName(QStringLiteral("ShowOutline"));
    if (has(pbPageSetup))
      bar->addAction(QStringLiteral("Page setup"), this, [this] { PageSetup(); })
          ->setObjectName(QStringLiteral("PageSetup"));
    // Needs both the option bit and a design handler on the report; without a handler the button
    // is left out.
    if (has(pbEdit) && R.OnDesignReport)
      bar->addAction(QStringLiteral("Edit"), this, [this] { R.DesignReport(); })->setObjectName(QStringLiteral("Edit"));
    if (!has(pbNoClose))
      bar->addAction(QStringLiteral("Close"), this, [this] { accept(); })->setObjectName(QStringLiteral("Close"));
    // The outline rows must exist before Show selects one of them.
    FillOutline();
    Show(0);
  }

  void FillOutline() {
    FOutline->clear();
    for (int i = 0; i < R.PreparedPages().Count(); ++i) FOutline->addItem(QStringLiteral("Page %1").arg(i + 1));
    if (FPageNo) {
      FPageNo->setRange(1, std::max(1, R.PreparedPages().Count()));
      FPageNo->setSuffix(QStringLiteral(" / %1").arg(R.PreparedPages().Count()));
    }
  }

  // New paper or margins for every page of the report, which is then prepared again.
  void ApplyPageLayout(const QPageLayout& layout) {
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    for (TfrxReportPage* page : R.Pages()) {
      // The page keeps its paper size as turned, while the layout's size is the upright one. A4
      // landscape arrives as 210 x 297 and is stored as width 297, height 210; PageSetup turns it
      // back for the dialog.
      page->SetAttribute(QStringLiteral("PaperWidth"), QString::number(landscape ? mm.height() : mm.width()));
      page->SetAttribute(QStringLiteral("PaperHeight"), QString::number(landscape ? mm.width() : mm.height()));
      page->SetAttribute(QStringLiteral("Orientation"),
                         landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
      page->SetAttribute(QStringLiteral("LeftMargin"), QString::number(margins.left()));
      page->SetAttribute(QStringLiteral("TopMargin"), QString::number(margins.top()));
      page->SetAttribute(QStringLiteral("RightMargin"), QString::number(margins.right()));
      page->SetAttribute(QStringLiteral("BottomMargin"), QString::number(margins.bottom()));
    }
    // The outline and page box are rebuilt even after a failed preparation, because they have to
    // match whatever pages the report then holds.
    if (!R.PrepareReport()) UI().ShowMessage(R.ErrorText());
    FillOutline();
    Show(0);
  }

  void Show(int index) {
    const TPreparedReport& pages = R.PreparedPages();
    if (pages.Pages.isEmpty()) return;
    // Set before the controls are updated below: their handlers compare with FIndex, find it equal
    // and do not call Show again.
    FIndex = std::clamp(index, 0, pages.Count() - 1);
    const double zoom = FZoom ? FZoom->currentData().toDouble() : R.PreviewOptions().Zoom;
    const TPreparedPage& page = pages.Pages[FIndex];
    // Page units are 1/96 inch, so a page 794 wide at zoom 1.5 gives an image 1191 pixels wide.
    QImage image(QSize(int(page.Width * zoom), int(page.Height * zoom)), QImage::Format_RGB32);
    // Fonts are not scaled by the painting code, so the image's resolution has to carry the zoom:
    // 1.5 makes it 144 dpi and text grows along with the rectangles. It must be set before the
    // painter starts on the image.
    image.setDotsPerMeterX(qRound(96 * zoom / 0.0254));
    image.setDotsPerMeterY(qRound(96 * zoom / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPreparedPage(painter, page, zoom);
    // Painting has to be finished before the image is converted to a pixmap.
    painter.end();
    FPage->setPixmap(QPixmap::fromImage(image));
    FPage->resize(image.size());
    if (FPageNo && FPageNo->value() != FIndex + 1) FPageNo->setValue(FIndex + 1);
    if (FOutline->currentRow() != FIndex) FOutline->setCurrentRow(FIndex);
  }

private:
  TfrxReport& R;
  QScrollArea* FScroll = nullptr;
  QLabel* FPage = nullptr;
  QComboBox* FZoom = nullptr;
  QLineEdit* FFind = nullptr;
  QSpinBox* FPageNo = nullptr;
  QListWidget* FOutline = nullptr;
  int FIndex = 0;
  // Item index of the last match; FindNext resumes one past it on the page shown, and -1 makes it
  // begin at the first item.
  int FFoundItem = -1;
  // Filled by Filters only when the report's owner has no export filters. The dialog owns these
  // and deletes them in its destructor.
  QList<TfrxCustomExportFilter*> FOwnFilters;

public:
  ~TPreviewDialog() override { qDeleteAll(FOwnFilters); }

private:
  void FindNext() {
    const QString text = FFind ? FFind->text() : QString();
    if (text.isEmpty()) return;
    const TPreparedReport& pages = R.PreparedPages();
    // The starting page is visited twice: first from the item after the last match, and at the end
    // from its top, so the search wraps round. With three pages and FIndex 1 the order is 1, 2, 0,
    // 1. Matching is per item and ignores case, so an item holding the text twice is found once
    // per round.
    for (int step = 0; step <= pages.Count(); ++step) {
      const int p = (FIndex + step) % pages.Count();
      const auto& items = pages.Pages[p].Items;
      for (int i = (step == 0 ? FFoundItem + 1 : 0); i < items.size(); ++i)
        if (items[i].Text().contains(text, Qt::CaseInsensitive)) {
          FFoundItem = i;
          Show(p);
          return;
        }
      FFoundItem = -1;
    }
  }

  static TFileDialogOptions PreparedFileOptions() {
    TFileDialogOptions options;
    options.Filter = QStringLiteral("Prepared report (*.fpx)|*.fpx");
    options.DefaultExt = QStringLiteral("fpx");
    return options;
  }

  void SavePrepared() {
    QString path;
    // A cancelled dialog and an empty path both end quietly, without a message.
    if (!UI().SaveFileDialog(PreparedFileOptions(), path) || path.isEmpty()) return;
    if (!R.SavePreparedReport(path)) UI().ShowMessage(QStringLiteral("Cannot write %1").arg(path));
  }

  void LoadPrepared() {
    QStringList paths;
    if (!UI().OpenFileDialog(PreparedFileOptions(), paths) || paths.isEmpty()) return;
    // On failure the outline and the page on screen are left as they were; only a successful load
    // refreshes them.
    if (!R.LoadPreparedReport(paths.first())) {
      UI().ShowMessage(QStringLiteral("%1 is not a prepared report").arg(paths.first()));
      return;
    }
    FillOutline();
    Show(0);
  }

  void PageSetup() {
    QPrinter printer;
    // With no pages value(0) is null and the dialog opens with the printer's default layout.
    // Otherwise it shows the first page's settings, although accepting applies the result to all
    // pages.
    if (TfrxReportPage* page = R.Pages().value(0)) {
      const QSizeF mm(page->PaperWidth(), page->PaperHeight());
      // QPageSize wants the upright size, so a landscape page of 297 x 210 is transposed to 210 x
      // 297 and the orientation is passed separately.
      printer.setPageLayout(
          QPageLayout(QPageSize(page->Landscape() ? mm.transposed() : mm, QPageSize::Millimeter),
                      page->Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                      QMarginsF(page->LeftMargin(), page->TopMargin(), page->RightMargin(), page->BottomMargin()),
                      QPageLayout::Millimeter));
    }
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) ApplyPageLayout(printer.pageLayout());
  }

  void ExportPdf() {
    TfrxPDFExport filter(nullptr);
    R.Export(&filter);
  }

  QList<TfrxCustomExportFilter*> Filters() {
    QList<TfrxCustomExportFilter*> filters;
    if (R.Owner())
      for (TComponent* c : R.Owner()->ComponentList())
        if (auto* f = dynamic_cast<TfrxCustomExportFilter*>(c)) filters.append(f);
    // Relies on FOwnFilters being empty on entry, as it is for the constructor's single call,
    // since the assignment replaces the list without deleting earlier filters.
    if (filters.isEmpty()) {
      FOwnFilters = {new TfrxPDFExport(nullptr),  new TfrxXLSExport(nullptr), new TfrxODSExport(nullptr),
                     new TfrxODTExport(nullptr),  new TfrxRTFExport(nullptr), new TfrxHTMLExport(nullptr),
                     new TfrxJPEGExport(nullptr), new TfrxTIFFExport(nullptr)};
      for (TfrxCustomExportFilter* f : FOwnFilters) filters.append(f);
    }
    return filters;
  }

  // From the preview the user always picks the file.
  void ExportWith(TfrxCustomExportFilter* filter) {
    // The filter may belong to the report's owner and be used elsewhere, so its own dialog setting
    // is put back after the export, whether or not it succeeded. A failure without error text
    // shows no message.
    const bool dialog = filter->ShowDialog();
    filter->SetShowDialog(true);
    if (!R.Export(filter) && !filter->ErrorText().isEmpty()) UI().ShowMessage(filter->ErrorText());
    filter->SetShowDialog(dialog);
  }
};

}  // namespace

void ShowReportPreview(TfrxReport& report) {
  // The dialog only refers to the report. Since exec returns once the window is closed, the report
  // has to stay alive just for this call.
  TPreviewDialog dialog(report);
  dialog.exec();
}
