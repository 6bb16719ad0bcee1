// A stack buffer that the conversions write into before making one QString, so formatting a
// number or a date costs one allocation instead of one per appended piece.
#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

class TTextBuffer {
public:
  void Append(QChar c) { FData.append(c.unicode()); }
  void Append(char c) { FData.append(char16_t(static_cast<unsigned char>(c))); }
  void Append(QStringView s) { FData.append(s.utf16(), s.size()); }
  void Append(const QString& s) { Append(QStringView(s)); }
  void AppendLatin1(const char* s, qsizetype n) {
    qsizetype old = FData.size();
    FData.resize(old + n);
    char16_t* p = FData.data() + old;
    for (qsizetype i = 0; i < n; ++i) p[i] = char16_t(static_cast<unsigned char>(s[i]));
  }
  void AppendRepeated(char c, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) Append(c);
  }
  qsizetype Size() const { return FData.size(); }
  bool IsEmpty() const { return FData.isEmpty(); }
  char16_t Last() const { return FData.back(); }
  char16_t At(qsizetype i) const { return FData[i]; }
  void Clear() { FData.clear(); }
  QString ToString() const { return QString(reinterpret_cast<const QChar*>(FData.constData()), FData.size()); }

private:
  QVarLengthArray<char16_t, 96> FData;
};
