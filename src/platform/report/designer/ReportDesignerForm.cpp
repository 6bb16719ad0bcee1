// The designer's window: tool bar, page tabs, script editor, object tree, fields and property list
// around the design operations.
#include "platform/report/designer/ReportDesignerForm.h"

#include "platform/report/ReportDesigner.h"
#include "platform/report/designer/DesignScene.h"
#include "platform/vcl/UserInterface.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDrag>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The fields' list: dragging a field carries its data set and name to the design surface.
class TFieldTree : public QTreeWidget {
protected:
  // Only the first dragged item counts. A data set's own row has no parent and gives null, and Qt
  // starts no drag without mime data.
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
    if (items.isEmpty() || !items[0]->parent()) return nullptr;
    auto* data = new QMimeData;
    // The payload is the data set's row text, a line feed and the field's row text in UTF-8, so a
    // field Total under Orders travels as "Orders\nTotal". The drop side has to split it the same
    // way.
    data->setData(QLatin1String(FieldMimeType),
                  (items[0]->parent()->text(0) + QLatin1Char('\n') + items[0]->text(0)).toUtf8());
    return data;
  }
};

// The properties the list offers for an object even when its template does not set them yet.
QStringList KnownProperties(const TfrxComponent* c) {
  // These names become the first rows of the property list, in this order; FillProperties adds
  // whatever else the object's template sets. A name left out here therefore stays hidden until a
  // template holds it.
  if (dynamic_cast<const TfrxReportPage*>(c))
    return {QStringLiteral("Name"),      QStringLiteral("PaperWidth"),  QStringLiteral("PaperHeight"),
            QStringLiteral("PaperSize"), QStringLiteral("Orientation"), QStringLiteral("LeftMargin"),
            QStringLiteral("TopMargin"), QStringLiteral("RightMargin"), QStringLiteral("BottomMargin")};
  if (auto* band = dynamic_cast<const TfrxBand*>(c)) {
    QStringList names = {
        QStringLiteral("Name"),         QStringLiteral("Height"),           QStringLiteral("Visible"),
        QStringLiteral("Stretched"),    QStringLiteral("StartNewPage"),     QStringLiteral("Child"),
        QStringLiteral("KeepChild"),    QStringLiteral("PrintOnFirstPage"), QStringLiteral("PrintOnLastPage"),
        QStringLiteral("OnBeforePrint")};
    if (band->IsData())
      names << QStringLiteral("DataSet") << QStringLiteral("DataSetName") << QStringLiteral("RowCount")
            << QStringLiteral("Filter") << QStringLiteral("PrintIfDetailEmpty") << QStringLiteral("AllowSplit")
            << QStringLiteral("KeepTogether");
    if (band->Kind() == bkGroupHeader) names << QStringLiteral("Condition") << QStringLiteral("KeepTogether");
    if (band->Kind() == bkHeader || band->Kind() == bkGroupHeader) names << QStringLiteral("ReprintOnNewPage");
    return names;
  }
  if (dynamic_cast<const TfrxReport*>(c))
    return {QStringLiteral("ReportOptions.Name"), QStringLiteral("ScriptLanguage")};
  // What is not a page, band or report falls through to here and gets the names views share, then
  // those of its own class.
  QStringList names = {QStringLiteral("Name"),        QStringLiteral("Left"),         QStringLiteral("Top"),
                       QStringLiteral("Width"),       QStringLiteral("Height"),       QStringLiteral("Visible"),
                       QStringLiteral("Color"),       QStringLiteral("Frame.Typ"),    QStringLiteral("Frame.Width"),
                       QStringLiteral("Frame.Color"), QStringLiteral("OnBeforePrint")};
  // Memo, picture, shape and subreport are told apart by cast, the QR code by its element name
  // without regard to case. A class that matches none of them keeps the shared names alone.
  if (dynamic_cast<const TfrxMemoView*>(c))
    names << QStringLiteral("Text") << QStringLiteral("Font.Name") << QStringLiteral("Font.Height")
          << QStringLiteral("Font.Style") << QStringLiteral("Font.Color") << QStringLiteral("HAlign")
          << QStringLiteral("VAlign") << QStringLiteral("WordWrap") << QStringLiteral("StretchMode")
          << QStringLiteral("DisplayFormat.Kind") << QStringLiteral("DisplayFormat.FormatStr")
          << QStringLiteral("HideZeros") << QStringLiteral("Rotation") << QStringLiteral("DataSet")
          << QStringLiteral("DataSetName") << QStringLiteral("DataField");
  else if (dynamic_cast<const TfrxPictureView*>(c))
    names << QStringLiteral("FileLink") << QStringLiteral("Stretched") << QStringLiteral("KeepAspectRatio")
          << QStringLiteral("Center") << QStringLiteral("DataSet") << QStringLiteral("DataSetName")
          << QStringLiteral("DataField");
  else if (dynamic_cast<const TfrxShapeView*>(c)) names << QStringLiteral("Shape") << QStringLiteral("Curve");
  else if (dynamic_cast<const TfrxSubreport*>(c)) names << QStringLiteral("Page");
  else if (c->ElementName().compare(QLatin1String("TfrxQRcode"), Qt::CaseInsensitive) == 0)
    names << QStringLiteral("Text") << QStringLiteral("CodeParams.Margin") << QStringLiteral("CodeParams.PixelSize")
          << QStringLiteral("CodeParams.Encoding") << QStringLiteral("DataSet") << QStringLiteral("DataSetName")
          << QStringLiteral("DataField");
  return names;
}

