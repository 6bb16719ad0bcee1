// Panels, images, link labels and timers, with their Qt bridges.
#include "platform/vcl/ExtCtrls.h"

#include "platform/rtl/ScriptMembers.h"

#include "platform/vcl/Canvas.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>

// ---- TPanel -----------------------------------------------------------------------------------

namespace {

// How a panel shows on its QFrame: the outer bevel or border as the frame, the caption as a label
// inside it.
void PushPanelFrame(const TPanel& c, QFrame& w) {
  // BevelKind counts only while the panel has neither an outer bevel nor a border; otherwise the
  // outer bevel alone picks sunken or raised.
  if (c.BevelOuter() == bvNone && c.BorderStyle() == bsNone)
    w.setFrameStyle(c.BevelKind() == bkNone   ? QFrame::NoFrame
                    : c.BevelKind() == bkFlat ? QFrame::Box | QFrame::Plain
                                              : QFrame::Panel | QFrame::Sunken);
  else w.setFrameStyle(QFrame::Panel | (c.BevelOuter() == bvLowered ? QFrame::Sunken : QFrame::Raised));
  w.setLineWidth(c.BevelWidth());
}
void PushPanelCaption(const TPanel& c, QFrame& w) {
  // The caption label is kept in no field but found as the first direct QLabel child. CreateWidget
  // makes it together with the frame, ahead of the widgets of child controls, which can be QLabels
  // too, as those of TImage and TLinkLabel are.
  auto* label = w.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  if (!label) return;
  label->setText(c.ShowCaption() ? c.Caption() : QString());
  Qt::Alignment a = Qt::AlignVCenter;
  a |= c.Alignment() == taLeftJustify    ? Qt::AlignLeft
       : c.Alignment() == taRightJustify ? Qt::AlignRight
                                         : Qt::AlignHCenter;
  label->setAlignment(a);
  label->setGeometry(c.InnerRect());
  // Sent to the bottom so that controls placed on the panel cover the caption.
  label->lower();
}
// InitWidget sends the whole list to a new widget; the setters push only the parts they affect.
const TWidgetPush<TPanel, QFrame> PanelPushes[] = {PushPanelFrame, PushPanelCaption};

// The panel's frame, with what its canvas drew painted over the frame's own drawing.
class TPanelFrame : public QFrame {
public:
  TPanelFrame(QWidget* parent, const TPanel* panel) : QFrame(parent), FPanel(panel) {}

protected:
  void paintEvent(QPaintEvent* event) override {
    // The frame paints itself first, so the drawing lies over it; Qt paints child widgets after
    // this, so the caption and the controls stay on top.
    QFrame::paintEvent(event);
    if (const QImage* drawing = FPanel->Drawing()) {
      QPainter painter(this);
      painter.drawImage(0, 0, *drawing);
    }
  }

private:
  // Not owned. The frame asks the panel for its drawing at each paint, so the panel must answer
  // null once the drawing is gone.
  const TPanel* FPanel;
};

}  // namespace

