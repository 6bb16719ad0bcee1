// Reading the typed fields of pages, bands and views from their attributes, and the table of the
// element names the engine knows.
#include "platform/report/ReportObjects.h"

#include "platform/report/Report.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypeInfo.h"

#include <QHash>
#include <QSizeF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Order matters here: SetAttr turns a name's index into its bit, so fsBold is 1, fsItalic 2,
// fsUnderline 4 and fsStrikeOut 8. Moving a name changes what stored style texts mean.
const TEnumTypeInfo& FontStyleNames() {
  static const TEnumTypeInfo info{QStringLiteral("TFontStyles"),
                                  {QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"),
                                   QStringLiteral("fsStrikeOut")}};
  return info;
}

// The index of each name must stay in step with the bits documented for TfrxFrame::Typ in the
// header, because named sides and numeric masks end up in the same field.
const TEnumTypeInfo& FrameTypNames() {
  static const TEnumTypeInfo info{
      QStringLiteral("TfrxFrameTypes"),
      {QStringLiteral("ftLeft"), QStringLiteral("ftRight"), QStringLiteral("ftTop"), QStringLiteral("ftBottom")}};
  return info;
}

// A set written as a number or as its members' names ("ftLeft,ftTop", "[fsBold]").
unsigned SetAttr(const QString& text, const TEnumTypeInfo& names) {
  // A plain number is taken as the finished mask and the names are not consulted: "5" gives 5, the
  // same as "ftLeft,ftTop" (1 | 4).
  bool ok = false;
  const unsigned number = text.trimmed().toUInt(&ok);
  if (ok) return number;
  QString inner = text.trimmed();
  // Drops the first and last characters, so "[fsBold,fsItalic]" becomes "fsBold,fsItalic" and
  // yields 1 | 2 = 3.
  if (inner.startsWith(QLatin1Char('['))) inner = inner.mid(1, inner.size() - 2);
  unsigned mask = 0;
  // Empty parts are skipped, so an absent attribute (empty text) or "[]" ends as mask 0.
  for (const QString& part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int i = names.IndexOf(part.trimmed());
    // A name the table does not hold adds no bit; the other names in the text still count.
    if (i >= 0) mask |= 1u << unsigned(i);
  }
  return mask;
}

// Returns the position of the text in names, so callers must list the names in the order of the
// enum they cast to. "haCenter" gives 2, and so does the text "2". Text that is neither a listed
// name nor an integer, including the empty text of an absent attribute, gives def.
int EnumAttr(const QString& text, std::initializer_list<const char*> names, int def) {
  int i = 0;
  for (const char* n : names) {
    if (text.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return i;
    ++i;
  }
  bool ok = false;
  const int number = text.toInt(&ok);
  return ok ? number : def;
}

// Reads the font attributes under a prefix ("Font.", "Highlight.Font.") into font.
void ReadFont(const TfrxComponent& c, TFont& font) {
  // The font is set back to its defaults first because ReadAttributes runs repeatedly on the same
  // object; without this, a value from an earlier read or a script would survive when the element
  // has no attribute for it.
  font.SetName(QStringLiteral("Arial"));
  font.SetSize(10);
  font.SetColor(clBlack);
  font.SetStyle(0);
  if (c.HasAttribute(QStringLiteral("Font.Name"))) font.SetName(c.Attribute(QStringLiteral("Font.Name")));
  if (c.HasAttribute(QStringLiteral("Font.Height"))) font.SetHeight(c.IntAttr(QStringLiteral("Font.Height"), -13));
  // Applied after Font.Height, so when an element carries both, the size is the later setting.
  if (c.HasAttribute(QStringLiteral("Font.Size"))) font.SetSize(c.IntAttr(QStringLiteral("Font.Size"), 10));
  font.SetColor(c.ColorAttr(QStringLiteral("Font.Color"), clBlack));
  if (c.HasAttribute(QStringLiteral("Font.Style")))
    font.SetStyle(SetAttr(c.Attribute(QStringLiteral("Font.Style")), FontStyleNames()));
  if (c.HasAttribute(QStringLiteral("Font.Charset"))) font.SetCharset(c.IntAttr(QStringLiteral("Font.Charset"), 1));
}

// Serves both spellings of a highlight: with the prefix "Highlight." it reads the memo's own
// attributes, such as "Highlight.Font.Color", and with an empty prefix it reads "Font.Color" from
// a separate child element.
TfrxHighlight ReadHighlight(const TfrxComponent& c, const QString& prefix) {
  TfrxHighlight h;
  h.Condition = c.Attribute(prefix + QStringLiteral("Condition"));
  // The Has flags record presence apart from the value, since clBlack and style 0 are legitimate
  // settings and could not otherwise be told from "not given".
  h.HasFontColor = c.HasAttribute(prefix + QStringLiteral("Font.Color"));
  h.FontColor = c.ColorAttr(prefix + QStringLiteral("Font.Color"), clBlack);
  h.HasFontStyle = c.HasAttribute(prefix + QStringLiteral("Font.Style"));
  h.FontStyle = SetAttr(c.Attribute(prefix + QStringLiteral("Font.Style")), FontStyleNames());
  h.Color = c.ColorAttr(prefix + QStringLiteral("Color"), clNone);
  return h;
}

// Factories by lower-case element name. Being a local static, the table is built on first use, so
// a registration made during static initialisation of another source file finds it ready.
QHash<QString, TfrxViewFactory>& CustomViews() {
  static QHash<QString, TfrxViewFactory> views;
  return views;
}

}  // namespace

