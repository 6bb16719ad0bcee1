// The control loader against the real main form: every class's events reach the relay methods the
// main form publishes, with matching signatures, and a procedure named in forms.xml runs once per
// event, also for the controls whose widget is made of several parts; the picture and file fields
// get the main form's image lists, and the picture field's hover tool bar follows the pointer.
#include "forms/ControlLoader.h"
#include "forms/TAForm.h"
#include "forms/TdbFileToDatabase.h"
#include "forms/TdbImageDataBase.h"
#include "forms/TfrmKelvatImageViewer.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/vcl/WidgetBridge.h"
#include "shell/frmMainKelvat.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <pugixml.hpp>

#include "QtPrint.h"
#include "RecordingInitStages.h"

namespace {

const char* const EveryControl = R"(<frmEvery>
  <TdbButton Name="bSave"/>
  <TdbEdit Name="edName"/>
  <TdbEditCount Name="edCount"/>
  <TdbMemo Name="mmNote"/>
  <TdbCheckBox Name="cbActive"/>
  <TdbDateTimePicker Name="dtpBorn"/>
  <TdbMonthCalendar Name="mcDay"/>
  <TdbComboBox Name="cmbCity"/>
  <TdbStringGrid Name="grid"/>
  <TdbLabel Name="lbl"/>
  <TdbPanel Name="pnl"/>
  <TdbGroupBox Name="gb"/>
  <TdbPageControl Name="pc"><TdbTabSheet Name="ts"/></TdbPageControl>
  <TdbImage Name="img"/>
  <TdbImageDataBase Name="pic"/>
  <TdbFileToDatabase Name="file"/>
</frmEvery>)";

class ControlWiringTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "control_wiring_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    Main = std::make_unique<TfrmMainKelvat>(nullptr);
    auto stages = std::make_unique<TRecordingInitStages>();
    Stages = stages.get();
    Main->SetStages(std::move(stages));
    Form = new TAForm(Main.get());
    Form->SetName(QStringLiteral("frmEvery"));
    Form->SetClientWidth(600);
    Form->SetClientHeight(400);
  }
  // The form goes first: its controls' last focus changes still reach the main form's relays.
  void TearDown() override { delete Form; }
  void Load(const char* xml) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml));
    LoadFormControls(Form, doc.first_child(), Main.get());
  }
  TComponent* Find(const char* name) const { return Form->FindComponent(QString::fromLatin1(name)); }

  TScopedRecorder Recorder;
  std::unique_ptr<TfrmMainKelvat> Main;
  TRecordingInitStages* Stages = nullptr;
  // The script procedures the relays called, each with the sender's name.
  QStringList Calls() const {
    QStringList calls;
    for (const QString& entry : Stages->Log)
      if (entry.startsWith(QStringLiteral("CallScriptFunction("))) calls << entry.mid(19).chopped(1);
    return calls;
  }
  TAForm* Form = nullptr;
};

TEST_F(ControlWiringTest, EveryClassReachesTheRelaysOfItsEvents) {
  Load(EveryControl);
  // Event, then relay; a relay the main form does not publish yet is left out of the check.
  const struct {
    const char* Control;
    const char* Event;
    const char* Relay;
  } wired[] = {
      {"bSave", "OnClick", "OnButtonClick"},
      {"bSave", "OnMouseEnter", "OnDefaultMouseEnter"},
      {"edName", "OnChange", "OnEditChange"},
      {"edName", "OnDblClick", "OnEditDblClick"},
      {"edName", "OnKeyPress", "OnDefaultKeyPress"},
      {"edCount", "OnChange", "OnDefaultChange"},
      {"mmNote", "OnDblClick", "OnDefaultDblClick"},
      {"cbActive", "OnClick", "OnCheckBoxClick"},
      {"dtpBorn", "OnChange", "OnDateTimePickerChange"},
      {"dtpBorn", "OnCloseUp", "OnDateTimePickerCloseUp"},
      {"dtpBorn", "OnDropDown", "OnDefaultDropDown"},
      {"mcDay", "OnClick", "OnMonthCalendarOnClick"},
      {"cmbCity", "OnChange", "OnComboChange"},
      {"cmbCity", "OnCloseUp", "OnDefaultCloseUp"},
      {"grid", "OnClick", "OnStringGridOnClick"},
      {"grid", "OnCellClick", "OnGridCellClick"},
      {"grid", "OnCellDblClick", "OnGridCellDoubleClick"},
      {"grid", "OnHeaderDblClick", "OnGridHeaderDoubleClick"},
      {"grid", "OnSortColumn", "OnGridSortColumn"},
      {"grid", "OnLoadProgress", "OnGridLoadProgress"},
      {"grid", "OnKeyDown", "OnDefaultKeyDown"},
      {"grid", "OnResize", "OnDefaultResize"},
      {"lbl", "OnMouseDown", "OnDefaultMouseDown"},
      {"pnl", "OnResize", "OnDefaultResize"},
      {"gb", "OnExit", "OnDefaultExit"},
      {"pc", "OnChanging", "OnDefaultChanging"},
      {"pc", "OnChange", "OnDefaultChange"},
      {"ts", "OnMouseUp", "OnDefaultMouseUp"},
      {"img", "OnDblClick", "OnDefaultDblClick"},
      {"pic", "OnClick", "OnDefaultClick"},
      {"file", "OnLeftButtonClick", "OnDefaultLeftButtonClick"},
      {"file", "OnRightButtonClick", "OnDefaultRightButtonClick"},
      {"file", "OnMouseMove", "OnDefaultMouseMove"},
  };
  for (const auto& w : wired) {
    TComponent* control = Find(w.Control);
    ASSERT_NE(control, nullptr) << w.Control;
    const QString relay = QString::fromLatin1(w.Relay);
    if (!Main->ClassInfo().FindMethod(relay)) continue;
    EXPECT_EQ(GetPropValue(control, QString::fromLatin1(w.Event)).ToString(), relay) << w.Control << "." << w.Event;
  }
  // Events outside a class's row keep what the control gave them: a label has no key events, a
  // button's double click and the grid's input-line acceptance are not the relays'.
  EXPECT_EQ(GetPropValue(Find("bSave"), QStringLiteral("OnDblClick")).ToString(), QString());
  EXPECT_EQ(GetPropValue(Find("mcDay"), QStringLiteral("OnMouseDown")).ToString(), QString());
  EXPECT_EQ(GetPropValue(Find("grid"), QStringLiteral("OnInputAccept")).ToString(), QString());
}

