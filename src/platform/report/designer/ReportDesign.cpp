// The designer's operations on the template's objects and attributes.
#include "platform/report/designer/ReportDesign.h"

#include "platform/db/DataSet.h"
#include "platform/report/ReportDesigner.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace {

// Where a band prints on its page, top to bottom; the data bands and their headers and footers
// share one rank and keep their order among themselves.
int Rank(TfrxBandKind kind) {
  switch (kind) {
    case bkReportTitle: return 0;
    case bkPageHeader: return 1;
    case bkColumnHeader: return 2;
    case bkColumnFooter: return 4;
    case bkReportSummary: return 5;
    case bkPageFooter: return 6;
    case bkOverlay: return 7;
    // Groups, children and the data bands with their headers and footers land here. AddBand
    // compares with this 3 by number when it places a header, so the two must change together.
    default: return 3;
  }
}

// The height a new band starts with, in report pixels.
double BandHeight(TfrxBandKind kind) {
  switch (kind) {
    case bkReportTitle:
    case bkReportSummary: return 40;
    case bkMasterData:
    case bkDetailData:
    case bkSubdetailData: return 20;
    default: return 24;
  }
}

// The order of the bands is that of their Top, not of the page's object list; the stable sort
// leaves bands with equal Top in list order.
QList<TfrxBand*> Bands(const TfrxReportPage* page) {
  QList<TfrxBand*> bands;
  for (TfrxComponent* c : page->Objects())
    if (auto* b = dynamic_cast<TfrxBand*>(c)) bands.append(b);
  std::stable_sort(bands.begin(), bands.end(), [](TfrxBand* a, TfrxBand* b) { return a->Top() < b->Top(); });
  return bands;
}

// The base of a new object's name: its class without "Tfrx" and "View" ("Memo", "MasterData").
QString NameBase(const QString& elementName) {
  QString base = elementName;
  if (base.startsWith(QLatin1String("Tfrx"), Qt::CaseInsensitive)) base = base.mid(4);
  // The length check keeps a class whose whole remaining name is "View" from ending up with an
  // empty base.
  if (base.endsWith(QLatin1String("View"), Qt::CaseInsensitive) && base.size() > 4) base.chop(4);
  return base;
}

}  // namespace

QString TReportDesign::Pixels(double v) {
  // Report pixels keep two decimals at most, as templates write them.
  const double rounded = std::round(v * 100) / 100;
  // Format 'g' drops trailing zeros: 37.7953 becomes "37.8" and 20 stays "20". The decimal point
  // does not depend on the locale.
  return QString::number(rounded, 'g', 12);
}

// The report is held by reference and the settings by pointer, so both must outlive this object.
// Settings may be null; the methods then use built-in defaults.
TReportDesign::TReportDesign(TfrxReport& report, const TfrxDesigner* settings) : R(report), FSettings(settings) {}

// "Name" gives the font's name; any other argument gives the height.
QString TReportDesign::Font(const char* what) const {
  const QString w = QLatin1String(what);
  if (w == u"Name") return FSettings ? FSettings->DefaultFontName() : QStringLiteral("Arial");
  // The point size as the font's height in pixels at 96 DPI, negative as templates keep it.
  const int size = FSettings ? FSettings->DefaultFontSize() : 10;
  // 10 points are 13.33 pixels and give "-13"; 12 points give "-16".
  return QString::number(-qRound(size * 96.0 / 72.0));
}

