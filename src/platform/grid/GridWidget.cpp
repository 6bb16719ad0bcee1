// The one bridge between TNextGrid and Qt: the widget is made and every aspect of the model is
// pushed into it here, and the user's clicks, edits, resizes and selections come back from here.
#include "platform/grid/GridWidget.h"

#include "platform/grid/GridModel.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/WidgetBridge.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QWheelEvent>

namespace {

// Shows a grid through two table views over one model and selection: the scrolling View and Fixed,
// which covers its leading columns. An input row, a footer strip and a separate horizontal scroll
// bar are placed around them. The grid's changes come in through Apply, one aspect at a time; the
// user's actions go back from signal handlers. Both touch the same widgets, so Applying is raised
// during a push and the handlers that report to the grid test it. The TNextGrid members at the end
// use these parts, and answer without them when there is no window.
int CaptionLines(const QString& caption) { return int(caption.count(u'\n')) + 1; }

// The texts of a column worth measuring for its best width: all of a small grid; of a large one
// the longest texts and the extreme numbers, so fitting stays cheap at any row count.
QStringList FitCandidates(const TNextGrid& grid, int col) {
  const TNxCustomColumn* column = grid.Columns()->Item(col);
  const TGridData& data = grid.Data();
  const int rows = data.RowCount();
  QStringList texts;
  if (rows <= 2000) {
    for (int r = 0; r < rows; ++r) texts << column->DisplayText(data.At(col, r), r);
    return texts;
  }
  // For this kind the row count stands in for the texts: with 5000 rows only 5000 is measured.
  if (column->Kind() == ckIncrement) return {QString::number(rows)};
  const std::vector<TCellValue>& cells = data.ColumnCells(col);
  std::vector<std::pair<int, int>> longest;  // (length, row)
  int minRow = -1, maxRow = -1;
  for (int r = 0; r < rows; ++r) {
    const TCellValue& cell = cells[size_t(r)];
    if (cell.Kind() == TCellKind::Text) {
      longest.emplace_back(int(cell.RawText().size()), r);
      // At 65 entries the list is cut back to its 8 longest. nth_element puts those in front
      // without sorting the rest, so the longest texts survive each cut and the list stays short
      // at any row count.
      if (longest.size() > 64) {
        std::nth_element(longest.begin(), longest.begin() + 8, longest.end(), std::greater<>());
        longest.resize(8);
      }
    } else if (!cell.IsEmpty()) {
      // Rows are remembered rather than values, because the text to measure comes from the
      // column's formatting of that cell. The smallest number matters as much as the largest:
      // -1000 is wider than 5.
      if (minRow < 0 || cell.AsNumber() < cells[size_t(minRow)].AsNumber()) minRow = r;
      if (maxRow < 0 || cell.AsNumber() > cells[size_t(maxRow)].AsNumber()) maxRow = r;
    }
  }
  for (const auto& [length, r] : longest) texts << column->DisplayText(cells[size_t(r)], r);
  for (int r : {minRow, maxRow})
    if (r >= 0) texts << column->DisplayText(cells[size_t(r)], r);
  // Numbers of the same size can still differ in their decimals: a spread of samples covers them.
  for (int r = 0; r < rows; r += rows / 500) texts << column->DisplayText(cells[size_t(r)], r);
  return texts;
}

}  // namespace

// ---- parts ------------------------------------------------------------------------------------

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  // The header is taller than its captions by InputHeight, the strip at the bottom where the input
  // editors lie. Painting each section that much shorter centres the caption above them; without
  // an input row InputHeight is 0 and nothing changes.
  QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, -InputHeight), logicalIndex);
}

int TGridLineStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
  // QTableView asks its style for the line colour while it paints, so a new GridLinesColor needs a
  // repaint and nothing else.
  if (hint == SH_Table_GridLineColor) return int(ToQColor(Grid->GridLinesColor()).rgba());
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

TGridView::TGridView(TGridWidget* parts, QWidget* parent) : QTableView(parent), Parts(parts) {}

// Qt comes here when the view's size, headers or scroll bars change, which keeps the fixed columns
// and input editors in step. The base call goes first, since both read the header geometry it
// sets. It can also run while the parts are still being built, so both methods return when theirs
// are missing.
void TGridView::updateGeometries() {
  QTableView::updateGeometries();
  Parts->PlaceFixed();
  Parts->PlaceInputEditors();
}

void TGridView::paintEvent(QPaintEvent* event) {
  // Heights and visibility written into the row records have to reach the headers before Qt paints
  // by them. When nothing was written this costs one test of a flag.
  Parts->ApplyRowRecords();
  QTableView::paintEvent(event);
}

void TGridView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // Only a sideways scroll moves the editors and footer cells, which follow columns. The footer is
  // tested because the view can scroll before the strip exists.
  if (dx != 0 && Parts->Footer) {
    Parts->PlaceInputEditors();
    Parts->Footer->update();
  }
}

void TFooterStrip::paintEvent(QPaintEvent*) {
  TNextGrid* grid = Parts->Grid;
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  const QHeaderView* header = Parts->View->horizontalHeader();
  p.setPen(ToQColor(grid->GridLinesColor()));
  p.drawLine(0, 0, width(), 0);
  // The scrolling columns first, the fixed ones over them.
  for (int pass = 0; pass < 2; ++pass)
    for (int c = 0; c < grid->ColumnCount(); ++c) {
      if (header->isSectionHidden(c) || Parts->IsFixed(c) != (pass == 1)) continue;
      const int x = Parts->SectionX(c), w = header->sectionSize(c);
      if (x + w < 0 || x > width()) continue;
      const TColumnFooter* footer = grid->Columns()->Item(c)->Footer();
      QRect cell(x, 1, w, height() - 1);
      // A fixed cell is filled even in the default colour, to cover the scrolling cells that the
      // first pass may have drawn under it. A scrolling cell has the strip's background already
      // and is filled only for a colour of its own.
      if (footer->Color() != clBtnFace || pass == 1)
        p.fillRect(cell, footer->Color() != clBtnFace ? ToQColor(footer->Color()) : palette().button().color());
      p.setPen(ToQColor(grid->GridLinesColor()));
      p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
      QString text;
      // The value is worked out while painting, where no exception may escape into Qt; if it
      // fails, the text stays empty and the cell is drawn blank.
      CallSafely(grid, [&] { text = footer->DisplayText(); });
      p.setPen(palette().color(QPalette::ButtonText));
      p.drawText(cell.adjusted(3, 0, -3, 0), int(ToQtAlignment(footer->Alignment())), text);
    }
}

void TFooterStrip::mousePressEvent(QMouseEvent* event) {
  const int col = Parts->View->horizontalHeader()->logicalIndexAt(event->position().toPoint().x());
  if (col >= 0) CallSafely(Parts->Grid, [&] { Parts->Grid->FooterClick(col); });
}