// Gives the text for tree rows and messages: a TfrxQRcode named Code1 reads "Code1 (QRcode)", an
// unnamed one just "QRcode". Both texts go to one arg call, so a "%2" inside a name is not
// replaced in turn.
QString Describe(const TfrxComponent* c) {
  QString kind = c->ElementName();
  if (kind.startsWith(QLatin1String("Tfrx"))) kind = kind.mid(4);
  return c->Name().isEmpty() ? kind : QStringLiteral("%1 (%2)").arg(c->Name(), kind);
}

// Settings may be null: the extension is then fr3 and the dialog gets no starting folder. With fr3
// the filter becomes "Report (*.fr3)|*.fr3", since one arg call fills both places.
TFileDialogOptions TemplateDialog(const TfrxDesigner* settings, bool save) {
  TFileDialogOptions options;
  const QString ext = settings ? settings->TemplateExt() : QStringLiteral("fr3");
  options.Filter = QStringLiteral("Report (*.%1)|*.%1").arg(ext);
  options.DefaultExt = ext;
  if (settings) options.InitialDir = save ? settings->SaveDir() : settings->OpenDir();
  options.OverwritePrompt = true;
  return options;
}

}  // namespace

// The report and the settings are kept by reference and pointer, so both must outlive the window.
TReportDesignerForm::TReportDesignerForm(TfrxReport& report, const TfrxDesigner* settings, QWidget* parent)
    : QDialog(parent), FDesign(report, settings), FSettings(settings) {
  setObjectName(QStringLiteral("frxDesignerForm"));
  setWindowTitle(QStringLiteral("Report designer"));
  resize(1200, 800);
  // Runs before the widgets are filled, so that an empty report already has its page when Refresh
  // builds the tabs at the end.
  if (report.Pages().isEmpty()) FDesign.NewReport();
  auto* layout = new QVBoxLayout(this);
  FBar = new QToolBar(this);
  layout->addWidget(FBar);
  auto* split = new QSplitter(this);
  layout->addWidget(split, 1);
  auto* left = new QSplitter(Qt::Vertical, split);
  FObjects = new QTreeWidget(left);
  FObjects->setObjectName(QStringLiteral("Objects"));
  FObjects->setHeaderLabel(QStringLiteral("Objects"));
  // TFieldTree declares no constructor taking a parent, so it is made without one and addWidget
  // puts it in the splitter, below the object tree.
  FFields = new TFieldTree;
  left->addWidget(FFields);
  FFields->setObjectName(QStringLiteral("Fields"));
  FFields->setHeaderLabel(QStringLiteral("Data"));
  FFields->setDragEnabled(true);
  FFields->setDragDropMode(QAbstractItemView::DragOnly);
  FTabs = new QTabWidget(split);
  FTabs->setObjectName(QStringLiteral("Pages"));
  // Made without a parent and not shown yet; FillPages puts it on the Code tab during the first
  // Refresh.
  FScript = new QPlainTextEdit;
  FScript->setObjectName(QStringLiteral("Script"));
  FScript->setFont(QFont(QStringLiteral("Monospace")));
  FScript->setLineWrapMode(QPlainTextEdit::NoWrap);
  FProperties = new QTableWidget(0, 2, split);
  FProperties->setObjectName(QStringLiteral("Properties"));
  FProperties->setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  FProperties->horizontalHeader()->setStretchLastSection(true);
  FProperties->verticalHeader()->hide();
  // The widths follow the order in which the splitter got its children: trees, tabs, properties.
  split->setSizes({220, 720, 260});
  // FFilling is set while the window itself fills a widget. Without the test, loading the script
  // into the editor would write it straight back to the template as if it had been typed.
  connect(FScript, &QPlainTextEdit::textChanged, this, [this] {
    if (!FFilling) FDesign.SetScriptText(FScript->toPlainText());
  });
  // The item is null when the tree loses its current row, as on clearing. The stored void pointer
  // must have been made from a TfrxComponent pointer, because it is cast back to exactly that.
  connect(FObjects, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!FFilling && item) Select(static_cast<TfrxComponent*>(item->data(0, Qt::UserRole).value<void*>()));
  });
  connect(FProperties, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (!FFilling && column == 1) PropertyEdited(row);
  });
  BuildToolBar();
  // Needs the tabs, trees, editor and property list to exist, since it fills them all.
  Refresh();
}

