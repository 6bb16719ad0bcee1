// The page's design surface: items for the paper, bands and views, and the mouse on them.
#include "platform/report/designer/DesignScene.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <cmath>

namespace {

constexpr double Grip = 6;  // the corner that sizes a view, in report pixels

// The low byte of a TColor is red and the third is blue: 0xFF8000 gives red 0, green 128, blue
// 255.
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// For a data band the data set follows in brackets, as in "MasterData: MasterData1 (Customers)".
QString BandCaption(const TfrxBand* band) {
  QString kind = band->ElementName();
  if (kind.startsWith(QLatin1String("Tfrx"))) kind = kind.mid(4);
  QString caption = QStringLiteral("%1: %2").arg(kind, band->Name());
  if (band->IsData() && !band->DataSetName().isEmpty()) caption += QStringLiteral(" (%1)").arg(band->DataSetName());
  return caption;
}

// What a view shows on the design surface: a memo's text, else its class.
QString ViewCaption(const TfrxView* view) {
  if (auto* memo = dynamic_cast<const TfrxMemoView*>(view)) return memo->Text();
  if (view->HasAttribute(QStringLiteral("Text"))) return view->Attribute(QStringLiteral("Text"));
  QString kind = view->ElementName();
  if (kind.startsWith(QLatin1String("Tfrx"))) kind = kind.mid(4);
  return kind;
}

// The item of one view, a child of its band's item, so its position is the view's Left and Top
// unchanged. It keeps a plain pointer to the template's view and reads it at each paint, so the
// scene must be rebuilt after that view is deleted.
class TViewItem : public QGraphicsRectItem {
public:
  TViewItem(TfrxView* view, QGraphicsItem* parent) : QGraphicsRectItem(parent), View(view) {
    const bool line = dynamic_cast<TfrxLineView*>(view) != nullptr;
    // A view of no size still needs something to click: at least 4 pixels each way, or 1 for a
    // line, whose height may be 0.
    setRect(0, 0, std::max(view->Width(), line ? 1.0 : 4.0), std::max(view->Height(), line ? 1.0 : 4.0));
    setPos(view->Left(), view->Top());
    setFlag(ItemIsSelectable);
    // Highlight finds the item by this address.
    setData(0, QVariant::fromValue<void*>(view));
  }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QRectF r = rect();
    if (View->Color() != clNone) p->fillRect(r, ToQColor(View->Color()));
    p->setPen(
        QPen(isSelected() ? QColor(0, 90, 220) : QColor(160, 160, 160), 0, isSelected() ? Qt::SolidLine : Qt::DotLine));
    p->drawRect(r);
    if (auto* memo = dynamic_cast<TfrxMemoView*>(View)) {
      QFont font(memo->Font()->Name());
      // The font's height may be negative in the template; its magnitude is the pixel size, so -13
      // and 13 both give 13. QFont does not take a pixel size of 0, hence the minimum of 1.
      font.setPixelSize(std::max(1, memo->Font()->Height() < 0 ? -memo->Font()->Height() : memo->Font()->Height()));
      font.setBold(memo->Font()->Style() & 1);
      font.setItalic(memo->Font()->Style() & 2);
      p->setFont(font);
      p->setPen(ToQColor(memo->Font()->Color()));
      const int align = (memo->HAlign() == haRight    ? Qt::AlignRight
                         : memo->HAlign() == haCenter ? Qt::AlignHCenter
                                                      : Qt::AlignLeft) |
                        (memo->VAlign() == vaBottom   ? Qt::AlignBottom
                         : memo->VAlign() == vaCenter ? Qt::AlignVCenter
                                                      : Qt::AlignTop);
      p->drawText(r.adjusted(2, 1, -2, -1), align | (memo->WordWrap() ? Qt::TextWordWrap : 0), memo->Text());
    } else {
      p->setPen(QColor(90, 90, 90));
      p->drawText(r, Qt::AlignCenter, ViewCaption(View));
    }
    if (isSelected())
      p->fillRect(QRectF(r.bottomRight() - QPointF(Grip, Grip), QSizeF(Grip, Grip)), QColor(0, 90, 220));
  }
  TfrxView* View;
};

}  // namespace

// The item of one band. The constructor moves the rectangle's corner into the item's position and
// starts the rectangle at (0, 0), so child views and mapFromScene work in the band's own
// coordinates.
class TBandItem : public QGraphicsRectItem {
public:
  TBandItem(TfrxBand* band, const QRectF& r) : QGraphicsRectItem(r), Band(band) {
    setPos(r.topLeft());
    setRect(0, 0, r.width(), r.height());
    setBrush(QColor(250, 250, 250));
    setPen(QPen(QColor(120, 120, 200), 0));
    setData(0, QVariant::fromValue<void*>(band));
    auto* caption = new QGraphicsSimpleTextItem(BandCaption(band), this);
    // The caption stands above the band, in the gap that TReportDesign leaves before each band
    // when it stacks them.
    caption->setPos(0, -TReportDesign::BandGap + 3);
    caption->setBrush(QColor(60, 60, 140));
  }
  TfrxBand* Band;
};

