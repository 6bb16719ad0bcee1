// Column kinds: how each shows, reads and orders its cells; the header, footer and column list.
#include "platform/grid/Columns.h"

#include "platform/grid/NextGrid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]", as databases hand dates over as text; false for anything else.
bool TryIsoDateTime(const QString& text, double& value) {
  const int n = int(text.size());
  // The length is tested first, so that positions 4 and 7 exist before they are read.
  if (n < 10 || text[4] != u'-' || text[7] != u'-') return false;
  // Reads a fixed number of digits and fails at the end of the text, so a field cut short is
  // refused rather than read past.
  auto digits = [&](int from, int count, int& out) {
    out = 0;
    for (int i = from; i < from + count; ++i) {
      if (i >= n || !text[i].isDigit()) return false;
      out = out * 10 + text[i].digitValue();
    }
    return true;
  };
  int y, m, d, hh = 0, nn = 0, ss = 0, zzz = 0;
  if (!digits(0, 4, y) || !digits(5, 2, m) || !digits(8, 2, d)) return false;
  if (n > 10) {
    // Hours need minutes: "2024-05-01 08" is refused, "2024-05-01 08:30" is taken. The length test
    // stands before text[13], which could otherwise lie past the end.
    if ((text[10] != u' ' && text[10] != u'T') || !digits(11, 2, hh) || n < 16 || text[13] != u':' ||
        !digits(14, 2, nn))
      return false;
    if (n > 16 && (text[16] != u':' || !digits(17, 2, ss))) return false;
    if (n > 19) {
      if (text[19] != u'.' || n == 20) return false;
      // The fraction is brought to milliseconds: ".5" reads 5 and the loop makes it 500, while
      // ".123456" is cut to 123. A point with nothing after it was refused above.
      int count = std::min(n - 20, 3);
      if (!digits(20, count, zzz)) return false;
      for (int i = count; i < 3; ++i) zzz *= 10;
    }
  }
  TDateTime date, time;
  // The digits can still spell an impossible date or time, such as month 13 or February 30; the
  // encoders refuse those.
  if (!TryEncodeDate(y, m, d, date) || !TryEncodeTime(hh, nn, ss, zzz, time)) return false;
  // Before day 0 (1899-12-30) the whole part is negative but the time still counts away from zero:
  // 06:00 on day -1 is -1.25, not -0.75.
  value = date >= 0 ? date + time : date - time;
  return true;
}

QString NumberText(const TCellValue& cell, const QString& mask) {
  // An integer without a mask skips the conversion to double, which would round values beyond
  // 2^53.
  if (cell.Kind() == TCellKind::Integer && mask.isEmpty()) return IntToStr(cell.RawInteger());
  return mask.isEmpty() ? FloatToStr(cell.AsNumber()) : FormatFloat(mask, cell.AsNumber());
}

}  // namespace

// ---- header and footer ------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TNxColumnHeader)
const TClassInfo& TNxColumnHeader::StaticClassInfo() {
  // The table is built on the first call and kept. It asks for its parent's table the same way, so
  // the order in which the classes are first used does not matter.
  static const TClassInfo info =
      TClassBuilder<TNxColumnHeader>(QStringLiteral("TNxColumnHeader"), &TPersistent::StaticClassInfo())
          .String(QStringLiteral("Caption"), &TNxColumnHeader::Caption, &TNxColumnHeader::SetCaption)
          .Enumeration(QStringLiteral("Alignment"), EnumTypeOf<TAlignment>(), &TNxColumnHeader::Alignment,
                       &TNxColumnHeader::SetAlignment)
          .Build();
  return info;
}

// An unchanged caption ends here without a notice to the grid.
void TNxColumnHeader::SetCaption(const QString& value) {
  if (value == FCaption) return;
  FCaption = value;
  FColumn->Changed(gaCaptions);
}

void TNxColumnHeader::SetAlignment(TAlignment value) {
  FAlignment = value;
  FColumn->Changed(gaCaptions);
}

