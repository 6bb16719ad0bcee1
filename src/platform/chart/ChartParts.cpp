// The chart's parts: their type information, setters that tell the owner, and value lists.
#include "platform/chart/ChartParts.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScriptMembers.h"

#include <algorithm>
#include <numeric>

KELVAT_REGISTER_CLASS(TChartPart)
const TClassInfo& TChartPart::StaticClassInfo() {
  // Building a class's information calls the parent's StaticClassInfo first, so the parent is
  // complete before any descendant refers to it, whichever class is asked for first.
  static const TClassInfo info =
      TClassBuilder<TChartPart>(QStringLiteral("TChartPart"), &TPersistent::StaticClassInfo()).Build();
  return info;
}

// ---- pens -------------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TChartPen)
const TClassInfo& TChartPen::StaticClassInfo() {
  // The colour is registered with a pair of converters, so it can be given as text as well as a
  // number. The pens derived from this class inherit these properties and register none of their
  // own.
  static const TClassInfo info = TClassBuilder<TChartPen>(QStringLiteral("TChartPen"), &TChartPart::StaticClassInfo())
                                     .IdentInteger(QStringLiteral("Color"), QStringLiteral("TColor"), &TChartPen::Color,
                                                   &TChartPen::SetColor, &ColorToString, &StringToColor)
                                     .Integer(QStringLiteral("Width"), &TChartPen::Width, &TChartPen::SetWidth)
                                     .Enumeration(QStringLiteral("Style"), &TChartPen::Style, &TChartPen::SetStyle)
                                     .Boolean(QStringLiteral("Visible"), &TChartPen::Visible, &TChartPen::SetVisible)
                                     .Build();
  return info;
}

void TChartPen::SetColor(TColor value) {
  FColor = value;
  Changed();
}
void TChartPen::SetWidth(int value) {
  // A pen is at least one pixel wide: 0 or -3 becomes 1. To draw no line, use SetVisible.
  FWidth = std::max(1, value);
  Changed();
}
void TChartPen::SetStyle(TPenStyle value) {
  FStyle = value;
  Changed();
}
void TChartPen::SetVisible(bool value) {
  FVisible = value;
  Changed();
}

// Takes any chart pen, whatever its descendant class, or a plain TPen. The fields are written
// directly instead of through the setters, so the owner hears of one change after the copy and not
// one for each field.
void TChartPen::Assign(const TPersistent* source) {
  if (const auto* pen = dynamic_cast<const TChartPen*>(source)) {
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    FVisible = pen->FVisible;
  } else if (const auto* plain = dynamic_cast<const TPen*>(source)) {
    // A plain pen supplies no visibility here, so FVisible keeps its value and a hidden chart pen
    // stays hidden.
    FColor = plain->Color();
    FWidth = plain->Width();
    FStyle = plain->Style();
  } else {
    AssignError(source);
  }
  Changed();
}

KELVAT_REGISTER_CLASS(TChartHiddenPen)
const TClassInfo& TChartHiddenPen::StaticClassInfo() {
  // The class differs from TChartPen only in the defaults its constructor sets, so its information
  // adds just a name and a parent.
  static const TClassInfo info =
      TClassBuilder<TChartHiddenPen>(QStringLiteral("TChartHiddenPen"), &TChartPen::StaticClassInfo()).Build();
  return info;
}

KELVAT_REGISTER_CLASS(TDottedGrayPen)
const TClassInfo& TDottedGrayPen::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TDottedGrayPen>(QStringLiteral("TDottedGrayPen"), &TChartPen::StaticClassInfo()).Build();
  return info;
}

KELVAT_REGISTER_CLASS(TAxisGridPen)
const TClassInfo& TAxisGridPen::StaticClassInfo() {
  // The parent is TDottedGrayPen and not TChartPen, following the C++ inheritance; the two must be
  // kept in step.
  static const TClassInfo info =
      TClassBuilder<TAxisGridPen>(QStringLiteral("TAxisGridPen"), &TDottedGrayPen::StaticClassInfo()).Build();
  return info;
}