// ---- the delegate -----------------------------------------------------------------------------

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  TNextGrid* grid = Parts->Grid;
  QStyleOptionViewItem o(option);
  const TAppearanceOptions ao = grid->AppearanceOptions();
  // The grid draws its selection with SelectionColor while it has the focus (its editors too),
  // with InactiveSelectionColor otherwise, whatever the window's own state.
  const bool focused = ControlOfWidget(QApplication::focusWidget()) == grid;
  // This flag chooses between the palette's Active and Inactive groups, which Apply(gaColors)
  // fills with the two selection colours.
  if (focused) o.state |= QStyle::State_Active;
  else o.state &= ~QStyle::State_Active;
  if (ao & aoHideFocus) o.state &= ~QStyle::State_HasFocus;
  if ((ao & aoBoldTextSelection) && (o.state & QStyle::State_Selected)) o.font.setBold(true);
  // The rest is drawn over what this call paints, so it has to come first: the cell's background
  // would cover the picture, lines and marks.
  QStyledItemDelegate::paint(painter, o, index);
  if (grid->Columns()->Item(index.column())->Kind() == ckGraphic) {
    // The picture the cell keeps, shrunk to the cell when larger, centred.
    const TCellAttributes* attributes = grid->FindCellAttributes(index.column(), index.row());
    // A cell without attributes, a reference to an object since freed and an object that is no
    // picture all end as null here, and nothing is drawn.
    const auto* picture = attributes ? dynamic_cast<const TPicture*>(attributes->ObjectReference.Get()) : nullptr;
    if (picture && !picture->Empty()) {
      const QRect room = option.rect.adjusted(1, 1, -1, -1);
      QSize size = picture->Image().size();
      // Only ever shrinks: in a room of 40 by 40 a picture of 100 by 50 becomes 40 by 20, while
      // one of 10 by 10 keeps its size.
      if (size.width() > room.width() || size.height() > room.height()) size.scale(room.size(), Qt::KeepAspectRatio);
      QRect target(QPoint(), size);
      target.moveCenter(room.center());
      painter->drawImage(target, picture->Image());
    }
  }
  // Qt's own grid draws both directions or none. Apply(gaOptions) turns it off for these two
  // styles, and the one line is drawn here cell by cell.
  const bool horizontal = grid->GridLinesStyle() == lsHorizontalOnly,
             vertical = grid->GridLinesStyle() == lsVerticalOnly;
  if ((grid->Options() & goGrid) && (horizontal || vertical)) {
    painter->save();
    painter->setPen(ToQColor(grid->GridLinesColor()));
    if (horizontal) painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    if (vertical) painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }
  if (ao & aoHintMarks) {
    // A cell with a hint shows a small mark in its upper right corner.
    const TCellAttributes* attributes = grid->FindCellAttributes(index.column(), index.row());
    if (attributes && !attributes->Hint.isEmpty()) {
      const QPoint corner = option.rect.topRight();
      // With the corner at (99, 0) the triangle runs through (99, 0), (94, 0) and (99, 5).
      const QPoint mark[3] = {corner, corner - QPoint(5, 0), corner + QPoint(0, 5)};
      painter->save();
      painter->setPen(Qt::NoPen);
      painter->setBrush(QColor(Qt::red));
      painter->drawPolygon(mark, 3);
      painter->restore();
    }
  }
  // With whole rows selected every cell of the row is highlighted alike, so the dotted frame is
  // what tells the selected column.
  if ((ao & aoIndicateSelectedCell) && (grid->Options() & goSelectFullRow) && index.row() == grid->SelectedRow() &&
      index.column() == grid->SelectedColumn()) {
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::HighlightedText), 1, Qt::DotLine));
    // A pen one pixel wide draws a rectangle one pixel larger than its size, so it is cut by one
    // to stay inside the cell.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }
}

// Chooses the editor by the column: a drop-down of the items for a list column, none for a tick
// box, which is toggled in place, and a text line for the rest. Null tells Qt that there is
// nothing to open. The choice is kept in Editor, by which EditorActive and EndEditing know whether
// an edit is open.
QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  TNxCustomColumn* column = Parts->Grid->Columns()->Item(index.column());
  QWidget* editor = nullptr;
  if (auto* list = dynamic_cast<TNxListColumn*>(column)) {
    auto* combo = new QComboBox(parent);
    for (int i = 0; i < list->Items()->Count(); ++i) combo->addItem(list->Items()->Strings(i));
    editor = combo;
  } else if (column->Kind() != ckCheckBox) {
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    line->setAlignment(ToQtAlignment(column->Alignment()));
    if (auto* number = dynamic_cast<TNxNumberColumn*>(column)) {
      // Every part of the pattern is optional, so an emptied line still passes. With signs,
      // decimals and a point as separator it is [-+]?\d*(\.\d*)?, which takes -12.5 but no second
      // point. The separator is escaped because a bare point would match any character.
      QString pattern = (number->EditOptions() & eoAllowSigns) ? QStringLiteral("[-+]?\\d*") : QStringLiteral("\\d*");
      if (number->EditOptions() & eoAllowFloat)
        pattern +=
            QStringLiteral("(%1\\d*)?").arg(QRegularExpression::escape(QString(FormatSettings.DecimalSeparator)));
      line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
    }
    editor = line;
  }
  Editor = editor;
  return editor;
}

void TGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // An old editor going away must not wipe the record of a newer one, hence the comparison.
  if (Editor == editor) Editor = nullptr;
  QStyledItemDelegate::destroyEditor(editor, index);
}

void TGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  CallSafely(Parts->Grid, [&] {
    // A list cell keeps the index of its item as an integer; any other content selects nothing in
    // the drop-down. A line gets the text as Cells gives it, not the formatted display text.
    const TCellValue& cell = Parts->Grid->Cell(index.column(), index.row());
    if (auto* combo = qobject_cast<QComboBox*>(editor))
      combo->setCurrentIndex(cell.Kind() == TCellKind::Integer ? int(cell.RawInteger()) : -1);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
      line->setText(Parts->Grid->Cells(index.column(), index.row()));
  });
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // A drop-down sends its index as text, so the third item arrives as 2 and no choice as an empty
  // text. It reaches ApplyCellEdit through the same edit role as a typed line.
  if (auto* combo = qobject_cast<QComboBox*>(editor))
    model->setData(index, combo->currentIndex() < 0 ? QString() : QString::number(combo->currentIndex()));
  else if (auto* line = qobject_cast<QLineEdit*>(editor)) model->setData(index, line->text());
}