KELVAT_REGISTER_CLASS(TColumnFooter)
const TClassInfo& TColumnFooter::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TColumnFooter>(QStringLiteral("TColumnFooter"), &TPersistent::StaticClassInfo())
          .Enumeration(QStringLiteral("FormulaKind"), EnumTypeOf<TFormulaKind>(), &TColumnFooter::FormulaKind,
                       &TColumnFooter::SetFormulaKind)
          .String(QStringLiteral("Caption"), &TColumnFooter::Caption, &TColumnFooter::SetCaption)
          .String(QStringLiteral("TextBefore"), &TColumnFooter::TextBefore, &TColumnFooter::SetTextBefore)
          .String(QStringLiteral("TextAfter"), &TColumnFooter::TextAfter, &TColumnFooter::SetTextAfter)
          .String(QStringLiteral("FormatMask"), &TColumnFooter::FormatMask, &TColumnFooter::SetFormatMask)
          .Enumeration(QStringLiteral("FormatMaskKind"), EnumTypeOf<TFormatMaskKind>(), &TColumnFooter::FormatMaskKind,
                       &TColumnFooter::SetFormatMaskKind)
          .Enumeration(QStringLiteral("Alignment"), EnumTypeOf<TAlignment>(), &TColumnFooter::Alignment,
                       &TColumnFooter::SetAlignment)
          .Float(QStringLiteral("FormulaValue"), &TColumnFooter::FormulaValue, &TColumnFooter::SetFormulaValue)
          .Build();
  return info;
}

// The setters for texts, mask, alignment and colour come straight here and leave FValueValid
// alone, since they change how the value is shown and not the value.
void TColumnFooter::Changed() { FColumn->Changed(gaFooter); }

void TColumnFooter::SetFormulaKind(TFormulaKind value) {
  FFormulaKind = value;
  // The stored value belongs to the previous formula, so it no longer counts as valid.
  FValueValid = false;
  Changed();
}
void TColumnFooter::SetCaption(const QString& value) {
  FCaption = value;
  Changed();
}
void TColumnFooter::SetTextBefore(const QString& value) {
  FTextBefore = value;
  Changed();
}
void TColumnFooter::SetTextAfter(const QString& value) {
  FTextAfter = value;
  Changed();
}
void TColumnFooter::SetFormatMask(const QString& value) {
  FFormatMask = value;
  Changed();
}
void TColumnFooter::SetFormatMaskKind(TFormatMaskKind value) {
  FFormatMaskKind = value;
  Changed();
}
void TColumnFooter::SetAlignment(TAlignment value) {
  FAlignment = value;
  Changed();
}
void TColumnFooter::SetColor(TColor value) {
  FColor = value;
  Changed();
}

// For the computed kinds the grid is asked to bring the footer up to date before the value is
// read. With fkNone, fkCustom or no grid, FValue is returned as last stored.
double TColumnFooter::FormulaValue() const {
  if (FFormulaKind != fkNone && FFormulaKind != fkCustom && FColumn->Grid())
    FColumn->Grid()->EnsureFooter(FColumn->Index());
  return FValue;
}

void TColumnFooter::SetFormulaValue(double value) {
  FValue = value;
  FValueValid = true;
  Changed();
}

// Without a formula the caption is shown; with one, the value takes its place and the caption is
// left out. TextBefore and TextAfter enclose either.
QString TColumnFooter::DisplayText() const {
  if (FFormulaKind == fkNone) return FTextBefore + FCaption + FTextAfter;
  const double value = FormulaValue();
  QString text;
  const bool counting = FFormulaKind == fkCount || FFormulaKind == fkDistinct;
  // A float mask wins over the rest. Without one, the maximum or minimum of a date or time column
  // is shown the way the column shows its cells, while a count or a sum over dates stays a plain
  // number.
  if (FFormatMaskKind == mkFloat && !FFormatMask.isEmpty()) text = FormatFloat(FFormatMask, value);
  else if (!counting && (FColumn->Kind() == ckDate || FColumn->Kind() == ckTime) &&
           (FFormulaKind == fkMaximum || FFormulaKind == fkMinimum))
    text = FColumn->DisplayText(TCellValue::DateTime(value), 0);
  else text = FloatToStr(value);
  return FTextBefore + text + FTextAfter;
}