// ---- TfrxComponent

KELVAT_REGISTER_CLASS(TfrxComponent)
const TClassInfo& TfrxComponent::StaticClassInfo() {
  // The published setters write only the typed fields, not FAttributes. A value set this way
  // therefore lasts until the next ReadAttributes and does not appear in the element's attributes.
  static const TClassInfo info =
      TClassBuilder<TfrxComponent>(QStringLiteral("TfrxComponent"), &TComponent::StaticClassInfo())
          .Float(QStringLiteral("Left"), &TfrxComponent::Left, &TfrxComponent::SetLeft, QStringLiteral("Extended"))
          .Float(QStringLiteral("Top"), &TfrxComponent::Top, &TfrxComponent::SetTop, QStringLiteral("Extended"))
          .Float(QStringLiteral("Width"), &TfrxComponent::Width, &TfrxComponent::SetWidth, QStringLiteral("Extended"))
          .Float(QStringLiteral("Height"), &TfrxComponent::Height, &TfrxComponent::SetHeight,
                 QStringLiteral("Extended"))
          .Boolean(QStringLiteral("Visible"), &TfrxComponent::Visible, &TfrxComponent::SetVisible)
          .Build();
  return info;
}

TfrxComponent::TfrxComponent(TComponent* AOwner) : TComponent(AOwner) {}
TfrxComponent::~TfrxComponent() = default;

// A linear search ignoring case; if the name occurs twice, the first one counts. An absent
// attribute and one with empty text look the same here, so code that must tell them apart asks
// HasAttribute.
QString TfrxComponent::Attribute(const QString& name) const {
  for (const auto& [n, v] : FAttributes)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
  return QString();
}