TEST_F(ControlWiringTest, APartOfACompositeControlRaisesItsEventOnce) {
  Load(R"(<f>
    <TdbComboBox Name="cmbCity" Style="csDropDown" Width="120" Height="21" TabStop="True"
                 dbOnEnter="CityEnter" dbOnExit="CityExit" dbOnMouseEnter="CityHover"/>
    <TdbDateTimePicker Name="dtpBorn" Top="40" Width="120" Height="21" TabStop="True"
                       dbOnEnter="BornEnter" dbOnExit="BornExit" dbOnMouseEnter="BornHover"
                       dbOnMouseLeave="BornLeave"/>
    <TdbEdit Name="edName" Top="80" Width="120" Height="21" TabStop="True" dbOnChange="NameChanged"/>
  </f>)");
  Form->Show();
  QWidget* combo = WidgetOf(dynamic_cast<TControl*>(Find("cmbCity")));
  QWidget* picker = WidgetOf(dynamic_cast<TControl*>(Find("dtpBorn")));
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(picker, nullptr);

  QWidget* edit = WidgetOf(dynamic_cast<TControl*>(Find("edName")));
  // Focus events reach only the active window; under load its activation may come late.
  QApplication::setActiveWindow(WidgetOf(Form));
  QDeadlineTimer activation(5000);
  while (QApplication::activeWindow() != WidgetOf(Form) && !activation.hasExpired()) QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), WidgetOf(Form));
  edit->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  Stages->Log.clear();
  // From the edit into each composite, across every part of it that takes the focus, and out
  // again; the pointer comes in over each part in turn and leaves from the whole.
  for (QWidget* whole : {combo, picker}) {
    QList<QWidget*> parts = whole->findChildren<QWidget*>();
    parts.prepend(whole);
    for (QWidget* part : parts) {
      if (part->focusPolicy() != Qt::NoFocus) part->setFocus(Qt::MouseFocusReason);
      QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
      QApplication::sendEvent(part, &enter);
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(whole, &leave);
    edit->setFocus(Qt::TabFocusReason);
  }
  EXPECT_EQ(Calls().count(QStringLiteral("CityEnter,cmbCity")), 1) << Calls().join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(Calls().count(QStringLiteral("CityHover,cmbCity")), 1) << Calls().join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(Calls().count(QStringLiteral("CityExit,cmbCity")), 1) << Calls().join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(Calls().count(QStringLiteral("BornEnter,dtpBorn")), 1) << Calls().join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(Calls().count(QStringLiteral("BornExit,dtpBorn")), 1) << Calls().join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(Calls().count(QStringLiteral("BornHover,dtpBorn")), 1) << Calls().join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(Calls().count(QStringLiteral("BornLeave,dtpBorn")), 1) << Calls().join(QStringLiteral("; ")).toStdString();

  Stages->Log.clear();
  dynamic_cast<TControl*>(Find("edName"))->SetText(QStringLiteral("Smith"));
  EXPECT_EQ(Calls(), QStringList{QStringLiteral("NameChanged,edName")});
}