TReportDesignerForm::~TReportDesignerForm() = default;

void TReportDesignerForm::BuildToolBar() {
  // The name becomes the action's object name. For tools it is more than a label: SetTool finds
  // the button to check by it.
  auto add = [this](const QString& text, const char* name, std::function<void()> f) {
    QAction* a = FBar->addAction(text, this, [f = std::move(f)] { f(); });
    a->setObjectName(QLatin1String(name));
    return a;
  };
  add(QStringLiteral("New"), "New", [this] { NewReport(); });
  add(QStringLiteral("Open"), "Open", [this] { OpenReport(); });
  add(QStringLiteral("Save"), "Save", [this] { SaveReport(false); });
  add(QStringLiteral("Save as"), "SaveAs", [this] { SaveReport(true); });
  add(QStringLiteral("Preview"), "Preview", [this] { Preview(); });
  FBar->addSeparator();
  // Select comes first so that Refresh, which ends by selecting FSelected again, highlights the
  // new page on its newly built surface. Refresh would otherwise keep the former tab, so the last
  // one is brought forward afterwards.
  add(QStringLiteral("Add page"), "AddPage", [this] {
    Select(FDesign.AddPage());
    Refresh();
    FTabs->setCurrentIndex(FTabs->count() - 1);
  });
  auto* bands = new QMenu(this);
  // Walks the band kinds by number, so the enumeration must stay without gaps from bkReportTitle
  // to bkOverlay. Dropping four characters takes the "Tfrx" off the caption.
  for (int k = bkReportTitle; k <= bkOverlay; ++k) {
    const auto kind = TfrxBandKind(k);
    QString caption = TReportDesign::BandElementName(kind).mid(4);
    QAction* a = bands->addAction(caption, this, [this, kind] {
      if (TfrxReportPage* page = CurrentPage()) {
        // The new band goes after the one that is selected or holds the selected view; with
        // neither, AddBand gets null and places it by kind alone.
        Select(FDesign.AddBand(page, kind, SelectedBand()));
        Refresh();
      }
    });
    a->setObjectName(QStringLiteral("Band_") + TReportDesign::BandElementName(kind));
  }
  auto* bandButton = new QToolButton(FBar);
  bandButton->setText(QStringLiteral("Band"));
  bandButton->setObjectName(QStringLiteral("AddBand"));
  bandButton->setMenu(bands);
  bandButton->setPopupMode(QToolButton::InstantPopup);
  FBar->addWidget(bandButton);
  FBar->addSeparator();
  // The group is exclusive: checking one tool unchecks the one before.
  auto* tools = new QActionGroup(this);
  QAction* select = add(QStringLiteral("Select"), "Tool_Select", [this] { SetTool(QString()); });
  select->setCheckable(true);
  select->setChecked(true);
  tools->addAction(select);
  for (const auto& [element, description] : TReportDesign::ViewClasses()) {
    QAction* a = FBar->addAction(description);
    a->setObjectName(QStringLiteral("Tool_") + element);
    a->setCheckable(true);
    // A class without a registered bitmap keeps its description as the button's text.
    for (const TfrxObjectItem& item : ReportObjectList())
      if (item.ElementName == element && !item.ToolBitmap.isNull())
        a->setIcon(QIcon(QPixmap::fromImage(item.ToolBitmap)));
    // The element name is copied into the handler, which runs long after the loop variable is
    // gone.
    connect(a, &QAction::triggered, this, [this, element = element] { SetTool(element); });
    tools->addAction(a);
  }
  FBar->addSeparator();
  // The report itself cannot be deleted. The parent is read before the deletion and becomes the
  // selection, so Refresh does not work with a deleted object.
  add(QStringLiteral("Delete"), "Delete", [this] {
    if (!FSelected || FSelected == &FDesign.Report()) return;
    TfrxComponent* parent = FSelected->Parent();
    FDesign.Delete(FSelected);
    FSelected = parent;
    Refresh();
  });
  add(QStringLiteral("Close"), "Close", [this] { close(); });
}

