// The picture field: pictures read by their extension from files (upper-case extensions, unknown
// ones, and content of another kind failing in its format's reader), and on a real SQLite file
// and the MariaDB test server a stored picture read back byte for byte with its name, linked
// pictures by relative and absolute path, and a record without a picture clearing the previous one.
#include "../data/SqlTestDatabase.h"
#include "../data/TablesTestSupport.h"
#include "../platform/vcl/VclTestSupport.h"
#include "../support/TestPictures.h"
#include "ElementTestSupport.h"

#include "data/DatabaseGlobals.h"
#include "data/Lang.h"
#include "data/TableDefinitions.h"
#include "data/TableOptions.h"
#include "forms/TdbImage.h"
#include "forms/TdbImageDataBase.h"
#include "forms/TfrmKelvatImageViewer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/WidgetBridge.h"

#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>

using namespace kelvat::test;

namespace {

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PictureField, LoadsFilesByTheirExtension) {
  TestApp();
  QTemporaryDir dir;
  const QByteArray png = Encoded(7, 5, "png");
  WriteFile(dir.filePath(QStringLiteral("Upper.PNG")), png);
  WriteFile(dir.filePath(QStringLiteral("other.tif")), png);
  WriteFile(dir.filePath(QStringLiteral("photo.bmp")), Encoded(7, 5, "jpg"));

  TdbImageDataBase image(nullptr);
  EXPECT_TRUE(image.IsEmpty());
  image.LoadPicture(dir.filePath(QStringLiteral("other.tif")));
  image.LoadPicture(dir.filePath(QStringLiteral("missing.png")));
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_FALSE(image.dbImageIsChanged());

  image.LoadPicture(dir.filePath(QStringLiteral("Upper.PNG")));
  EXPECT_FALSE(image.IsEmpty());
  EXPECT_TRUE(image.dbImageIsChanged());
  EXPECT_EQ(image.dbFileName(), QStringLiteral("Upper.PNG"));
  EXPECT_EQ(image.Picture()->Width(), 7);
  // Saved in its own format: the bytes it was read from.
  const QString saved = dir.filePath(QStringLiteral("saved.png"));
  image.SavePictureToFile(saved);
  EXPECT_EQ(ReadFile(saved), png);

  // A JPEG named .bmp fails in the bitmap reader and keeps the picture and its name.
  EXPECT_THROW(image.LoadPicture(dir.filePath(QStringLiteral("photo.bmp"))), EInvalidGraphic);
  EXPECT_EQ(image.dbFileName(), QStringLiteral("Upper.PNG"));
  EXPECT_EQ(image.PictureData(), png);
}

TEST(PictureField, PlaceholderFollowsTheSizeWhileEmpty) {
  TestApp();
  TdbImageDataBase image(nullptr);
  image.SetBounds(0, 0, 40, 30);
  EXPECT_EQ(image.Picture()->Width(), 40);
  EXPECT_EQ(image.Picture()->Height(), 30);
  image.SetBounds(0, 0, 60, 20);
  EXPECT_EQ(image.Picture()->Width(), 60);
  // A dotted frame round the button face.
  const QImage& drawn = image.Picture()->Image();
  int dots = 0;
  for (int x = 0; x < drawn.width(); ++x) dots += drawn.pixelColor(x, 0) == QColor(Qt::black);
  EXPECT_GT(dots, 10);
  EXPECT_LT(dots, drawn.width());
  EXPECT_NE(drawn.pixelColor(30, 10), QColor(Qt::black));
  EXPECT_TRUE(image.IsEmpty());
}