// Builds the skeleton in the order it will be saved: the report's attributes, the Datasets,
// Variables and Style elements, then a first page.
void TReportDesign::NewReport() {
  R.Clear();
  R.ClearAttributes();
  R.AddAttribute(QStringLiteral("Version"), QStringLiteral("6.0"));
  R.AddAttribute(QStringLiteral("ScriptLanguage"),
                 FSettings ? FSettings->DefaultScriptLanguage() : QStringLiteral("PascalScript"));
  // The line breaks are CR LF, the form SetScriptText stores, so setting the same text again is
  // not seen as a change.
  R.AddAttribute(QStringLiteral("ScriptText.Text"), QStringLiteral("begin\r\n\r\nend."));
  // AddAttribute is followed by one ReadAttributes when the list is complete, the same order as in
  // CreateObject and in loading.
  R.ReadAttributes();
  TfrxComponent* list = R.CreateObject(QStringLiteral("Datasets"), &R);
  for (TfrxDataSet* ds : DataSets())
    R.CreateObject(QStringLiteral("item"), list,
                   {{QStringLiteral("DataSet"), ds->Name()}, {QStringLiteral("DataSetName"), ds->UserName()}});
  R.CreateObject(QStringLiteral("Variables"), &R);
  R.CreateObject(QStringLiteral("Style"), &R);
  AddPage();
  // Must come after AddPage, which marks the design as modified.
  FModified = false;
}

// A file that cannot be read, is not XML or has another root element is refused before the report
// is cleared, so after a failure the present design and its modified mark remain.
bool TReportDesign::Load(const QString& path) {
  if (!R.LoadFromFile(path)) return false;
  FModified = false;
  return true;
}

// An empty path means the report's own file. The file name and the modified mark change only once
// the file is written, so a failed save leaves both as they were.
bool TReportDesign::Save(const QString& path) {
  const QString target = path.isEmpty() ? R.FileName() : path;
  if (target.isEmpty() || !R.SaveToFile(target)) return false;
  R.SetFileName(target);
  FModified = false;
  return true;
}