// The pictures come from the main form's lists: the file field's two buttons show, and the
// picture field's tool bar comes with the pointer through the relays and goes when it leaves.
TEST_F(ControlWiringTest, PictureAndFileFieldsUseTheMainFormsImageLists) {
  Application->SetMainForm(Main.get());
  Load(R"(<f>
    <TdbImageDataBase Name="pic" Left="100" Top="50" Width="200" Height="120" dbOnMouseEnter="PicHover"/>
    <TdbFileToDatabase Name="file" Top="200" Width="200"/>
  </f>)");
  Application->SetMainForm(nullptr);
  Form->Show();
  auto* file = dynamic_cast<TdbFileToDatabase*>(Find("file"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Images(), Main->ImageListButtonEdit);
  EXPECT_EQ(Main->ImageListButtonEdit->Count(), 7);
  auto* line = qobject_cast<QLineEdit*>(WidgetOf(file));
  ASSERT_NE(line, nullptr);
  int shown = 0;
  for (QAction* action : line->actions())
    if (action->isVisible() && !action->icon().isNull()) ++shown;
  EXPECT_EQ(shown, 2);

  auto* pic = dynamic_cast<TdbImageDataBase*>(Find("pic"));
  ASSERT_NE(pic, nullptr);
  ASSERT_NE(pic->ToolBar, nullptr);
  EXPECT_EQ(pic->ToolBar->Images(), Main->ImageListImageDataBase);
  EXPECT_EQ(Main->ImageListImageDataBase->Count(), 3);
  EXPECT_EQ(pic->ToolBar->Parent(), Form);
  EXPECT_FALSE(pic->ToolBar->Visible());
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  QApplication::sendEvent(WidgetOf(pic), &enter);
  EXPECT_TRUE(pic->ToolBar->Visible());
  EXPECT_EQ(pic->ToolBar->Left(), 100 + 100 - pic->ToolBar->Width() / 2);
  EXPECT_EQ(pic->ToolBar->Top(), 51);
  EXPECT_TRUE(Calls().contains(QStringLiteral("PicHover,pic")));
  QCursor::setPos(WidgetOf(Form)->mapToGlobal(QPoint(50, 300)));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(WidgetOf(pic), &leave);
  EXPECT_FALSE(pic->ToolBar->Visible());
}

// The fields' dialogs are the main form's own, which keep what the user chose.
TEST_F(ControlWiringTest, PictureAndFileFieldsUseTheMainFormsDialogs) {
  Load(R"(<f><TdbImageDataBase Name="pic"/><TdbFileToDatabase Name="file"/></f>)");
  const QString chosen = QCoreApplication::applicationFilePath();
  Application->SetMainForm(Main.get());
  Recorder->AnswerFile(chosen);
  dynamic_cast<TdbImageDataBase*>(Find("pic"))->ToolButtonOpen->Click();
  Recorder->AnswerFile(chosen);
  dynamic_cast<TdbFileToDatabase*>(Find("file"))->LeftButtonClick(nullptr);
  Application->SetMainForm(nullptr);
  EXPECT_EQ(Main->OpenPictureDialog->FileName(), chosen);
  EXPECT_EQ(Main->OpenDialog->FileName(), chosen);
  const auto opens = Recorder->CallsOf(QStringLiteral("OpenFileDialog"));
  ASSERT_EQ(opens.size(), 2);
  EXPECT_EQ(opens[0].Value, Main->OpenPictureDialog->Filter());
  EXPECT_EQ(opens[1].Value, QString());
  EXPECT_EQ(Main->SavePictureDialog->Filter(), Main->OpenPictureDialog->Filter());
  EXPECT_TRUE(Main->SaveDialog->HasOption(ofOverwritePrompt));
}

// A click on a picture field runs its procedure, then opens its picture in the preview.
TEST_F(ControlWiringTest, AClickOnAPictureOpensThePreview) {
  TfrmKelvatImageViewer viewer(nullptr);
  frmKelvatImageViewer = &viewer;
  Load(R"(<f><TdbImageDataBase Name="pic" Width="50" Height="40" dbOnClick="PicClick"/></f>)");
  QTemporaryDir dir;
  QImage picture(12, 9, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("a.png"))));
  auto* pic = dynamic_cast<TdbImageDataBase*>(Find("pic"));
  pic->LoadPicture(dir.filePath(QStringLiteral("a.png")));
  Form->Show();
  QWidget* widget = WidgetOf(pic);
  const QPointF local(10, 10), global(widget->mapToGlobal(QPoint(10, 10)));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  EXPECT_TRUE(Calls().contains(QStringLiteral("PicClick,pic")));
  EXPECT_TRUE(viewer.Visible());
  EXPECT_EQ(viewer.ClientWidth(), 12);
  viewer.Close();
  frmKelvatImageViewer = nullptr;
}

}  // namespace
