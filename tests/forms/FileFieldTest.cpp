// The file field: a file picked through the recorder's answers, on a real SQLite file and the
// MariaDB test server a stored file opened with the desktop from the run's private folder and
// saved byte for byte (a newly picked file's path staying), the no-file box, removing with Yes
// and No, linked paths relative to the database folder, and the menu of each storage kind.
#include "../data/SqlTestDatabase.h"
#include "../data/TablesTestSupport.h"
#include "../platform/vcl/VclTestSupport.h"
#include "ElementTestSupport.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "forms/TdbFileToDatabase.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kelvat::test;

namespace {

// A file that cannot be opened gives an empty array, so a missing file fails a comparison with
// real content.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parameter chooses the database: true for the MariaDB server, false for a SQLite file.
class FileField : public ::testing::TestWithParam<bool> {
protected:
  // The application must exist before any control is made. The form owns the edit, so deleting the
  // form in TearDown frees both.
  void SetUp() override {
    TestApp();
    SetLanguageFor(false, {}, {});
    Form = new TForm(Application);
    Form->SetName(QStringLiteral("frmDocs"));
    Edit = new TdbFileToDatabase(Form);
    Edit->SetName(QStringLiteral("fileDoc"));
    Edit->SetdbTable(QStringLiteral("docs"));
    DatabaseFile = FDir.filePath(QStringLiteral("data.db"));
  }
  void TearDown() override {
    delete Form;
    DatabaseFile.clear();
  }
  // The edit is told only the field "doc"; the file's name is kept in the column of that name with
  // "_filename" added. Both dialects get the same columns, with their own type for the content.
  void CreateDocs(TSqlTestDatabase& db) {
    db.Connection().Execute(GetParam() ? QStringLiteral("CREATE TABLE docs (id INT PRIMARY KEY, doc LONGBLOB, "
                                                        "doc_filename TEXT)")
                                       : QStringLiteral("CREATE TABLE docs (id INTEGER PRIMARY KEY, doc BLOB, "
                                                        "doc_filename TEXT)"));
    Edit->SetdbField(QStringLiteral("doc"));
  }
  // A null array is stored as NULL, which differs from an empty one. The hex literal works in both
  // dialects and carries zero bytes unharmed. MySQL would take a backslash in the name as an
  // escape, so it is doubled there. Quotes are not escaped, so a name must not contain one.
  void Insert(TSqlTestDatabase& db, int id, const QByteArray& content, const QString& name) {
    const QString blob =
        content.isNull() ? QStringLiteral("NULL") : QStringLiteral("X'%1'").arg(QString::fromLatin1(content.toHex()));
    QString text = name;
    if (GetParam()) text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    db.Connection().Execute(
        QStringLiteral("INSERT INTO docs (id, doc, doc_filename) VALUES (%1, %2, '%3')").arg(id).arg(blob, text));
  }

  QTemporaryDir FDir;
  TScopedRecorder UI;
  TForm* Form = nullptr;
  TdbFileToDatabase* Edit = nullptr;
};

TEST_P(FileField, StoredFileOpenedFromThePrivateFolderAndSaved) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreateDocs(db);
  // The length is given because the content has a zero byte inside, where a plain C string would
  // end: 6 + 1 + 4 + 1 = 12 bytes.
  QByteArray content("report\0body\xff", 12);
  // The stored name has both kinds of slash, and only the part behind the last of either,
  // "report.sh", may be used as the file's name.
  Insert(db, 1, content, QStringLiteral("C:\\docs\\sub/report.sh"));
  Insert(db, 2, QByteArray(), QStringLiteral("empty.txt"));
  Insert(db, 3, content, QString());

  // A newly picked file, not saved yet.
  const QString picked = FDir.filePath(QStringLiteral("new.pdf"));
  QFile(picked).open(QIODevice::WriteOnly);
  // The recorder's answer has to be there before the click, because the dialog asks for it during
  // the click.
  UI->AnswerFile(picked);
  Edit->LeftButtonClick(Edit);
  EXPECT_EQ(Edit->Text(), QStringLiteral("new.pdf"));
  EXPECT_EQ(Edit->dbFileName(), picked);
  EXPECT_TRUE(Edit->dbFileIsChanged());

