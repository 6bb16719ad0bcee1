// Parameter lists and the marker scan that turns ":name" into "?" for drivers with positional
// parameters.
#include "platform/db/Params.h"

#include "platform/rtl/Streams.h"

// Keeps named values and rewrites SQL so that a driver knowing only "?" can use them. A list owns
// its parameters through unique_ptr and finds them by a case-blind linear search that SetValue,
// CreateParam and Find share. ToPositionalParams reads the SQL once and lists a name per marker,
// repeats included, for the caller to look up with Find. Loading a blob rewinds the stream first,
// so the size read covers it from the start.
void TParam::LoadFromStream(TStream& stream, TFieldType blobType) {
  stream.SetPosition(0);
  FDataType = blobType;
  FValue = TDbValue::Blob(stream.ReadBytes(stream.Size()));
}

void TParam::Free(TParam* param) {
  if (!param) return;
  if (TParams* owner = param->FOwner) {
    auto& items = owner->FItems;
    for (auto it = items.begin(); it != items.end(); ++it)
      if (it->get() == param) {
        // Ownership moves out before the erase, so the list is already consistent when the
        // parameter is destroyed at the return. Going on to the delete below would free it twice.
        std::unique_ptr<TParam> leaving = std::move(*it);
        items.erase(it);
        return;
      }
  }
  delete param;
}

TParam* TParams::FindParam(const QString& name) const {
  for (const auto& item : FItems)
    if (item->Name().compare(name, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

void TParams::SetValue(const QString& name, const TDbValue& value) {
  if (TParam* p = FindParam(name)) return p->SetValue(value);
  FItems.push_back(std::make_unique<TParam>(this, name, value));
}

// An existing parameter keeps its value and only changes type. A new one holds NULL, which Find
// returns as a value, not as missing.
TParam& TParams::CreateParam(TFieldType dataType, const QString& name) {
  TParam* p = FindParam(name);
  if (!p) p = FItems.emplace_back(std::make_unique<TParam>(this, name, TDbValue::Null())).get();
  p->SetDataType(dataType);
  return *p;
}

const TDbValue* TParams::Find(const QString& name) const {
  const TParam* p = FindParam(name);
  return p ? &p->Value() : nullptr;
}

namespace {

bool IsNameStart(QChar c) { return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetter()); }

bool IsNameChar(QChar c) { return IsNameStart(c) || (c.unicode() < 128 && c.isDigit()); }

}  // namespace

TPositionalSql ToPositionalParams(const QString& sql, bool backslashEscapes) {
  TPositionalSql result;
  result.Sql.reserve(sql.size());
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      // Quoted text runs to the closing quote; a doubled quote stays inside.
      qsizetype j = i + 1;
      while (j < n) {
        const QChar d = sql.at(j);
        if (d == QLatin1Char('\\') && backslashEscapes && c != QLatin1Char('`')) {
          j += 2;
          continue;
        }
        if (d == c) {
          if (j + 1 < n && sql.at(j + 1) == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // A backslash as the last character leaves j at n + 1, so the end is clamped. An unclosed
      // quote copies the rest.
      j = qMin(j + 1, n);
      result.Sql += QStringView(sql).mid(i, j - i);
      i = j;
    } else if ((c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) || c == QLatin1Char('#')) {
      qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
      j = j < 0 ? n : j;
      result.Sql += QStringView(sql).mid(i, j - i);
      i = j;
    } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
      qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
      j = j < 0 ? n : j + 2;
      result.Sql += QStringView(sql).mid(i, j - i);
      i = j;
    } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
      // Taking both colons at once keeps the second one in "::x" from starting a marker.
      result.Sql += QLatin1String("::");
      i += 2;
    } else if (c == QLatin1Char(':') && i + 1 < n && IsNameStart(sql.at(i + 1))) {
      qsizetype j = i + 1;
      while (j < n && IsNameChar(sql.at(j))) ++j;
      result.Names.append(sql.mid(i + 1, j - i - 1));
      result.Sql += QLatin1Char('?');
      i = j;
    } else {
      result.Sql += c;
      ++i;
    }
  }
  return result;
}