// ---- TNxCustomColumn --------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TNxCustomColumn)
const TClassInfo& TNxCustomColumn::StaticClassInfo() {
  // Index has no setter, because it is the column's place in the list. TableName to FieldType are
  // plain fields reached through lambdas, so setting them sends the grid no notice.
  static const TClassInfo info =
      TClassBuilder<TNxCustomColumn>(QStringLiteral("TNxCustomColumn"), &TPersistent::StaticClassInfo())
          .String(QStringLiteral("Name"), &TNxCustomColumn::Name, &TNxCustomColumn::SetName)
          .Integer(QStringLiteral("Index"), &TNxCustomColumn::Index, nullptr)
          .Object<TNxColumnHeader>(QStringLiteral("Header"), &TNxCustomColumn::Header)
          .Object<TColumnFooter>(QStringLiteral("Footer"), &TNxCustomColumn::Footer)
          .Boolean(QStringLiteral("Visible"), &TNxCustomColumn::Visible, &TNxCustomColumn::SetVisible)
          .Integer(QStringLiteral("Width"), &TNxCustomColumn::Width, &TNxCustomColumn::SetWidth)
          .Enumeration(QStringLiteral("Alignment"), EnumTypeOf<TAlignment>(), &TNxCustomColumn::Alignment,
                       &TNxCustomColumn::SetAlignment)
          .IdentInteger(QStringLiteral("Color"), QStringLiteral("TColor"), &TNxCustomColumn::Color,
                        &TNxCustomColumn::SetColor, &ColorToString, &StringToColor)
          .Object<TFont>(QStringLiteral("Font"), &TNxCustomColumn::Font)
          .Set(QStringLiteral("Options"), ColumnOptionsType(), &TNxCustomColumn::Options, &TNxCustomColumn::SetOptions)
          .String(
              QStringLiteral("TableName"), [](const TNxCustomColumn* c) { return c->TableName; },
              [](TNxCustomColumn* c, const QString& v) { c->TableName = v; })
          .String(
              QStringLiteral("FieldName"), [](const TNxCustomColumn* c) { return c->FieldName; },
              [](TNxCustomColumn* c, const QString& v) { c->FieldName = v; })
          .String(
              QStringLiteral("ForeignKey"), [](const TNxCustomColumn* c) { return c->ForeignKey; },
              [](TNxCustomColumn* c, const QString& v) { c->ForeignKey = v; })
          .String(
              QStringLiteral("ForeignKeyFull"), [](const TNxCustomColumn* c) { return c->ForeignKeyFull; },
              [](TNxCustomColumn* c, const QString& v) { c->ForeignKeyFull = v; })
          .String(
              QStringLiteral("FieldType"), [](const TNxCustomColumn* c) { return c->FieldType; },
              [](TNxCustomColumn* c, const QString& v) { c->FieldType = v; })
          .String(QStringLiteral("InputValue"), &TNxCustomColumn::InputValue, &TNxCustomColumn::SetInputValue)
          .String(QStringLiteral("InputCaption"), &TNxCustomColumn::InputCaption, &TNxCustomColumn::SetInputCaption)
          .Boolean(QStringLiteral("Sorted"), &TNxCustomColumn::Sorted, &TNxCustomColumn::SetSorted)
          .Enumeration(QStringLiteral("SortKind"), EnumTypeOf<TSortKind>(), &TNxCustomColumn::SortKind,
                       &TNxCustomColumn::SetSortKind)
          .Enumeration(QStringLiteral("SortType"), EnumTypeOf<TSortType>(), &TNxCustomColumn::SortType,
                       &TNxCustomColumn::SetSortType)
          .Build();
  return info;
}

// The order a new column sorts by until SetSortType says otherwise. Text and list columns leave
// the switch and sort alphabetically.
TSortType DefaultSortType(TColumnKind kind) {
  switch (kind) {
    case ckNumber:
    case ckIncrement:
    case ckGraphic: return stNumeric;
    case ckDate:
    case ckTime: return stDate;
    case ckCheckBox: return stBoolean;
    case ckText:
    case ckList: break;
  }
  return stAlphabetic;
}

// FGrid is not set yet, so the setters that derived constructors call store their values without a
// notice. The font reports its own changes through OnChange, which holds this column's pointer.
TNxCustomColumn::TNxCustomColumn(TColumnKind kind)
    : FKind(kind), FHeader(new TNxColumnHeader(this)), FFooter(new TColumnFooter(this)), FFont(new TFont) {
  FSortType = DefaultSortType(kind);
  FFont->OnChange = [this](TObject*) { Changed(gaColumns); };
}

// The handler captured this column, so it is taken off before the members go; a font change after
// that would otherwise reach a destroyed column.
TNxCustomColumn::~TNxCustomColumn() { FFont->OnChange = nullptr; }

// The position is searched for at each call rather than stored, so it needs no upkeep when columns
// move. It is -1 for a column outside a grid.
int TNxCustomColumn::Index() const { return FGrid ? FGrid->Columns()->IndexOf(this) : -1; }

// A column without a grid stays silent, so it can be fully set up before TNxColumns takes it in.
void TNxCustomColumn::Changed(int aspect) {
  if (FGrid) FGrid->ColumnChanged(this, TGridAspect(aspect));
}