KELVAT_REGISTER_CLASS(TTicks)
const TClassInfo& TTicks::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TTicks>(QStringLiteral("TTicks"), &TChartPen::StaticClassInfo()).Build();
  return info;
}

// ---- value lists ------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TChartValueList)
const TClassInfo& TChartValueList::StaticClassInfo() {
  // The script properties with nullptr in the setter's place are read-only: they are worked out
  // from the values at each read. Value is the one a script can write, and it goes through
  // SetValue with its bounds check.
  static const TClassInfo info =
      TClassBuilder<TChartValueList>(QStringLiteral("TChartValueList"), &TChartPart::StaticClassInfo())
          .String(QStringLiteral("Name"), &TChartValueList::Name, &TChartValueList::SetName)
          .Boolean(QStringLiteral("DateTime"), &TChartValueList::DateTime, &TChartValueList::SetDateTime)
          .Script(
              TScriptMembersOf<TChartValueList>()
                  .Property(QStringLiteral("Count"), QStringLiteral("Integer"), &TChartValueList::Count, nullptr)
                  .Property(QStringLiteral("MaxValue"), QStringLiteral("Double"), &TChartValueList::MaxValue, nullptr)
                  .Property(QStringLiteral("MinValue"), QStringLiteral("Double"), &TChartValueList::MinValue, nullptr)
                  .Property(QStringLiteral("Total"), QStringLiteral("Double"), &TChartValueList::Total, nullptr)
                  .IndexProperty(QStringLiteral("Value"), QStringLiteral("Integer"), QStringLiteral("Double"),
                                 &TChartValueList::Value, &TChartValueList::SetValue, true))
          .Build();
  return info;
}

void TChartValueList::SetDateTime(bool value) {
  FDateTime = value;
  Changed();
}

double TChartValueList::Value(int index) const {
  // With three values, indexes 0 to 2 pass, while -1 and 3 raise the error before the list is
  // touched.
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FValues[index];
}

void TChartValueList::SetValue(int index, double value) {
  // Called for its exception, so the result is dropped. It must stay ahead of the write: a bad
  // index then changes nothing and sends no notice.
  Value(index);  // the same bounds check
  FValues[index] = value;
  Changed();
}

double TChartValueList::MaxValue() const {
  // The empty case is split off because max_element would return the end iterator, which must not
  // be dereferenced. A result of 0 can therefore mean an empty list or a true maximum of 0.
  return FValues.isEmpty() ? 0 : *std::max_element(FValues.begin(), FValues.end());
}
double TChartValueList::MinValue() const {
  return FValues.isEmpty() ? 0 : *std::min_element(FValues.begin(), FValues.end());
}
void TChartValueList::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TChartValueList*>(source);
  // The lines below read through other, so they depend on AssignError raising and not returning.
  if (!other) AssignError(source);
  // Assigning a list to itself changes nothing, so no change is reported.
  if (other == this) return;
  FDateTime = other->FDateTime;
  // With five values here and three in the source, the five stay and only the DateTime setting is
  // taken; copying three would put this list out of step with the others of its series. The name
  // is not copied in either case.
  if (other->Count() == Count()) FValues = other->FValues;
  Changed();
}

// The start value has to be 0.0: with a plain 0 the sum would be kept as an int and lose its
// fractions at each step. An empty list gives 0.
double TChartValueList::Total() const { return std::accumulate(FValues.begin(), FValues.end(), 0.0); }