KELVAT_REGISTER_CLASS(TPanel)
const TClassInfo& TPanel::StaticClassInfo() {
  // Built on the first call and kept. The entries name the setters, so a value set through them is
  // clamped and pushed to the widget as it is from code.
  static const TClassInfo info =
      TClassBuilder<TPanel>(QStringLiteral("TPanel"), &TWinControl::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Caption"), &TPanel::Caption, &TPanel::SetCaption)
          .Enumeration(QStringLiteral("BevelOuter"), EnumTypeOf<TPanelBevel>(), &TPanel::BevelOuter,
                       &TPanel::SetBevelOuter)
          .Enumeration(QStringLiteral("BevelInner"), EnumTypeOf<TPanelBevel>(), &TPanel::BevelInner,
                       &TPanel::SetBevelInner)
          .Integer(QStringLiteral("BevelWidth"), &TPanel::BevelWidth, &TPanel::SetBevelWidth)
          .Enumeration(QStringLiteral("BevelKind"), EnumTypeOf<TBevelKind>(), &TPanel::BevelKind, &TPanel::SetBevelKind)
          .Integer(QStringLiteral("BorderWidth"), &TPanel::BorderWidth, &TPanel::SetBorderWidth)
          .Enumeration(QStringLiteral("BorderStyle"), EnumTypeOf<TFormBorderStyle>(), &TPanel::BorderStyle,
                       &TPanel::SetBorderStyle)
          .Enumeration(QStringLiteral("Alignment"), EnumTypeOf<TAlignment>(), &TPanel::Alignment, &TPanel::SetAlignment)
          .Boolean(QStringLiteral("ShowCaption"), &TPanel::ShowCaption, &TPanel::SetShowCaption)
          .Build();
  return info;
}

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
  SetColor(clBtnFace);
  SetParentColor(true);
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TPanelBevel value) {
  FBevelOuter = value;
  FrameChanged();
}
void TPanel::SetBevelInner(TPanelBevel value) {
  FBevelInner = value;
  FrameChanged();
}
void TPanel::SetBevelWidth(int value) {
  // Never below 1, since InnerRect adds this width once for each bevel that is on.
  FBevelWidth = std::max(1, value);
  FrameChanged();
}
void TPanel::SetBevelKind(TBevelKind value) {
  FBevelKind = value;
  FrameChanged();
}
void TPanel::SetBorderWidth(int value) {
  FBorderWidth = std::max(0, value);
  FrameChanged();
}
void TPanel::SetBorderStyle(TBorderStyle value) {
  // A panel knows two border styles only: any value other than bsNone, bsDialog for instance, is
  // stored as bsSingle.
  FBorderStyle = value == bsNone ? bsNone : bsSingle;
  FrameChanged();
}
void TPanel::SetAlignment(TAlignment value) {
  FAlignment = value;
  TextChanged();
}
void TPanel::SetShowCaption(bool value) {
  FShowCaption = value;
  TextChanged();
}

// Adds up what lies between the edge and the content. BorderWidth 2, both bevels on with
// BevelWidth 3 and a single border give 2 + 3 + 3 + 1 = 9 on each side. With the defaults only the
// raised outer bevel counts, so a client area of 185 by 41 leaves 183 by 39.
QRect TPanel::InnerRect() const {
  int inset = FBorderWidth;
  if (FBevelOuter != bvNone) inset += FBevelWidth;
  if (FBevelInner != bvNone) inset += FBevelWidth;
  if (FBorderStyle == bsSingle) inset += 1;
  return ClientRect().adjusted(inset, inset, -inset, -inset);
}

TPanel::~TPanel() {
  // The frame outlives this part of the panel (the base class frees it after the children) and
  // must find no drawing by then.
  delete FCanvas;
  // Freed after the canvas, which was built on this picture.
  delete FDrawing;
  FCanvas = nullptr;
  FDrawing = nullptr;
}

