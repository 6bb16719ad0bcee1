// TdbEdit: a masked edit bound to a field. As a numbers-only or currency edit it lets through
// only what makes a number, whether typed, pasted from the clipboard or the X11 selection, or
// dropped; a currency edit shows its number formatted (grouping, digits, text before and after)
// while it is not focused and the bare number while the user edits it. Its SQL literal is NULL
// for an untouched edit and for a numeric text that still is no number.
#pragma once

#include "forms/DataBinding.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Mask.h"

#include <pugixml.hpp>

class TdbEdit : public TMaskEdit, public TDataBinding, public TScriptProcedures {
  KELVAT_CLASS(TdbEdit)
public:
  explicit TdbEdit(TComponent* AOwner);

  QString dbTable() const { return FTable; }
  QString dbField() const { return FField; }
  QString dbFilter() const { return FFilter; }
  QString dbDefaultValue() const { return FDefaultValue; }
  QString dbIncremSearch() const { return FIncremSearch; }
  // Replaces the base's numeric style: switches on the key and paste filter and the numeric SQL.
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool value) { FNumbersOnly = value; }

  bool dbCurrency() const { return FCurrencyEnabled; }
  void SetdbCurrency(bool value);
  int dbAccuracy() const { return FFormatAccuracy; }
  void SetdbAccuracy(int value);
  QString dbSuffix() const { return FFormatSuffix; }
  void SetdbSuffix(const QString& value);
  QString dbPrefix() const { return FFormatPrefix; }
  void SetdbPrefix(const QString& value);
  // The edit's own look, which a link look gives way to.
  TColor dbDefaultFontColor() const { return FDefaultFontColor; }
  void SetdbDefaultFontColor(TColor value) { FDefaultFontColor = value; }
  TFontStyles dbDefaultFontStyle() const { return FDefaultFontStyle; }
  void SetdbDefaultFontStyle(TFontStyles value) { FDefaultFontStyle = value; }
  TCursor dbDefaultCursor() const { return FDefaultCursor; }
  void SetdbDefaultCursor(TCursor value) { FDefaultCursor = value; }

  bool dbThousandSeparator() const { return FThousandSeparator; }
  void SetdbThousandSeparator(bool value);
  // The process-wide decimal separator: the edit keeps no copy of its own that could go stale.
  QChar DecimalSeparator() const;
  void SetDecimalSeparator(QChar value);
  double Value() const;
  void SetValue(double value);

  // The edit text of the empty edit right after the loader set its mask.
  QString EmptyEditMask() const { return FEmptyEditMask; }
  void SetEmptyEditMask(const QString& value) { FEmptyEditMask = value; }
  bool IsEmpty() const;
  QString sqlValue() const;
  // Formats a non-empty text as the currency settings say.
  void Refresh();

  // The number part of a text: prefix and suffix removed, then digits, the first decimal
  // separator unless one is seen already, and "-" as the first character unless forbidden.
  QString NumberFilter(const QString& text, bool separatorSeen, bool noMinus) const;

protected:
  void KeyPress(QChar& key) override;
  void TextEdited(const QString& text) override;
  bool WidgetEvent(QObject* watched, QEvent* event) override;

private:
  friend void LoadEditAttributes(TdbEdit& edit, TWinControl* parent, const pugi::xml_node& element);
  bool Numeric() const { return FCurrencyEnabled || FNumbersOnly; }
  // What a paste of inserted at caret into base gives, and where the caret goes.
  QString PasteInto(const QString& base, int caret, QString inserted, int& newCaret) const;

  QString FDefaultValue;
  bool FNumbersOnly = false;
  TColor FDefaultFontColor = 0;
  TFontStyles FDefaultFontStyle = 0;
  TCursor FDefaultCursor = 0;
  bool FCurrencyEnabled = false;
  int FFormatAccuracy = 2;
  QString FFormatSuffix;
  QString FFormatPrefix;
  bool FThousandSeparator = false;
  bool FAutoSize = true;
  QString FEmptyEditMask;
  TFloatFormat FloatFormat = ffFixed;
  QChar FTypedKey;  // the last key the filter passed, until the widget's text takes it
};

void LoadEditAttributes(TdbEdit& edit, TWinControl* parent, const pugi::xml_node& element);
