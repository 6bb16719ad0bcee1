// Named statement parameters (":name" in the SQL text) with their values, blobs included, and the
// scan that finds the markers outside quoted text and comments, so that a literal such as
// '12:30:00' is never taken for a parameter.
#pragma once

#include "platform/db/DbValue.h"

#include <QList>
#include <QString>
#include <QStringList>

class TParams {
public:
  // Sets the value of the named parameter, adding it when new. Names compare without case.
  void SetValue(const QString& name, const TDbValue& value);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.isEmpty(); }
  QString Name(int index) const { return FItems.at(index).Name; }
  const TDbValue& Value(int index) const { return FItems.at(index).Value; }
  // The value of a parameter, or null when there is none of that name.
  const TDbValue* Find(const QString& name) const;

private:
  struct TItem {
    QString Name;
    TDbValue Value;
  };
  QList<TItem> FItems;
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
