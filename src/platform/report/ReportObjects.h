// The objects of a report template: pages, bands and views, each read from one element of the
// template. Every object keeps its element's attributes in their order and the elements it does not
// know, so a template loaded and saved again keeps what the engine does not use; the typed fields
// (positions, fonts, frames, flags) are read from those attributes by ReadAttributes, and scripts
// reach them as published properties. Positions and sizes are in the template's units, pixels at
// 96 DPI; page sizes and margins are in millimetres.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Graphics.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>

class QPainter;
class TfrxReport;

// Pixels per millimetre in the template's units.
inline constexpr double frxPixelsPerMM = 96.0 / 25.4;

// One template element: its class (the element name), attributes in order and child elements.
// Objects of classes the engine does not know are kept as plain TfrxComponent.
class TfrxComponent : public TComponent {
  KELVAT_CLASS(TfrxComponent)
public:
  explicit TfrxComponent(TComponent* AOwner);
  ~TfrxComponent() override;

  QString ElementName() const { return FElementName; }
  void SetElementName(const QString& value) { FElementName = value; }
  // The attribute's text as the template has it; empty when absent.
  QString Attribute(const QString& name) const;
  bool HasAttribute(const QString& name) const;
  // Sets (or adds at the end) an attribute and reads the typed fields again.
  void SetAttribute(const QString& name, const QString& value);
  const QList<QPair<QString, QString>>& Attributes() const { return FAttributes; }
  void AddAttribute(const QString& name, const QString& value) { FAttributes.append({name, value}); }
  void ClearAttributes() { FAttributes.clear(); }
  QString ElementText() const { return FElementText; }
  void SetElementText(const QString& value) { FElementText = value; }

  TfrxComponent* Parent() const { return FParent; }
  const QList<TfrxComponent*>& Objects() const { return FObjects; }
  void AddObject(TfrxComponent* child);
  // Forgets the child list (the children themselves belong to their component owner).
  void ClearObjects() { FObjects.clear(); }
  void RemoveObject(TfrxComponent* child) {
    if (FObjects.removeAll(child)) child->FParent = nullptr;
  }
  // Puts a child at another place among its siblings (0 first).
  void MoveObject(TfrxComponent* child, int index) {
    if (FObjects.removeAll(child)) FObjects.insert(std::clamp(index, 0, int(FObjects.size())), child);
  }
  TfrxReport* Report() const;

  // The typed fields from the attributes (every preparation starts from them again, so what a
  // script changed while preparing does not carry over).
  virtual void ReadAttributes();