// The tool bar's buttons: a file that is no picture changes nothing, a picture takes its full
// path; save offers the name and writes the bytes; delete asks only with a name, and No keeps it.
TEST(PictureField, OpenSaveAndDeleteButtons) {
  TestApp();
  SetLanguageFor(false, {}, {});
  TScopedRecorder ui;
  QTemporaryDir dir;
  const QByteArray png = Encoded(4, 3, "png");
  WriteFile(dir.filePath(QStringLiteral("a.png")), png);
  WriteFile(dir.filePath(QStringLiteral("b.tif")), png);
  TdbImageDataBase image(nullptr);
  image.DeleteButtonClick();  // no name: no question
  EXPECT_TRUE(ui->CallsOf(QStringLiteral("MessageDlg")).isEmpty());
  ui->AnswerFile(dir.filePath(QStringLiteral("b.tif")));
  image.OpenButtonClick();
  EXPECT_FALSE(image.dbImageIsChanged());
  EXPECT_EQ(image.dbFileName(), QString());
  ui->AnswerFile(dir.filePath(QStringLiteral("a.png")));
  image.OpenButtonClick();
  EXPECT_TRUE(image.dbImageIsChanged());
  EXPECT_EQ(image.dbFileName(), dir.filePath(QStringLiteral("a.png")));

  const QString target = dir.filePath(QStringLiteral("copy.png"));
  ui->AnswerFile(target);
  image.SaveButtonClick();
  EXPECT_EQ(ReadFile(target), png);
  // Both dialogs offer the picture kinds, all of them first; save proposes the picture's name
  // with its extension as the default one.
  const auto opens = ui->CallsOf(QStringLiteral("OpenFileDialog"));
  ASSERT_EQ(opens.size(), 2);
  EXPECT_TRUE(
      opens[0].Value.startsWith(QStringLiteral("All (*.gif;*.png;*.jpg;*.jpeg;*.bmp)|*.gif;*.png;*.jpg;*.jpeg;*.bmp|")))
      << opens[0].Value.toStdString();
  EXPECT_EQ(opens[0].Value.count(QLatin1Char('|')), 11);
  EXPECT_EQ(opens[1].FileName, QString());
  const auto saves = ui->CallsOf(QStringLiteral("SaveFileDialog"));
  ASSERT_EQ(saves.size(), 1);
  EXPECT_EQ(saves[0].Value, opens[0].Value);
  EXPECT_EQ(saves[0].FileName, QStringLiteral("a.png"));
  EXPECT_EQ(saves[0].DefaultExt, QStringLiteral("png"));

  image.SetdbImageIsChanged(false);
  ui->AnswerResult(mrNo);
  image.DeleteButtonClick();
  EXPECT_FALSE(image.IsEmpty());
  EXPECT_FALSE(image.dbImageIsChanged());
  ui->AnswerResult(mrYes);
  image.DeleteButtonClick();
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_EQ(image.dbFileName(), QString());
  EXPECT_TRUE(image.dbImageIsChanged());
  const auto boxes = ui->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[0].Text, Lang.Are_you_sure_you_want_to_delete_the_image_from_the_database);
}

// The hover tool bar: centred along the picture's top edge with save and delete only for a named
// picture; leaving onto the tool bar keeps it, leaving elsewhere hides it; its buttons act, and
// with dbShowButtons off nothing shows.
TEST(PictureField, HoverToolBar) {
  TestApp();
  SetLanguageFor(false, {}, {});
  TScopedRecorder ui;
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* image = new TdbImageDataBase(&form);
  image->SetParent(&form);
  image->SetBounds(40, 30, 200, 100);
  form.Show();
  TToolBar* bar = image->ToolBar;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Parent(), &form);
  EXPECT_FALSE(bar->Visible());
  ASSERT_EQ(bar->Buttons(),
            (QList<TToolButton*>{image->ToolButtonOpen, image->ToolButtonSave, image->ToolButtonDelete}));
  EXPECT_EQ(image->ToolButtonDelete->Hint(), Lang.Delete_Image);

  image->OnMouseImageEnter(image);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Width(), 78);
  EXPECT_EQ(bar->Left(), 40 + 100 - 39);
  EXPECT_EQ(bar->Top(), 31);
  EXPECT_TRUE(image->ToolButtonOpen->Enabled());
  EXPECT_FALSE(image->ToolButtonSave->Enabled());
  EXPECT_FALSE(image->ToolButtonDelete->Enabled());

  // The pointer's place in the picture when it leaves: on the tool bar, and on the edges.
  struct TCase {
    QPoint At;
    bool Kept;
  };
  const TCase cases[] = {{{100, 10}, true}, {{5, 5}, true},     {{195, 95}, true},
                         {{4, 50}, false},  {{100, 96}, false}, {{-20, 50}, false}};
  for (const TCase& c : cases) {
    image->OnMouseImageEnter(image);
    QCursor::setPos(WidgetOf(image)->mapToGlobal(c.At));
    ASSERT_EQ(image->ScreenToClient(QCursor::pos()), c.At);
    image->OnMouseImageLeave(image);
    EXPECT_EQ(bar->Visible(), c.Kept) << c.At.x() << "," << c.At.y();
  }

  // The open button picks a picture, which names it, so save and delete are offered next time.
  QTemporaryDir dir;
  WriteFile(dir.filePath(QStringLiteral("a.png")), Encoded(4, 3, "png"));
  ui->AnswerFile(dir.filePath(QStringLiteral("a.png")));
  image->ToolButtonOpen->Click();
  EXPECT_FALSE(image->IsEmpty());
  image->OnMouseImageEnter(image);
  EXPECT_TRUE(image->ToolButtonSave->Enabled());
  EXPECT_TRUE(image->ToolButtonDelete->Enabled());
  ui->AnswerResult(mrYes);
  image->ToolButtonDelete->Click();
  EXPECT_TRUE(image->IsEmpty());
  EXPECT_EQ(ui->CallsOf(QStringLiteral("MessageDlg")).size(), 1);

  bar->SetVisible(false);
  image->SetdbShowButtons(false);
  image->OnMouseImageEnter(image);
  EXPECT_FALSE(bar->Visible());
}