void TGridDelegate::EndEditing(bool apply) {
  // Held in a local because the signals below can lead to destroyEditor, which clears the member.
  QWidget* editor = Editor;
  if (!editor) return;
  // The commit has to come first: closing destroys the editor, and the typed text goes with it.
  if (apply) Q_EMIT const_cast<TGridDelegate*>(this)->commitData(editor);
  Q_EMIT closeEditor(editor, apply ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
}

bool TGridDelegate::eventFilter(QObject* object, QEvent* event) {
  TNextGrid* grid = Parts->Grid;
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // A return inside the lambda leaves only the lambda, so its outcome travels in these two
    // flags: swallow ends the key here, and passOn set to false sends it to the editor without
    // Qt's own delegate handling.
    bool swallow = false, passOn = true;
    CallSafely(grid, [&] {
      // The class library's key events see the key first, and may drop it.
      const quint16 vk = VirtualKeyOf(k);
      // A key-down answer of 0 drops the key, and so does a null character from the key press
      // below. The press is raised only for keys that give a character, and after the key down.
      if (vk && grid->DoKeyDown(vk, ShiftStateOf(k->modifiers())) == 0) {
        swallow = true;
        return;
      }
      if (const QChar typed = KeyPressCharOf(k, vk); !typed.isNull() && grid->DoKeyPress(typed).isNull()) {
        swallow = true;
        return;
      }
      if (vk == VK_RETURN) {
        // Qt's delegate would commit and close on Enter. Passing the key by it leaves Enter to the
        // editor itself and the edit goes on.
        if (!grid->ReturnEndsEditing()) {
          passOn = false;
          return;
        }
        // Applied, then the selection moves on as SelectionMoveDirection says.
        auto* editor = qobject_cast<QWidget*>(object);
        // Read before the commit, which runs the grid's edit events and may move the selection;
        // the step down or right starts from the cell that was edited.
        const int col = grid->SelectedColumn(), row = grid->SelectedRow();
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, NoHint);
        if (grid->SelectionMoveDirection() == mdDown && row >= 0 && row + 1 < grid->RowCount())
          grid->SetSelectedRow(row + 1);
        else if (grid->SelectionMoveDirection() == mdRight && col >= 0 && col + 1 < grid->ColumnCount() && row >= 0)
          grid->SelectCell(col + 1, row);
        swallow = true;
        return;
      }
      if (vk == VK_ESCAPE && (grid->Options() & goEscClearEdit)) {
        // The first Escape only clears the text. With the line already empty the key goes on to
        // Qt's delegate, which closes the editor without applying it.
        if (auto* line = qobject_cast<QLineEdit*>(object); line && !line->text().isEmpty()) {
          line->clear();
          swallow = true;
        }
        return;
      }
      // Only a text line gives up the arrows; a drop-down needs them to walk through its items.
      if ((vk == VK_UP || vk == VK_DOWN) && (grid->Options() & goArrowKeyExitEditing) &&
          qobject_cast<QLineEdit*>(object)) {
        auto* editor = qobject_cast<QWidget*>(object);
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, NoHint);
        // Up from row 3 selects row 2. From row 0 it would be -1, so the edit is applied and
        // closed but the selection stays.
        const int row = grid->SelectedRow() + (vk == VK_UP ? -1 : 1);
        if (row >= 0 && row < grid->RowCount()) grid->SetSelectedRow(row);
        swallow = true;
      }
    });
    if (swallow) return true;
    if (!passOn) return false;
  } else if (event->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(event);
    bool swallow = false;
    // A key held down sends releases between its repeats; only the last, real one is reported to
    // the grid.
    if (!k->isAutoRepeat())
      CallSafely(grid, [&] {
        const quint16 vk = VirtualKeyOf(k);
        swallow = vk && grid->DoKeyUp(vk, ShiftStateOf(k->modifiers())) == 0;
      });
    if (swallow) return true;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---- TGridWidget ------------------------------------------------------------------------------

namespace {

// What both views share: their own header, the grid's model, no frame, no wrapping.
TGridHeader* SetUpView(TGridWidget* parts, QTableView* view, QAbstractItemModel* model) {
  auto* header = new TGridHeader(parts, view);
  view->setHorizontalHeader(header);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Lets the user drag a column as narrow as he likes, down to nothing.
  header->setMinimumSectionSize(0);
  header->setTextElideMode(Qt::ElideRight);
  view->setModel(model);
  // setStyle does not take ownership, so the style is made a child of its view and goes with it.
  auto* style = new TGridLineStyle(parts->Grid);
  style->setParent(view);
  view->setStyle(style);
  view->setFrameStyle(QFrame::NoFrame);
  view->setWordWrap(false);
  // The order of rows belongs to the grid: a header click is passed to HeaderClick, and Qt must
  // not sort the model on its own.
  view->setSortingEnabled(false);
  view->verticalHeader()->setMinimumSectionSize(1);
  return header;
}

}  // namespace

// Builds the parts in order of dependence, then connects them. New views can already cause layout
// calls, so the methods reached that way test for parts not made yet. The connections name a
// widget as their context and therefore end with it.
TGridWidget::TGridWidget(TNextGrid* grid, QWidget* parent) : Grid(grid) {
  Frame = new QFrame(parent);
  Frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  View = new TGridView(this, Frame);
  Header = SetUpView(this, View, Grid->Model());
  Delegate = new TGridDelegate(this);
  // A view does not own the delegate it is given, so the parent is set here. One delegate serves
  // both views, which lets its Editor stand for the grid's one open editor.
  Delegate->setParent(View);
  View->setItemDelegate(Delegate);
  Fixed = new QTableView(View);
  Fixed->setObjectName(QStringLiteral("fixed"));
  FixedHeader = SetUpView(this, Fixed, Grid->Model());
  {
    // With one selection model a row selected in either view is highlighted in both. Qt leaves the
    // replaced model to the caller, and it may go only after the switch, while nothing uses it any
    // more.
    QItemSelectionModel* own = Fixed->selectionModel();
    Fixed->setSelectionModel(View->selectionModel());
    delete own;
  }
  Fixed->setItemDelegate(Delegate);
  Fixed->setFocusPolicy(Qt::NoFocus);
  Fixed->verticalHeader()->hide();
  Fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Fixed->hide();
  // The two bars drive each other. This does not run in circles, because setting a bar to the
  // value it already has emits no signal.
  QObject::connect(Fixed->verticalScrollBar(), &QScrollBar::valueChanged, View->verticalScrollBar(),
                   &QScrollBar::setValue);
  QObject::connect(View->verticalScrollBar(), &QScrollBar::valueChanged, Fixed->verticalScrollBar(),
                   &QScrollBar::setValue);
  QObject::connect(View->verticalHeader(), &QHeaderView::sectionResized, Fixed, [this](int row, int, int size) {
    Fixed->setRowHeight(row, size);
    // A row the user resized keeps its height when the rows are sorted or moved.
    if (!Applying && row < Grid->RowCount()) {
      // Only a drag by the user gets here. Were a height pushed by Apply recorded too, the row
      // would keep it and no longer follow DefaultRowHeight. The second flag makes later row
      // passes walk the records.
      Grid->FData.Row(row).Height = size;
      Grid->FRowsCustomised = true;
    }
  });
  QObject::connect(FixedHeader, &QHeaderView::sectionResized, Fixed, [this](int c, int, int size) {
    // A drag in the fixed header is carried out on the main one, whose own handler then tells the
    // grid. The comparison stops the echo when PlaceFixed copies the width back.
    if (!Applying && Header->sectionSize(c) != size) Header->resizeSection(c, size);
  });
  // The view's own bar is hidden but still holds the range and value; HBar, which lies below the
  // footer, mirrors it and drives it.
  View->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  View->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  View->verticalHeader()->setFixedWidth(12);
  Input = new QWidget(View);
  Input->setObjectName(QStringLiteral("input"));
  Input->setAutoFillBackground(true);
  Footer = new TFooterStrip(this, Frame);
  Footer->setObjectName(QStringLiteral("footer"));
  HBar = new QScrollBar(Qt::Horizontal, Frame);

  QScrollBar* inner = View->horizontalScrollBar();
  // The strip's bar starts as the view's own, which signals only changes: columns that fit from
  // the start would leave it at a new bar's range, shown and scrolling nothing.
  const auto follow = [this](int min, int max) {
    HBar->setRange(min, max);
    HBar->setPageStep(View->horizontalScrollBar()->pageStep());
    HBar->setSingleStep(View->horizontalScrollBar()->singleStep());
  };
  follow(inner->minimum(), inner->maximum());
  // Layout decides by the range whether the bar is shown, so a change of range places the strips
  // again.
  QObject::connect(inner, &QScrollBar::rangeChanged, HBar, [this, follow](int min, int max) {
    follow(min, max);
    Layout();
  });
  QObject::connect(inner, &QScrollBar::valueChanged, HBar, &QScrollBar::setValue);
  QObject::connect(HBar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

  for (QHeaderView* header : {static_cast<QHeaderView*>(Header), static_cast<QHeaderView*>(FixedHeader)}) {
    // A click on a fixed column lands on the header that covers the main one, so both are
    // connected; the column index means the same in either.
    QObject::connect(header, &QHeaderView::sectionClicked, Frame,
                     [this](int c) { CallSafely(Grid, [&] { Grid->HeaderClick(c); }); });
    QObject::connect(header, &QHeaderView::sectionDoubleClicked, Frame,
                     [this](int c) { CallSafely(Grid, [&] { Grid->HeaderDblClick(c); }); });
  }
  // goCanHideColumn: the header's own menu shows and hides columns.
  Header->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(Header, &QWidget::customContextMenuRequested, Frame, [this](const QPoint& pos) {
    if (!(Grid->Options() & goCanHideColumn)) return;
    QMenu menu;
    for (int c = 0; c < Grid->ColumnCount(); ++c) {
      TNxCustomColumn* column = Grid->Columns()->Item(c);
      QAction* action = menu.addAction(column->Header()->Caption().replace(u'\n', u' '));
      action->setCheckable(true);
      action->setChecked(column->Visible());
      action->setData(c);
    }
    // The menu runs an event loop of its own in which the columns can change, so the index stored
    // with the entry is checked again before it is used.
    if (QAction* chosen = menu.exec(Header->mapToGlobal(pos))) {
      const int c = chosen->data().toInt();
      if (c < Grid->ColumnCount()) CallSafely(Grid, [&] { Grid->Columns()->Item(c)->SetVisible(chosen->isChecked()); });
    }
  });
  QObject::connect(Header, &QHeaderView::sectionResized, Frame, [this](int c, int, int size) {
    // Resizes made before the footer exists have nothing to place. Later ones move the overlays
    // whoever caused them, but only those made by the user are reported to the grid.
    if (!Footer) return;
    PlaceFixed();
    PlaceInputEditors();
    Footer->update();
    if (!Applying) CallSafely(Grid, [&] { Grid->UserResizedColumn(c, size); });
  });
  QObject::connect(Header, &QHeaderView::sectionMoved, Frame, [this](int, int, int) {
    PlaceInputEditors();
    Footer->update();
  });
  QObject::connect(View->verticalHeader(), &QHeaderView::sectionMoved, Frame,
                   [this](int, int oldVisual, int newVisual) {
                     if (Applying) return;
                     // The store holds the order: the header's own move is undone and the row moves there.
                     ++Applying;
                     // The undo is itself a move and enters this handler again, where Applying
                     // sends it back. A drag from 2 to 5 is undone by moving 5 to 2, and
                     // UserMoveRow(2, 5) then reorders the store.
                     View->verticalHeader()->moveSection(newVisual, oldVisual);
                     --Applying;
                     CallSafely(Grid, [&] { Grid->UserMoveRow(oldVisual, newVisual); });
                   });
  for (QTableView* view : Views()) {
    QObject::connect(view, &QAbstractItemView::clicked, Frame,
                     [this](const QModelIndex& i) { CallSafely(Grid, [&] { Grid->CellClick(i.column(), i.row()); }); });
    QObject::connect(view, &QAbstractItemView::doubleClicked, Frame, [this](const QModelIndex& i) {
      CallSafely(Grid, [&] { Grid->CellDblClick(i.column(), i.row()); });
    });
  }
  // Both signals are needed: with whole rows selected, a step to the next column changes the
  // current cell but not the selection.
  QObject::connect(View->selectionModel(), &QItemSelectionModel::selectionChanged, Frame,
                   [this](const QItemSelection&, const QItemSelection&) { SyncSelectionFromView(); });
  QObject::connect(View->selectionModel(), &QItemSelectionModel::currentChanged, Frame,
                   [this](const QModelIndex&, const QModelIndex&) { SyncSelectionFromView(); });
}

bool TGridWidget::IsInputEditor(const QObject* object) const {
  // The focus can sit in a child of an editor, so descendants count as the editor too.
  for (const QWidget* w : InputEditors)
    if (w == object || (w && w->isAncestorOf(qobject_cast<const QWidget*>(object)))) return true;
  return false;
}

QList<QTableView*> TGridWidget::Views() const {
  QList<QTableView*> views{View};
  if (Fixed) views << Fixed;
  return views;
}

int TGridWidget::SectionX(int c) const {
  // A scrolling column's place includes the scroll offset; a fixed one's must not, so it is taken
  // from the header's start and mirrored when the layout runs right to left. In a viewport 500
  // wide, a first column of 80 then starts at 420.
  if (!IsFixed(c)) return Header->sectionViewportPosition(c);
  const int position = Header->sectionPosition(c);
  return View->isRightToLeft() ? View->viewport()->width() - position - Header->sectionSize(c) : position;
}

void TGridWidget::PlaceFixed() {
  if (!Fixed || !Input) return;
  const int fixedCols = std::min(Grid->FixedCols(), Grid->ColumnCount());
  int width = 0;
  for (int c = 0; c < fixedCols; ++c)
    if (!Header->isSectionHidden(c)) width += Header->sectionSize(c);
  // Zero covers a grid without fixed columns as well as one whose fixed columns are all hidden.
  if (width == 0) {
    Fixed->hide();
    return;
  }
  ++Applying;
  // The overlay carries the full model and hides what is not fixed, instead of showing a part of
  // it, so column numbers agree in both views. Applying is raised meanwhile because these calls
  // make its header signal.
  for (int c = 0; c < Grid->ColumnCount(); ++c) {
    Fixed->setColumnHidden(c, c >= fixedCols || Header->isSectionHidden(c));
    if (c < fixedCols && Fixed->columnWidth(c) != Header->sectionSize(c))
      Fixed->setColumnWidth(c, Header->sectionSize(c));
    FixedHeader->setSectionResizeMode(
        c, (Grid->Options() & goLockFixedCols) ? QHeaderView::Fixed : Header->sectionResizeMode(c));
  }
  FixedHeader->InputHeight = Header->InputHeight;
  FixedHeader->setVisible(!Header->isHidden());
  FixedHeader->setFixedHeight(Header->height());
  --Applying;
  const QRect vp = View->viewport()->geometry();
  const int top = Header->isHidden() ? vp.y() : Header->geometry().y();
  // QRect::right() is the last pixel inside, hence the 1: a viewport from 0 to 499 and fixed
  // columns 80 wide give 420.
  const int x = View->isRightToLeft() ? vp.right() + 1 - width : vp.x();
  Fixed->setGeometry(x, top, width, vp.bottom() + 1 - top);
  Fixed->verticalScrollBar()->setValue(View->verticalScrollBar()->value());
  Fixed->show();
  // The order of these two decides what is on top: the fixed columns cover the view, and the input
  // row has to cover their header.
  Fixed->raise();
  Input->raise();
}

void TGridWidget::Layout() {
  if (!HBar) return;
  const QRect r = Frame->contentsRect();
  const bool footer = Grid->Options() & goFooter;
  const int footerHeight = footer ? Grid->FooterSize() : 0;
  // The bar shows when there is something to scroll, and also without that while HideScrollBar is
  // off. In a frame 300 high, a footer of 20 and a bar of 16 leave 264 for the view.
  const bool bar = HBar->maximum() > 0 || !Grid->HideScrollBar();
  const int barHeight = bar ? HBar->sizeHint().height() : 0;
  View->setGeometry(r.x(), r.y(), r.width(), std::max(0, r.height() - footerHeight - barHeight));
  // Read after the view has its new size. The strips take the viewport's left edge and width
  // rather than the frame's, so footer cells stand under their columns beside the row header and
  // scroll bar.
  const QRect vp = View->viewport()->geometry().translated(View->pos());
  Footer->setVisible(footer);
  Footer->setGeometry(vp.x(), View->geometry().bottom() + 1, vp.width(), footerHeight);
  HBar->setVisible(bar);
  HBar->setGeometry(vp.x(), View->geometry().bottom() + 1 + footerHeight, vp.width(), barHeight);
  Footer->update();
}

void TGridWidget::RebuildInput() {
  for (QWidget* w : InputEditors) delete w;
  InputEditors.clear();
  if (!(Grid->Options() & goInput)) return;
  ++Applying;
  for (int c = 0; c < Grid->ColumnCount(); ++c) {
    TNxCustomColumn* column = Grid->Columns()->Item(c);
    QWidget* editor;
    // A column that takes no input still gets an editor, a disabled line with its InputCaption,
    // because the list is indexed by column number everywhere else.
    const bool takes = (column->Options() & coCanInput) && column->Kind() != ckIncrement && !Grid->ReadOnly();
    if (auto* list = dynamic_cast<TNxListColumn*>(column); list && takes) {
      auto* combo = new QComboBox(Input);
      for (int i = 0; i < list->Items()->Count(); ++i) combo->addItem(list->Items()->Strings(i));
      bool ok = false;
      const int index = column->InputValue().toInt(&ok);
      combo->setCurrentIndex(ok ? index : -1);
      QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, c](int i) {
        // Applying marks a choice made by the grid's own push, which must not come back as input.
        // The column number was fixed when the editor was made, so it is checked against the
        // present count.
        if (Applying || c >= Grid->ColumnCount()) return;
        CallSafely(Grid, [&] { Grid->Columns()->Item(c)->SetInputValue(i < 0 ? QString() : QString::number(i)); });
      });
      editor = combo;
    } else {
      auto* line = new QLineEdit(Input);
      line->setFrame(false);
      line->setAlignment(ToQtAlignment(column->Alignment()));
      if (takes) {
        line->setText(column->InputValue());
        // textEdited comes only from typing, not from setText, so what the grid writes into the
        // line is not reported back.
        QObject::connect(line, &QLineEdit::textEdited, line, [this, c](const QString& t) {
          if (Applying || c >= Grid->ColumnCount()) return;
          CallSafely(Grid, [&] { Grid->Columns()->Item(c)->SetInputValue(t); });
        });
      } else {
        line->setText(column->InputCaption());
        line->setReadOnly(true);
        line->setEnabled(false);
      }
      editor = line;
    }
    auto* filter = new TControlEventFilter(Grid);
    // The filter belongs to the editor it watches, and the next rebuild deletes both together.
    filter->setParent(editor);
    filter->Watch(editor);
    editor->show();
    InputEditors << editor;
  }
  --Applying;
  PlaceInputEditors();
}