// FTool keeps the choice for scenes that FillPages makes later; existing scenes are told here. The
// buttons are set as well because drawing a view resets the tool without a click. Setting the
// check mark does not emit triggered, so this does not call itself again.
void TReportDesignerForm::SetTool(const QString& elementName) {
  FTool = elementName;
  for (TDesignScene* s : FScenes) s->SetTool(elementName);
  for (QAction* a : FBar->actions())
    if (a->isCheckable())
      a->setChecked(a->objectName() ==
                    (elementName.isEmpty() ? QStringLiteral("Tool_Select") : QStringLiteral("Tool_") + elementName));
}

// The index counts pages, not tabs, as the Code tab has no entry in FViews. An index out of range
// gives null.
QGraphicsView* TReportDesignerForm::PageView(int index) const { return FViews.value(index); }

TfrxReportPage* TReportDesignerForm::CurrentPage() const {
  const int i = FTabs->currentIndex();
  if (i >= 0 && i < FScenes.size()) return FScenes[i]->Page();
  return FDesign.Report().Pages().value(0);
}

// Climbs from the selection through its parents, so a selected memo yields the band it stands in
// and a selected band yields itself. A page, the report or no selection gives null.
TfrxBand* TReportDesignerForm::SelectedBand() const {
  for (TfrxComponent* c = FSelected; c; c = c->Parent())
    if (auto* b = dynamic_cast<TfrxBand*>(c)) return b;
  return nullptr;
}

// Brings surfaces, tree and property list to the same object. FFilling keeps setCurrentItem from
// calling back into Select. With null, no tree row matches and the property list is emptied.
void TReportDesignerForm::Select(TfrxComponent* object) {
  FSelected = object;
  for (TDesignScene* s : FScenes) s->Highlight(object);
  FFilling = true;
  for (QTreeWidgetItemIterator it(FObjects); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).value<void*>() == object) FObjects->setCurrentItem(*it);
  FFilling = false;
  FillProperties();
}

// Select has to come last: it highlights on surfaces and tree rows that the fill methods have just
// rebuilt. FSelected must be null or a living object by the time this is called, as its attributes
// are read.
void TReportDesignerForm::Refresh() {
  FillPages();
  FillTree();
  FillFields();
  FFilling = true;
  // setPlainText drops the cursor position and the undo history, so the editor is left alone when
  // its text already matches.
  if (FScript->toPlainText() != FDesign.ScriptText()) FScript->setPlainText(FDesign.ScriptText());
  FFilling = false;
  Select(FSelected);
  setWindowTitle(QStringLiteral("Report designer") + (FDesign.Report().FileName().isEmpty()
                                                          ? QString()
                                                          : QStringLiteral(" - ") + FDesign.Report().FileName()));
}