// ---- pointer, titles, legend ------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TSeriesPointer)
const TClassInfo& TSeriesPointer::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TSeriesPointer>(QStringLiteral("TSeriesPointer"), &TChartPart::StaticClassInfo())
          .Integer(QStringLiteral("Size"), &TSeriesPointer::Size, &TSeriesPointer::SetSize)
          .IdentInteger(QStringLiteral("Color"), QStringLiteral("TColor"), &TSeriesPointer::Color,
                        &TSeriesPointer::SetColor, &ColorToString, &StringToColor)
          .Enumeration(QStringLiteral("Style"), &TSeriesPointer::Style, &TSeriesPointer::SetStyle)
          .Boolean(QStringLiteral("Visible"), &TSeriesPointer::Visible, &TSeriesPointer::SetVisible)
          .Object<TChartPen>(QStringLiteral("Frame"), &TSeriesPointer::Frame)
          .Build();
  return info;
}

TSeriesPointer::TSeriesPointer() : FFrame(new TChartPen) {
  // The pointer passes its frame's changes on as its own, so whoever listens to the pointer need
  // not listen to the frame too.
  FFrame->OnChange = [this] { Changed(); };
}

TSeriesPointer::~TSeriesPointer() { delete FFrame; }

void TSeriesPointer::SetSize(int value) {
  // Unlike a pen's width, the size may be 0; negative sizes become 0.
  FSize = std::max(0, value);
  Changed();
}
void TSeriesPointer::SetColor(TColor value) {
  FColor = value;
  Changed();
}
void TSeriesPointer::SetStyle(TSeriesPointerStyle value) {
  FStyle = value;
  Changed();
}
void TSeriesPointer::SetVisible(bool value) {
  FVisible = value;
  Changed();
}

KELVAT_REGISTER_CLASS(TChartTitle)
const TClassInfo& TChartTitle::StaticClassInfo() {
  // Text and Caption are two views of the same string list: Caption is put together from it at
  // each read and replaces its lines when set.
  static const TClassInfo info =
      TClassBuilder<TChartTitle>(QStringLiteral("TChartTitle"), &TChartPart::StaticClassInfo())
          .Strings(QStringLiteral("Text"), &TChartTitle::Text)
          .String(QStringLiteral("Caption"), &TChartTitle::Caption, &TChartTitle::SetCaption)
          .Boolean(QStringLiteral("Visible"), &TChartTitle::Visible, &TChartTitle::SetVisible)
          .Object<TFont>(QStringLiteral("Font"), &TChartTitle::Font)
          .Build();
  return info;
}

TChartTitle::TChartTitle() : FText(new TStringList), FFont(new TFont) {
  // The title owns both objects and reports a change in either as its own, which is how an edited
  // line or font setting reaches the axis or other owner of the title.
  FText->OnChange = [this](TObject*) { Changed(); };
  FFont->OnChange = [this](TObject*) { Changed(); };
}

TChartTitle::~TChartTitle() {
  // The handlers capture this title, so both are taken off before either object is deleted; a
  // notice sent during the deletion then cannot call back into a title being destroyed.
  FText->OnChange = nullptr;
  FFont->OnChange = nullptr;
  delete FText;
  delete FFont;
}

QString TChartTitle::Caption() const {
  QString text = FText->Text();
  // The two-character break is tested first, because chopping only the line feed would leave a
  // stray carriage return. One break at most is removed: a text of A and an empty second line,
  // each ended by a break, keeps the break after A.
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  else if (text.endsWith(u'\n')) text.chop(1);
  return text;
}

void TChartTitle::SetVisible(bool value) {
  FVisible = value;
  Changed();
}

KELVAT_REGISTER_CLASS(TChartLegend)
const TClassInfo& TChartLegend::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TChartLegend>(QStringLiteral("TChartLegend"), &TChartPart::StaticClassInfo())
          .Boolean(QStringLiteral("Visible"), &TChartLegend::Visible, &TChartLegend::SetVisible)
          .Build();
  return info;
}

// The notice goes out on each call, even when the value is the one already held; the other setters
// in these parts do the same.
void TChartLegend::SetVisible(bool value) {
  FVisible = value;
  Changed();
}