void TNxCustomColumn::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  Changed(gaColumnLayout);
}

void TNxCustomColumn::SetWidth(int value) {
  // Clamping comes before the comparison, so a negative width on a column already at 0 changes
  // nothing and sends no notice.
  value = std::max(0, value);
  if (value == FWidth) return;
  FWidth = value;
  Changed(gaColumnLayout);
}

void TNxCustomColumn::SetAlignment(TAlignment value) {
  FAlignment = value;
  Changed(gaColumns);
}

void TNxCustomColumn::SetColor(TColor value) {
  FColor = value;
  Changed(gaColumns);
}

void TNxCustomColumn::SetOptions(TColumnOptions value) {
  FOptions = value;
  Changed(gaColumns);
}

void TNxCustomColumn::SetInputValue(const QString& value) {
  if (value == FInputValue) return;
  FInputValue = value;
  Changed(gaInput);
}

void TNxCustomColumn::SetInputCaption(const QString& value) {
  FInputCaption = value;
  Changed(gaInput);
}

// The grid holds which column is sorted; a column keeps just its direction and sort type.
bool TNxCustomColumn::Sorted() const { return FGrid && FGrid->SortedColumn() == this; }

// Clearing the flag on a column that is not the sorted one does nothing, so another column's sort
// survives.
void TNxCustomColumn::SetSorted(bool value) {
  if (!FGrid) return;
  if (value) FGrid->SortColumn(this, FSortKind == skAscending);
  else if (Sorted()) FGrid->ClearSort();
}

void TNxCustomColumn::SetSortKind(TSortKind value) {
  if (value == FSortKind) return;
  FSortKind = value;
  // The sorted column is sorted again at once; for any other, the direction is stored and used by
  // the next SetSorted(true).
  if (Sorted()) FGrid->SortColumn(this, value == skAscending);
}

void TNxCustomColumn::SetFormatMask(const QString& value) {
  FFormatMask = value;
  Changed(gaColumns);
}

// Copies the settings common to all kinds, so the source may be a column of another kind. The
// name, the kind, the input value and the place in the grid stay this column's own. A source that
// is no column goes to AssignError.
void TNxCustomColumn::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TNxCustomColumn*>(source);
  if (!other) return AssignError(source);
  if (other == this) return;
  FHeader->SetCaption(other->FHeader->Caption());
  FHeader->SetAlignment(other->FHeader->Alignment());
  const TColumnFooter& f = *other->FFooter;
  FFooter->SetFormulaKind(f.FormulaKind());
  FFooter->SetCaption(f.Caption());
  FFooter->SetTextBefore(f.TextBefore());
  FFooter->SetTextAfter(f.TextAfter());
  FFooter->SetFormatMask(f.FormatMask());
  FFooter->SetFormatMaskKind(f.FormatMaskKind());
  FFooter->SetAlignment(f.Alignment());
  FFooter->SetColor(f.Color());
  // A custom value exists nowhere but in the footer, so it is copied; the other kinds are worked
  // out from this column's own cells. It must follow SetFormulaKind, which marks the value
  // invalid.
  if (f.FormulaKind() == fkCustom) FFooter->SetFormulaValue(f.FormulaValue());
  FFont->Assign(other->FFont.get());
  // From here the fields are written directly and the notices sent together at the end. Going
  // through SetSortKind, for one, would sort the grid in the middle of the copy if this column
  // were the sorted one.
  FVisible = other->FVisible;
  FWidth = other->FWidth;
  FAlignment = other->FAlignment;
  FColor = other->FColor;
  FOptions = other->FOptions;
  TableName = other->TableName;
  FieldName = other->FieldName;
  ForeignKey = other->ForeignKey;
  ForeignKeyFull = other->ForeignKeyFull;
  FieldType = other->FieldType;
  FInputCaption = other->FInputCaption;
  FSortKind = other->FSortKind;
  FSortType = other->FSortType;
  FFormatMask = other->FFormatMask;
  Changed(gaColumns);
  Changed(gaColumnLayout);
  Changed(gaCaptions);
  Changed(gaFooter);
}

// Gives the value's text without mask, prefix or suffix. The DisplayText overrides fall back on it
// for cells of a kind they do not format themselves.
QString TNxCustomColumn::CellText(const TCellValue& cell) const {
  switch (cell.Kind()) {
    case TCellKind::Empty: return QString();
    case TCellKind::Text: return cell.RawText();
    case TCellKind::Integer: return IntToStr(cell.RawInteger());
    case TCellKind::Float: return FloatToStr(cell.RawFloat());
    case TCellKind::DateTime: return DateTimeToStr(cell.RawFloat());
    case TCellKind::Boolean: return BoolToStr(cell.RawInteger() != 0, true);
  }
  return QString();
}

