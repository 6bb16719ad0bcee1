// One value read from or bound to a database: null, integer, float, text, blob or date-time.
// Values keep the kind the driver reported, so a caller can tell a stored 0 from NULL, a
// date-time from the text that looks like one, and a blob from text.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QByteArray>
#include <QString>
#include <variant>

// The kind of a result column, in the class library's field-type terms. A column's kind comes from
// its declaration; a value's own kind may differ on SQLite, which types values, not columns.
enum TFieldType {
  ftUnknown,
  ftString,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftDate,
  ftTime,
  ftDateTime,
  ftMemo,
  ftBlob,
};

enum class TDbValueKind : quint8 { Null, Integer, Float, Text, Blob, DateTime };

class TDbValue {
public:
  TDbValue() = default;
  static TDbValue Null() { return {}; }
  static TDbValue Integer(qint64 value) {
    TDbValue v;
    v.FData = value;
    return v;
  }
  static TDbValue Float(double value) {
    TDbValue v;
    v.FData = value;
    return v;
  }
  static TDbValue Text(const QString& value) {
    TDbValue v;
    v.FData = value;
    return v;
  }
  static TDbValue Text(QString&& value) {
    TDbValue v;
    v.FData = std::move(value);
    return v;
  }
  static TDbValue Blob(const QByteArray& value) {
    TDbValue v;
    v.FData = value;
    return v;
  }
  static TDbValue DateTime(TDateTime value) {
    TDbValue v;
    v.FData = TStamp{value};
    return v;
  }

  TDbValueKind Kind() const { return TDbValueKind(FData.index()); }
  bool IsNull() const { return FData.index() == 0; }
  // Direct access; only valid for the matching kind.
  qint64 RawInteger() const { return std::get<qint64>(FData); }
  double RawFloat() const { return std::get<double>(FData); }
  const QString& RawText() const { return std::get<QString>(FData); }
  const QByteArray& RawBlob() const { return std::get<QByteArray>(FData); }
  TDateTime RawDateTime() const { return std::get<TStamp>(FData).Value; }

  bool operator==(const TDbValue& other) const { return FData == other.FData; }

private:
  struct TStamp {
    TDateTime Value;
    bool operator==(const TStamp& other) const { return Value == other.Value; }
  };
  std::variant<std::monostate, qint64, double, QString, QByteArray, TStamp> FData;
};

// How a date-time travels as SQL text on both drivers: "yyyy-mm-dd hh:nn:ss.zzz".
QString DbDateTimeText(TDateTime value);