// The tool bar belongs to the picture's owner but never outlives the picture, and a picture
// whose tool bar went first stays whole.
TEST(PictureField, ToolBarGoesWithThePicture) {
  TestApp();
  TForm form(nullptr);
  auto* image = new TdbImageDataBase(&form);
  EXPECT_EQ(image->ToolBar->Owner(), &form);
  const int components = form.ComponentCount();
  delete image;
  EXPECT_EQ(form.ComponentCount(), components - 2);
  image = new TdbImageDataBase(&form);
  delete image->ToolBar;
  EXPECT_EQ(image->ToolBar, nullptr);
  image->OnMouseImageEnter(image);
  delete image;
}

// The element's attributes through the class's registered grammar, with the defaults of absent ones.
TEST(PictureField, ElementAttributes) {
  TestApp();
  struct TCase {
    const char* Xml;
    TTypeFileDatabase Type;
    bool Preview, Buttons, Stretch;
  };
  const TCase cases[] = {
      {"<TdbImageDataBase Name='imgA'/>", tflStore, true, true, false},
      {"<TdbImageDataBase Name='imgA' dbType='tflLinkFile' EnablePreview='False' ShowButtons='0' Stretch='True'/>",
       tflLinkFile, false, false, true},
      // A folder link is not a picture's; "true" is not exactly "True".
      {"<TdbImageDataBase Name='imgA' dbType='tflLinkFolder' Stretch='true'/>", tflStore, true, true, false},
  };
  for (const TCase& c : cases) {
    TForm form(nullptr);
    auto* image = ControlOfElement<TdbImageDataBase>(form, c.Xml);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Name(), QStringLiteral("imgA"));
    EXPECT_EQ(image->dbType(), c.Type) << c.Xml;
    EXPECT_EQ(image->EnablePreview(), c.Preview) << c.Xml;
    EXPECT_EQ(image->dbShowButtons(), c.Buttons) << c.Xml;
    EXPECT_EQ(image->Stretch(), c.Stretch) << c.Xml;
  }
}

TEST(PictureField, PlainPictureLoadsByItsExtensionOnly) {
  TestApp();
  QTemporaryDir dir;
  WriteFile(dir.filePath(QStringLiteral("a.Jpeg")), Encoded(8, 3, "jpg"));
  WriteFile(dir.filePath(QStringLiteral("a.tif")), Encoded(5, 5, "png"));
  TdbImage image(nullptr);
  image.LoadPicture(dir.filePath(QStringLiteral("a.tif")));
  EXPECT_TRUE(image.Picture()->Empty());
  image.LoadPicture(dir.filePath(QStringLiteral("a.Jpeg")));
  EXPECT_EQ(image.Picture()->Width(), 8);
  image.LoadPicture(dir.filePath(QStringLiteral("missing.png")));
  EXPECT_EQ(image.Picture()->Width(), 8);
}

