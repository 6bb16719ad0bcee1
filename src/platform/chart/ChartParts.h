// The small parts a chart and its series are made of: pens, the lists of point values, the point
// markers, and the chart's and axes' titles and legend. Each part tells its owner of a change
// through OnChange, so the chart redraws once after a script's run of changes.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"

#include <QList>
#include <QString>
#include <functional>

// The colour value that stands for "the series' own colour" (a point's) or "the next colour of
// the chart's palette" (a series').
inline constexpr TColor clTeeColor = clDefault;

// A part's change reaches its owner.
class TChartPart : public TPersistent {
  KELVAT_CLASS(TChartPart)
public:
  std::function<void()> OnChange;

protected:
  void Changed() const {
    if (OnChange) OnChange();
  }
};

class TChartPen : public TChartPart {
  KELVAT_CLASS(TChartPen)
public:
  TChartPen() = default;
  TChartPen(TColor color, bool visible, TPenStyle style = psSolid) : FColor(color), FStyle(style), FVisible(visible) {}

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Assign(const TPersistent* source) override;

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  bool FVisible = true;
};

// A pen that starts hidden (the frames that only some styles show).
class TChartHiddenPen : public TChartPen {
  KELVAT_CLASS(TChartHiddenPen)
public:
  TChartHiddenPen() : TChartPen(clBlack, false) {}
};

class TDottedGrayPen : public TChartPen {
  KELVAT_CLASS(TDottedGrayPen)
public:
  TDottedGrayPen() : TChartPen(clGray, true, psDot) {}
};

// The grid lines an axis draws across the chart at its labels.
class TAxisGridPen : public TDottedGrayPen {
  KELVAT_CLASS(TAxisGridPen)
};

// The tick marks an axis draws beside its labels.
class TTicks : public TChartPen {
  KELVAT_CLASS(TTicks)
public:
  TTicks() : TChartPen(clDkGray, true) {}
};

// One value per point of a series (its X values, its Y values, a Gantt bar's ends ...).
// DateTime says the values are TDateTime, so an axis showing them labels them as dates.
class TChartValueList : public TChartPart {
  KELVAT_CLASS(TChartValueList)
public:
  explicit TChartValueList(const QString& name = QString()) : FName(name) {}

  QString Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  bool DateTime() const { return FDateTime; }
  void SetDateTime(bool value);
  int Count() const { return int(FValues.size()); }
  // Raises EListError "List index out of bounds (N)" outside 0..Count-1.
  double Value(int index) const;
  void SetValue(int index, double value);
  const QList<double>& Values() const { return FValues; }
  // The largest and smallest value, 0 for an empty list.
  double MaxValue() const;
  double MinValue() const;
  double Total() const;
  // Takes the other list's settings, and its values when it holds as many: a series keeps all
  // its lists of one length.
  void Assign(const TPersistent* source) override;

  // Used by the series, which keeps all its lists of one length.
  void Append(double value) { FValues.append(value); }
  void RemoveAt(int index) { FValues.removeAt(index); }
  void Clear() { FValues.clear(); }

private:
  QString FName;
  bool FDateTime = false;
  QList<double> FValues;
};

KELVAT_ENUM(TSeriesPointerStyle, psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross, psStar,
            psDiamond, psSmallDot)

// The marker drawn at each point of a line or point series; Size is half its width in pixels.
class TSeriesPointer : public TChartPart {
  KELVAT_CLASS(TSeriesPointer)
public:
  TSeriesPointer();

  int Size() const { return FSize; }
  void SetSize(int value);
  // The marker's fill; the default colour takes the point's colour.
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TSeriesPointerStyle Style() const { return FStyle; }
  void SetStyle(TSeriesPointerStyle value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TChartPen* Frame() const { return FFrame; }
  void SetFrame(const TChartPen* value) { FFrame->Assign(value); }
  ~TSeriesPointer() override;

private:
  int FSize = 4;
  TColor FColor = clTeeColor;
  TSeriesPointerStyle FStyle = psRectangle;
  bool FVisible = false;
  TChartPen* FFrame;
};

// A title: the chart's (its lines) or an axis's (one caption).
class TChartTitle : public TChartPart {
  KELVAT_CLASS(TChartTitle)
public:
  TChartTitle();
  ~TChartTitle() override;

  TStringList* Text() const { return FText; }
  // The lines as one text, without the line break after the last.
  QString Caption() const;
  void SetCaption(const QString& value) { FText->SetText(value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TFont* Font() const { return FFont; }

private:
  TStringList* FText;
  TFont* FFont;
  bool FVisible = true;
};

class TChartLegend : public TChartPart {
  KELVAT_CLASS(TChartLegend)
public:
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);

private:
  bool FVisible = true;
};