QString TNxCustomColumn::DisplayText(const TCellValue& cell, int) const { return CellText(cell); }

// Empty text becomes an empty cell, not a text cell of length 0. Nothing is trimmed here, so
// blanks alone remain text.
TCellValue TNxCustomColumn::ParseText(const QString& text) const {
  return text.isEmpty() ? TCellValue() : TCellValue::Text(text);
}

// ---- the kinds --------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TNxTextColumn)
const TClassInfo& TNxTextColumn::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TNxTextColumn>(QStringLiteral("TNxTextColumn"), &TNxCustomColumn::StaticClassInfo()).Build();
  return info;
}

KELVAT_REGISTER_CLASS(TNxNumberColumn)
const TClassInfo& TNxNumberColumn::StaticClassInfo() {
  // The mask is kept in the base class but registered here and for date columns, so it is a
  // property of just the kinds whose DisplayText uses it.
  static const TClassInfo info =
      TClassBuilder<TNxNumberColumn>(QStringLiteral("TNxNumberColumn"), &TNxCustomColumn::StaticClassInfo())
          .String(QStringLiteral("FormatMask"), &TNxNumberColumn::FormatMask, &TNxNumberColumn::SetFormatMask)
          .String(QStringLiteral("TextBefore"), &TNxNumberColumn::TextBefore, &TNxNumberColumn::SetTextBefore)
          .String(QStringLiteral("TextAfter"), &TNxNumberColumn::TextAfter, &TNxNumberColumn::SetTextAfter)
          .Set(QStringLiteral("EditOptions"), NumberEditOptionsType(), &TNxNumberColumn::EditOptions,
               &TNxNumberColumn::SetEditOptions)
          .Build();
  return info;
}

TNxNumberColumn::TNxNumberColumn() : TNxCustomColumn(ckNumber) { SetAlignment(taRightJustify); }

// The own fields are copied first, because the base's Assign sends the notices and the grid should
// then find the whole column up to date. A column of another kind passes on the common settings
// alone.
void TNxNumberColumn::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TNxNumberColumn*>(source)) {
    FTextBefore = other->FTextBefore;
    FTextAfter = other->FTextAfter;
    FEditOptions = other->FEditOptions;
  }
  TNxCustomColumn::Assign(source);
}

void TNxNumberColumn::SetTextBefore(const QString& value) {
  FTextBefore = value;
  Changed(gaColumns);
}
void TNxNumberColumn::SetTextAfter(const QString& value) {
  FTextAfter = value;
  Changed(gaColumns);
}

// Prefix and suffix go with numbers: with TextAfter " kg" the integer 12 shows as "12 kg", while a
// text cell "n/a" shows unchanged.
QString TNxNumberColumn::DisplayText(const TCellValue& cell, int) const {
  if (cell.IsEmpty()) return QString();
  if (!cell.IsNumber()) return CellText(cell);
  return FTextBefore + NumberText(cell, FormatMask()) + FTextAfter;
}

TCellValue TNxNumberColumn::ParseText(const QString& text) const {
  const QString t = text.trimmed();
  if (t.isEmpty()) return TCellValue();
  qint64 i;
  // Whole numbers are tried first, which keeps large ones exact. Hexadecimal forms such as $1F or
  // 0x1F are not turned into integers.
  if (TryStrToInt64(t, i) && !t.startsWith(u'$') && !t.contains(u'x', Qt::CaseInsensitive))
    return TCellValue::Integer(i);
  double f;
  if (TryStrToFloat(t, f)) return TCellValue::Float(f);
  // Unreadable input is kept as typed, with its blanks, so nothing the user entered is lost.
  return TCellValue::Text(text);
}

KELVAT_REGISTER_CLASS(TNxDateColumn)
const TClassInfo& TNxDateColumn::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TNxDateColumn>(QStringLiteral("TNxDateColumn"), &TNxCustomColumn::StaticClassInfo())
          .String(QStringLiteral("FormatMask"), &TNxDateColumn::FormatMask, &TNxDateColumn::SetFormatMask)
          .Boolean(QStringLiteral("HideWhenEmpty"), &TNxDateColumn::HideWhenEmpty, &TNxDateColumn::SetHideWhenEmpty)
          .Build();
  return info;
}

