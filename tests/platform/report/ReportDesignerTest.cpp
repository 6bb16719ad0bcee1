// The report designer under the offscreen platform: a report made through its operations, saved,
// read by the engine and printed to PDF; templates loaded and saved unchanged; the window's mouse,
// property list, field drops and its modal opening with the settings' folders.
#include "ReportTestSupport.h"

#include "platform/report/ReportDesigner.h"
#include "platform/report/designer/ReportDesignerForm.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <QAction>
#include <QGraphicsView>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>
#include <pugixml.hpp>

namespace {

class ReportDesigner : public TReportTest {
protected:
  void SetUp() override {
    OpenRows({QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"),
              QStringLiteral("INSERT INTO t VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cid')")},
             QStringLiteral("SELECT * FROM t ORDER BY id"));
    Report->DataSets().Items()[0]->SetName(QStringLiteral("frxDBDataset"));
    Settings.SetOpenDir(Dir.filePath(QStringLiteral("open")));
    Settings.SetSaveDir(Dir.filePath(QStringLiteral("save")));
  }

  // The PDF text of a template the engine reads from a file, over the same rows.
  QString Printed(const QString& path) {
    TComponent owner(nullptr);
    auto* report = new TfrxReport(&owner);
    report->DataSets().Add(Report->DataSets().Items()[0]);
    EXPECT_TRUE(report->LoadFromFile(path));
    EXPECT_TRUE(report->PrepareReport()) << report->ErrorText().toStdString();
    TfrxPDFExport pdf(nullptr);
    pdf.SetFileName(Dir.filePath(QStringLiteral("printed.pdf")));
    EXPECT_TRUE(pdf.WritePages(report->PreparedPages()));
    return PdfPages(pdf.FileName()).join(QLatin1Char('\f'));
  }

