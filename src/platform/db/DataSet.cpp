// Result sets and their fields: the cursor and the value conversions callers rely on.
#include "platform/db/DataSet.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <limits>

namespace {

// Keeps all values in one flat list, row after row, and reads them through a cursor made of FRecNo
// and FEof. A driver adds the fields, appends each row's values in column order, closes the row
// with EndRow and finally needs First, because EndRow leaves FEof as it was. A TField stores no
// value: it looks up the cursor's row on each call and converts by the kind of the value found
// there. This shared constant is what lookups outside the data return by reference.
const TDbValue NullValue;

}  // namespace

TDataSet::~TDataSet() = default;

TField& TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) throw EDatabaseError(QStringLiteral("Field index out of range"));
  return *FFields[size_t(index)];
}

// With duplicate column names the first match wins; a later one can be reached only by its index.
TField* TDataSet::FindField(const QString& name) const {
  for (const auto& field : FFields)
    if (field->FFieldName.compare(name, Qt::CaseInsensitive) == 0) return field.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const {
  TField* field = FindField(name);
  if (!field) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return *field;
}

int TFields::Count() const { return FDataSet.FieldCount(); }
TField* TFields::Fields(int index) const { return &FDataSet.Fields(index); }
// Number 1 is index 0. The range is tested first because TDataSet::Fields would raise where this
// returns null.
TField* TFields::FieldByNumber(int fieldNo) const {
  return fieldNo >= 1 && fieldNo <= Count() ? &FDataSet.Fields(fieldNo - 1) : nullptr;
}
TField* TFields::FindField(const QString& name) const { return FDataSet.FindField(name); }
TField* TFields::FieldByName(const QString& name) const { return &FDataSet.FieldByName(name); }

QStringList TDataSet::FieldNames() const {
  QStringList names;
  for (const auto& field : FFields) names.append(field->FFieldName);
  return names;
}

// Stepping past the last row sets FEof but leaves the cursor there. With 3 rows FRecNo goes 0, 1,
// 2, and the third call keeps 2, so fields still read the last row after Eof.
void TDataSet::Next() {
  if (FRecNo + 1 < FRowCount) ++FRecNo;
  else FEof = true;
}

void TDataSet::Prior() {
  if (FRecNo > 0) --FRecNo;
  FEof = FRowCount == 0;
}

void TDataSet::Last() {
  FRecNo = FRowCount > 0 ? FRowCount - 1 : 0;
  FEof = FRowCount == 0;
}

const TDbValue& TDataSet::Value(int row, int column) const {
  if (row < 0 || row >= FRowCount || column < 0 || column >= FieldCount()) return NullValue;
  // With 3 columns, row 2, column 1 is element 2 * 3 + 1 = 7. This holds only if every row was
  // given exactly one value per field; nothing checks that on appending.
  return FValues[size_t(row) * FFields.size() + size_t(column)];
}

// FieldCount is read before the push, so it is the new field's own position. Add all fields before
// any values, since their number is the row stride.
void TDataSet::AddField(const QString& name, TFieldType dataType) {
  FFields.push_back(std::make_unique<TField>(*this, FieldCount(), name, dataType));
}

void TDataSet::SetFieldType(int index, TFieldType dataType) { Fields(index).FDataType = dataType; }

void TDataSet::ReserveRows(int rows) { FValues.reserve(size_t(rows) * FFields.size()); }

// Fields are rebuilt, not moved, because each TField holds a reference to the set it was made for.
// The other set must be a different object, as Clear runs first. Field pointers taken from either
// set earlier are no longer valid.
void TDataSet::Assign(TDataSet&& other) {
  Clear();
  for (const auto& field : other.FFields) AddField(field->FFieldName, field->FDataType);
  FValues = std::move(other.FValues);
  FRowCount = other.FRowCount;
  other.Clear();
  First();
}

void TDataSet::Clear() {
  FFields.clear();
  FValues.clear();
  FRowCount = 0;
  FRecNo = 0;
  FEof = true;
}

// For a column of unknown type the answer depends on the current row's value, so it can change as
// the cursor moves.
bool TField::IsBlob() const {
  if (FDataType == ftBlob || FDataType == ftMemo) return true;
  return FDataType == ftUnknown && Value().Kind() == TDbValueKind::Blob;
}

const TDbValue& TField::Value() const {
  if (FDataSet.FEof && FDataSet.FRowCount == 0) return NullValue;
  return FDataSet.Value(FDataSet.FRecNo, FIndex);
}

QString TField::AsString() const {
  const TDbValue& v = Value();
  switch (v.Kind()) {
    case TDbValueKind::Null: return QString();
    case TDbValueKind::Integer: return QString::number(v.RawInteger());
    case TDbValueKind::Float: return FloatToStr(v.RawFloat());
    case TDbValueKind::Text: return v.RawText();
    case TDbValueKind::Blob: return QString::fromUtf8(v.RawBlob());
    case TDbValueKind::DateTime:
      // The value alone does not tell a date from a time; the column's declared type picks the
      // form.
      if (FDataType == ftDate) return DateToStr(v.RawDateTime());
      if (FDataType == ftTime) return TimeToStr(v.RawDateTime());
      return DateTimeToStr(v.RawDateTime());
  }
  return QString();
}

qint64 TField::AsLargeInt() const {
  const TDbValue& v = Value();
  switch (v.Kind()) {
    case TDbValueKind::Null: return 0;
    case TDbValueKind::Integer: return v.RawInteger();
    case TDbValueKind::Float:
    case TDbValueKind::DateTime: {
      const double d = v.Kind() == TDbValueKind::Float ? v.RawFloat() : v.RawDateTime();
      // The limit lies just below 2^63 (about 9.223e18), so llround cannot overflow. Halves round
      // away from zero: 2.5 gives 3 and -2.5 gives -3.
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(FloatToStr(d)));
      return qint64(std::llround(d));
    }
    case TDbValueKind::Text:
    case TDbValueKind::Blob: return StrToInt64(AsString());
  }
  return 0;
}