  Edit->SetdbID(1);
  Edit->RunFile();
  const auto opened = UI->CallsOf(QStringLiteral("OpenDocument"));
  ASSERT_EQ(opened.size(), 1);
  const QFileInfo temp(opened[0].Text);
  EXPECT_EQ(temp.fileName(), QStringLiteral("report.sh"));
  EXPECT_EQ(ReadFile(temp.filePath()), content);
  // The folder is open to its owner only. Qt reports the owner's rights a second time as those of
  // the current user, so both sets are expected.
  EXPECT_EQ(QFileInfo(temp.path()).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                               QFileDevice::WriteUser | QFileDevice::ExeUser);
  // The stored file is a shell script by name, but its copy has no execute right for anyone.
  EXPECT_FALSE(temp.permissions() &
               (QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther));
  // Opening the stored file must not replace the path of the file that was picked and is not saved
  // yet. Saving a copy, below, must not either.
  EXPECT_EQ(Edit->dbFileName(), picked);

  const QString target = FDir.filePath(QStringLiteral("saved.bin"));
  UI->AnswerFile(target);
  Edit->SaveFile();
  EXPECT_EQ(ReadFile(target), content);
  EXPECT_EQ(UI->CallsOf(QStringLiteral("SaveFileDialog")).value(0).Text, QString());
  // The dialog proposes the stored name without its folders.
  EXPECT_EQ(UI->CallsOf(QStringLiteral("SaveFileDialog")).value(0).FileName, QStringLiteral("report.sh"));
  EXPECT_EQ(Edit->dbFileName(), picked);