void TReportDesignerForm::FillPages() {
  const int current = FTabs->currentIndex();
  const QList<TfrxReportPage*> pages = FDesign.Report().Pages();
  // The tabs stay while the pages are the same; a page's surface is drawn again.
  bool same = FScenes.size() == pages.size();
  // Pages are compared by address and in order, so an added, removed or moved page leads to new
  // tabs.
  for (int i = 0; same && i < pages.size(); ++i) same = FScenes[i]->Page() == pages[i];
  if (same) {
    for (TDesignScene* s : FScenes) s->Rebuild();
    return;
  }
  // The editor is taken out first because the loop below deletes the widgets still on tabs, and
  // the same editor is used again. On the first call it is on no tab and removeTab ignores the
  // index -1.
  FTabs->removeTab(FTabs->indexOf(FScript));
  while (FTabs->count()) {
    QWidget* w = FTabs->widget(0);
    FTabs->removeTab(0);
    // removeTab only detaches the widget. The views go before the scenes they show.
    delete w;
  }
  qDeleteAll(FScenes);
  FScenes.clear();
  FViews.clear();
  FTabs->addTab(FScript, QStringLiteral("Code"));
  for (TfrxReportPage* page : pages) {
    auto* scene = new TDesignScene(page, this);
    // SetTool reached only the scenes that existed when it was called, so a new one is given the
    // current tool here.
    scene->SetTool(FTool);
    scene->OnSelect = [this](TfrxComponent* c) { Select(c); };
    scene->OnBounds = [this](TfrxComponent* c, const QRectF& r) {
      FDesign.SetBounds(c, r);
      Refresh();
    };
    scene->OnBandHeight = [this](TfrxBand* band, double height) {
      // The dragged height is stored as an attribute in the template's number format, the same way
      // as a height typed into the property list.
      FDesign.SetProperty(band, QStringLiteral("Height"), TReportDesign::Pixels(height));
      FSelected = band;
      Refresh();
    };
    scene->OnDraw = [this](TfrxBand* band, const QRectF& r) {
      // The copy is needed because SetTool clears FTool on the next line and AddView still wants
      // the class name. Resetting the tool means one button press draws one view.
      const QString tool = FTool;
      SetTool(QString());
      TfrxView* view = FDesign.AddView(band, tool, r);
      // When no view could be made the former selection stays.
      FSelected = view ? view : FSelected;
      Refresh();
    };
    scene->OnDropField = [this](TfrxBand* band, const QString& ds, const QString& field, const QPointF& at) {
      FSelected = FDesign.AddFieldMemo(band, ds, field, at);
      Refresh();
    };
    auto* view = new QGraphicsView(scene);
    view->setObjectName(page->Name() + QStringLiteral("View"));
    view->setAcceptDrops(true);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setBackgroundBrush(QColor(128, 128, 128));
    FScenes.append(scene);
    FViews.append(view);
    FTabs->addTab(view, page->Name());
  }
  // Tab 0 is the script. A page tab keeps its index if that still exists: on tab 3 of 4, deleting
  // a page leaves 3 tabs, 3 is out of range and tab 1, the first page, is shown. The first call
  // and a change made from the Code tab also end on tab 1.
  FTabs->setCurrentIndex(current >= 1 && current < FTabs->count() ? current : (FTabs->count() > 1 ? 1 : 0));
}

// Clearing and filling can change the current row, which FFilling keeps from being taken as the
// user's selection.
void TReportDesignerForm::FillTree() {
  FFilling = true;
  FObjects->clear();
  std::function<void(TfrxComponent*, QTreeWidgetItem*)> add = [&](TfrxComponent* c, QTreeWidgetItem* parent) {
    // An object passed over here is not descended into, so whatever it contains is missing from
    // the tree too.
    for (TfrxComponent* child : c->Objects()) {
      // The objects the designer edits: pages, bands and views.
      if (!dynamic_cast<TfrxReportPage*>(child) && !dynamic_cast<TfrxBand*>(child) && !dynamic_cast<TfrxView*>(child))
        continue;
      auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FObjects);
      item->setText(0, Describe(child));
      // The row holds a bare pointer, so the tree must be filled again after objects are deleted
      // or replaced.
      item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(child));
      add(child, item);
    }
  };
  auto* root = new QTreeWidgetItem(FObjects);
  root->setText(0, QStringLiteral("Report"));
  // The cast to TfrxComponent comes before the one to void, because the readers cast back to
  // TfrxComponent and a derived pointer need not have the same address.
  root->setData(0, Qt::UserRole, QVariant::fromValue<void*>(static_cast<TfrxComponent*>(&FDesign.Report())));
  add(&FDesign.Report(), root);
  FObjects->expandAll();
  FFilling = false;
}

void TReportDesignerForm::FillFields() {
  FFields->clear();
  for (const auto& [dataSet, fields] : FDesign.DataFields()) {
    auto* item = new QTreeWidgetItem(FFields);
    item->setText(0, dataSet);
    // Data set rows are headings; the fields beneath them keep the drag flag that new items have.
    item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
    for (const QString& f : fields) (new QTreeWidgetItem(item))->setText(0, f);
  }
  FFields->expandAll();
}

void TReportDesignerForm::FillProperties() {
  FFilling = true;
  FProperties->setRowCount(0);
  if (FSelected) {
    QStringList names = KnownProperties(FSelected);
    // Attributes from the template that the known names lack are added at the end. Comparing
    // without case avoids a second row for a name the template spells differently.
    for (const auto& a : FSelected->Attributes())
      if (!names.contains(a.first, Qt::CaseInsensitive)) names.append(a.first);
    FProperties->setRowCount(int(names.size()));
    for (int i = 0; i < names.size(); ++i) {
      auto* name = new QTableWidgetItem(names[i]);
      // The name cell is read back in PropertyEdited to know which attribute to set, so it must
      // not be editable.
      name->setFlags(name->flags() & ~Qt::ItemIsEditable);
      FProperties->setItem(i, 0, name);
      FProperties->setItem(i, 1, new QTableWidgetItem(FSelected->Attribute(names[i])));
    }
  }
  FFilling = false;
}