TDesignScene::TDesignScene(TfrxReportPage* page, QObject* parent) : QGraphicsScene(parent), FPage(page) { Rebuild(); }

// The margins are in millimetres and are converted; the band's Top is in report pixels already and
// is added as it is.
QPointF TDesignScene::BandOrigin(const TfrxBand* band) const {
  return QPointF(FPage->LeftMargin() * frxPixelsPerMM, FPage->TopMargin() * frxPixelsPerMM + band->Top());
}

// clear() deletes the items, so the pointers to them are reset with it; a drag under way ends
// here. It must run after template objects are added or removed, because the items point straight
// at them.
void TDesignScene::Rebuild() {
  clear();
  FBands.clear();
  FRubber = nullptr;
  FDragged = nullptr;
  FSizedBand = nullptr;
  const double width = FPage->PaperWidth() * frxPixelsPerMM;
  // The sheet is drawn longer than the paper when the bands need it: a band at y = 1200 with
  // height 30 stretches it to 1270.
  double height = FPage->PaperHeight() * frxPixelsPerMM;
  for (TfrxComponent* c : FPage->Objects())
    if (auto* b = dynamic_cast<TfrxBand*>(c)) height = std::max(height, BandOrigin(b).y() + b->Height() + 40);
  addRect(QRectF(0, 0, width, height), QPen(Qt::black, 0), Qt::white);
  const QRectF margins(FPage->LeftMargin() * frxPixelsPerMM, FPage->TopMargin() * frxPixelsPerMM,
                       TReportDesign::PageWidth(FPage),
                       (FPage->PaperHeight() - FPage->TopMargin() - FPage->BottomMargin()) * frxPixelsPerMM);
  addRect(margins, QPen(QColor(200, 200, 200), 0, Qt::DashLine));
  for (TfrxComponent* c : FPage->Objects()) {
    auto* band = dynamic_cast<TfrxBand*>(c);
    if (!band) continue;
    auto* item = new TBandItem(
        band, QRectF(BandOrigin(band), QSizeF(TReportDesign::PageWidth(FPage), std::max(1.0, band->Height()))));
    addItem(item);
    FBands.append(item);
    for (TfrxComponent* v : band->Objects())
      if (auto* view = dynamic_cast<TfrxView*>(v)) new TViewItem(view, item);
  }
  setSceneRect(QRectF(-20, -20, width + 40, height + 40));
}

// Uses the items' rectangles, not the template's heights. Points in the gaps and margins belong to
// no band, and then inBand is left untouched.
TfrxBand* TDesignScene::BandAt(const QPointF& p, QPointF* inBand) const {
  for (TBandItem* b : FBands) {
    const QRectF r(b->pos(), b->rect().size());
    if (r.contains(p)) {
      if (inBand) *inBand = p - r.topLeft();
      return b->Band;
    }
  }
  return nullptr;
}

// Signals are blocked so that marking the object from code does not emit selectionChanged. Null,
// the page or a band clears the selection, since band items are not selectable.
void TDesignScene::Highlight(const TfrxComponent* object) {
  const QSignalBlocker block(this);
  for (QGraphicsItem* item : items())
    item->setSelected(object && item->data(0).value<void*>() == object &&
                      (item->flags() & QGraphicsItem::ItemIsSelectable));
  update();
}

// A left press is tried in a fixed order: the drawing tool, a band's bottom edge, the topmost
// view, then the band or page itself. It starts a drag by setting FRubber, FSizedBand or FDragged,
// which the move and release handlers test in that same order.
void TDesignScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QGraphicsScene::mousePressEvent(event);
  const QPointF p = event->scenePos();
  QPointF inBand;
  TfrxBand* band = BandAt(p, &inBand);
  if (!FTool.isEmpty()) {
    if (!band) return;
    FRubberBand = band;
    FRubberStart = p;
    FRubber = addRect(QRectF(p, QSizeF(0, 0)), QPen(QColor(0, 90, 220), 0, Qt::DashLine));
    return;
  }
  // A band's bottom edge sizes the band.
  for (TBandItem* b : FBands)
    if (std::abs(p.y() - (b->pos().y() + b->rect().height())) <= 3 && p.x() >= b->pos().x() &&
        p.x() <= b->pos().x() + b->rect().width()) {
      // The edge comes before the views: with the edge at y = 200, a press from 197 to 203 sizes
      // the band even where a view ends there.
      FSizedBand = b;
      return;
    }
  for (QGraphicsItem* item : items(p)) {
    auto* view = dynamic_cast<TViewItem*>(item);
    if (!view) continue;
    FDragged = view;
    FDraggedObject = view->View;
    const QPointF local = view->mapFromScene(p);
    FResizing = local.x() >= view->rect().width() - Grip && local.y() >= view->rect().height() - Grip;
    FDragOffset = local;
    FDragRect = QRectF(view->pos(), view->rect().size());
    if (OnSelect) OnSelect(view->View);
    return;
  }
  if (OnSelect) OnSelect(band ? static_cast<TfrxComponent*>(band) : FPage);
}