  TfrxDesigner Settings{nullptr};
};

TEST_F(ReportDesigner, ANewReportMadeByItsOperationsPrints) {
  TReportDesign design(*Report, &Settings);
  design.NewReport();
  TfrxReportPage* page = Report->Pages().value(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->PaperWidth(), 210);
  // Added in an order other than the printing one: the bands still stack as they print.
  TfrxBand* data = design.AddBand(page, bkMasterData);
  TfrxBand* title = design.AddBand(page, bkReportTitle);
  TfrxBand* header = design.AddBand(page, bkHeader);
  EXPECT_LT(title->Top(), header->Top());
  EXPECT_LT(header->Top(), data->Top());
  TfrxView* memo = design.AddView(title, QStringLiteral("TfrxMemoView"), QRectF(10, 4, 300, 20));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Name(), u"Memo1");
  ASSERT_TRUE(design.SetProperty(memo, QStringLiteral("Text"), QStringLiteral("Made in the designer")));
  design.AddView(header, QStringLiteral("TfrxMemoView"), QRectF(0, 0, 100, 18));
  design.SetProperty(Report->FindObject(QStringLiteral("Memo2")), QStringLiteral("Text"), QStringLiteral("Names:"));
  TfrxMemoView* field = design.AddFieldMemo(data, QStringLiteral("Report"), QStringLiteral("name"), QPointF(20, 0));
  EXPECT_EQ(field->Text(), u"[Report.\"name\"]");
  design.SetScriptText(QStringLiteral("begin\n  Memo1.Text := Memo1.Text + '!';\nend."));
  EXPECT_FALSE(design.SetProperty(field, QStringLiteral("Name"), QStringLiteral("Memo1")));  // taken
  EXPECT_TRUE(design.Modified());
  const QString path = Dir.filePath(QStringLiteral("made.fr3"));
  ASSERT_TRUE(design.Save(path));
  EXPECT_FALSE(design.Modified());
  EXPECT_TRUE(InOrder(Printed(path), {QStringLiteral("Made in the designer!"), QStringLiteral("Names:"),
                                      QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid")}));
  // The template names the data set the way the engine finds it again.
  TComponent owner(nullptr);
  TfrxReport reread(&owner);
  ASSERT_TRUE(reread.LoadFromFile(path));
  auto* band = dynamic_cast<TfrxBand*>(reread.FindObject(data->Name()));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->DataSetName(), u"Report");
  EXPECT_EQ(band->Attribute(QStringLiteral("DataSet")), u"frxDBDataset");
}

// Element by element: the same names, the same attributes in the same order, the same text.
::testing::AssertionResult SameTree(const pugi::xml_node& a, const pugi::xml_node& b, const std::string& path = "") {
  const std::string here = path + "/" + a.name();
  if (std::string_view(a.name()) != b.name()) return ::testing::AssertionFailure() << here << " became " << b.name();
  pugi::xml_attribute x = a.first_attribute(), y = b.first_attribute();
  for (; x && y; x = x.next_attribute(), y = y.next_attribute())
    if (std::string_view(x.name()) != y.name() || std::string_view(x.value()) != y.value())
      return ::testing::AssertionFailure() << here << ": " << x.name() << "=\"" << x.value() << "\" became " << y.name()
                                           << "=\"" << y.value() << "\"";
  if (x || y)
    return ::testing::AssertionFailure() << here << ": attribute " << (x ? x.name() : y.name()) << " lost or added";
  if (std::string_view(a.child_value()) != b.child_value())
    return ::testing::AssertionFailure() << here << ": text changed";
  pugi::xml_node c = a.first_child(), d = b.first_child();
  for (; c && d; c = c.next_sibling(), d = d.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (auto r = SameTree(c, d, here); !r) return r;
  }
  if (c || d) return ::testing::AssertionFailure() << here << ": children lost or added";
  return ::testing::AssertionSuccess();
}

TEST_F(ReportDesigner, ATemplateLoadedAndSavedUnchangedKeepsEveryAttribute) {
  for (const char* name :
       {"list.fr3", "groups.fr3", "formats.fr3", "script.fr3", "shapes.fr3", "stretch.fr3", "export.fr3", "qr.fr3"}) {
    SCOPED_TRACE(name);
    TReportDesignerForm form(*Report, &Settings);
    ASSERT_TRUE(form.Design().Load(FixturePath(QString::fromLatin1(name))));
    form.Refresh();
    form.Select(Report->FindObject(QStringLiteral("Page1")));
    const QString saved = Dir.filePath(QStringLiteral("saved-") + QString::fromLatin1(name));
    ASSERT_TRUE(form.Design().Save(saved));
    pugi::xml_document original, copy;
    ASSERT_TRUE(original.load_file(QFile::encodeName(FixturePath(QString::fromLatin1(name))).constData()));
    ASSERT_TRUE(copy.load_file(QFile::encodeName(saved).constData()));
    EXPECT_TRUE(SameTree(original.document_element(), copy.document_element()));
  }
}

// Mouse events on a page's view, at points of the page in report pixels.
void Mouse(QGraphicsView* view, QEvent::Type type, const QPointF& scenePoint) {
  const QPoint at = view->mapFromScene(scenePoint);
  QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &event);
}

void Drag(QGraphicsView* view, const QPointF& from, const QPointF& to) {
  Mouse(view, QEvent::MouseButtonPress, from);
  Mouse(view, QEvent::MouseMove, (from + to) / 2);
  Mouse(view, QEvent::MouseMove, to);
  Mouse(view, QEvent::MouseButtonRelease, to);
}

QAction* Action(QWidget* w, const QString& name) {
  for (QAction* a : w->findChildren<QAction*>())
    if (a->objectName() == name) return a;
  return nullptr;
}

TEST_F(ReportDesigner, TheWindowPlacesViewsByMouseAndByTheirProperties) {
  TReportDesignerForm form(*Report, &Settings);  // an empty report gets its page
  form.show();
  ASSERT_EQ(Report->Pages().size(), 1);
  ASSERT_NE(Action(&form, QStringLiteral("Band_TfrxMasterData")), nullptr);
  Action(&form, QStringLiteral("Band_TfrxMasterData"))->trigger();
  auto* band = dynamic_cast<TfrxBand*>(form.Selected());
  ASSERT_NE(band, nullptr);
  Action(&form, QStringLiteral("Band_TfrxPageFooter"))->trigger();
  auto* footer = dynamic_cast<TfrxBand*>(form.Selected());
  ASSERT_NE(footer, nullptr);
  form.Design().SetProperty(band, QStringLiteral("Height"), QStringLiteral("40"));
  form.Refresh();
  QGraphicsView* view = form.PageView(0);
  ASSERT_NE(view, nullptr);
  const QPointF origin(10 * frxPixelsPerMM, 10 * frxPixelsPerMM + band->Top());
  // The band's bottom edge dragged down: a taller band, the footer below moved down with it.
  const double footerTop = footer->Top();
  Drag(view, origin + QPointF(300, 40), origin + QPointF(300, 60));
  EXPECT_EQ(band->Height(), 60);
  EXPECT_EQ(footer->Top(), footerTop + 20);
  EXPECT_GT(footer->Top(), band->Top() + band->Height());
  // Drawn with the memo tool: the view takes the rectangle dragged over the band.
  Action(&form, QStringLiteral("Tool_TfrxMemoView"))->trigger();
  Drag(view, origin + QPointF(20, 10), origin + QPointF(220, 40));
  auto* memo = dynamic_cast<TfrxMemoView*>(form.Selected());
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Parent(), band);
  EXPECT_NEAR(memo->Left(), 20, 1.5);
  EXPECT_NEAR(memo->Top(), 10, 1.5);
  EXPECT_NEAR(memo->Width(), 200, 1.5);
  EXPECT_NEAR(memo->Height(), 30, 1.5);
  EXPECT_TRUE(form.Tool().isEmpty());  // one view a pick of the tool
  // Moved by its body, sized by its corner.
  Drag(view, origin + QPointF(100, 20), origin + QPointF(140, 25));
  EXPECT_NEAR(memo->Left(), 60, 1.5);
  EXPECT_NEAR(memo->Top(), 15, 1.5);
  Drag(view, origin + QPointF(60 + 198, 15 + 28), origin + QPointF(60 + 248, 15 + 38));
  EXPECT_NEAR(memo->Width(), 250, 1.5);
  EXPECT_NEAR(memo->Height(), 40, 1.5);
  EXPECT_EQ(memo->Attribute(QStringLiteral("Left")).toDouble(), memo->Left());
  // By numbers and text in the property list.
  auto* list = form.findChild<QTableWidget*>(QStringLiteral("Properties"));
  ASSERT_NE(list, nullptr);
  auto set = [&](const char* property, const char* value) {
    for (int r = 0; r < list->rowCount(); ++r)
      if (list->item(r, 0)->text() == QLatin1String(property)) {
        list->item(r, 1)->setText(QString::fromUtf8(value));
        QCoreApplication::processEvents();
        return true;
      }
    return false;
  };
  ASSERT_TRUE(set("Text", "Dragged [Report.\"id\"]"));
  ASSERT_TRUE(set("Left", "12"));
  EXPECT_EQ(memo->Text(), u"Dragged [Report.\"id\"]");
  EXPECT_EQ(memo->Left(), 12);
  // A field dropped on the band becomes a memo that shows it.
  QMimeData data;
  data.setData(QStringLiteral("application/x-kelvat-report-field"), "Report\nname");
  const QPoint at = view->mapFromScene(origin + QPointF(400, 5));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &drop);
  auto* field = dynamic_cast<TfrxMemoView*>(form.Selected());
  ASSERT_NE(field, nullptr);
  EXPECT_NE(field, memo);
  EXPECT_EQ(field->DataField(), u"name");
  EXPECT_NEAR(field->Left(), 400, 1.5);
  // Saved through its button into the save folder, and printed by the engine.
  TScopedRecorder ui;
  const QString path = Dir.filePath(QStringLiteral("mouse.fr3"));
  ui->AnswerFile(Dir.filePath(QStringLiteral("mouse")));
  Action(&form, QStringLiteral("Save"))->trigger();
  ASSERT_EQ(ui->CallsOf(QStringLiteral("SaveFileDialog")).size(), 1);
  EXPECT_EQ(ui->CallsOf(QStringLiteral("SaveFileDialog"))[0].Text, Settings.SaveDir());
  EXPECT_EQ(Report->FileName(), path);
  EXPECT_TRUE(InOrder(Printed(path), {QStringLiteral("Ann"), QStringLiteral("Dragged 1"), QStringLiteral("Bob"),
                                      QStringLiteral("Dragged 2")}));
  form.close();
}

