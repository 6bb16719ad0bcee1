// Named statement parameters (":name" in the SQL text) with their values, blobs included, and the
// scan that finds the markers outside quoted text and comments, so that a literal such as
// '12:30:00' is never taken for a parameter.
#pragma once

#include "platform/db/DbValue.h"
#include "platform/rtl/Object.h"

class TStream;

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TParams;

// One named parameter; scripts hold it (TParams.CreateParam) and fill it.
class TParam : public TObject {
public:
  TParam(TParams* owner, const QString& name, const TDbValue& value, TFieldType dataType = ftUnknown)
      : FOwner(owner), FName(name), FValue(value), FDataType(dataType) {}
  QString Name() const { return FName; }
  const TDbValue& Value() const { return FValue; }
  void SetValue(const TDbValue& value) { FValue = value; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType value) { FDataType = value; }
  // The whole stream from its start, as a blob.
  void LoadFromStream(TStream& stream, TFieldType blobType);
  // Frees a parameter: it leaves its list first.
  static void Free(TParam* param);

private:
  friend class TParams;
  TParams* FOwner;
  QString FName;
  TDbValue FValue;
  TFieldType FDataType;
};

// An object, so scripts make and pass parameter lists; a parameter stays where it is (and its
// references valid) while others are added or removed.
class TParams : public TObject {
public:
  TParams() = default;
  TParams(const TParams&) = delete;
  TParams& operator=(const TParams&) = delete;
  // Sets the value of the named parameter, adding it when new. Names compare without case.
  void SetValue(const QString& name, const TDbValue& value);
  // Adds a parameter with no value (null), or gives the one of that name the type.
  TParam& CreateParam(TFieldType dataType, const QString& name);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  QString Name(int index) const { return FItems.at(size_t(index))->Name(); }
  const TDbValue& Value(int index) const { return FItems.at(size_t(index))->Value(); }
  // The value of a parameter, or null when there is none of that name.
  const TDbValue* Find(const QString& name) const;

private:
  friend class TParam;
  TParam* FindParam(const QString& name) const;
  std::vector<std::unique_ptr<TParam>> FItems;
};

// The SQL text with each ":name" marker replaced by "?", and the names in marker order.
struct TPositionalSql {
  QString Sql;
  QStringList Names;
};

// Finds the ":name" markers of a statement. Quoted text ('...', "..." and `...`) and comments
// (--, # and /* */) are copied unchanged; "::" is not a marker. backslashEscapes says whether a
// backslash escapes the next character inside quotes (MySQL unless NO_BACKSLASH_ESCAPES).
TPositionalSql ToPositionalParams(const QString& sql, bool backslashEscapes);