void TNxDateColumn::SetHideWhenEmpty(bool value) {
  FHideWhenEmpty = value;
  Changed(gaColumns);
}

void TNxDateColumn::Assign(const TPersistent* source) {
  // A time column is a date column too, so the flag passes between the two kinds in both
  // directions.
  if (const auto* other = dynamic_cast<const TNxDateColumn*>(source)) FHideWhenEmpty = other->FHideWhenEmpty;
  TNxCustomColumn::Assign(source);
}

QString TNxDateColumn::DisplayText(const TCellValue& cell, int) const {
  if (cell.Kind() != TCellKind::DateTime) return CellText(cell);
  // An empty cell has already left with empty text; this hides a date cell whose value is 0 when
  // the option is set.
  if (FHideWhenEmpty && cell.RawFloat() == 0) return QString();
  return FormatMask().isEmpty() ? DateTimeToStr(cell.RawFloat()) : FormatDateTime(FormatMask(), cell.RawFloat());
}

QString TNxDateColumn::CellText(const TCellValue& cell) const {
  if (cell.Kind() == TCellKind::DateTime) return DateTimeToStr(cell.RawFloat());
  return TNxCustomColumn::CellText(cell);
}

TCellValue TNxDateColumn::ParseText(const QString& text) const {
  const QString t = text.trimmed();
  if (t.isEmpty()) return TCellValue();
  double value;
  // The database form is tried first. What it refuses, such as "2024-02-30", goes on to
  // TryStrToDateTime, and what neither can read stays text.
  if (TryIsoDateTime(t, value)) return TCellValue::DateTime(value);
  TDateTime d;
  if (TryStrToDateTime(t, d)) return TCellValue::DateTime(d);
  return TCellValue::Text(text);
}

KELVAT_REGISTER_CLASS(TNxTimeColumn)
const TClassInfo& TNxTimeColumn::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TNxTimeColumn>(QStringLiteral("TNxTimeColumn"), &TNxDateColumn::StaticClassInfo()).Build();
  return info;
}

QString TNxTimeColumn::DisplayText(const TCellValue& cell, int) const {
  if (cell.Kind() != TCellKind::DateTime) return TNxCustomColumn::CellText(cell);
  // Midnight without a date is stored as 0, so with this option 00:00 shows as blank.
  if (FHideWhenEmpty && cell.RawFloat() == 0) return QString();
  // Without a mask just the time of day is shown, even if the cell also holds a date.
  return FormatMask().isEmpty() ? TimeToStr(cell.RawFloat()) : FormatDateTime(FormatMask(), cell.RawFloat());
}

QString TNxTimeColumn::CellText(const TCellValue& cell) const {
  if (cell.Kind() == TCellKind::DateTime) return TimeToStr(cell.RawFloat());
  return TNxCustomColumn::CellText(cell);
}

TCellValue TNxTimeColumn::ParseText(const QString& text) const {
  const QString t = text.trimmed();
  if (t.isEmpty()) return TCellValue();
  TDateTime d;
  // A time alone is stored as a fraction of a day, 06:00 as 0.25. Anything else is left to the
  // date column, which also reads a date with a time.
  if (TryStrToTime(t, d)) return TCellValue::DateTime(d);
  return TNxDateColumn::ParseText(text);
}

KELVAT_REGISTER_CLASS(TNxListColumn)
const TClassInfo& TNxListColumn::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TNxListColumn>(QStringLiteral("TNxListColumn"), &TNxCustomColumn::StaticClassInfo())
          .Strings(QStringLiteral("Items"), &TNxListColumn::Items)
          .Build();
  return info;
}

TNxListColumn::TNxListColumn() : TNxCustomColumn(ckList), FItems(new TStringList) {}

// Items and FIds run in parallel, but the list can also be filled through Items, which adds no
// ids. With three such items, the resize first gives them -1, and the new id then lands at
// position 3 beside its text.
int TNxListColumn::AddItem(const QString& text, qint64 id) {
  FIds.resize(size_t(FItems->Count()), -1);
  FItems->Add(text);
  FIds.push_back(id);
  Changed(gaColumns);
  return FItems->Count() - 1;
}

// Answers -1 both for an index outside the list and for an item that was given no id.
qint64 TNxListColumn::ItemId(int index) const {
  return index >= 0 && index < int(FIds.size()) && index < FItems->Count() ? FIds[size_t(index)] : -1;
}

