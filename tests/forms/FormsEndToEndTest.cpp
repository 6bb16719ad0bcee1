// The real kelvat on application folders under the test X display: a forms.xml with a main form
// and two further forms shows the main window with its caption and client size; a malformed
// forms.xml ends the program with a message naming the problem and a non-zero exit code; the
// contacts example shows its controls, takes typed text and moves on with Tab in tab order.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

#include "TestServers.h"
#include "X11Geometry.h"
#include "X11Windows.h"

namespace {

QString CopyFolder(const QDir& source, const QTemporaryDir& into) {
  for (const QString& file : source.entryList(QDir::Files)) QFile::copy(source.filePath(file), into.filePath(file));
  return into.path();
}

QString CopyFixture(const QString& name, const QTemporaryDir& into) {
  return CopyFolder(QDir(QStringLiteral(KELVAT_FIXTURES "/forms/") + name), into);
}

// Runs xdotool on the display; true when it ran and succeeded.
bool XDoTool(const QString& display, const QStringList& arguments) {
  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  tool.setProcessEnvironment(environment);
  tool.start(QStringLiteral("xdotool"), arguments);
  return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

class TKelvatRun {
public:
  TKelvatRun(const QString& displayName, const QTemporaryDir& app) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELVAT_CONTROL_DUMP"), app.filePath(QStringLiteral("controls.json")));
    environment.insert(QStringLiteral("DISPLAY"), displayName);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), app.filePath(QStringLiteral(".config")));
    // The X keyboard library copies bounded, unterminated names with strndup, which is sound but
    // fails the sanitizer's strict string checks; the rest of the sanitizer stays on.
    QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    asan.replace(QStringLiteral("strict_string_checks=1"), QStringLiteral("strict_string_checks=0"));
    if (!asan.isEmpty()) environment.insert(QStringLiteral("ASAN_OPTIONS"), asan);
    FProcess.setProcessEnvironment(environment);
    FProcess.start(QStringLiteral(KELVAT_BINARY_DIR "/src/app/kelvat"), {app.path()});
  }
  ~TKelvatRun() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }

  // The process's first viewable top-level window, waiting up to 20 s.
  unsigned long WaitForWindow(const TX11Display& display) { return display.WaitForWindowOf(FProcess); }

  bool WaitForEnd() {
    const bool ended = FProcess.waitForFinished(20000);
    FErrors += QString::fromLocal8Bit(FProcess.readAllStandardError());
    return ended;
  }
  QString Errors() {
    FErrors += QString::fromLocal8Bit(FProcess.readAllStandardError());
    return FErrors;
  }

  QProcess FProcess;
  QString FErrors;
};

class FormsEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    KELVAT_REQUIRE_DISPLAY(displayName);
    FDisplayName = displayName;
    ASSERT_TRUE(FApp.isValid());
    FDisplay = std::make_unique<TX11Display>(FDisplayName);
    ASSERT_TRUE(FDisplay->IsOpen()) << "cannot open " << FDisplayName.toStdString();
  }

  // Starts kelvat on a copy of the fixture folder, so the run may write next to it.
  TKelvatRun& Start(const char* fixture) {
    CopyFixture(QString::fromLatin1(fixture), FApp);
    return Run();
  }
  TKelvatRun& StartExample(const char* example) {
    CopyFolder(QDir(QStringLiteral(KELVAT_SOURCE_DIR "/examples/") + QString::fromLatin1(example)), FApp);
    return Run();
  }
  TKelvatRun& Run() {
    FRun = std::make_unique<TKelvatRun>(FDisplayName, FApp);
    EXPECT_TRUE(FRun->FProcess.waitForStarted(10000));
    return *FRun;
  }

  QString FDisplayName;
  QTemporaryDir FApp;
  std::unique_ptr<TX11Display> FDisplay;
  std::unique_ptr<TKelvatRun> FRun;
};