// The preview at the picture's own size when it fits the screen with 20 pixels to spare, else
// maximised and scaled; a click opens it only with previews on and a picture shown; Esc closes it.
TEST(PictureField, PreviewSizeRules) {
  TestApp();
  TfrmKelvatImageViewer viewer(nullptr);
  frmKelvatImageViewer = &viewer;
  QTemporaryDir dir;
  WriteFile(dir.filePath(QStringLiteral("small.png")), Encoded(100, 80, "png"));
  WriteFile(dir.filePath(QStringLiteral("large.png")), Encoded(Screen->Width() + 21, 50, "png"));

  TdbImageDataBase image(nullptr);
  image.OnImageClick(&image);  // placeholder only
  image.LoadPicture(dir.filePath(QStringLiteral("small.png")));
  image.OnImageClick(&image);  // previews off
  EXPECT_FALSE(viewer.Visible());

  image.SetEnablePreview(true);
  image.OnImageClick(&image);
  EXPECT_TRUE(viewer.Visible());
  EXPECT_EQ(viewer.WindowState(), wsNormal);
  EXPECT_EQ(viewer.ClientWidth(), 100);
  EXPECT_EQ(viewer.ClientHeight(), 80);
  EXPECT_FALSE(viewer.imgView->Stretch());
  quint16 key = 27;
  viewer.OnKeyUp(&viewer, key, {});
  EXPECT_FALSE(viewer.Visible());
  EXPECT_TRUE(viewer.imgView->Picture()->Empty());

  image.LoadPicture(dir.filePath(QStringLiteral("large.png")));
  image.OnImageClick(&image);
  EXPECT_TRUE(viewer.Visible());
  EXPECT_EQ(viewer.WindowState(), wsMaximized);
  EXPECT_TRUE(viewer.imgView->Stretch());
  EXPECT_TRUE(viewer.imgView->Proportional());
  EXPECT_EQ(viewer.imgView->Picture()->Width(), Screen->Width() + 21);
  viewer.imgView->OnDblClick(viewer.imgView);
  EXPECT_FALSE(viewer.Visible());
  frmKelvatImageViewer = nullptr;
}

class PictureFieldDatabase : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    TestApp();
    LoadTablesIni(WriteTablesIni(FDir, "[pictures]\n_photo=IMAGE\n"));
    Form = new TForm(Application);
    Form->SetName(QStringLiteral("frmPictures"));
    Image = new TdbImageDataBase(Form);
    Image->SetName(QStringLiteral("imgPhoto"));
    DatabaseFile = FDir.filePath(QStringLiteral("data.db"));
  }
  void TearDown() override {
    delete Form;
    DatabaseFile.clear();
    FreeTableDefinitions();
    SetTablesIniFile(QString());
  }
  void CreatePictures(TSqlTestDatabase& db) {
    db.Connection().Execute(GetParam() ? QStringLiteral("CREATE TABLE pictures (id INT PRIMARY KEY, photo LONGBLOB, "
                                                        "photo_filename TEXT)")
                                       : QStringLiteral("CREATE TABLE pictures (id INTEGER PRIMARY KEY, photo BLOB, "
                                                        "photo_filename TEXT)"));
  }
  void Insert(TSqlTestDatabase& db, int id, const QByteArray& content, const QString& name) {
    const QString blob =
        content.isNull() ? QStringLiteral("NULL") : QStringLiteral("X'%1'").arg(QString::fromLatin1(content.toHex()));
    const QString text = name.isNull()
                             ? QStringLiteral("NULL")
                             : QStringLiteral("'%1'").arg(QString(name).replace(
                                   QLatin1Char('\\'), GetParam() ? QStringLiteral("\\\\") : QStringLiteral("\\")));
    db.Connection().Execute(
        QStringLiteral("INSERT INTO pictures (id, photo, photo_filename) VALUES (%1, %2, %3)").arg(id).arg(blob, text));
  }

  QTemporaryDir FDir;
  TScopedRecorder UI;
  TForm* Form = nullptr;
  TdbImageDataBase* Image = nullptr;
};