int TNxListColumn::IndexOfId(qint64 id) const {
  // The shorter of the two lists sets the limit, as FIds can lag behind Items. With duplicate ids
  // the first item is found.
  const int n = std::min(int(FIds.size()), FItems->Count());
  for (int i = 0; i < n; ++i)
    if (FIds[size_t(i)] == id) return i;
  return -1;
}

void TNxListColumn::Assign(const TPersistent* source) {
  // The test against itself keeps the item list from being assigned to itself; the base then
  // returns without doing anything.
  if (const auto* other = dynamic_cast<const TNxListColumn*>(source); other && other != this) {
    FItems->Assign(*other->FItems);
    FIds = other->FIds;
  }
  TNxCustomColumn::Assign(source);
}

void TNxListColumn::ClearItems() {
  FItems->Clear();
  FIds.clear();
  Changed(gaColumns);
}

// An integer cell holds an item's position, not its id, and one outside the list shows as blank.
// Text cells show their own text.
QString TNxListColumn::DisplayText(const TCellValue& cell, int) const {
  if (cell.Kind() == TCellKind::Integer) {
    const qint64 i = cell.RawInteger();
    return i >= 0 && i < FItems->Count() ? FItems->Strings(int(i)) : QString();
  }
  return CellText(cell);
}

TCellValue TNxListColumn::ParseText(const QString& text) const {
  const QString t = text.trimmed();
  if (t.isEmpty()) return TCellValue();
  qint64 i;
  // A number is taken as a position before the items are searched, so "2" means the third item
  // even if some item reads "2". The range is not tested here; DisplayText copes with it.
  if (TryStrToInt64(t, i)) return TCellValue::Integer(i);
  const int found = FItems->IndexOf(text);
  // Text matching no item is kept as text, so a value from outside the list can still be shown.
  return found >= 0 ? TCellValue::Integer(found) : TCellValue::Text(text);
}

KELVAT_REGISTER_CLASS(TNxCheckBoxColumn)
const TClassInfo& TNxCheckBoxColumn::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TNxCheckBoxColumn>(QStringLiteral("TNxCheckBoxColumn"), &TNxCustomColumn::StaticClassInfo())
          .Build();
  return info;
}

TNxCheckBoxColumn::TNxCheckBoxColumn() : TNxCustomColumn(ckCheckBox) { SetAlignment(taCenter); }

// A Boolean has no display text here; CellText still gives its state in words. Cells of other
// kinds, such as input that could not be read as a Boolean, show their text.
QString TNxCheckBoxColumn::DisplayText(const TCellValue& cell, int) const {
  return cell.Kind() == TCellKind::Boolean ? QString() : CellText(cell);
}

QString TNxCheckBoxColumn::CellText(const TCellValue& cell) const {
  if (cell.Kind() == TCellKind::Boolean) return BoolToStr(cell.RawInteger() != 0, true);
  return TNxCustomColumn::CellText(cell);
}

TCellValue TNxCheckBoxColumn::ParseText(const QString& text) const {
  const QString t = text.trimmed();
  if (t.isEmpty()) return TCellValue();
  bool b;
  if (TryStrToBool(t, b)) return TCellValue::Boolean(b);
  // Text that is no Boolean stays in the cell as text instead of turning into false.
  return TCellValue::Text(text);
}

KELVAT_REGISTER_CLASS(TNxIncrementColumn)
const TClassInfo& TNxIncrementColumn::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TNxIncrementColumn>(QStringLiteral("TNxIncrementColumn"), &TNxCustomColumn::StaticClassInfo())
          .Build();
  return info;
}

TNxIncrementColumn::TNxIncrementColumn() : TNxCustomColumn(ckIncrement) {
  SetAlignment(taRightJustify);
  // The two bits are removed from the default options and the others kept: the number comes from
  // the row's position, so there is nothing to type or sort by.
  SetOptions(Options() & ~(coCanSort | coCanInput));
}

// The cell is ignored and the position counts from 1: row 0 shows "1". After a sort or move the
// numbers therefore still run from top to bottom.
QString TNxIncrementColumn::DisplayText(const TCellValue&, int row) const { return QString::number(row + 1); }

KELVAT_REGISTER_CLASS(TNxGraphicColumn)
const TClassInfo& TNxGraphicColumn::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TNxGraphicColumn>(QStringLiteral("TNxGraphicColumn"), &TNxCustomColumn::StaticClassInfo()).Build();
  return info;
}

TNxGraphicColumn::TNxGraphicColumn() : TNxCustomColumn(ckGraphic) {
  SetAlignment(taCenter);
  // The cells have neither text to show nor text to read, so sorting and input are taken out of
  // the default options.
  SetOptions(Options() & ~(coCanSort | coCanInput));
}