int TField::AsInteger() const {
  const qint64 value = AsLargeInt();
  // Checked before narrowing, so 3000000000 raises instead of wrapping to a negative number.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value));
  return int(value);
}

namespace {

// A number from any kind of value; text goes through the given conversion, which raises
// EConvertError when the text does not read.
template <typename Parse>
double NumberOf(const TDbValue& v, Parse parseText, const TField& field) {
  // AsFloat and AsDateTime share this and differ only in the text parser. The field is passed
  // along so that blobs are decoded by AsString first. Integers beyond 2^53 may lose their last
  // digits as a double.
  switch (v.Kind()) {
    case TDbValueKind::Null: return 0;
    case TDbValueKind::Integer: return double(v.RawInteger());
    case TDbValueKind::Float: return v.RawFloat();
    case TDbValueKind::DateTime: return v.RawDateTime();
    case TDbValueKind::Text:
    case TDbValueKind::Blob: return parseText(field.AsString());
  }
  return 0;
}

}  // namespace

double TField::AsFloat() const {
  return NumberOf(
      Value(), [](const QString& text) { return StrToFloat(text); }, *this);
}

TDateTime TField::AsDateTime() const {
  return NumberOf(
      Value(), [](const QString& text) { return StrToDateTime(text); }, *this);
}

// Numbers are tested without rounding, so 0.2 is true here although AsInteger gives 0.
bool TField::AsBoolean() const {
  const TDbValue& v = Value();
  switch (v.Kind()) {
    case TDbValueKind::Null: return false;
    case TDbValueKind::Integer: return v.RawInteger() != 0;
    case TDbValueKind::Float: return v.RawFloat() != 0;
    case TDbValueKind::DateTime: return v.RawDateTime() != 0;
    case TDbValueKind::Text:
    case TDbValueKind::Blob: return StrToBool(AsString());
  }
  return false;
}

// Only blobs keep their stored bytes; other kinds give the UTF-8 of their text, so the integer 42
// becomes the two characters "42".
QByteArray TField::AsBytes() const {
  const TDbValue& v = Value();
  if (v.Kind() == TDbValueKind::Blob) return v.RawBlob();
  if (v.IsNull()) return QByteArray();
  return AsString().toUtf8();
}

TVariant TField::AsVariant() const {
  const TDbValue& v = Value();
  switch (v.Kind()) {
    case TDbValueKind::Null: return TVariant::Null();
    case TDbValueKind::Integer: {
      const qint64 i = v.RawInteger();
      // 2147483647 still goes out as an int; 2147483648 takes the 64-bit form.
      if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return TVariant(int(i));
      return TVariant(i);
    }
    case TDbValueKind::Float: return TVariant(v.RawFloat());
    case TDbValueKind::DateTime: return TVariant::FromDate(v.RawDateTime());
    case TDbValueKind::Text: return TVariant(v.RawText());
    // Latin-1 maps each byte to one character, so binary data keeps its length and can be turned
    // back into bytes. AsString decodes the same blob as UTF-8, so the two can differ.
    case TDbValueKind::Blob: return TVariant(QString::fromLatin1(v.RawBlob()));
  }
  return TVariant();
}