void TReportDesignerForm::PropertyEdited(int row) {
  if (!FSelected) return;
  const QString name = FProperties->item(row, 0)->text();
  const QString value = FProperties->item(row, 1)->text();
  // A refused name leads to the message, and the refresh that follows puts the former value back
  // in the cell. That refresh is queued because this runs inside the table's cellChanged signal,
  // and refilling at once would delete the cell still being handled.
  if (!FDesign.SetProperty(FSelected, name, value))
    UI().ShowMessage(QStringLiteral("\"%1\" cannot be the name of %2.").arg(value, Describe(FSelected)));
  // The surface and tree show the change; the list is filled again after the edit that made it.
  QMetaObject::invokeMethod(
      this, [this] { Refresh(); }, Qt::QueuedConnection);
}

void TReportDesignerForm::NewReport() {
  if (!CanClose()) return;
  // The selected object belongs to the template about to be replaced, and Refresh would otherwise
  // read it.
  FSelected = nullptr;
  FDesign.NewReport();
  Refresh();
}

void TReportDesignerForm::OpenReport() {
  if (!CanClose()) return;
  QStringList files;
  if (!UI().OpenFileDialog(TemplateDialog(FSettings, false), files) || files.isEmpty()) return;
  if (!FDesign.Load(files.first())) {
    UI().ShowMessage(QStringLiteral("%1 is not a report template.").arg(files.first()));
    return;
  }
  // Cleared before Refresh for the same reason as in NewReport: the loaded template has other
  // objects.
  FSelected = nullptr;
  Refresh();
}

// Returns false when the dialog is cancelled or the file cannot be written, which CanClose relies
// on to keep unsaved work open.
bool TReportDesignerForm::SaveReport(bool askName) {
  QString path = FDesign.Report().FileName();
  if (askName || path.isEmpty()) {
    TFileDialogOptions options = TemplateDialog(FSettings, true);
    options.FileName = path;
    if (!UI().SaveFileDialog(options, path) || path.isEmpty()) return false;
    const QString ext = QLatin1Char('.') + options.DefaultExt;
    // With fr3, "sales" becomes "sales.fr3" and "sales.txt" becomes "sales.txt.fr3", while
    // "Sales.FR3" stays as it is.
    if (!path.endsWith(ext, Qt::CaseInsensitive)) path += ext;
  }
  if (!FDesign.Save(path)) {
    UI().ShowMessage(QStringLiteral("Cannot write %1").arg(path));
    return false;
  }
  // The window title shows the report's file name, so it is brought up to date after saving.
  Refresh();
  return true;
}

// Runs the very report object being edited, so unsaved changes show without saving first.
void TReportDesignerForm::Preview() { FDesign.Report().ShowReport(); }

// Asked before the template is replaced or the window closes; true means go on. Yes goes on only
// if the save succeeded, so cancelling the file dialog also stops the closing.
bool TReportDesignerForm::CanClose() {
  if (!FDesign.Modified()) return true;
  const TModalResult answer =
      UI().MessageDlg(nullptr, QStringLiteral("Report designer"), QStringLiteral("Save changes to the report?"),
                      TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
  if (answer == mrCancel) return false;
  if (answer == mrYes) return SaveReport(false);
  // No clears the mark alone, so the question does not return before the next change; the edits
  // stay in the report object.
  FDesign.SetModified(false);
  return true;
}

// Does not call QDialog's version, which would go through reject and ask there. The Close button
// arrives here by way of close().
void TReportDesignerForm::closeEvent(QCloseEvent* event) {
  if (CanClose()) event->accept();
  else event->ignore();
}

// The Esc key ends a dialog through reject without a close event, so the question is needed here
// as well.
void TReportDesignerForm::reject() {
  if (CanClose()) QDialog::reject();
}

// Blocks until the window closes. The edits go straight into the caller's report, so there is
// nothing to hand back.
void ShowReportDesigner(TfrxReport& report, const TfrxDesigner* settings) {
  TReportDesignerForm form(report, settings);
  form.exec();
}