bool TfrxComponent::HasAttribute(const QString& name) const {
  for (const auto& a : FAttributes)
    if (a.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Changes the attribute in place, keeping its position in the element. ReadAttributes is virtual,
// so the fields of the derived class are refreshed as well, and values set earlier through the
// typed setters are replaced by what the attributes say.
void TfrxComponent::SetAttribute(const QString& name, const QString& value) {
  bool found = false;
  // The loop goes on after a match, so duplicates of the name all receive the value.
  for (auto& a : FAttributes)
    if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
      a.second = value;
      found = true;
    }
  if (!found) FAttributes.append({name, value});
  ReadAttributes();
}

// Links both directions, parent and child list, but does not take ownership or remove the child
// from a previous parent's list.
void TfrxComponent::AddObject(TfrxComponent* child) {
  child->FParent = this;
  FObjects.append(child);
}

// Follows the component owners, not FParent, starting above the object itself. Null when no owner
// in the chain is a report.
TfrxReport* TfrxComponent::Report() const {
  for (TComponent* o = Owner(); o; o = o->Owner())
    if (auto* r = dynamic_cast<TfrxReport*>(o)) return r;
  return nullptr;
}

// Overrides call their base version first, so one call fills the fields of the whole class chain.
// Each field gets a value even when its attribute is absent, which makes repeated reads
// independent of earlier state.
void TfrxComponent::ReadAttributes() {
  FLeft = FloatAttr(QStringLiteral("Left"), 0);
  FTop = FloatAttr(QStringLiteral("Top"), 0);
  FWidth = FloatAttr(QStringLiteral("Width"), 0);
  FHeight = FloatAttr(QStringLiteral("Height"), 0);
  FVisible = BoolAttr(QStringLiteral("Visible"), true);
}

double TfrxComponent::FloatAttr(const QString& name, double def) const {
  bool ok = false;
  const double v = Attribute(name).trimmed().toDouble(&ok);
  return ok ? v : def;
}

int TfrxComponent::IntAttr(const QString& name, int def) const {
  bool ok = false;
  const QString t = Attribute(name).trimmed();
  const int v = t.toInt(&ok);
  if (ok) return v;
  // A fractional or out-of-range number from a hand-edited template still gives a usable integer;
  // converting it unchecked would be undefined.
  const double d = t.toDouble(&ok);
  // Infinity and NaN parse as doubles but have no integer value, so they give the default.
  if (!ok || !std::isfinite(d)) return def;
  // Truncates toward zero and then limits to the int range: "2.7" gives 2, "-2.7" gives -2 and
  // "1e12" gives 2147483647.
  return int(
      std::clamp(std::trunc(d), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// Text outside the four accepted spellings gives def rather than false, which matters for the
// flags that default to true.
bool TfrxComponent::BoolAttr(const QString& name, bool def) const {
  const QString t = Attribute(name).trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) return false;
  return def;
}

TColor TfrxComponent::ColorAttr(const QString& name, TColor def) const {
  const QString t = Attribute(name).trimmed();
  if (t.isEmpty()) return def;
  // StringToColor reports text it cannot read by throwing; catching it here lets one bad colour
  // fall back to def without stopping the reading of the template.
  try {
    return StringToColor(t);
  } catch (const Exception&) {
    return def;
  }
}

// ---- pages and bands

KELVAT_REGISTER_CLASS(TfrxReportPage)
const TClassInfo& TfrxReportPage::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxReportPage>(QStringLiteral("TfrxReportPage"), &TfrxComponent::StaticClassInfo()).Build();
  return info;
}

void TfrxReportPage::ReadAttributes() {
  // The orientation has to be known before the paper measures, because it decides which side of
  // the paper serves as the default width.
  TfrxComponent::ReadAttributes();
  FLandscape = Attribute(QStringLiteral("Orientation")).compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0;
  // A paper given only by its size code takes that paper's measures.
  static const QHash<int, QSizeF> papers = {{1, {215.9, 279.4}}, {5, {215.9, 355.6}}, {8, {297, 420}},
                                            {9, {210, 297}},     {11, {148, 210}},    {13, {182, 257}}};
  // An absent or unlisted size code falls back to 210 by 297. These measures are only defaults;
  // explicit PaperWidth and PaperHeight attributes override them separately.
  const QSizeF paper = papers.value(IntAttr(QStringLiteral("PaperSize"), 9), QSizeF(210, 297));
  FPaperWidth = FloatAttr(QStringLiteral("PaperWidth"), FLandscape ? paper.height() : paper.width());
  FPaperHeight = FloatAttr(QStringLiteral("PaperHeight"), FLandscape ? paper.width() : paper.height());
  // Explicit measures may be written upright although the page is landscape: 210 by 297 becomes
  // 297 by 210. Measures already wider than high are left alone, so they are not turned twice.
  if (FLandscape && FPaperWidth < FPaperHeight) std::swap(FPaperWidth, FPaperHeight);
  // The index order left, top, right, bottom is what the margin accessors in the header rely on.
  FMargins[0] = FloatAttr(QStringLiteral("LeftMargin"), 10);
  FMargins[1] = FloatAttr(QStringLiteral("TopMargin"), 10);
  FMargins[2] = FloatAttr(QStringLiteral("RightMargin"), 10);
  FMargins[3] = FloatAttr(QStringLiteral("BottomMargin"), 10);
}

KELVAT_REGISTER_CLASS(TfrxBand)
const TClassInfo& TfrxBand::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxBand>(QStringLiteral("TfrxBand"), &TfrxComponent::StaticClassInfo()).Build();
  return info;
}

void TfrxBand::ReadAttributes() {
  // The two PrintOn flags default to true and the other flags to false, matching the member
  // initialisers, so a band reads the same before and after a read without attributes.
  TfrxComponent::ReadAttributes();
  FStretched = BoolAttr(QStringLiteral("Stretched"), false);
  FAllowSplit = BoolAttr(QStringLiteral("AllowSplit"), false);
  FKeepTogether = BoolAttr(QStringLiteral("KeepTogether"), false);
  FKeepChild = BoolAttr(QStringLiteral("KeepChild"), false);
  FKeepHeader = BoolAttr(QStringLiteral("KeepHeader"), false);
  FStartNewPage = BoolAttr(QStringLiteral("StartNewPage"), false);
  FPrintOnFirstPage = BoolAttr(QStringLiteral("PrintOnFirstPage"), true);
  FPrintOnLastPage = BoolAttr(QStringLiteral("PrintOnLastPage"), true);
  FReprintOnNewPage = BoolAttr(QStringLiteral("ReprintOnNewPage"), false);
  FPrintIfDetailEmpty = BoolAttr(QStringLiteral("PrintIfDetailEmpty"), false);
  FPrintChildIfInvisible = BoolAttr(QStringLiteral("PrintChildIfInvisible"), false);
  FRowCount = IntAttr(QStringLiteral("RowCount"), 0);
}

// Looks at the attributes on each call, so it follows SetAttribute and AddAttribute without a new
// read. Empty when neither attribute has text.
QString TfrxBand::DataSetName() const {
  const QString user = Attribute(QStringLiteral("DataSetName"));
  return user.isEmpty() ? Attribute(QStringLiteral("DataSet")) : user;
}

// ---- views

KELVAT_REGISTER_CLASS(TfrxView)
const TClassInfo& TfrxView::StaticClassInfo() {
  // Color is published as an integer with identifiers: ColorToString and StringToColor translate
  // between the number and names such as clNone.
  static const TClassInfo info = TClassBuilder<TfrxView>(QStringLiteral("TfrxView"), &TfrxComponent::StaticClassInfo())
                                     .IdentInteger(QStringLiteral("Color"), QStringLiteral("TColor"), &TfrxView::Color,
                                                   &TfrxView::SetColor, &ColorToString, &StringToColor)
                                     .Build();
  return info;
}

void TfrxView::ReadAttributes() {
  TfrxComponent::ReadAttributes();
  FFrame.Typ = SetAttr(Attribute(QStringLiteral("Frame.Typ")), FrameTypNames());
  FFrame.Width = FloatAttr(QStringLiteral("Frame.Width"), 1);
  FFrame.Color = ColorAttr(QStringLiteral("Frame.Color"), clBlack);
  // The inner call supplies the default of the outer one: Color wins, then Fill.BackColor, then
  // clNone. A Color that cannot be read also falls through to Fill.BackColor.
  FColor = ColorAttr(QStringLiteral("Color"), ColorAttr(QStringLiteral("Fill.BackColor"), clNone));
}

QString TfrxView::DataSetName() const {
  const QString user = Attribute(QStringLiteral("DataSetName"));
  return user.isEmpty() ? Attribute(QStringLiteral("DataSet")) : user;
}

KELVAT_REGISTER_CLASS(TfrxMemoView)
const TClassInfo& TfrxMemoView::StaticClassInfo() {
  // Font is published with a getter only: the memo keeps its one TFont, and its properties are
  // changed in place.
  static const TClassInfo info =
      TClassBuilder<TfrxMemoView>(QStringLiteral("TfrxMemoView"), &TfrxView::StaticClassInfo())
          .String(QStringLiteral("Text"), &TfrxMemoView::Text, &TfrxMemoView::SetText)
          .Object<TFont>(QStringLiteral("Font"), &TfrxMemoView::Font)
          .Build();
  return info;
}

// The font exists from construction on, which ReadAttributes relies on when it dereferences FFont.
TfrxMemoView::TfrxMemoView(TComponent* AOwner) : TfrxView(AOwner), FFont(std::make_unique<TFont>()) {}
TfrxMemoView::~TfrxMemoView() = default;

// The text sources are tried by presence, not by content, so an empty Text attribute still wins
// over the older ones. For Memo.UTF8, toLatin1 turns each character back into one byte before
// decoding: the two characters U+00C3 U+00A9 become bytes C3 A9 and then the single letter U+00E9.
void TfrxMemoView::ReadAttributes() {
  TfrxView::ReadAttributes();
  // Older templates keep the text as Memo.UTF8 (UTF-8 bytes, one character each) or Memo.UTF8W.
  if (HasAttribute(QStringLiteral("Text"))) FText = Attribute(QStringLiteral("Text"));
  else if (HasAttribute(QStringLiteral("Memo.UTF8W"))) FText = Attribute(QStringLiteral("Memo.UTF8W"));
  else if (HasAttribute(QStringLiteral("Memo.UTF8")))
    FText = QString::fromUtf8(Attribute(QStringLiteral("Memo.UTF8")).toLatin1());
  else FText = Attribute(QStringLiteral("Memo.Text"));
  // Pairs must be replaced before single carriage returns; in the other order each "\r\n" would
  // become two line breaks.
  FText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  FText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  ReadFont(*this, *FFont);
  FHAlign =
      TfrxHAlign(EnumAttr(Attribute(QStringLiteral("HAlign")), {"haLeft", "haRight", "haCenter", "haBlock"}, haLeft));
  FVAlign = TfrxVAlign(EnumAttr(Attribute(QStringLiteral("VAlign")), {"vaTop", "vaBottom", "vaCenter"}, vaTop));
  FWordWrap = BoolAttr(QStringLiteral("WordWrap"), true);
  FAllowExpressions = BoolAttr(QStringLiteral("AllowExpressions"), true);
  FHideZeros = BoolAttr(QStringLiteral("HideZeros"), false);
  // The remainder of a negative number is negative in C++, so 360 is added and the remainder taken
  // again. The result lies in 0 to 359: -90 gives 270 and 450 gives 90.
  FRotation = ((IntAttr(QStringLiteral("Rotation"), 0) % 360) + 360) % 360;
  FStretchMode = TfrxStretchMode(EnumAttr(Attribute(QStringLiteral("StretchMode")),
                                          {"smDontStretch", "smActualHeight", "smMaxHeight"}, smDontStretch));
  FGapX = FloatAttr(QStringLiteral("GapX"), 2);
  FGapY = FloatAttr(QStringLiteral("GapY"), 1);
  FLineSpacing = FloatAttr(QStringLiteral("LineSpacing"), 2);
  const QString delimiters = Attribute(QStringLiteral("ExpressionDelimiters"));
  const int comma = delimiters.indexOf(QLatin1Char(','));
  // Both delimiters must be non-empty, so a comma at either end selects the brackets. The first
  // comma divides the text: "<%,%>" opens with "<%" and closes with "%>".
  if (comma > 0 && comma < delimiters.size() - 1) {
    FOpen = delimiters.left(comma);
    FClose = delimiters.mid(comma + 1);
  } else {
    FOpen = QStringLiteral("[");
    FClose = QStringLiteral("]");
  }
  FDisplayFormat.Kind = TfrxFormatKind(EnumAttr(Attribute(QStringLiteral("DisplayFormat.Kind")),
                                                {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"}, fkText));
  FDisplayFormat.FormatStr = Attribute(QStringLiteral("DisplayFormat.FormatStr"));
  FDisplayFormat.DecimalSeparator = Attribute(QStringLiteral("DisplayFormat.DecimalSeparator"));
  FDisplayFormat.ThousandSeparator = Attribute(QStringLiteral("DisplayFormat.ThousandSeparator"));
  // Highlights are appended below, so without clearing, each new read would add them again.
  FHighlights.clear();
  if (HasAttribute(QStringLiteral("Highlight.Condition")))
    FHighlights.append(ReadHighlight(*this, QStringLiteral("Highlight.")));
  // Descends only into "Highlights" containers, and keeps the order of the elements after the
  // attribute-style highlight. It reads the children's raw attributes, so the children must be
  // attached, with their attributes, before the memo is read; they need no ReadAttributes of their
  // own. A std::function is used so that the lambda can call itself by name.
  std::function<void(const TfrxComponent&)> collect = [&](const TfrxComponent& c) {
    for (const TfrxComponent* child : c.Objects()) {
      if (child->ElementName().compare(QLatin1String("TfrxHighlight"), Qt::CaseInsensitive) == 0)
        FHighlights.append(ReadHighlight(*child, QString()));
      else if (child->ElementName().compare(QLatin1String("Highlights"), Qt::CaseInsensitive) == 0) collect(*child);
    }
  };
  collect(*this);
}

KELVAT_REGISTER_CLASS(TfrxSysMemoView)
const TClassInfo& TfrxSysMemoView::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxSysMemoView>(QStringLiteral("TfrxSysMemoView"), &TfrxMemoView::StaticClassInfo()).Build();
  return info;
}

KELVAT_REGISTER_CLASS(TfrxPictureView)
const TClassInfo& TfrxPictureView::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxPictureView>(QStringLiteral("TfrxPictureView"), &TfrxView::StaticClassInfo()).Build();
  return info;
}

void TfrxPictureView::ReadAttributes() {
  TfrxView::ReadAttributes();
  FStretched = BoolAttr(QStringLiteral("Stretched"), true);
  FKeepAspectRatio = BoolAttr(QStringLiteral("KeepAspectRatio"), true);
  FCenter = BoolAttr(QStringLiteral("Center"), false);
  const QString data = Attribute(QStringLiteral("Picture.PropData"));
  // Decoding is repeated only when the hex text has changed, since any SetAttribute call on the
  // view leads here. The text is remembered even if decoding fails, so a bad picture is not tried
  // again at each read.
  if (data != FPictureData) {
    FPictureData = data;
    FPicture = data.isEmpty() ? QImage() : DecodePicture(QByteArray::fromHex(data.toLatin1()));
  }
}

// Tries the bytes as an image file first and looks for a stored property only if that fails. A
// null image means that none of the readings worked or the input was empty.
QImage TfrxPictureView::DecodePicture(const QByteArray& bytes) {
  QImage image = QImage::fromData(bytes);
  if (!image.isNull() || bytes.isEmpty()) return image;
  // A stored picture property: the graphic's class name as a short string, then its data, which
  // some classes start with their length.
  const int nameLength = quint8(bytes[0]);
  // A length that runs past the end shows that the bytes are not in this form. With a first byte
  // of 7, at least 8 bytes are needed and the data starts at offset 8.
  if (nameLength + 1 > bytes.size()) return QImage();
  const QByteArray rest = bytes.mid(1 + nameLength);
  image = QImage::fromData(rest);
  // The data is tried as it stands before four bytes are skipped as a length, so classes that
  // write no length are not cut short.
  if (image.isNull() && rest.size() > 4) image = QImage::fromData(rest.mid(4));
  return image;
}

KELVAT_REGISTER_CLASS(TfrxLineView)
const TClassInfo& TfrxLineView::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxLineView>(QStringLiteral("TfrxLineView"), &TfrxView::StaticClassInfo()).Build();
  return info;
}

void TfrxLineView::ReadAttributes() {
  TfrxView::ReadAttributes();
  FDiagonal = BoolAttr(QStringLiteral("Diagonal"), false);
}

KELVAT_REGISTER_CLASS(TfrxShapeView)
const TClassInfo& TfrxShapeView::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxShapeView>(QStringLiteral("TfrxShapeView"), &TfrxView::StaticClassInfo()).Build();
  return info;
}