QString TNxGraphicColumn::DisplayText(const TCellValue&, int) const { return QString(); }

// Any text given is dropped and the cell becomes empty.
TCellValue TNxGraphicColumn::ParseText(const QString&) const { return TCellValue(); }

// The default covers ckText and any value without a case, so the result is never null. A new kind
// needs a case here, and one in DefaultSortType unless it sorts alphabetically.
std::unique_ptr<TNxCustomColumn> MakeColumn(TColumnKind kind) {
  switch (kind) {
    case ckNumber: return std::make_unique<TNxNumberColumn>();
    case ckDate: return std::make_unique<TNxDateColumn>();
    case ckTime: return std::make_unique<TNxTimeColumn>();
    case ckList: return std::make_unique<TNxListColumn>();
    case ckCheckBox: return std::make_unique<TNxCheckBoxColumn>();
    case ckIncrement: return std::make_unique<TNxIncrementColumn>();
    case ckGraphic: return std::make_unique<TNxGraphicColumn>();
    default: return std::make_unique<TNxTextColumn>();
  }
}

// ---- TNxColumns -------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TNxColumns)
const TClassInfo& TNxColumns::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TNxColumns>(QStringLiteral("TNxColumns"), &TPersistent::StaticClassInfo())
          .Integer(QStringLiteral("Count"), &TNxColumns::Count, nullptr)
          .Build();
  return info;
}

// The columns are destroyed after this body, as members of the list. With the pointer cleared,
// nothing they do on the way out can call into the grid.
TNxColumns::~TNxColumns() {
  for (auto& c : FItems) c->FGrid = nullptr;
}

// A bad index throws here, while ByName and IndexOf report a miss with null and -1. Delete and
// Move rely on the throw to check their arguments.
TNxCustomColumn* TNxColumns::Item(int index) const {
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[size_t(index)].get();
}

// Case is ignored, and if two columns share a name the first in the list is found.
TNxCustomColumn* TNxColumns::ByName(const QString& name) const {
  for (const auto& c : FItems)
    if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

int TNxColumns::IndexOf(const TNxCustomColumn* column) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == column) return int(i);
  return -1;
}

TNxCustomColumn* TNxColumns::Add(std::unique_ptr<TNxCustomColumn> column, const QString& caption) {
  return Insert(Count(), std::move(column), caption);
}

// The index is clamped, so one past the end appends. The caption is set before FGrid, so it causes
// no notice, and the column is in the list before the grid hears of it, so Index() is right by
// then.
TNxCustomColumn* TNxColumns::Insert(int index, std::unique_ptr<TNxCustomColumn> column, const QString& caption) {
  index = std::clamp(index, 0, Count());
  TNxCustomColumn* c = column.get();
  c->Header()->SetCaption(caption);
  c->FGrid = FGrid;
  FItems.insert(FItems.begin() + index, std::move(column));
  FGrid->ColumnInserted(index);
  return c;
}

TNxCustomColumn* TNxColumns::Add(TColumnKind kind, const QString& caption) { return Add(MakeColumn(kind), caption); }

// The column leaves the list first but lives on in owned until the method ends, so the grid can
// still use the pointer it is handed. A bad index throws before anything has changed.
void TNxColumns::Delete(int index) {
  TNxCustomColumn* c = Item(index);
  std::unique_ptr<TNxCustomColumn> owned = std::move(FItems[size_t(index)]);
  FItems.erase(FItems.begin() + index);
  FGrid->ColumnRemoved(index, c);
  c->FGrid = nullptr;
}

void TNxColumns::Move(int from, int to) {
  // These two calls are made for their range check: both must pass before either list is touched.
  Item(from);
  Item(to);
  if (from == to) return;
  auto c = std::move(FItems[size_t(from)]);
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, std::move(c));
  // The cells move by the same rule as the list, with the target counted after removal: 0 to 2
  // turns A B C into B C A in both. Without this step the columns would show each other's cells.
  FGrid->FData.MoveColumn(from, to);
  FGrid->ColumnsCleared();
}

void TNxColumns::Clear() {
  if (FItems.empty()) return;
  // The columns are moved aside, so the list is already empty when the grid is told, yet they
  // still exist then; they are freed when the method ends. The clear makes the emptied state
  // certain, which a move alone need not.
  auto items = std::move(FItems);
  FItems.clear();
  FGrid->ColumnsCleared();
  for (auto& c : items) c->FGrid = nullptr;
}
