// TDataSet: a result set read in full before the statement call returns, so its owner can run
// further statements while holding it. It keeps the columns (named as the statement aliases
// them) and every row, and a cursor in the class library's terms (First, Next, Eof, FieldByName);
// TField reads the current row's value of one column with the library's conversions.
#pragma once

#include "platform/db/DbValue.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;

class TField : public TObject {
public:
  TField(TDataSet& dataSet, int index, const QString& name, TFieldType dataType)
      : FDataSet(dataSet), FIndex(index), FFieldName(name), FDataType(dataType) {}

  QString FieldName() const { return FFieldName; }
  int Index() const { return FIndex; }
  TFieldType DataType() const { return FDataType; }
  // A binary, memo or picture column, or a blob value in a column of no declared kind.
  bool IsBlob() const;

  // The current row's value; Null when the data set has no current row.
  const TDbValue& Value() const;
  bool IsNull() const { return Value().IsNull(); }
  // The library's conversions: NULL gives '' or 0; text that does not read as the asked kind
  // raises EConvertError; a date-time shows in the user's short date (and long time) form.
  QString AsString() const;
  int AsInteger() const;
  qint64 AsLargeInt() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  QByteArray AsBytes() const;
  // The value with its own kind: Null, Integer (Int64 when it does not fit), Double, date, text.
  TVariant AsVariant() const;

private:
  friend class TDataSet;
  TDataSet& FDataSet;
  int FIndex;
  QString FFieldName;
  TFieldType FDataType;
};

// The fields of a data set as one object, as scripts reach them (DataSet.Fields[0]).
class TFields : public TObject {
public:
  explicit TFields(const TDataSet& dataSet) : FDataSet(dataSet) {}
  int Count() const;
  TField* Fields(int index) const;
  // 1-based, as the class library's FieldByNumber counts; null when there is none.
  TField* FieldByNumber(int fieldNo) const;
  TField* FindField(const QString& name) const;
  TField* FieldByName(const QString& name) const;

private:
  const TDataSet& FDataSet;
};

// A component, so a query that a script creates with an owner is freed with it; a result set that
// a connection hands out has no owner and belongs to the caller.
class TDataSet : public TComponent {
  KELVAT_CLASS(TDataSet)
public:
  explicit TDataSet(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TDataSet() override;

  // A statement that returned columns; a data set of a statement without them is not active.
  bool Active() const { return !FFields.empty(); }
  int FieldCount() const { return int(FFields.size()); }
  TField& Fields(int index) const;
  // Names compare without case; FieldByName raises EDatabaseError "Field 'x' not found".
  TField* FindField(const QString& name) const;
  TField& FieldByName(const QString& name) const;
  TFields* FieldList() const { return &FFieldList; }
  QStringList FieldNames() const;

  int RecordCount() const { return FRowCount; }
  bool IsEmpty() const { return FRowCount == 0; }
  void First() {
    FRecNo = 0;
    FEof = FRowCount == 0;
  }
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return FEof; }
  bool Bof() const { return FRecNo == 0; }
  // 1-based number of the current row, 0 when empty.
  int RecNo() const { return FRowCount == 0 ? 0 : FRecNo + 1; }

  // Any row's value, by row and column, both 0-based.
  const TDbValue& Value(int row, int column) const;

  // Filled by the drivers: the columns first, then the rows one value at a time, column order.
  void AddField(const QString& name, TFieldType dataType);
  void SetFieldType(int index, TFieldType dataType);
  void ReserveRows(int rows);
  void AppendValue(TDbValue&& value) { FValues.push_back(std::move(value)); }
  void EndRow() { ++FRowCount; }
  // Takes over the columns and rows of another set (a query component filled by its connection).
  void Assign(TDataSet&& other);
  void Clear();

private:
  friend class TField;
  std::vector<std::unique_ptr<TField>> FFields;
  mutable TFields FFieldList{*this};
  std::vector<TDbValue> FValues;
  int FRowCount = 0;
  int FRecNo = 0;
  bool FEof = true;
};