void TfrxShapeView::ReadAttributes() {
  TfrxView::ReadAttributes();
  // The names follow the order of TfrxShapeKind; a new shape must be added at the same place in
  // both.
  FShape = TfrxShapeKind(EnumAttr(
      Attribute(QStringLiteral("Shape")),
      {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond", "skDiagonal1", "skDiagonal2"},
      skRectangle));
  FCurve = FloatAttr(QStringLiteral("Curve"), 0);
}

KELVAT_REGISTER_CLASS(TfrxSubreport)
const TClassInfo& TfrxSubreport::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrxSubreport>(QStringLiteral("TfrxSubreport"), &TfrxView::StaticClassInfo()).Build();
  return info;
}

// ---- the element table

void RegisterReportView(const QString& elementName, TfrxViewFactory factory) {
  CustomViews().insert(elementName.toLower(), std::move(factory));
}

// Removes the factory only. A view added through RegisterReportObject also has an entry in
// ObjectList, which UnregisterReportObject removes along with it.
void UnregisterReportView(const QString& elementName) { CustomViews().remove(elementName.toLower()); }

namespace {

// Holds what the designer shows, in order of registration, while CustomViews holds the factories.
// Views added by RegisterReportView alone are therefore creatable but not listed here.
QList<TfrxObjectItem>& ObjectList() {
  static QList<TfrxObjectItem> items;
  return items;
}

}  // namespace