TEST_F(FormsEndToEnd, MainWindowShowsWithItsCaptionAndClientSize) {
  TKelvatRun& run = Start("three-forms");
  const unsigned long window = run.WaitForWindow(*FDisplay);
  ASSERT_NE(window, 0u) << "no main window appeared; errors: " << run.Errors().toStdString();
  EXPECT_EQ(FDisplay->WindowTitle(window), QStringLiteral("Orders and deliveries"));
  // No window manager runs on the test display, so the window is the form without a frame: the
  // client area and, above it, the main menu.
  const QSize size = X11WindowSize(FDisplayName, window);
  EXPECT_EQ(size.width(), 520);
  EXPECT_GE(size.height(), 360);
  EXPECT_LE(size.height(), 360 + 60);

  FDisplay->RequestClose(window);
  ASSERT_TRUE(run.WaitForEnd()) << "kelvat did not end after its main window was closed";
  EXPECT_EQ(run.FProcess.exitCode(), 0) << run.Errors().toStdString();
}

TEST_F(FormsEndToEnd, MalformedFormsXmlEndsWithAMessageAndAnErrorCode) {
  TKelvatRun& run = Start("malformed-forms");
  // The message is shown in a box and written to the error output; closing the box ends the run.
  const unsigned long box = run.WaitForWindow(*FDisplay);
  if (box) FDisplay->RequestClose(box);
  ASSERT_TRUE(run.WaitForEnd()) << "kelvat did not end after the error";
  EXPECT_NE(run.FProcess.exitCode(), 0);
  const QString errors = run.Errors();
  EXPECT_TRUE(errors.contains(QDir::toNativeSeparators(FApp.filePath(QStringLiteral("forms.xml")))))
      << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("not well-formed XML at line 4"))) << errors.toStdString();
}

// Every form of the dump by name, each with its controls.
QMap<QString, QJsonArray> DumpedForms(const QString& dumpFile) {
  QFile file(dumpFile);
  QMap<QString, QJsonArray> forms;
  if (!file.open(QIODevice::ReadOnly)) return forms;
  for (const QJsonValue& f : QJsonDocument::fromJson(file.readAll()).array())
    forms.insert(f.toObject().value(QStringLiteral("name")).toString(),
                 f.toObject().value(QStringLiteral("controls")).toArray());
  return forms;
}

// The controls of the dump's first form (the main form) by name.
QMap<QString, QJsonObject> MainFormControls(const QString& dumpFile, QString* activeControl) {
  QFile file(dumpFile);
  QMap<QString, QJsonObject> controls;
  if (!file.open(QIODevice::ReadOnly)) return controls;
  const QJsonArray forms = QJsonDocument::fromJson(file.readAll()).array();
  if (forms.isEmpty()) return controls;
  const QJsonObject main = forms.at(0).toObject();
  *activeControl = main.value(QStringLiteral("activeControl")).toString();
  for (const QJsonValue& c : main.value(QStringLiteral("controls")).toArray())
    controls.insert(c.toObject().value(QStringLiteral("name")).toString(), c.toObject());
  return controls;
}