  // No record, a NULL content and an empty name are no file.
  for (int id : {-1, 2, 3}) {
    Edit->SetdbID(id);
    Edit->RunFile();
    Edit->SaveFile();
  }
  const auto boxes = UI->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(boxes.size(), 6);
  for (const auto& box : boxes) EXPECT_EQ(box.Text, Lang.There_is_no_file_to_save);
  EXPECT_EQ(UI->CallsOf(QStringLiteral("OpenDocument")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialects, FileField, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

TEST(FileFieldMenu, RemoveWithYesAndNo) {
  TestApp();
  SetLanguageFor(false, {}, {});
  TScopedRecorder ui;
  TdbFileToDatabase edit(nullptr);
  edit.SetdbFileName(QStringLiteral("a.txt"));
  edit.SetText(QStringLiteral("a.txt"));
  edit.SetdbID(4);
  ui->AnswerResult(mrNo);
  // No leaves the path alone. It also shows that setting a file name from code does not mark the
  // field as changed.
  edit.DeleteFile();
  EXPECT_EQ(edit.dbFileName(), QStringLiteral("a.txt"));
  EXPECT_FALSE(edit.dbFileIsChanged());
  ui->AnswerResult(mrYes);
  // Yes clears the path, the text and the record id together and marks the field as changed, so
  // the removal can be told from a field that was empty all along.
  edit.DeleteFile();
  EXPECT_EQ(edit.dbFileName(), QString());
  EXPECT_EQ(edit.Text(), QString());
  EXPECT_EQ(edit.dbID(), -1);
  EXPECT_TRUE(edit.dbFileIsChanged());
  EXPECT_FALSE(edit.RightButton()->Enabled());
}

TEST(FileFieldMenu, LinkedPathsAndTheMenuOfEachKind) {
  TestApp();
  SetLanguageFor(false, {}, {});
  TScopedRecorder ui;
  // Only the folder part of this path is used, so no such file has to exist.
  DatabaseFile = QStringLiteral("/srv/app/data.db");
  TdbFileToDatabase edit(nullptr);
  edit.SetdbType(tflLinkFile);
  edit.SetdbFileName(QStringLiteral("\\files\\a.txt"));
  edit.SetdbCopyTo(QStringLiteral("files"));
  // With a copy folder set, the link counts from the database folder: "\files\a.txt" becomes
  // "/srv/app/files/a.txt". Without one, the same link is taken as it stands, with its slashes
  // turned: "/files/a.txt".
  edit.RunFile();
  edit.SetdbCopyTo(QString());
  edit.RunFile();
  // For a linked file, saving opens the folder that holds it, here "/files".
  edit.SaveFile();
  const auto opened = ui->CallsOf(QStringLiteral("OpenDocument"));
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[0].Text, QStringLiteral("/srv/app/files/a.txt"));
  EXPECT_EQ(opened[1].Text, QStringLiteral("/files/a.txt"));
  EXPECT_EQ(opened[2].Text, QStringLiteral("/files"));
  // The path is global and this test has no fixture to reset it.
  DatabaseFile.clear();

  struct TCase {
    TTypeFileDatabase Type;
    QString Run, Save, Delete;
    bool SaveVisible;
  };
  const TCase cases[] = {
      {tflStore, Lang.Open_file, Lang.Save_file, Lang.Delete_file, true},
      {tflLinkFile, Lang.Open_file, Lang.Open_folder_with_file, Lang.Clear, true},
      {tflLinkFolder, Lang.Open, Lang.Open_folder_with_file, Lang.Clear, false},
  };
  // One edit goes through all kinds in turn, so UpdateMenu has to set each caption and the
  // visibility anew and not rely on a fresh menu. The second item saves a stored file but opens
  // the folder of a linked one, and it is hidden for a folder.
  for (const TCase& c : cases) {
    edit.SetdbType(c.Type);
    edit.UpdateMenu();
    TMenuItem* items = edit.PopupMenu()->Items();
    EXPECT_EQ(items->Items(0)->Caption(), c.Run) << c.Type;
    EXPECT_EQ(items->Items(1)->Caption(), c.Save) << c.Type;
    EXPECT_EQ(items->Items(1)->Visible(), c.SaveVisible) << c.Type;
    EXPECT_TRUE(items->Items(2)->IsLine());
    EXPECT_EQ(items->Items(3)->Caption(), c.Delete) << c.Type;
  }
}

// A folder field takes the folder the recorder answers and starts the next pick there; a folder
// that does not exist changes nothing.
TEST(FileFieldMenu, FolderPickedAndRemembered) {
  TestApp();
  SetLanguageFor(false, {}, {});
  TScopedRecorder ui;
  QTemporaryDir dir;
  TdbFileToDatabase edit(nullptr);
  edit.SetdbType(tflLinkFolder);
  edit.SetdbInitialDir(dir.path());
  // This path lies in the temporary folder but is never created.
  ui->AnswerFolder(dir.filePath(QStringLiteral("missing")));
  edit.LeftButtonClick(&edit);
  EXPECT_FALSE(edit.dbFileIsChanged());
  ui->AnswerFolder(QDir::tempPath());
  edit.LeftButtonClick(&edit);
  EXPECT_EQ(edit.dbFileName(), QDir::tempPath());
  EXPECT_EQ(edit.Text(), QDir::tempPath());
  EXPECT_TRUE(edit.dbFileIsChanged());
  const auto folders = ui->CallsOf(QStringLiteral("SelectFolder"));
  // Both picks reached the dialog, so the missing folder was refused after the answer and not
  // before it.
  ASSERT_EQ(folders.size(), 2);
  EXPECT_EQ(folders[0].Caption, QStringLiteral("Select Folder"));
}

TEST(FileFieldMenu, ElementAttributes) {
  TestApp();
  SetLanguageFor(false, {}, {});
  struct TCase {
    const char* Xml;
    TTypeFileDatabase Type;
    bool ReadOnly;
  };
  // Without the attributes the field stores its file and is read-only. An unknown dbType such as
  // 'folder' also falls back to tflStore.
  const TCase cases[] = {
      {"<TdbFileToDatabase Name='fileA'/>", tflStore, true},
      {"<TdbFileToDatabase Name='fileA' dbType='tflLinkFolder' ReadOnly='False'/>", tflLinkFolder, false},
      {"<TdbFileToDatabase Name='fileA' dbType='folder'/>", tflStore, true},
  };
  for (const TCase& c : cases) {
    // A new form for each row, since the rows all use the name fileA and names must be unique
    // within one owner.
    TForm form(nullptr);
    auto* edit = ControlOfElement<TdbFileToDatabase>(form, c.Xml);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Name(), QStringLiteral("fileA"));
    EXPECT_EQ(edit->dbType(), c.Type) << c.Xml;
    EXPECT_EQ(edit->ReadOnly(), c.ReadOnly) << c.Xml;
    EXPECT_TRUE(edit->LeftButton()->Visible());
    EXPECT_EQ(edit->LeftButton()->ImageIndex(), 4);
    EXPECT_EQ(edit->RightButton()->DisabledImageIndex(), 3);
    EXPECT_EQ(edit->dbID(), -1);
  }
}

}  // namespace