void RegisterReportObject(const TfrxObjectItem& item, TfrxViewFactory factory) {
  // Has to come first: it removes an older entry of the same name, ignoring case, so the name is
  // listed once, and it would also remove the new factory if called after the registration. A name
  // registered again moves to the end of the list.
  UnregisterReportObject(item.ElementName);
  ObjectList().append(item);
  RegisterReportView(item.ElementName, std::move(factory));
}

void UnregisterReportObject(const QString& elementName) {
  ObjectList().removeIf(
      [&](const TfrxObjectItem& i) { return i.ElementName.compare(elementName, Qt::CaseInsensitive) == 0; });
  UnregisterReportView(elementName);
}

// Returns a copy, so a caller can go through it while objects are being registered or removed.
QList<TfrxObjectItem> ReportObjectList() { return ObjectList(); }

// Picks the class by name: bands first, then the engine's other classes, then custom views. It
// reads no attributes, so the typed fields hold their initial values until the caller has added
// the attributes and called ReadAttributes.
TfrxComponent* CreateReportObject(const QString& elementName, TComponent* owner) {
  // The keys must be lower case, because the lookup uses the lower-cased element name. All of
  // these elements share the class TfrxBand and differ in their kind.
  static const QHash<QString, TfrxBandKind> bands = {{QStringLiteral("tfrxreporttitle"), bkReportTitle},
                                                     {QStringLiteral("tfrxreportsummary"), bkReportSummary},
                                                     {QStringLiteral("tfrxpageheader"), bkPageHeader},
                                                     {QStringLiteral("tfrxpagefooter"), bkPageFooter},
                                                     {QStringLiteral("tfrxcolumnheader"), bkColumnHeader},
                                                     {QStringLiteral("tfrxcolumnfooter"), bkColumnFooter},
                                                     {QStringLiteral("tfrxmasterdata"), bkMasterData},
                                                     {QStringLiteral("tfrxdetaildata"), bkDetailData},
                                                     {QStringLiteral("tfrxsubdetaildata"), bkSubdetailData},
                                                     {QStringLiteral("tfrxgroupheader"), bkGroupHeader},
                                                     {QStringLiteral("tfrxgroupfooter"), bkGroupFooter},
                                                     {QStringLiteral("tfrxheader"), bkHeader},
                                                     {QStringLiteral("tfrxfooter"), bkFooter},
                                                     {QStringLiteral("tfrxchild"), bkChild},
                                                     {QStringLiteral("tfrxoverlay"), bkOverlay}};
  const QString key = elementName.toLower();
  TfrxComponent* object = nullptr;
  if (auto band = bands.constFind(key); band != bands.constEnd()) object = new TfrxBand(owner, band.value());
  else if (key == u"tfrxreportpage") object = new TfrxReportPage(owner);
  else if (key == u"tfrxmemoview") object = new TfrxMemoView(owner);
  else if (key == u"tfrxsysmemoview") object = new TfrxSysMemoView(owner);
  else if (key == u"tfrxpictureview") object = new TfrxPictureView(owner);
  else if (key == u"tfrxlineview") object = new TfrxLineView(owner);
  else if (key == u"tfrxshapeview") object = new TfrxShapeView(owner);
  else if (key == u"tfrxsubreport") object = new TfrxSubreport(owner);
  else if (auto custom = CustomViews().constFind(key); custom != CustomViews().constEnd())
    object = custom.value()(owner);
  // Reached for unknown names and also when a factory returns null, so the caller gets an object
  // in both cases.
  if (!object) object = new TfrxComponent(owner);
  // Stores the name as given, not the lower-case key, so the template's own spelling is kept.
  object->SetElementName(elementName);
  return object;
}