void TGridWidget::PlaceInputEditors() {
  if (!Input) return;
  const bool on = Grid->Options() & goInput;
  Input->setVisible(on && !Header->isHidden());
  // isVisible() asks the parents as well, so a grid whose window is not shown stops here and the
  // placing is left to a later call.
  if (!Input->isVisible()) return;
  const QRect hg = Header->geometry();
  // The strip is the bottom InputHeight pixels of the header: one 42 high with an InputHeight of
  // 20 gives a strip from 22 down.
  Input->setGeometry(hg.x(), hg.y() + hg.height() - Header->InputHeight, hg.width(), Header->InputHeight);
  for (int c = 0; c < InputEditors.size(); ++c) {
    QWidget* editor = InputEditors[c];
    // The editors can belong to an earlier set of columns until the next RebuildInput, so there
    // may be more of them than columns.
    if (c >= Grid->ColumnCount() || Header->isSectionHidden(c)) {
      editor->hide();
      continue;
    }
    editor->setGeometry(SectionX(c), 0, Header->sectionSize(c) - 1, Header->InputHeight);
    editor->show();
    // Editors of scrolled columns slide beneath the fixed ones.
    if (IsFixed(c)) editor->raise();
  }
}

void TGridWidget::SyncSelectionToView() {
  QItemSelectionModel* sm = View->selectionModel();
  QAbstractItemModel* model = Grid->Model();
  const int rows = Grid->RowCount(), cols = Grid->ColumnCount();
  ++Applying;
  QItemSelection selection;
  if (cols > 0) {
    const bool fullRow = Grid->Options() & goSelectFullRow;
    if (fullRow) {
      for (int r = 0; r < rows;) {
        if (!Grid->Data().Row(r).Selected) {
          ++r;
          continue;
        }
        // Neighbouring rows are joined: selected rows 2, 3, 4 and 7 give the ranges 2 to 4 and 7
        // to 7. Selecting all rows is then one range, however many there are.
        int last = r;
        while (last + 1 < rows && Grid->Data().Row(last + 1).Selected) ++last;
        selection.select(model->index(r, 0), model->index(last, cols - 1));
        r = last + 1;
      }
    } else if (Grid->SelectedRow() >= 0 && Grid->SelectedColumn() >= 0) {
      const QModelIndex i = model->index(Grid->SelectedRow(), Grid->SelectedColumn());
      selection.select(i, i);
    }
  }
  sm->select(selection, QItemSelectionModel::ClearAndSelect);
  // NoUpdate keeps the new current cell from changing the selection just made. A row can be
  // selected with no column, -1, and then column 0 is made current, since an index needs both.
  if (Grid->SelectedRow() >= 0 && cols > 0)
    sm->setCurrentIndex(model->index(Grid->SelectedRow(), std::max(0, Grid->SelectedColumn())),
                        QItemSelectionModel::NoUpdate);
  else sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  --Applying;
  View->verticalHeader()->viewport()->update();
}