TEST_F(ReportDesigner, OpensModallyAndAsksBeforeDroppingChanges) {
  Report->OnDesignReport = [this](TfrxReport* r) { ShowReportDesigner(*r, &Settings); };
  TScopedRecorder ui;
  ui->AnswerCancel();          // the open dialog
  ui->AnswerResult(mrCancel);  // "Save changes?" on the first close: stay
  ui->AnswerResult(mrNo);      // the second close: drop them
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TReportDesignerForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    seen = true;
    Action(form, QStringLiteral("Open"))->trigger();
    // The preview opens over the designer on the template as it stands.
    bool previewed = false;
    QTimer::singleShot(0, [&] {
      QWidget* preview = QApplication::activeModalWidget();
      ASSERT_NE(preview, nullptr);
      EXPECT_EQ(preview->objectName(), u"frxPreviewForm");
      previewed = true;
      preview->close();
    });
    Action(form, QStringLiteral("Preview"))->trigger();
    EXPECT_TRUE(previewed);
    EXPECT_EQ(Report->PreparedPages().Count(), 1);
    form->Design().AddPage();
    form->close();
    EXPECT_TRUE(form->isVisible());
    form->close();
  });
  Report->DesignReport();
  EXPECT_TRUE(seen);
  ASSERT_EQ(ui->CallsOf(QStringLiteral("OpenFileDialog")).size(), 1);
  EXPECT_EQ(ui->CallsOf(QStringLiteral("OpenFileDialog"))[0].Text, Settings.OpenDir());
  EXPECT_EQ(ui->CallsOf(QStringLiteral("MessageDlg")).size(), 2);
  EXPECT_EQ(ui->PendingAnswers(), 0);
}

}  // namespace