TfrxReportPage* TReportDesign::AddPage() {
  const bool landscape = FSettings && FSettings->DefaultLandscape();
  const int paper = FSettings ? FSettings->DefaultPaperSize() : 9;
  // The paper's size by its code; the size the code has not in this list is A4's.
  QSizeF mm(210, 297);
  if (paper == 1) mm = QSizeF(215.9, 279.4);
  else if (paper == 5) mm = QSizeF(215.9, 355.6);
  else if (paper == 8) mm = QSizeF(297, 420);
  else if (paper == 11) mm = QSizeF(148, 210);
  // The stored width and height are those of the turned sheet: A4 landscape is written as 297 by
  // 210, together with its orientation.
  if (landscape) mm.transpose();
  auto* page = static_cast<TfrxReportPage*>(R.CreateObject(
      QStringLiteral("TfrxReportPage"), &R,
      {{QStringLiteral("Name"), R.UniqueName(QStringLiteral("Page"))},
       {QStringLiteral("PaperWidth"), Pixels(mm.width())},
       {QStringLiteral("PaperHeight"), Pixels(mm.height())},
       {QStringLiteral("PaperSize"), QString::number(paper)},
       {QStringLiteral("Orientation"), landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait")},
       {QStringLiteral("LeftMargin"), QStringLiteral("10")},
       {QStringLiteral("RightMargin"), QStringLiteral("10")},
       {QStringLiteral("TopMargin"), QStringLiteral("10")},
       {QStringLiteral("BottomMargin"), QStringLiteral("10")}}));
  FModified = true;
  return page;
}

// The printable width between the margins in report pixels: for A4 with margins of 10 it is 190 mm
// times frxPixelsPerMM. New bands take it as their Width.
double TReportDesign::PageWidth(const TfrxReportPage* page) {
  return (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * frxPixelsPerMM;
}

QString TReportDesign::BandElementName(TfrxBandKind kind) {
  // Indexed by the enum's value, so the names must stay in the order of TfrxBandKind, and a new
  // kind needs its name at the same position.
  static const char* const names[] = {"TfrxReportTitle",   "TfrxReportSummary", "TfrxPageHeader",  "TfrxPageFooter",
                                      "TfrxColumnHeader",  "TfrxColumnFooter",  "TfrxMasterData",  "TfrxDetailData",
                                      "TfrxSubdetailData", "TfrxGroupHeader",   "TfrxGroupFooter", "TfrxHeader",
                                      "TfrxFooter",        "TfrxChild",         "TfrxOverlay"};
  return QLatin1String(names[kind]);
}

// Works on a list of the bands taken before the new one exists: creates the band, finds its index
// in that list, inserts it and then numbers the Tops anew. Taken later, the list would hold the
// new band already, sorted first by its provisional Top of 0.
TfrxBand* TReportDesign::AddBand(TfrxReportPage* page, TfrxBandKind kind, TfrxBand* after) {
  QList<TfrxBand*> bands = Bands(page);
  QList<QPair<QString, QString>> attributes = {{QStringLiteral("Name"), R.UniqueName(NameBase(BandElementName(kind)))},
                                               {QStringLiteral("Height"), Pixels(BandHeight(kind))},
                                               {QStringLiteral("Left"), QStringLiteral("0")},
                                               {QStringLiteral("Top"), QStringLiteral("0")},
                                               {QStringLiteral("Width"), Pixels(PageWidth(page))}};
  if (kind == bkMasterData || kind == bkDetailData || kind == bkSubdetailData) {
    // value(0) is null when there is no data set; the band is then created without one.
    if (TfrxDataSet* ds = DataSets().value(0)) {
      attributes.append({QStringLiteral("DataSet"), ds->Name()});
      attributes.append({QStringLiteral("DataSetName"), ds->UserName()});
    }
    attributes.append({QStringLiteral("RowCount"), QStringLiteral("0")});
  }
  if (kind == bkGroupHeader) attributes.append({QStringLiteral("Condition"), QString()});
  auto* band = static_cast<TfrxBand*>(R.CreateObject(BandElementName(kind), page, attributes));
  // Its place among the bands: after the one asked for when that one is of the same rank, else
  // the last of its rank; headers go before the last data band, and a child follows its band.
  int at = -1;
  // A band to follow counts only within the same rank, so a page footer asked for after a data
  // band still goes to its own place. A child may follow any band.
  if (after && bands.contains(after) && (Rank(after->Kind()) == Rank(kind) || kind == bkChild)) {
    at = int(bands.indexOf(after)) + 1;
  } else {
    // Finds the place after the last band of the same or a lower rank. With a title (0), master
    // data (3) and a page footer (6), a page header (1) gets index 1.
    for (int i = 0; i < bands.size(); ++i)
      if (Rank(bands[i]->Kind()) <= Rank(kind)) at = i + 1;
    // No band ranks as low as the new one, so it goes first.
    if (at < 0) at = 0;
    if (kind == bkHeader || kind == bkGroupHeader) {
      // Walks back through the bands of rank 3 to the nearest data band and takes its place. With
      // a title and two master data bands, at moves from 3 to 2, between the two. Without a data
      // band the header stays last of its rank.
      for (int i = at - 1; i >= 0 && Rank(bands[i]->Kind()) == 3; --i)
        if (bands[i]->IsData()) {
          at = i;
          break;
        }
    }
  }
  bands.insert(at, band);
  // Position alone does not tie a child to its band; the parent names it in its Child attribute.
  if (kind == bkChild && after) SetProperty(after, QStringLiteral("Child"), band->Name());
  // The band's order is its Top: give every band its place.
  double top = BandGap;
  // With heights 40 and 20 and a gap G, the Tops are G and 2G + 40.
  for (TfrxBand* b : bands) {
    b->SetAttribute(QStringLiteral("Top"), Pixels(top));
    top += b->Height() + BandGap;
  }
  FModified = true;
  return band;
}

// Closes or opens the gaps after a height changed or a band went, keeping the order. Bands already
// in place are not written. It does not set FModified; SetProperty and Delete do that themselves.
void TReportDesign::ArrangeBands(TfrxReportPage* page) {
  double top = BandGap;
  for (TfrxBand* b : Bands(page)) {
    if (std::abs(b->Top() - top) > 0.001) b->SetAttribute(QStringLiteral("Top"), Pixels(top));
    top += b->Height() + BandGap;
  }
}

// Pairs of element name and caption: the built-in classes first, then those registered in
// ReportObjectList.
QList<QPair<QString, QString>> TReportDesign::ViewClasses() {
  QList<QPair<QString, QString>> classes = {{QStringLiteral("TfrxMemoView"), QStringLiteral("Text")},
                                            {QStringLiteral("TfrxSysMemoView"), QStringLiteral("System text")},
                                            {QStringLiteral("TfrxPictureView"), QStringLiteral("Picture")},
                                            {QStringLiteral("TfrxLineView"), QStringLiteral("Line")},
                                            {QStringLiteral("TfrxShapeView"), QStringLiteral("Shape")},
                                            {QStringLiteral("TfrxSubreport"), QStringLiteral("Subreport")}};
  for (const TfrxObjectItem& item : ReportObjectList()) classes.append({item.ElementName, item.Description});
  return classes;
}

// The rectangle is in the band's coordinates and may have negative sizes; normalized() turns it so
// that Left and Top are the upper left corner. Name must remain the first attribute, because the
// clean-up at the end looks the object up by it.
TfrxView* TReportDesign::AddView(TfrxBand* band, const QString& elementName, const QRectF& rect) {
  const QRectF r = rect.normalized();
  // A new line is horizontal: it keeps the width of the rectangle, and its height is written as 0.
  const bool line = elementName.compare(QLatin1String("TfrxLineView"), Qt::CaseInsensitive) == 0;
  QList<QPair<QString, QString>> attributes = {{QStringLiteral("Name"), R.UniqueName(NameBase(elementName))},
                                               {QStringLiteral("Left"), Pixels(r.left())},
                                               {QStringLiteral("Top"), Pixels(r.top())},
                                               {QStringLiteral("Width"), Pixels(r.width())},
                                               {QStringLiteral("Height"), Pixels(line ? 0 : r.height())}};
  const QString key = elementName.toLower();
  if (key == u"tfrxmemoview" || key == u"tfrxsysmemoview") {
    attributes.append({QStringLiteral("Font.Charset"), QStringLiteral("1")});
    attributes.append({QStringLiteral("Font.Color"), QStringLiteral("0")});
    attributes.append({QStringLiteral("Font.Height"), Font("Height")});
    attributes.append({QStringLiteral("Font.Name"), Font("Name")});
    attributes.append({QStringLiteral("Font.Style"), QStringLiteral("0")});
    attributes.append({QStringLiteral("Text"), QString()});
  } else if (line) {
    attributes.append({QStringLiteral("Frame.Typ"), QStringLiteral("4")});
  } else if (key == u"tfrxshapeview") {
    attributes.append({QStringLiteral("Shape"), QStringLiteral("skRectangle")});
  } else if (key == u"tfrxqrcode") {
    attributes.append({QStringLiteral("Text"), QStringLiteral("Pellvane")});
    attributes.append({QStringLiteral("CodeParams.Margin"), QStringLiteral("2")});
    attributes.append({QStringLiteral("CodeParams.PixelSize"), QStringLiteral("2")});
    attributes.append({QStringLiteral("CodeParams.Encoding"), QStringLiteral("qrAuto")});
  }
  auto* view = dynamic_cast<TfrxView*>(R.CreateObject(elementName, band, attributes));
  FModified = true;
  if (!view) {
    // The class turned out not to be a view, but CreateObject has already put the object into the
    // band. It is found again by its unique name and deleted, and the caller gets null.
    R.DeleteObject(R.FindObject(attributes[0].second));
    return nullptr;
  }
  return view;
}

TfrxMemoView* TReportDesign::AddFieldMemo(TfrxBand* band, const QString& dataSet, const QString& field,
                                          const QPointF& at) {
  auto* memo = static_cast<TfrxMemoView*>(AddView(band, QStringLiteral("TfrxMemoView"), QRectF(at, QSizeF(100, 18))));
  // The caller passes the name shown to the user, while the DataSet attribute takes the
  // component's name. When no UserName matches, the given name serves for both; DataFields shows
  // the component's name where the UserName is empty.
  QString component = dataSet;
  for (TfrxDataSet* ds : DataSets())
    if (ds->UserName() == dataSet) component = ds->Name();
  SetProperty(memo, QStringLiteral("DataSet"), component);
  SetProperty(memo, QStringLiteral("DataSetName"), dataSet);
  SetProperty(memo, QStringLiteral("DataField"), field);
  // For the data set Customers and the field City the text becomes [Customers."City"].
  SetProperty(memo, QStringLiteral("Text"), QStringLiteral("[%1.\"%2\"]").arg(dataSet, field));
  return memo;
}

// The way to change one attribute: it keeps names unique, sets FModified only on a real change and
// restacks the bands when a height changes. True also when the value was there already; false for
// a null object or a name that is taken or refused.
bool TReportDesign::SetProperty(TfrxComponent* object, const QString& name, const QString& value) {
  if (!object) return false;
  if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
    // Must precede the search, which would find the object itself and report its own name as
    // taken.
    if (value == object->Name()) return true;
    if (R.FindObject(value)) return false;
    try {
      object->SetName(value);
    } catch (const Exception&) {
      return false;
    }
  }
  // HasAttribute is asked as well, so that an attribute not there yet is written even if Attribute
  // returns the same value for it.
  if (object->Attribute(name) == value && object->HasAttribute(name)) return true;
  object->SetAttribute(name, value);
  FModified = true;
  // Comes after SetAttribute because ArrangeBands stacks by the new height.
  if (auto* band = dynamic_cast<TfrxBand*>(object);
      band && name.compare(QLatin1String("Height"), Qt::CaseInsensitive) == 0)
    if (auto* page = dynamic_cast<TfrxReportPage*>(band->Parent())) ArrangeBands(page);
  return true;
}

// Values that stay the same as text are skipped by SetProperty, so a click without a move need not
// mark the design as modified. When a band's Height changes it is written last, and the restacking
// then overrides the Top given here.
void TReportDesign::SetBounds(TfrxComponent* object, const QRectF& rect) {
  const QRectF r = rect.normalized();
  SetProperty(object, QStringLiteral("Left"), Pixels(r.left()));
  SetProperty(object, QStringLiteral("Top"), Pixels(r.top()));
  SetProperty(object, QStringLiteral("Width"), Pixels(r.width()));
  SetProperty(object, QStringLiteral("Height"), Pixels(r.height()));
}

void TReportDesign::Delete(TfrxComponent* object) {
  if (!object || object == &R) return;
  // Taken before the deletion, after which the object can no longer be asked. It is null for a
  // view in a band, where nothing needs restacking.
  auto* page = dynamic_cast<TfrxReportPage*>(object->Parent());
  // Deletes the object's children too, so pointers to any of them, such as those in the scene's
  // items, are dangling from here on.
  R.DeleteObject(object);
  if (page) ArrangeBands(page);
  FModified = true;
}

QString TReportDesign::ScriptText() const { return R.ScriptText(); }

void TReportDesign::SetScriptText(const QString& text) {
  QString stored = text;
  // Existing CR LF pairs are reduced first, otherwise their LF would get a second CR: "a\r\nb\nc"
  // is stored as "a\r\nb\r\nc".
  stored.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  if (R.Attribute(QStringLiteral("ScriptText.Text")) == stored) return;
  R.SetAttribute(QStringLiteral("ScriptText.Text"), stored);
  FModified = true;
}

// The report's own list first, then the data sets among its owner's components that are not in it
// yet, so none is listed twice. The order matters: AddBand binds a new data band to the first.
QList<TfrxDataSet*> TReportDesign::DataSets() const {
  QList<TfrxDataSet*> sets = R.DataSets().Items();
  if (R.Owner())
    for (TComponent* c : R.Owner()->ComponentList())
      if (auto* ds = dynamic_cast<TfrxDataSet*>(c); ds && !sets.contains(ds)) sets.append(ds);
  return sets;
}

// The names as the user sees them, each with its fields; a data set without Rows is listed with no
// fields. AddFieldMemo accepts these names.
QList<QPair<QString, QStringList>> TReportDesign::DataFields() const {
  QList<QPair<QString, QStringList>> out;
  for (TfrxDataSet* ds : DataSets())
    out.append({ds->UserName().isEmpty() ? ds->Name() : ds->UserName(),
                ds->Rows() ? ds->Rows()->FieldNames() : QStringList()});
  return out;
}