TEST_P(PictureFieldDatabase, StoredPictureReadBackByteForByte) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreatePictures(db);
  const QByteArray png = Encoded(9, 4, "png");
  const QByteArray jpeg = Encoded(6, 6, "jpg");
  Insert(db, 1, png, QStringLiteral("photo.png"));
  Insert(db, 2, jpeg, QStringLiteral("photo.jpg"));
  Insert(db, 3, jpeg, QStringLiteral("photo.bmp"));

  EXPECT_TRUE(Image->LoadFromDatabase(QStringLiteral("pictures"), QStringLiteral("photo"), 1));
  EXPECT_EQ(Image->PictureData(), png);
  EXPECT_EQ(Image->dbFileName(), QStringLiteral("photo.png"));
  EXPECT_EQ(Image->Picture()->Width(), 9);
  EXPECT_FALSE(Image->IsEmpty());
  EXPECT_FALSE(Image->dbImageIsChanged());
  const QString saved = FDir.filePath(QStringLiteral("out.png"));
  Image->SavePictureToFile(saved);
  EXPECT_EQ(ReadFile(saved), png);

  EXPECT_TRUE(Image->LoadFromDatabase(QStringLiteral("pictures"), QStringLiteral("photo"), 2));
  EXPECT_EQ(Image->dbFileName(), QStringLiteral("photo.jpg"));
  EXPECT_EQ(Image->Picture()->Width(), 6);
  EXPECT_THROW(Image->LoadFromDatabase(QStringLiteral("pictures"), QStringLiteral("photo"), 3), EInvalidGraphic);

  // A field the table definitions do not list runs no statement.
  EXPECT_FALSE(Image->LoadFromDatabase(QStringLiteral("pictures"), QStringLiteral("other"), 1));
  EXPECT_TRUE(UI->Calls().isEmpty());
}

TEST_P(PictureFieldDatabase, LinkedPicturesAndRecordsWithout) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreatePictures(db);
  const QByteArray relative = Encoded(3, 2, "png");
  const QByteArray absolute = Encoded(5, 2, "bmp");
  WriteFile(FDir.filePath(QStringLiteral("pics/a.png")), relative);
  const QString absolutePath = FDir.filePath(QStringLiteral("elsewhere/b.bmp"));
  WriteFile(absolutePath, absolute);
  Insert(db, 1, QByteArray(), QStringLiteral("\\pics\\a.png"));
  Insert(db, 2, QByteArray(), absolutePath);
  Insert(db, 3, QByteArray(), QStringLiteral("\\\\server\\share\\a.png"));
  Insert(db, 4, QByteArray(), QString());
  Insert(db, 5, Encoded(4, 4, "png"), QString());

  struct TCase {
    int ID;
    QString FileName;
    QByteArray Data;
  };
  const TCase cases[] = {
      {1, QStringLiteral("\\pics\\a.png"), relative},
      {2, absolutePath, absolute},
      {3, QStringLiteral("\\\\server\\share\\a.png"), QByteArray()},
      {4, QString(), QByteArray()},
  };
  for (const TCase& c : cases) {
    // The previous record's picture is shown before each.
    ASSERT_TRUE(Image->LoadFromDatabase(QStringLiteral("pictures"), QStringLiteral("photo"), 5));
    EXPECT_FALSE(Image->LoadFromDatabase(QStringLiteral("pictures"), QStringLiteral("photo"), c.ID)) << c.ID;
    EXPECT_EQ(Image->dbFileName(), c.FileName) << c.ID;
    EXPECT_EQ(Image->PictureData(), c.Data) << c.ID;
    EXPECT_EQ(Image->IsEmpty(), c.Data.isEmpty()) << c.ID;
  }
}

TEST_P(PictureFieldDatabase, FailingQueryShowsTheErrorBoxWithItsStatement) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());  // the table is never made
  UI->AnswerResult(mrYes);
  EXPECT_FALSE(Image->LoadFromDatabase(QStringLiteral("pictures"), QStringLiteral("photo"), 7));
  const auto boxes = UI->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].Owner, nullptr);
  EXPECT_TRUE(
      boxes[0].Text.contains(QStringLiteral("Component: \rfrmPictures.imgPhoto\r\rScript:\rfunction LoadFromDatabase")))
      << boxes[0].Text.toStdString();
  const auto shown = UI->CallsOf(QStringLiteral("ShowMessage"));
  ASSERT_EQ(shown.size(), 1);
  const QString q = GetParam() ? QStringLiteral("`") : QStringLiteral("\"");
  EXPECT_EQ(shown[0].Text, QStringLiteral("SELECT %1photo%1, %1photo_filename%1 FROM %1pictures%1 WHERE id=7").arg(q));
  EXPECT_TRUE(Image->IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialects, PictureFieldDatabase, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

}  // namespace
