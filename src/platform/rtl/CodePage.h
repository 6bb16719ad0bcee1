// The ANSI code page of the user's locale (1251 for the Cyrillic locales, 1252 otherwise) and
// conversions between it and Unicode, for files and peers that speak single-byte text.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

// The code page the process uses; taken from the locale at start, changeable for tests.
int AnsiCodePage();
void SetAnsiCodePage(int codePage);
int CodePageForLocale(const QLocale& locale);

// Characters a code page lacks become '?'; bytes a code page leaves unassigned map to the C1
// control of the same number, as Windows does.
QByteArray EncodeCodePage(const QString& text, int codePage);
QString DecodeCodePage(const QByteArray& bytes, int codePage);
inline QByteArray AnsiEncode(const QString& text) { return EncodeCodePage(text, AnsiCodePage()); }
inline QString AnsiDecode(const QByteArray& bytes) { return DecodeCodePage(bytes, AnsiCodePage()); }
bool IsSupportedCodePage(int codePage);
// UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), else the ANSI code page;
// codePage receives the one used, 0 for UTF-8.
QString DecodeUtf8OrAnsi(const QByteArray& bytes, bool* hadBom = nullptr, int* codePage = nullptr);