// Makes the picture and its canvas on first use, so a panel that is never drawn on holds neither.
// The members are mutable because this getter is const.
TCanvas* TPanel::Canvas() const {
  if (!FCanvas) {
    FDrawing = new TPicture;
    FDrawing->OnChange = [this](TObject*) {
      if (Handle()) Handle()->update();
    };
    FCanvas = new TCanvas(FDrawing, [this] {
      // At least one pixel each way, as an image without size cannot be painted on.
      const QSize size(std::max(1, Width()), std::max(1, Height()));
      if (!FDrawing->Empty() && FDrawing->Width() >= size.width() && FDrawing->Height() >= size.height()) return;
      // Grows each side separately and never shrinks one: a 200 by 50 drawing on a panel now 150
      // by 80 becomes 200 by 80, so nothing drawn earlier is cut off.
      QImage image(size.expandedTo(FDrawing->Image().size()), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      // The temporary painter ends with this statement, so the image is finished before SetImage
      // takes it.
      if (!FDrawing->Empty()) QPainter(&image).drawImage(0, 0, FDrawing->Image());
      FDrawing->SetImage(image);
    });
    // The panel's font is taken over once, when the canvas is made; later changes to it are not
    // passed on here.
    FCanvas->Font()->Assign(Font());
  }
  return FCanvas;
}

const QImage* TPanel::Drawing() const { return FDrawing && !FDrawing->Empty() ? &FDrawing->Image() : nullptr; }

QWidget* TPanel::CreateWidget(QWidget* parentWidget) {
  auto* frame = new TPanelFrame(parentWidget, this);
  auto* label = new QLabel(frame);
  // Mouse events pass through the caption to the frame, so a click on the text counts as a click
  // on the panel.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return frame;
}

void TPanel::InitWidget() { PushWidget(*this, PanelPushes); }

// For changes that alter InnerRect. Realign is needed because AlignRect returns InnerRect, so
// aligned children must move along with the frame.
void TPanel::FrameChanged() {
  PushWidget(*this, PushPanelFrame);
  // The caption and the aligned children sit inside the frame.
  PushWidget(*this, PushPanelCaption);
  Realign();
}

void TPanel::TextChanged() { PushWidget(*this, PushPanelCaption); }

void TPanel::BoundsChanged(bool resized) {
  TWinControl::BoundsChanged(resized);
  // The caption stays placed within the new size.
  if (resized) PushWidget(*this, PushPanelCaption);
}

// ---- TImage -----------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TImage)
const TClassInfo& TImage::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TImage>(QStringLiteral("TImage"), &TGraphicControl::StaticClassInfo())
          .Creatable()
          .Object<TPicture>(QStringLiteral("Picture"), &TImage::Picture)
          .Boolean(QStringLiteral("Stretch"), &TImage::Stretch, &TImage::SetStretch)
          .Boolean(QStringLiteral("Proportional"), &TImage::Proportional, &TImage::SetProportional)
          .Boolean(QStringLiteral("Center"), &TImage::Center, &TImage::SetCenter)
          .Boolean(QStringLiteral("Transparent"), &TImage::Transparent, &TImage::SetTransparent)
          .Boolean(QStringLiteral("AutoSize"), &TImage::AutoSize, &TImage::SetAutoSize)
          .Script(TScriptMembersOf<TImage>().Property(QStringLiteral("Canvas"), QStringLiteral("TCanvas"),
                                                      &TImage::Canvas, nullptr))
          .Build();
  return info;
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(new TPicture) {
  // Changes to the picture reach the widget through this handler, so code that alters the picture
  // need not refresh the control itself.
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
  // Unhooked first, so that nothing in the teardown can call PictureChanged. The canvas goes
  // before the picture it draws on.
  FPicture->OnChange = nullptr;
  DestroyWidget();
  delete FCanvas;
  delete FPicture;
}

TCanvas* TImage::Canvas() const {
  if (!FCanvas)
    FCanvas = new TCanvas(FPicture, [this] {
      // Only an empty picture is replaced; one that is already loaded is drawn on as it is, at its
      // own size. A control without area gets no bitmap.
      if (!FPicture->Empty() || Width() <= 0 || Height() <= 0) return;
      QImage image(Width(), Height(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      FPicture->SetImage(image);
    });
  return FCanvas;
}

void TImage::SetStretch(bool value) {
  FStretch = value;
  InitWidget();
}
void TImage::SetProportional(bool value) {
  FProportional = value;
  InitWidget();
}
void TImage::SetCenter(bool value) {
  FCenter = value;
  InitWidget();
}

void TImage::SetAutoSize(bool value) {
  FAutoSize = value;
  // Goes through PictureChanged, so switching AutoSize on fits the control to the present picture
  // at once.
  PictureChanged();
}

// With a 105 by 105 control and a 210 by 100 picture, Proportional alone gives a scale of min(0.5,
// 1.05) = 0.5 and so 105 by 50; Center then puts it at y = (105 - 50) / 2 = 27. Stretch without
// Proportional fills the control, and with no option on the picture keeps its size at the top
// left.
QRect TImage::DestRect() const {
  const int pw = FPicture->Width(), ph = FPicture->Height();
  const int cw = Width(), ch = Height();
  if (pw <= 0 || ph <= 0) return QRect(0, 0, 0, 0);
  int w = pw, h = ph;
  const bool shrink = FProportional && (pw > cw || ph > ch);
  if (FStretch || shrink) {
    if (FProportional) {
      // Scaled to fit whole, keeping the aspect ratio; without Stretch only ever smaller.
      const double scale = std::min(double(cw) / pw, double(ch) / ph);
      if (FStretch || scale < 1.0) {
        w = int(pw * scale);
        h = int(ph * scale);
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  int x = 0, y = 0;
  if (FCenter) {
    // Negative when the picture is wider than the control: 205 pixels in 105 start at -50, which
    // crops both sides equally.
    x = (cw - w) / 2;
    y = (ch - h) / 2;
  }
  return QRect(x, y, w, h);
}

QWidget* TImage::CreateWidget(QWidget* parentWidget) {
  auto* label = new QLabel(parentWidget);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// Serves both as the set-up of a new widget and as the redraw after each change. It composes a
// pixmap of the control's size with the picture at DestRect, so the label itself needs no scaling
// or centring.
void TImage::InitWidget() {
  auto* label = qobject_cast<QLabel*>(Handle());
  if (!label) return;
  if (FPicture->Empty()) {
    label->clear();
    return;
  }
  const QRect dest = DestRect();
  QPixmap canvas(std::max(1, Width()), std::max(1, Height()));
  canvas.fill(Qt::transparent);
  // The aspect ratio is ignored here because DestRect has already settled it.
  QPixmap picture =
      QPixmap::fromImage(FPicture->Image().scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  {
    // The painter lives in its own block so that it has ended before the label takes the pixmap.
    QPainter painter(&canvas);
    painter.drawPixmap(dest.topLeft(), picture);
  }
  label->setPixmap(canvas);
}

void TImage::BoundsChanged(bool resized) {
  TGraphicControl::BoundsChanged(resized);
  if (resized) InitWidget();
}

void TImage::PictureChanged() {
  // SetBounds redraws only when the size changes, so InitWidget still has to follow for a new
  // picture of the same size.
  if (FAutoSize && !FPicture->Empty()) SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  InitWidget();
}

// ---- TLinkLabel -------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TLinkLabel)
const TClassInfo& TLinkLabel::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TLinkLabel>(QStringLiteral("TLinkLabel"), &TWinControl::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Caption"), &TLinkLabel::Caption, &TLinkLabel::SetCaption)
          .Boolean(QStringLiteral("AutoSize"), &TLinkLabel::AutoSize, &TLinkLabel::SetAutoSize)
          .Enumeration(QStringLiteral("Alignment"), EnumTypeOf<TAlignment>(), &TLinkLabel::Alignment,
                       &TLinkLabel::SetAlignment)
          .Event(QStringLiteral("OnLinkClick"), &TLinkLabel::OnLinkClick)
          .Build();
  return info;
}

TLinkLabel::TLinkLabel(TComponent* AOwner) : TWinControl(AOwner) {
  SetParentColor(true);
  SetBounds(0, 0, 53, 17);
}

namespace {
// Group 1 is the optional href and group 2 the link text. The text is matched as short as
// possible, so two links in a caption stay two matches. An anchor with other attributes, or one
// that runs over a line break, does not match and stays plain text.
const QRegularExpression& LinkPattern() {
  static const QRegularExpression re(QStringLiteral("<a(?:\\s+href\\s*=\\s*\"([^\"]*)\")?\\s*>(.*?)</a>"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}
}  // namespace

QString TLinkLabel::PlainText() const {
  QString text = Caption();
  text.replace(LinkPattern(), QStringLiteral("\\2"));
  return text;
}

QStringList TLinkLabel::Links() const {
  QStringList links;
  auto it = LinkPattern().globalMatch(Caption());
  while (it.hasNext()) {
    const auto m = it.next();
    // An absent and an empty href both fall back to the link text. TextChanged uses the same rule,
    // so a clicked link reports the value listed here; change the two together.
    links << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
  }
  return links;
}

void TLinkLabel::LinkClick(const QString& link) {
  // A link containing "://" is reported as sltURL, and anything else, such as a bare word, as
  // sltID.
  if (OnLinkClick) OnLinkClick(this, link, link.contains(QLatin1String("://")) ? sltURL : sltID);
}

QWidget* TLinkLabel::CreateWidget(QWidget* parentWidget) {
  auto* label = new QLabel(parentWidget);
  label->setTextFormat(Qt::RichText);
  // The control reports the click; opening anything is the handler's decision.
  label->setOpenExternalLinks(false);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The call goes through CallSafely because an exception from the handler must not pass through
  // Qt's signal delivery.
  QObject::connect(label, &QLabel::linkActivated,
                   [this](const QString& link) { CallSafely(this, [this, link] { LinkClick(link); }); });
  return label;
}

void TLinkLabel::TextChanged() {
  auto* label = qobject_cast<QLabel*>(Handle());
  if (!label) return;
  // Only the link markup is kept; any other text is shown as written, never as rich text.
  QString html;
  // The end of the last match. The text between it and the next match is escaped and copied, and
  // so is the rest after the loop.
  int pos = 0;
  auto it = LinkPattern().globalMatch(Caption());
  while (it.hasNext()) {
    const auto m = it.next();
    html += Caption().mid(pos, m.capturedStart() - pos).toHtmlEscaped();
    const QString href = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    // Both values go into one arg call, which fills them in a single pass, so a "%1" or "%2"
    // within the caption is left alone. Escaping covers quotes too, so the href cannot end its
    // attribute early.
    html += QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), m.captured(2).toHtmlEscaped());
    pos = int(m.capturedEnd());
  }
  html += Caption().mid(pos).toHtmlEscaped();
  label->setText(html);
}

// ---- TTimer -----------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TTimer)
const TClassInfo& TTimer::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TTimer>(QStringLiteral("TTimer"), &TComponent::StaticClassInfo())
          .Creatable()
          .Boolean(QStringLiteral("Enabled"), &TTimer::Enabled, &TTimer::SetEnabled)
          .Integer(QStringLiteral("Interval"), &TTimer::Interval, &TTimer::SetInterval, QStringLiteral("Cardinal"))
          .Event(QStringLiteral("OnTimer"), &TTimer::OnTimer)
          .Build();
  return info;
}

// The timer runs from the start, as an enabled timer of the class library does once it has a
// handler; a tick without OnTimer does nothing, so assigning the handler later needs no call.
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { UpdateTimer(); }

// The QTimer has no parent, so it is freed here; that also ends the connection whose lambda uses
// this object.
TTimer::~TTimer() { delete FTimer; }

void TTimer::SetEnabled(bool value) {
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetInterval(int value) {
  // A negative interval becomes 0, which UpdateTimer treats as stopped.
  FInterval = std::max(0, value);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Without an application object there is no QTimer. A timer component made that early starts
  // only when SetEnabled or SetInterval is called after the application exists.
  if (!QCoreApplication::instance()) return;
  if (!FTimer) {
    FTimer = new QTimer();
    QObject::connect(FTimer, &QTimer::timeout, [this] {
      // Looked up at each tick, so the handler can be assigned, changed or cleared while the timer
      // runs.
      if (!OnTimer) return;
      CallSafely(this, [this] { OnTimer(this); });
    });
  }
  // Starting a running QTimer begins its period anew, so setting Enabled or Interval again delays
  // the next tick by a full interval.
  if (FEnabled && FInterval > 0) FTimer->start(FInterval);
  else FTimer->stop();
}