TEST_F(FormsEndToEnd, ContactsShowsItsControlsAndTabFollowsTheTabOrder) {
  TKelvatRun& run = StartExample("contacts");
  const unsigned long window = run.WaitForWindow(*FDisplay);
  ASSERT_NE(window, 0u) << "no main window appeared; errors: " << run.Errors().toStdString();
  // The name edit comes first in tab order and has the focus; the search button comes before the
  // phone edit in the document, so text typed after Tab lands in the phone edit only when Tab
  // follows the tab order.
  const QString id = QString::number(window);
  ASSERT_TRUE(XDoTool(FDisplayName, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}));
  // Sent to the window itself, although the test runs alone on the display: a window left over by
  // a test that ended must not take the keys.
  const auto type = [&](const char* text) {
    return XDoTool(FDisplayName, {QStringLiteral("type"), QStringLiteral("--window"), id, QStringLiteral("--delay"),
                                  QStringLiteral("20"), QString::fromLatin1(text)});
  };
  const auto tab = [&] {
    return XDoTool(FDisplayName, {QStringLiteral("key"), QStringLiteral("--window"), id, QStringLiteral("Tab")});
  };
  ASSERT_TRUE(type("Smith"));
  ASSERT_TRUE(tab());
  ASSERT_TRUE(type("555"));
  ASSERT_TRUE(tab());
  FDisplay->RequestClose(window);
  ASSERT_TRUE(run.WaitForEnd()) << "kelvat did not end after its main window was closed";
  EXPECT_EQ(run.FProcess.exitCode(), 0) << run.Errors().toStdString();

  QString active;
  const QMap<QString, QJsonObject> controls = MainFormControls(FApp.filePath(QStringLiteral("controls.json")), &active);
  const struct {
    const char* Name;
    const char* Class;
    int TabOrder;  // -1: not a windowed control
  } expected[] = {
      {"lblName", "TdbLabel", -1},  {"edtName", "TdbEdit", 0},  {"btnSearch", "TdbButton", 2},
      {"lblPhone", "TdbLabel", -1}, {"edtPhone", "TdbEdit", 1}, {"gridContacts", "TdbStringGridEx", 3},
  };
  for (const auto& e : expected) {
    const QJsonObject c = controls.value(QString::fromLatin1(e.Name));
    ASSERT_FALSE(c.isEmpty()) << e.Name << " missing from the dump";
    EXPECT_EQ(c.value(QStringLiteral("class")).toString(), QString::fromLatin1(e.Class)) << e.Name;
    EXPECT_EQ(c.value(QStringLiteral("parent")).toString(), QStringLiteral("frmContacts")) << e.Name;
    if (e.TabOrder >= 0) {
      EXPECT_EQ(c.value(QStringLiteral("tabOrder")).toInt(), e.TabOrder) << e.Name;
    }
  }
  EXPECT_EQ(controls.value(QStringLiteral("edtName")).value(QStringLiteral("text")).toString(),
            QStringLiteral("Smith"));
  EXPECT_EQ(controls.value(QStringLiteral("edtPhone")).value(QStringLiteral("text")).toString(), QStringLiteral("555"));
  EXPECT_EQ(controls.value(QStringLiteral("lblPhone")).value(QStringLiteral("text")).toString(),
            QStringLiteral("Phone"));
  EXPECT_EQ(active, QStringLiteral("btnSearch"));
}

TEST_F(FormsEndToEnd, LibraryShowsEveryControlClassOnItsForms) {
  TKelvatRun& run = StartExample("library");
  const unsigned long window = run.WaitForWindow(*FDisplay);
  ASSERT_NE(window, 0u) << "no main window appeared; errors: " << run.Errors().toStdString();
  EXPECT_EQ(FDisplay->WindowTitle(window), QStringLiteral("Library"));
  FDisplay->RequestClose(window);
  ASSERT_TRUE(run.WaitForEnd()) << "kelvat did not end after its main window was closed";
  EXPECT_EQ(run.FProcess.exitCode(), 0) << run.Errors().toStdString();

  const QMap<QString, QJsonArray> forms = DumpedForms(FApp.filePath(QStringLiteral("controls.json")));
  QSet<QString> classes;
  QMap<QString, QString> parents;
  for (const QString& form : {QStringLiteral("frmLibrary"), QStringLiteral("frmBook"), QStringLiteral("frmLoan")}) {
    ASSERT_TRUE(forms.contains(form)) << form.toStdString();
    for (const QJsonValue& c : forms.value(form)) {
      classes.insert(c.toObject().value(QStringLiteral("class")).toString());
      parents.insert(c.toObject().value(QStringLiteral("name")).toString(),
                     c.toObject().value(QStringLiteral("parent")).toString());
    }
  }
  for (const char* name : {"TdbButton", "TdbEdit", "TdbEditCount", "TdbMemo", "TdbCheckBox", "TdbDateTimePicker",
                           "TdbMonthCalendar", "TdbComboBox", "TdbStringGridEx", "TdbLabel", "TdbPanel", "TdbGroupBox",
                           "TdbPageControl", "TdbTabSheet", "TdbImage", "TdbImageDataBase", "TdbFileToDatabase"})
    EXPECT_TRUE(classes.contains(QString::fromLatin1(name))) << name;
  // The containers hold what their elements hold.
  EXPECT_EQ(parents.value(QStringLiteral("edtSearchTitle")), QStringLiteral("pnlSearch"));
  EXPECT_EQ(parents.value(QStringLiteral("tsLoans")), QStringLiteral("pcBook"));
  EXPECT_EQ(parents.value(QStringLiteral("edtTitle")), QStringLiteral("gbBook"));
  EXPECT_EQ(parents.value(QStringLiteral("btnAddLoan")), QStringLiteral("gbLoan"));
}

}  // namespace
