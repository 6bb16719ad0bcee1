// The design surface of one page: the paper with its margins, the bands stacked as they print with
// their captions, and the views on them, which the mouse moves and sizes (the grip at a view's
// bottom-right corner) and, with a class chosen, draws new; a band's bottom edge sets its height; fields dropped on a band become memos.
// Every change the mouse makes is handed to the designer through the callbacks, in report pixels.
#pragma once

#include "platform/report/designer/ReportDesign.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <functional>

class TBandItem;

class TDesignScene : public QGraphicsScene {
public:
  // Drawing in the scene places the page's corner at (0, 0); one scene unit is a report pixel.
  TDesignScene(TfrxReportPage* page, QObject* parent);
  TfrxReportPage* Page() const { return FPage; }
  // The page's bands and views drawn again from the template.
  void Rebuild();
  void SetTool(const QString& elementName) { FTool = elementName; }
  // The band under a scene point and the point in its coordinates; null when none.
  TfrxBand* BandAt(const QPointF& scenePoint, QPointF* inBand = nullptr) const;
  // Where a band's top-left corner is in the scene.
  QPointF BandOrigin(const TfrxBand* band) const;
  void Highlight(const TfrxComponent* object);

  std::function<void(TfrxComponent*)> OnSelect;
  std::function<void(TfrxComponent*, const QRectF&)> OnBounds;  // a view moved or sized
  std::function<void(TfrxBand*, double height)> OnBandHeight;   // a band's bottom edge dragged
  std::function<void(TfrxBand*, const QRectF&)> OnDraw;         // a new view of the tool's class
  std::function<void(TfrxBand*, const QString& dataSet, const QString& field, const QPointF&)> OnDropField;

protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
  void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
  void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
  TfrxReportPage* FPage;
  QString FTool;
  QList<TBandItem*> FBands;
  QGraphicsRectItem* FRubber = nullptr;
  QPointF FRubberStart;
  TfrxBand* FRubberBand = nullptr;
  QGraphicsRectItem* FDragged = nullptr;
  QPointF FDragOffset;
  bool FResizing = false;
  TfrxComponent* FDraggedObject = nullptr;
  TBandItem* FSizedBand = nullptr;
  QRectF FDragRect;
};

// The type of the data dragged from the fields' list: the data set's name, a line break, the field.
inline const char* const FieldMimeType = "application/x-kelvat-report-field";