// Moves change the items only; the template is left alone until the release hands over the result.
void TDesignScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  const QPointF p = event->scenePos();
  if (FRubber) {
    FRubber->setRect(QRectF(FRubberStart, p).normalized());
    return;
  }
  if (FSizedBand) {
    FSizedBand->setRect(QRectF(0, 0, FSizedBand->rect().width(), std::max(1.0, p.y() - FSizedBand->pos().y())));
    return;
  }
  if (!FDragged) return QGraphicsScene::mouseMoveEvent(event);
  auto* bandItem = static_cast<QGraphicsRectItem*>(FDragged->parentItem());
  const QPointF inBand = bandItem->mapFromScene(p);
  if (FResizing) {
    // Sizing works in steps: with the offset at 97 and the mouse at 105 the width grows by 8, and
    // the offset then becomes 105 for the next step.
    const QPointF grow = FDragged->mapFromScene(p) - FDragOffset;
    FDragRect.setSize(
        QSizeF(std::max(1.0, FDragRect.width() + grow.x()), std::max(1.0, FDragRect.height() + grow.y())));
    FDragOffset = FDragged->mapFromScene(p);
    FDragged->setRect(QRectF(QPointF(0, 0), FDragRect.size()));
  } else {
    // Keeps the point that was grabbed under the mouse: at x = 50 in the band with an offset of
    // 10, Left becomes 40. The view stays a child of its band wherever it is dragged.
    FDragRect.moveTopLeft(inBand - FDragOffset);
    FDragged->setPos(FDragRect.topLeft());
  }
}

// Each branch copies what it needs and clears the drag state before its callback, so the handler
// may call Rebuild, which deletes the items.
void TDesignScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  if (FRubber) {
    QRectF r = FRubber->rect();
    // removeItem hands ownership back to the caller, hence the delete.
    removeItem(FRubber);
    delete FRubber;
    FRubber = nullptr;
    // A click without a drag makes a view of a usual size.
    if (r.width() < 4 && r.height() < 4) r.setSize(QSizeF(100, 18));
    const QPointF origin = BandOrigin(FRubberBand);
    TfrxBand* band = FRubberBand;
    FRubberBand = nullptr;
    // From the scene into the band's coordinates: with the band at (40, 60), a rectangle at (50,
    // 75) is passed on at (10, 15).
    if (OnDraw) OnDraw(band, r.translated(-origin));
    return;
  }
  if (FSizedBand) {
    TfrxBand* band = FSizedBand->Band;
    const double height = std::round(FSizedBand->rect().height());
    FSizedBand = nullptr;
    if (OnBandHeight) OnBandHeight(band, height);
    return;
  }
  if (FDragged) {
    TfrxComponent* object = FDraggedObject;
    const QRectF r = FDragRect;
    FDragged = nullptr;
    FDraggedObject = nullptr;
    // Called for a press without a move too, with the rectangle the item had.
    if (OnBounds) OnBounds(object, r);
    return;
  }
  QGraphicsScene::mouseReleaseEvent(event);
}

void TDesignScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event) {
  event->setAccepted(event->mimeData()->hasFormat(QLatin1String(FieldMimeType)));
}

// Asked again at each move, because whether a drop is possible depends on the band under the
// mouse.
void TDesignScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event) {
  event->setAccepted(event->mimeData()->hasFormat(QLatin1String(FieldMimeType)) && BandAt(event->scenePos()));
}

void TDesignScene::dropEvent(QGraphicsSceneDragDropEvent* event) {
  QPointF at;
  TfrxBand* band = BandAt(event->scenePos(), &at);
  // The data must split into exactly two parts, data set and field; anything else is not accepted.
  const QStringList parts =
      QString::fromUtf8(event->mimeData()->data(QLatin1String(FieldMimeType))).split(QLatin1Char('\n'));
  if (!band || parts.size() != 2) return;
  event->acceptProposedAction();
  if (OnDropField) OnDropField(band, parts[0], parts[1], at);
}
