// The enumeration converters: every name of every type gives its ordinal, and what is not a name
// (other letter case, spaces, the empty text) gives the converter's own default.
#include <gtest/gtest.h>

#include <functional>

#include "forms/PropertyConverters.h"

namespace {

// Checks the text-to-value converters mostly through tables of cases walked by a loop. For the
// enumeration converters each row pairs a converter with its type's name list, and the expected
// ordinal is the position of the name in that list. Literal ordinals are then checked separately,
// which pins the order of some names. The last two tests cover converters whose default depends on
// flags from the caller, and the set parser, which returns a bit mask.
struct TConverterCase {
  const char* Name;
  std::function<int(const QString&)> Convert;
  const TEnumTypeInfo& Type;
  const char* Default;
  QStringList Refused;  // names of the type that the converter does not accept
};

TEST(PropertyConverters, EveryEnumerationNameAndItsDefault) {
  const TConverterCase cases[] = {
      {"StrToPosition", StrToPosition, EnumTypeOf<TPosition>(), "poScreenCenter", {}},
      {"StrToBiDiMode", StrToBiDiMode, BiDiModeType(), "bdLeftToRight", {}},
      {"StrToAlignment", StrToAlignment, EnumTypeOf<TAlignment>(), "taLeftJustify", {}},
      {"StrToLeftRight", StrToLeftRight, LeftRightType(), "taRightJustify", {}},
      {"StrToBevelKind", StrToBevelKind, EnumTypeOf<TBevelKind>(), "bkNone", {}},
      {"StrToFormBorderStyle", StrToFormBorderStyle, EnumTypeOf<TFormBorderStyle>(), "bsSingle", {}},
      {"StrToWindowState", StrToWindowState, EnumTypeOf<TWindowState>(), "wsNormal", {}},
      {"StrToDefaultMonitor", StrToDefaultMonitor, DefaultMonitorType(), "dmActiveForm", {}},
      {"StrToTextLayout", StrToTextLayout, EnumTypeOf<TTextLayout>(), "tlTop", {}},
      {"StrToImageAlignment", StrToImageAlignment, ImageAlignmentType(), "iaLeft", {"iaBottom"}},
      {"StrToButtonStyle", StrToButtonStyle, ButtonStyleType(), "bsPushButton", {}},
      {"StrToEditCharCase", StrToEditCharCase, EnumTypeOf<TEditCharCase>(), "ecNormal", {}},
      {"StrToScrollStyle", StrToScrollStyle, EnumTypeOf<TScrollStyle>(), "ssNone", {}},
      {"StrToComboStyle", StrToComboStyle, EnumTypeOf<TComboBoxStyle>(), "csDropDownList", {}},
      {"StrToCalAlignment", StrToCalAlignment, EnumTypeOf<TDTCalAlignment>(), "dtaLeft", {}},
      {"StrToVerticalAlignment", StrToVerticalAlignment, VerticalAlignmentType(), "taVerticalCenter", {}},
      {"StrToGridLinesStyle", StrToGridLinesStyle, GridLinesStyleType(), "lsActiveRows", {}},
      {"StrToGridStyle", StrToGridStyle, GridStyleType(), "gsReport", {}},
      {"StrToHeaderStyle", StrToHeaderStyle, HeaderStyleType(), "hsAuto", {}},
      {"StrToHomeEndBehaviour", StrToHomeEndBehaviour, HomeEndBehaviourType(), "hebTopBottom", {}},
      {"StrToSelectionMoveDirection", StrToSelectionMoveDirection, SelectionMoveDirectionType(), "mdDown", {}},
      {"StrToSortedStyle", StrToSortedStyle, SortedStyleType(), "soDefault", {}},
  };
  for (const auto& c : cases) {
    // The default is held by name and turned into its ordinal here. A misspelt default would give
    // -1, which the assertion below stops before it serves as an expected value.
    const int def = int(c.Type.Names.indexOf(QLatin1String(c.Default)));
    ASSERT_GE(def, 0) << c.Name;
    for (int i = 0; i < c.Type.Names.size(); ++i) {
      const QString& name = c.Type.Names[i];
      // A refused name must behave like unknown text: "iaBottom" is in the type's list, yet the
      // converter has to return the ordinal of "iaLeft".
      const int expected = c.Refused.contains(name) ? def : i;
      EXPECT_EQ(c.Convert(name), expected) << c.Name << " " << name.toStdString();
      // This relies on each listed name mixing letter cases, as "poDesigned" does; a name wholly
      // in lower case would still match here and fail the check.
      EXPECT_EQ(c.Convert(name.toLower()), def) << c.Name << " lower-case " << name.toStdString();
      EXPECT_EQ(c.Convert(name.toUpper()), def) << c.Name << " upper-case " << name.toStdString();
      EXPECT_EQ(c.Convert(QLatin1Char(' ') + name), def) << c.Name << " leading space";
      EXPECT_EQ(c.Convert(name + QLatin1Char(' ')), def) << c.Name << " trailing space";
      // Digits are not read as ordinals. At the default's own index the check cannot tell the two
      // apart, so the other indexes carry the proof.
      EXPECT_EQ(c.Convert(QString::number(i)), def) << c.Name << " ordinal as text";
    }
    EXPECT_EQ(c.Convert(QString()), def) << c.Name << " empty";
  }
}

// The expected values are plain numbers because the loop above takes its own from Names, and would
// accept a reordered list as long as the converters followed it.
TEST(PropertyConverters, TypeOrderFixesTheOrdinals) {
  EXPECT_EQ(StrToPosition(QStringLiteral("poDesigned")), 0);
  EXPECT_EQ(StrToPosition(QStringLiteral("poOwnerFormCenter")), 7);
  EXPECT_EQ(StrToPosition(QString()), 4);    // poScreenCenter
  EXPECT_EQ(StrToComboStyle(QString()), 2);  // csDropDownList
  EXPECT_EQ(StrToFormBorderStyle(QStringLiteral("bsSizeToolWin")), 5);
  EXPECT_EQ(StrToImageAlignment(QStringLiteral("iaCenter")), 4);
  EXPECT_EQ(StrToImageAlignment(QStringLiteral("iaBottom")), 0);
  EXPECT_EQ(StrToLeftRight(QStringLiteral("taCenter")), 1);  // not a TLeftRight: taRightJustify
}

TEST(PropertyConverters, BevelCutAndBorderStyleDefaultsDependOnTheControl) {
  const int none = 0, lowered = 1, raised = 2, space = 3;
  // Text that is no name falls back by flags: a panel gives raised for the outer cut and none for
  // the inner, any other control gives lowered and raised. A real name wins over the flags, so
  // "bvNone" stays 0 where the default would be lowered.
  const struct {
    const char* Text;
    bool Outer;
    bool Panel;
    int Expected;
  } cases[] = {
      {"", false, true, none},       {"", true, true, raised},         {"", false, false, raised},
      {"", true, false, lowered},    {"junk", true, false, lowered},   {"bvSpace", false, true, space},
      {"bvNone", true, false, none}, {"bvlowered", false, true, none},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StrToBevelCut(QString::fromLatin1(c.Text), c.Outer, c.Panel), c.Expected)
        << c.Text << " outer " << c.Outer << " panel " << c.Panel;

  EXPECT_EQ(StrToBorderStyle(QString(), true), 0);   // bsNone for a panel
  EXPECT_EQ(StrToBorderStyle(QString(), false), 1);  // bsSingle otherwise
  EXPECT_EQ(StrToBorderStyle(QStringLiteral("bsSingle"), true), 1);
  EXPECT_EQ(StrToBorderStyle(QStringLiteral("bsNone"), false), 0);
  // The text is not accepted here, so the result is the panel's default, 0, and not bsSingle.
  EXPECT_EQ(StrToBorderStyle(QStringLiteral("bsSizeable"), true), 0);
}

TEST(PropertyConverters, BorderIconSets) {
  // Each member is one bit: biSystemMenu is 1 and biMinimize is 2, so both give 0b0011. Brackets
  // may be missing, spaces may separate, and letter case is ignored, unlike in the converters
  // above. One unknown name empties the whole set, even when the others are valid.
  const struct {
    const char* Text;
    unsigned Expected;
  } cases[] = {
      {"[biSystemMenu,biMinimize]", 0b0011},
      {"[ biSystemMenu , biMinimize ]", 0b0011},
      {"biSystemMenu biMinimize", 0b0011},
      {"[biSystemMenu]", 0b0001},
      {"[BIHELP]", 0b1000},
      {"[]", 0},
      {"[biSystemMenu,biClose]", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StrToSet(SetTypeOf<TBorderIcon>(), QString::fromLatin1(c.Text)), c.Expected) << c.Text;
}

}  // namespace
