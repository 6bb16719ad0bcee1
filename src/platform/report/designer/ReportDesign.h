// TReportDesign: the designer's operations on a report's template, apart from any window, so the
// designer's buttons, mouse and property list and its tests all change a template the same way.
// Every change goes into the objects' attributes, which are what a saved template holds and what
// the engine reads; a template loaded and saved without changes is written as it was read.
#pragma once

#include "platform/report/Report.h"

#include <QRectF>

class TfrxDesigner;

class TReportDesign {
public:
  // settings: what a new report starts with (paper, font, script language); null for defaults.
  TReportDesign(TfrxReport& report, const TfrxDesigner* settings);

  TfrxReport& Report() const { return R; }
  bool Modified() const { return FModified; }
  void SetModified(bool v) { FModified = v; }

  // An empty report: one page of the settings' paper, the report's data sets listed, an empty
  // script in the settings' language.
  void NewReport();
  bool Load(const QString& path);
  // Saves to path (or the report's file name when empty); false when it cannot be written.
  bool Save(const QString& path = QString());

  TfrxReportPage* AddPage();
  // A band of the kind, placed among the page's bands where its kind prints (titles and headers
  // above the data, footers and summaries below) after after when given; a data band reads the
  // report's first data set. A child band becomes after's child.
  TfrxBand* AddBand(TfrxReportPage* page, TfrxBandKind kind, TfrxBand* after = nullptr);
  // A view of the element class in a band, at rect (band coordinates, report pixels).
  TfrxView* AddView(TfrxBand* band, const QString& elementName, const QRectF& rect);
  // A memo that shows a data set's field, at a point of the band.
  TfrxMemoView* AddFieldMemo(TfrxBand* band, const QString& dataSet, const QString& field, const QPointF& at);
  // Sets an attribute; Name renames the object (refused, with false, when taken or not an identifier).
  bool SetProperty(TfrxComponent* object, const QString& name, const QString& value);
  void SetBounds(TfrxComponent* object, const QRectF& rect);
  void Delete(TfrxComponent* object);
  QString ScriptText() const;
  void SetScriptText(const QString& text);
  // Stacks the page's bands one under another in the order they print, a caption's height apart.
  void ArrangeBands(TfrxReportPage* page);

  // The page's printable width in report pixels.
  static double PageWidth(const TfrxReportPage* page);
  static QString BandElementName(TfrxBandKind kind);
  // The view classes the designer places: the engine's own, then the registered ones.
  static QList<QPair<QString, QString>> ViewClasses();  // element name, description
  // The data sets a template can name: the report's, then the others of its owner (the main form's
  // data set before any report ran), as the engine finds them.
  QList<TfrxDataSet*> DataSets() const;
  // The data sets' fields: user name, then field names.
  QList<QPair<QString, QStringList>> DataFields() const;

  // A position or size as templates write it.
  static QString Pixels(double v);
  // Design heights: the gap above each band that holds its caption.
  static constexpr double BandGap = 20;

private:
  TfrxReport& R;
  const TfrxDesigner* FSettings;
  bool FModified = false;
  QString Font(const char* what) const;
};