  double Left() const { return FLeft; }
  void SetLeft(double v) { FLeft = v; }
  double Top() const { return FTop; }
  void SetTop(double v) { FTop = v; }
  double Width() const { return FWidth; }
  void SetWidth(double v) { FWidth = v; }
  double Height() const { return FHeight; }
  void SetHeight(double v) { FHeight = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  // Script procedure names of the object's events, as the template names them.
  QString OnBeforePrint() const { return Attribute(QStringLiteral("OnBeforePrint")); }
  QString OnAfterData() const { return Attribute(QStringLiteral("OnAfterData")); }
  QString OnAfterPrint() const { return Attribute(QStringLiteral("OnAfterPrint")); }

  // Typed readers of attributes, with the template's spellings ("True", "clNone", "-13").
  double FloatAttr(const QString& name, double def) const;
  int IntAttr(const QString& name, int def) const;
  bool BoolAttr(const QString& name, bool def) const;
  TColor ColorAttr(const QString& name, TColor def) const;

private:
  QString FElementName;
  QString FElementText;
  QList<QPair<QString, QString>> FAttributes;
  QList<TfrxComponent*> FObjects;  // owned through the component model's owner, not here
  TfrxComponent* FParent = nullptr;
  double FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
};

// A page of the report: paper, orientation and margins, and its bands.
class TfrxReportPage : public TfrxComponent {
  KELVAT_CLASS(TfrxReportPage)
public:
  using TfrxComponent::TfrxComponent;
  void ReadAttributes() override;
  // The paper as printed (orientation applied), in millimetres.
  double PaperWidth() const { return FPaperWidth; }
  double PaperHeight() const { return FPaperHeight; }
  bool Landscape() const { return FLandscape; }
  double LeftMargin() const { return FMargins[0]; }
  double TopMargin() const { return FMargins[1]; }
  double RightMargin() const { return FMargins[2]; }
  double BottomMargin() const { return FMargins[3]; }

private:
  double FPaperWidth = 210, FPaperHeight = 297;
  bool FLandscape = false;
  double FMargins[4] = {10, 10, 10, 10};
};

enum TfrxBandKind {
  bkReportTitle,
  bkReportSummary,
  bkPageHeader,
  bkPageFooter,
  bkColumnHeader,
  bkColumnFooter,
  bkMasterData,
  bkDetailData,
  bkSubdetailData,
  bkGroupHeader,
  bkGroupFooter,
  bkHeader,
  bkFooter,
  bkChild,
  bkOverlay
};

class TfrxBand : public TfrxComponent {
  KELVAT_CLASS(TfrxBand)
public:
  TfrxBand(TComponent* AOwner, TfrxBandKind kind) : TfrxComponent(AOwner), FKind(kind) {}
  void ReadAttributes() override;
  TfrxBandKind Kind() const { return FKind; }
  bool IsData() const { return FKind == bkMasterData || FKind == bkDetailData || FKind == bkSubdetailData; }
  bool Stretched() const { return FStretched; }
  bool AllowSplit() const { return FAllowSplit; }
  bool KeepTogether() const { return FKeepTogether; }
  bool KeepChild() const { return FKeepChild; }
  bool KeepHeader() const { return FKeepHeader; }
  bool StartNewPage() const { return FStartNewPage; }
  bool PrintOnFirstPage() const { return FPrintOnFirstPage; }
  bool PrintOnLastPage() const { return FPrintOnLastPage; }
  bool ReprintOnNewPage() const { return FReprintOnNewPage; }
  bool PrintIfDetailEmpty() const { return FPrintIfDetailEmpty; }
  bool PrintChildIfInvisible() const { return FPrintChildIfInvisible; }
  int RowCount() const { return FRowCount; }
  QString Condition() const { return Attribute(QStringLiteral("Condition")); }
  QString Filter() const { return Attribute(QStringLiteral("Filter")); }
  QString ChildName() const { return Attribute(QStringLiteral("Child")); }
  // The data set the band runs over: its user name, else the data set component's name.
  QString DataSetName() const;

private:
  TfrxBandKind FKind;
  bool FStretched = false, FAllowSplit = false, FKeepTogether = false, FKeepChild = false, FKeepHeader = false,
       FStartNewPage = false;
  bool FPrintOnFirstPage = true, FPrintOnLastPage = true, FReprintOnNewPage = false;
  bool FPrintIfDetailEmpty = false, FPrintChildIfInvisible = false;
  int FRowCount = 0;
};

// A view's frame: which sides (ftLeft 1, ftRight 2, ftTop 4, ftBottom 8), width and colour.
struct TfrxFrame {
  unsigned Typ = 0;
  double Width = 1;
  TColor Color = clBlack;
};

// What every view has: frame and fill; and what it can do when prepared. Custom views (a QR code,
// a bar code) derive from it and paint themselves through Paint.
class TfrxView : public TfrxComponent {
  KELVAT_CLASS(TfrxView)
public:
  using TfrxComponent::TfrxComponent;
  void ReadAttributes() override;
  const TfrxFrame& Frame() const { return FFrame; }
  TfrxFrame& Frame() { return FFrame; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  QString DataSetName() const;
  QString DataField() const { return Attribute(QStringLiteral("DataField")); }

  // The data step of a custom view: called once per print with the bound field's value (Unassigned
  // when the view has no field), before Paint is taken.
  virtual void GetData(const TVariant& fieldValue) {}
  // The drawing of a custom view, kept with the prepared page: it paints into rect (device units)
  // at the given scale from template pixels. Empty for the engine's own views.
  virtual std::function<void(QPainter&, const QRectF&, double scaleX, double scaleY)> Paint() const { return {}; }

private:
  TfrxFrame FFrame;
  TColor FColor = clNone;
};

enum TfrxHAlign { haLeft, haRight, haCenter, haBlock };
enum TfrxVAlign { vaTop, vaBottom, vaCenter };
enum TfrxStretchMode { smDontStretch, smActualHeight, smMaxHeight };
enum TfrxFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };

struct TfrxDisplayFormat {
  TfrxFormatKind Kind = fkText;
  QString FormatStr;
  QString DecimalSeparator, ThousandSeparator;  // empty: the process-wide ones
};

// A highlight: when Condition holds, the memo takes the font colour, style and fill given.
struct TfrxHighlight {
  QString Condition;
  TColor FontColor = clBlack;
  bool HasFontColor = false;
  TFontStyles FontStyle = 0;
  bool HasFontStyle = false;
  TColor Color = clNone;
};

class TfrxMemoView : public TfrxView {
  KELVAT_CLASS(TfrxMemoView)
public:
  explicit TfrxMemoView(TComponent* AOwner);
  ~TfrxMemoView() override;
  void ReadAttributes() override;
  QString Text() const { return FText; }
  void SetText(const QString& v) { FText = v; }
  TFont* Font() const { return FFont.get(); }
  TfrxHAlign HAlign() const { return FHAlign; }
  TfrxVAlign VAlign() const { return FVAlign; }
  bool WordWrap() const { return FWordWrap; }
  int Rotation() const { return FRotation; }
  TfrxStretchMode StretchMode() const { return FStretchMode; }
  bool AllowExpressions() const { return FAllowExpressions; }
  bool HideZeros() const { return FHideZeros; }
  QString ExpressionOpen() const { return FOpen; }
  QString ExpressionClose() const { return FClose; }
  double GapX() const { return FGapX; }
  double GapY() const { return FGapY; }
  double LineSpacing() const { return FLineSpacing; }
  const TfrxDisplayFormat& DisplayFormat() const { return FDisplayFormat; }
  const QList<TfrxHighlight>& Highlights() const { return FHighlights; }

private:
  QString FText;
  std::unique_ptr<TFont> FFont;
  TfrxHAlign FHAlign = haLeft;
  TfrxVAlign FVAlign = vaTop;
  bool FWordWrap = true, FAllowExpressions = true, FHideZeros = false;
  int FRotation = 0;
  TfrxStretchMode FStretchMode = smDontStretch;
  QString FOpen = QStringLiteral("["), FClose = QStringLiteral("]");
  double FGapX = 2, FGapY = 1, FLineSpacing = 2;
  TfrxDisplayFormat FDisplayFormat;
  QList<TfrxHighlight> FHighlights;
};

// The same as a memo; the designer offers it for the system variables.
class TfrxSysMemoView : public TfrxMemoView {
  KELVAT_CLASS(TfrxSysMemoView)
public:
  using TfrxMemoView::TfrxMemoView;
};

class TfrxPictureView : public TfrxView {
  KELVAT_CLASS(TfrxPictureView)
public:
  using TfrxView::TfrxView;
  void ReadAttributes() override;
  // The embedded picture, decoded once; null when the template embeds none.
  const QImage& Picture() const { return FPicture; }
  QString FileLink() const { return Attribute(QStringLiteral("FileLink")); }
  bool Stretched() const { return FStretched; }
  bool KeepAspectRatio() const { return FKeepAspectRatio; }
  bool Center() const { return FCenter; }
  // A picture from bytes as a template or a blob field holds them: the image file itself, or the
  // stream a picture property is stored as (a class name, an optional length, then the file).
  static QImage DecodePicture(const QByteArray& bytes);

private:
  QImage FPicture;
  QString FPictureData;  // the attribute text FPicture was decoded from
  bool FStretched = true, FKeepAspectRatio = true, FCenter = false;
};

class TfrxLineView : public TfrxView {
  KELVAT_CLASS(TfrxLineView)
public:
  using TfrxView::TfrxView;
  void ReadAttributes() override;
  bool Diagonal() const { return FDiagonal; }

private:
  bool FDiagonal = false;
};

enum TfrxShapeKind { skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2 };

class TfrxShapeView : public TfrxView {
  KELVAT_CLASS(TfrxShapeView)
public:
  using TfrxView::TfrxView;
  void ReadAttributes() override;
  TfrxShapeKind Shape() const { return FShape; }
  double Curve() const { return FCurve; }

private:
  TfrxShapeKind FShape = skRectangle;
  double FCurve = 0;
};

// A sub-report: the page it names prints in its place instead of as a page of its own.
class TfrxSubreport : public TfrxView {
  KELVAT_CLASS(TfrxSubreport)
public:
  using TfrxView::TfrxView;
  QString PageName() const { return Attribute(QStringLiteral("Page")); }
};

// Makes the object for a template element: the engine's classes, a registered custom view, or a
// plain TfrxComponent that only keeps what it read.
TfrxComponent* CreateReportObject(const QString& elementName, TComponent* owner);
// Custom views register their element name with a factory; the engine then reads, prepares and
// paints them like its own.
using TfrxViewFactory = std::function<TfrxView*(TComponent* owner)>;
void RegisterReportView(const QString& elementName, TfrxViewFactory factory);
void UnregisterReportView(const QString& elementName);
// The engine's object list: the views added beside its own, with what the designer shows of
// them (the name in its palette, a 16 by 16 tool picture). Report scripts know each as a class
// of that name derived from TfrxView.
struct TfrxObjectItem {
  QString ElementName;
  QString Description;
  QImage ToolBitmap;
};
void RegisterReportObject(const TfrxObjectItem& item, TfrxViewFactory factory);
void UnregisterReportObject(const QString& elementName);
QList<TfrxObjectItem> ReportObjectList();