void TGridWidget::SyncSelectionFromView() {
  if (Applying) return;
  QItemSelectionModel* sm = View->selectionModel();
  std::vector<int> rows;
  // Ranges that cross the same row in different columns list that row more than once, and the rows
  // come in the order of the ranges. Without a current cell the call below passes -1 for both
  // numbers.
  for (const QItemSelectionRange& range : sm->selection())
    for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
  const QModelIndex current = sm->currentIndex();
  CallSafely(Grid, [&] { Grid->UserSelected(rows, current.column(), current.row()); });
  View->verticalHeader()->viewport()->update();
}

void TGridWidget::Apply(TGridAspect aspect) {
  // A counter rather than a flag, since pushes nest: an inner one ending must not let signals
  // through while an outer one still runs.
  ++Applying;
  switch (aspect) {
    case gaOptions: {
      const TGridOptions o = Grid->Options();
      const bool lines = (o & goGrid) && (Grid->GridLinesStyle() == lsNormal || Grid->GridLinesStyle() == lsActiveRows);
      for (QTableView* view : Views()) view->setShowGrid(lines);
      Header->setVisible(o & goHeader);
      View->verticalHeader()->setVisible(o & goIndicator);
      View->verticalHeader()->setSectionResizeMode((o & goRowResizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
      View->verticalHeader()->setSectionsMovable(o & goRowMoving);
      Header->setSectionsMovable(!(o & goDisableColumnMoving));
      for (QTableView* view : Views()) {
        view->setSelectionBehavior((o & goSelectFullRow) ? QAbstractItemView::SelectRows
                                                         : QAbstractItemView::SelectItems);
        view->setSelectionMode((o & goMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
      }
      QAbstractItemView::EditTriggers triggers = QAbstractItemView::NoEditTriggers;
      // Double click is not among the triggers: it is reported through CellDblClick and opens no
      // editor by itself. A read-only grid has no trigger at all.
      if (!Grid->ReadOnly()) {
        triggers = QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
        if (o & goSecondClickEdit) triggers |= QAbstractItemView::SelectedClicked;
      }
      for (QTableView* view : Views()) view->setEditTriggers(triggers);
      View->setTabKeyNavigation(!Grid->TabLeaveControl() || Grid->WantTabs());
      View->setVerticalScrollBarPolicy(Grid->HideScrollBar() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
      // Each inner Apply raises the counter itself, so this call takes back its own count first
      // and restores it afterwards; the decrement at the end of the method relies on that. The
      // same pattern returns in the cases below.
      --Applying;
      Apply(gaSizes);
      Apply(gaInput);
      Apply(gaSelection);
      ++Applying;
      View->viewport()->update();
      break;
    }
    case gaAppearance:
      --Applying;
      Apply(gaColors);
      ++Applying;
      break;
    case gaColors: {
      QPalette p = View->palette();
      p.setColor(QPalette::Base, ToQColor(Grid->Color()));
      p.setColor(QPalette::Text, ToQColor(Grid->Font()->Color()));
      p.setColor(QPalette::Active, QPalette::Highlight, ToQColor(Grid->SelectionColor()));
      // aoHideSelection: an unfocused grid's selection looks like any other cell.
      const bool hide = Grid->AppearanceOptions() & aoHideSelection;
      p.setColor(QPalette::Inactive, QPalette::Highlight,
                 hide ? ToQColor(Grid->Color()) : ToQColor(Grid->InactiveSelectionColor()));
      p.setColor(QPalette::Active, QPalette::HighlightedText, ToQColor(Grid->HighlightedTextColor()));
      p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 hide ? ToQColor(Grid->Font()->Color()) : ToQColor(Grid->HighlightedTextColor()));
      // The empty style sheet matters too: it takes the flat look away again when HeaderStyle
      // changes back.
      const QString headerStyle = Grid->HeaderStyle() == hsFlatBorders
                                      ? QStringLiteral("QHeaderView::section { border: 0px; padding: 2px; }")
                                      : QString();
      for (QTableView* view : Views()) {
        view->setPalette(p);
        view->viewport()->update();
        view->horizontalHeader()->setStyleSheet(headerStyle);
      }
      break;
    }
    case gaSizes: {
      for (QTableView* view : Views()) view->verticalHeader()->setDefaultSectionSize(Grid->DefaultRowHeight());
      // Set before the header's height, which includes it: captions of 22 and an input row of 20
      // make 42.
      Header->InputHeight = (Grid->Options() & goInput) ? Grid->InputSize() : 0;
      Header->setFixedHeight(Grid->HeaderHeight() + Header->InputHeight);
      --Applying;
      // Runs after the new default height, so that rows with a height of their own get it back.
      Apply(gaRows);
      ++Applying;
      Layout();
      PlaceInputEditors();
      break;
    }
    case gaColumns:
    case gaColumnLayout: {
      for (int c = 0; c < Grid->ColumnCount(); ++c) {
        const TNxCustomColumn* column = Grid->Columns()->Item(c);
        // Shown before it is measured, since Qt gives a hidden section the size 0. A hidden column
        // is not resized here; it gets its width when it is shown.
        Header->setSectionHidden(c, !column->Visible());
        if (Header->sectionSize(c) != column->Width() && column->Visible()) Header->resizeSection(c, column->Width());
        Header->setSectionResizeMode(c,
                                     (column->Options() & coFixedSize) ? QHeaderView::Fixed : QHeaderView::Interactive);
      }
      // A layout change ends at width and visibility. When the columns themselves have changed,
      // the captions, editors, sort mark and selection go by column number and have to be made
      // anew.
      if (aspect == gaColumns) {
        --Applying;
        Apply(gaCaptions);
        RebuildInput();
        Apply(gaSort);
        Apply(gaSelection);
        ++Applying;
        View->viewport()->update();
      }
      PlaceFixed();
      PlaceInputEditors();
      Footer->update();
      break;
    }
    case gaCaptions:
      // A line break in a caption can make the header taller, and the fixed columns copy its
      // height, so they are placed again as well.
      Header->setFixedHeight(Grid->HeaderHeight() + Header->InputHeight);
      Header->viewport()->update();
      PlaceFixed();
      break;
    case gaFooter: Footer->update(); break;
    case gaInput:
      // Editors are rebuilt only when their count no longer fits the columns. Otherwise they are
      // filled in place, which keeps the focus in the one being typed in.
      if (InputEditors.size() != ((Grid->Options() & goInput) ? Grid->ColumnCount() : 0)) {
        --Applying;
        RebuildInput();
        ++Applying;
      }
      for (int c = 0; c < InputEditors.size(); ++c) {
        const TNxCustomColumn* column = Grid->Columns()->Item(c);
        if (auto* line = qobject_cast<QLineEdit*>(InputEditors[c]); line && !line->isReadOnly()) {
          // setText moves the cursor to the end even for the same text, which would disturb typing
          // in the middle when the user's own input comes back through here.
          if (line->text() != column->InputValue()) line->setText(column->InputValue());
        } else if (auto* combo = qobject_cast<QComboBox*>(InputEditors[c])) {
          bool ok = false;
          const int index = column->InputValue().toInt(&ok);
          combo->setCurrentIndex(ok ? index : -1);
        }
      }
      PlaceInputEditors();
      break;
    case gaSelection:
      --Applying;
      SyncSelectionToView();
      ++Applying;
      break;
    case gaRows: {
      // Rows of their own height or hidden are rare: without them there is nothing to walk.
      if (!Grid->FRowsCustomised && !RowsHidden) break;
      // Found anew by this walk. It makes the next call walk the rows again even with
      // FRowsCustomised off, so that rows hidden now can be shown later.
      RowsHidden = false;
      const TGridData& data = Grid->Data();
      for (int r = 0; r < data.RowCount(); ++r) {
        const TRowInfo& info = data.Row(r);
        const int height = info.Height >= 0 ? info.Height : Grid->DefaultRowHeight();
        for (QTableView* view : Views()) {
          if (view->rowHeight(r) != height) view->setRowHeight(r, height);
          if (!info.Visible || view->isRowHidden(r)) view->setRowHidden(r, !info.Visible);
        }
        RowsHidden = RowsHidden || !info.Visible;
      }
      break;
    }
    case gaSort: {
      const TNxCustomColumn* sorted = Grid->SortedColumn();
      // Both headers get the arrow, since the sorted column may be a fixed one. It is only a mark:
      // sorting is switched off in the views, so setting it moves no row.
      for (QHeaderView* header : {static_cast<QHeaderView*>(Header), static_cast<QHeaderView*>(FixedHeader)}) {
        header->setSortIndicatorShown(sorted && Grid->SortedStyle() != soNone);
        if (sorted)
          header->setSortIndicator(sorted->Index(),
                                   sorted->SortKind() == skAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
      }
      View->viewport()->update();
      break;
    }
    case gaBiDi:
      Frame->setLayoutDirection(Grid->IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
      Layout();
      break;
  }
  --Applying;
}

void TGridWidget::ApplyRowRecords() {
  if (!Grid->FRowFieldsChanged) return;
  // Cleared before the pushes, so that a paint they cause does not start them again.
  Grid->FRowFieldsChanged = false;
  Apply(gaRows);
  Apply(gaSelection);
}

// ---- TNextGrid's widget members ---------------------------------------------------------------

QWidget* TNextGrid::CreateWidget(QWidget* parentWidget) {
  FWidgetParts = new TGridWidget(this, parentWidget);
  return FWidgetParts->Frame;
}

void TNextGrid::InitWidget() {
  if (!FWidgetParts) return;
  // The selection comes last, laid over columns and rows that are already in place. Apply is
  // called directly because UpdateWidget would drop these pushes during an update.
  for (TGridAspect a : {gaColors, gaBiDi, gaColumns, gaOptions, gaRows, gaSort, gaSelection}) FWidgetParts->Apply(a);
  FWidgetParts->Layout();
}

void TNextGrid::DestroyWidget() {
  TGridWidget* parts = FWidgetParts;
  // Cleared first, so that calls arriving while the widgets are torn down find no parts. The parts
  // object is deleted last because the views, headers and delegate hold pointers to it.
  FWidgetParts = nullptr;
  TWinControl::DestroyWidget();
  delete parts;
}

void TNextGrid::UpdateWidget(TGridAspect aspect) {
  // A change made during an update is dropped here, not kept for later, so whoever ends the update
  // has to push what changed.
  if (FWidgetParts && !Updating()) FWidgetParts->Apply(aspect);
}

void TNextGrid::BoundsChanged(bool resized) {
  TWinControl::BoundsChanged(resized);
  if (FWidgetParts && resized) FWidgetParts->Layout();
}

void TNextGrid::FontChanged() {
  TWinControl::FontChanged();
  if (FWidgetParts) {
    // The views get the font before gaSizes, whose header height is measured from it.
    for (QTableView* view : FWidgetParts->Views()) view->setFont(ToQFont(*Font()));
    FWidgetParts->Apply(gaColors);
    FWidgetParts->Apply(gaSizes);
  }
}

void TNextGrid::ColorChanged() {
  TWinControl::ColorChanged();
  UpdateWidget(gaColors);
}

bool TNextGrid::WidgetEvent(QObject* watched, QEvent* event) {
  if (FWidgetParts) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        // A key the focused part ignored comes up through its parents: it was seen already.
        if (watched != QApplication::focusWidget()) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        // In the input row Enter adds what was typed. The key events see it first, and either may
        // drop it. All three ways return true, so Enter goes no further than this row.
        if (event->type() == QEvent::KeyPress && FWidgetParts->IsInputEditor(watched) &&
            (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
          if (DoKeyDown(VK_RETURN, ShiftStateOf(k->modifiers())) == 0) return true;
          if (DoKeyPress(QChar(13)).isNull()) return true;
          AcceptInput();
          return true;
        }
        break;
      }
      case QEvent::Wheel:
        if (!FMouseWheelEnabled) return true;
        break;
      case QEvent::ContextMenu:
        // Over the header the column menu comes before the grid's popup menu.
        if ((FOptions & goCanHideColumn) &&
            (watched == FWidgetParts->Header || watched == FWidgetParts->Header->viewport()))
          return false;
        break;
      case QEvent::Resize:
        // The viewport can change its width while the frame keeps its size, as when the vertical
        // bar appears, and the footer and scroll bar are aligned with the viewport.
        if (watched == FWidgetParts->View->viewport()) FWidgetParts->Layout();
        break;
      case QEvent::Paint:
        // Repainting the grid shows what was written straight into its rows' records.
        if (watched == FWidgetParts->Frame) FWidgetParts->ApplyRowRecords();
        break;
      default: break;
    }
  }
  return TWinControl::WidgetEvent(watched, event);
}

bool TNextGrid::WantsKey(quint16 key) const {
  // The input row needs Enter for AcceptInput in WidgetEvent, so it is wanted there even with
  // FWantReturns off.
  if (key == VK_RETURN) return FWantReturns || InputSelected();
  if (key == VK_ESCAPE) return InputSelected();
  return false;
}

void TNextGrid::EditCell(int ACol, int ARow) {
  if (!FWidgetParts || !CanEditCell(ACol, ARow)) return;
  const QModelIndex index = FModel->index(ARow, ACol);
  // Made current before the editor opens, so the grid's selection already stands on this cell when
  // Enter or an arrow steps on from it.
  FWidgetParts->View->setCurrentIndex(index);
  FWidgetParts->View->edit(index);
}

bool TNextGrid::EditorActive() const { return FWidgetParts && FWidgetParts->Delegate->Editor; }

void TNextGrid::EndEditing(bool apply) {
  if (!FWidgetParts) return;
  FWidgetParts->Delegate->EndEditing(apply);
  // Tested again because applying the edit runs the grid's events, and those can take the window
  // away.
  if (FWidgetParts) FWidgetParts->View->setFocus(Qt::OtherFocusReason);
}

bool TNextGrid::InputSelected() const {
  return FWidgetParts && FWidgetParts->IsInputEditor(QApplication::focusWidget());
}

void TNextGrid::ScrollToRow(int Index) {
  if (!FWidgetParts || Index < 0 || Index >= RowCount() || ColumnCount() == 0) return;
  // Rows just added are laid out first, so the scroll range reaches them; a view whose rows grew
  // since it last painted stops its first scroll at its old last row, so the second one places it.
  FWidgetParts->View->doItemsLayout();
  // With no column selected the number is -1, which gives no valid index, so column 0 is used.
  const QModelIndex index = FModel->index(Index, std::max(0, FSelectedColumn));
  FWidgetParts->View->scrollTo(index);
  FWidgetParts->View->scrollTo(index);
}

void TNextGrid::ScrollToColumn(int Index) {
  if (!FWidgetParts || Index < 0 || Index >= ColumnCount() || RowCount() == 0) return;
  FWidgetParts->View->doItemsLayout();
  // The row is the first one in view, so the scroll moves sideways and leaves the vertical
  // position alone.
  FWidgetParts->View->scrollTo(FModel->index(std::max(0, FirstVisibleRow()), Index));
}

int TNextGrid::FirstVisibleRow() const {
  if (!FWidgetParts) return RowCount() > 0 ? 0 : -1;
  return FWidgetParts->View->rowAt(0);
}

int TNextGrid::VisibleRows() const {
  if (!FWidgetParts || RowCount() == 0) return 0;
  QTableView* view = FWidgetParts->View;
  const int first = view->rowAt(0);
  int last = view->rowAt(view->viewport()->height() - 1);
  // rowAt gives -1 below the last row, when the rows do not fill the view. Rows 10 to 19 count as
  // 10; a row cut off at the edge counts in full.
  if (last < 0) last = RowCount() - 1;
  return first < 0 ? 0 : last - first + 1;
}

namespace {

// The cell under a point of the grid's client area: the fixed columns' view first, it lies on top.
QModelIndex CellAt(const TGridWidget& parts, int X, int Y) {
  for (QTableView* view : {parts.Fixed, static_cast<QTableView*>(parts.View)}) {
    if (!view->isVisible() && view == parts.Fixed) continue;
    const QPoint p = view->viewport()->mapFrom(parts.Frame, QPoint(X, Y));
    // A point inside the fixed columns is settled there, even where no cell lies under it; going
    // on would find the scrolled cell hidden beneath.
    if (view->viewport()->rect().contains(p)) return view->indexAt(p);
  }
  return QModelIndex();
}

}  // namespace

int TNextGrid::GetRowAtPos(int X, int Y) const {
  if (!FWidgetParts) return -1;
  const QModelIndex i = CellAt(*FWidgetParts, X, Y);
  return i.isValid() ? i.row() : -1;
}

TNxCustomColumn* TNextGrid::GetColumnAtPos(int X, int Y) const {
  if (!FWidgetParts) return nullptr;
  const QModelIndex i = CellAt(*FWidgetParts, X, Y);
  return i.isValid() ? FColumns->Item(i.column()) : nullptr;
}

int TNextGrid::HeaderHeight() const {
  int lines = 1;
  for (int c = 0; c < ColumnCount(); ++c)
    if (FColumns->Item(c)->Visible()) lines = std::max(lines, CaptionLines(FColumns->Item(c)->Header()->Caption()));
  const int lineHeight = WidgetsAvailable() ? QFontMetrics(ToQFont(*Font())).lineSpacing() : 15;
  // FHeaderSize is a lower bound. At 15 pixels a line, a caption of two lines needs 2 * 15 + 6 =
  // 36, so a size of 20 grows to 36 while one of 40 stays.
  return std::max(FHeaderSize, lines * lineHeight + 6);
}

void TNextGrid::BestFitColumn(int Index, TBestFitMode BestFitMode) {
  TNxCustomColumn* column = FColumns->Item(Index);
  int width = 0;
  const bool gui = WidgetsAvailable();
  auto measure = [&](const QFont& font, const QString& text) {
    // Without widgets there are no fonts to measure, so 7 pixels a character stand in: a header of
    // 5 characters gives 35, 47 with the room for the mark and 55 as the column's width.
    if (!gui) return int(text.size()) * 7;
    return QFontMetrics(font).horizontalAdvance(text);
  };
  if (BestFitMode != bfHeader) {
    const QFont font = ToQFont(*column->Font());
    if (column->Kind() == ckCheckBox) width = 16;
    for (const QString& text : FitCandidates(*this, Index)) width = std::max(width, measure(font, text));
  }
  if (BestFitMode != bfCells) {
    const QFont font = ToQFont(*Font());
    // The lines of a caption stand under one another, so the widest line counts and not their sum.
    for (const QString& line : column->Header()->Caption().split(u'\n'))
      width = std::max(width, measure(font, line) + 12);  // room for the sort mark
  }
  column->SetWidth(width + 8);
}

void TNextGrid::BestFitColumns(TBestFitMode BestFitMode) {
  for (int c = 0; c < ColumnCount(); ++c)
    if (FColumns->Item(c)->Visible()) BestFitColumn(c, BestFitMode);
}

void TNextGrid::BestFitRow(int Index) {
  CheckRow(Index);
  const int lineHeight = WidgetsAvailable() ? QFontMetrics(ToQFont(*Font())).lineSpacing() : 15;
  int lines = 1;
  for (int c = 0; c < ColumnCount(); ++c) {
    if (!FColumns->Item(c)->Visible()) continue;
    QString text = DisplayText(c, Index);
    // The pair has to be replaced before the single character; otherwise a break written as both
    // would count as two lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    lines = std::max(lines, CaptionLines(text));
  }
  // The row does not go below the default height. At 15 pixels a line, three lines ask for 3 * 15
  // + 4 = 49.
  SetRowHeight(Index, std::max(FDefaultRowHeight, lines * lineHeight + 4));
}

// ---- scroll bars and the canvas ---------------------------------------------------------------

int TNextGrid::ScrollPosition(bool vertical) const {
  if (!FWidgetParts) return -1;
  const QTableView* view = FWidgetParts->View;
  return (vertical ? view->verticalScrollBar() : view->horizontalScrollBar())->value();
}

void TNextGrid::SetScrollPosition(bool vertical, int value) {
  if (!FWidgetParts) return;
  QTableView* view = FWidgetParts->View;
  // The scroll range follows the rows only once the view has laid them out, which for rows added
  // since it last painted takes two passes (as in ScrollToRow).
  for (int pass = 0; pass < 2; ++pass) {
    view->doItemsLayout();
    (vertical ? view->verticalScrollBar() : view->horizontalScrollBar())->setValue(value);
  }
}

TCanvas* TNextGrid::Canvas() const {
  if (!FCanvas) {
    // Made on first use. The canvas keeps a plain pointer to the picture, so the picture is
    // created first and has to live as long. Drawing goes into this picture, not onto the window.
    FCanvasPicture = std::make_unique<TPicture>();
    FCanvas = std::make_unique<TCanvas>(FCanvasPicture.get(), [this] {
      // An image without width or height is null and cannot be drawn on, so each side is at least
      // 1. A client area of another size brings a fresh white image, and what was drawn before is
      // gone; at the same size it is kept.
      const QSize size(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
      if (FCanvasPicture->Width() == size.width() && FCanvasPicture->Height() == size.height()) return;
      QImage image(size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      FCanvasPicture->SetImage(image);
    });
    FCanvas->Font()->Assign(Font());
  }
  return FCanvas.get();
}
