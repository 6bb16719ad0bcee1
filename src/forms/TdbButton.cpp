// TdbButton's type information, icon names and forms.xml grammar.
#include "forms/TdbButton.h"

#include "forms/ControlGrammar.h"
#include "forms/MainFormComponents.h"
#include "forms/PropertyConverters.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QPixmap>
#include <QPushButton>

namespace {
// One table serves two places: the type information publishes a property for these names, and
// LoadButtonAttributes hands the same array to the attribute reader. A procedure name added here
// therefore reaches both, and the two cannot drift apart.
const char* const ButtonProcedures[] = {"dbOnClick",      "dbOnAfterClick", "dbOnEnter",     "dbOnExit",
                                        "dbOnKeyDown",    "dbOnKeyPress",   "dbOnKeyUp",     "dbOnMouseDown",
                                        "dbOnMouseEnter", "dbOnMouseLeave", "dbOnMouseMove", "dbOnMouseUp"};

// The icon names in the order of the button image list's pictures, from index 0.
const char* const IconNames[] = {"New",     "Edit",   "Delete", "OK",   "Cancel", "Search",
                                 "Printer", "Report", "Save",   "Exit", "Excel",  "Database"};

// "\r\n" written out in the attribute (backslash, r, backslash, n) is a line break of the SQL.
QString SqlLines(QString text) { return text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n")); }
// The picture of the image index from the button's image list; none outside the list.
void PushButtonIcon(const TdbButton& c, QPushButton& w) {
  const TImageList* images = c.Images();
  // Index -1 stands for no picture, and a list shorter than the icon table is covered too: with 8
  // pictures, "Save" (index 8) shows none. The empty icon also removes a picture set earlier.
  if (!images || c.ImageIndex() < 0 || c.ImageIndex() >= images->Count()) {
    w.setIcon(QIcon());
    return;
  }
  w.setIcon(QIcon(QPixmap::fromImage(images->Image(c.ImageIndex()))));
  // Without this the button would draw at the style's own icon size and shrink larger pictures to
  // it.
  w.setIconSize(QSize(images->Width(), images->Height()));
}
}  // namespace

KELVAT_REGISTER_CLASS(TdbButton)
KELVAT_REGISTER_GRAMMAR(TdbButton, "TdbButton", LoadButtonAttributes)
const TClassInfo& TdbButton::StaticClassInfo() {
  // Built on the first call and shared by all buttons afterwards. Most entries name the member
  // itself; dbIconName and Images go through their setters, because a change there must also be
  // pushed to the widget's icon.
  static const TClassInfo info =
      TClassBuilder<TdbButton>(QStringLiteral("TdbButton"), &TButton::StaticClassInfo())
          .Creatable()
          .Field(QStringLiteral("dbActionType"), &TdbButton::FActionType)
          .Field(QStringLiteral("dbListControls"), &TdbButton::FListControls)
          .Field(QStringLiteral("dbListFields"), &TdbButton::FListFields)
          .Field(QStringLiteral("dbListFieldsNames"), &TdbButton::FListFieldsNames)
          .Field(QStringLiteral("dbListFooters"), &TdbButton::FListFooters)
          .Field(QStringLiteral("dbResultControl"), &TdbButton::FResultControl)
          .Field(QStringLiteral("dbGeneralTable"), &TdbButton::FGeneralTable)
          .Field(QStringLiteral("dbFormName"), &TdbButton::FFormName)
          .Field(QStringLiteral("dbGeneralTableId"), &TdbButton::FGeneralTableId)
          .Field(QStringLiteral("dbCustomOrderBy"), &TdbButton::FCustomOrderBy)
          .Field(QStringLiteral("dbSortField"), &TdbButton::FSortField)
          .Field(QStringLiteral("dbSortAsc"), &TdbButton::FSortAsc)
          .Field(QStringLiteral("dbParentTable"), &TdbButton::FParentTable)
          .Field(QStringLiteral("dbParentTableId"), &TdbButton::FParentTableId)
          .Field(QStringLiteral("dbDoCloseForm"), &TdbButton::FDoCloseForm)
          .Field(QStringLiteral("dbConfirmDelete"), &TdbButton::FConfirmDelete)
          .Field(QStringLiteral("dbCloseFormAfterSave"), &TdbButton::FCloseFormAfterSave)
          .Field(QStringLiteral("dbCheckNotNull"), &TdbButton::FCheckNotNull)
          .Field(QStringLiteral("dbDontResetID"), &TdbButton::FDontResetID)
          .Field(QStringLiteral("dbSQL"), &TdbButton::FSQL)
          .Field(QStringLiteral("dbReportFile"), &TdbButton::FReportFile)
          .Field(QStringLiteral("dbReportOpenIn"), &TdbButton::FReportOpenIn)
          .String(QStringLiteral("dbIconName"), &TdbButton::dbIconName, &TdbButton::SetdbIconName)
          .Field(QStringLiteral("dbGetSqlStatement"), &TdbButton::FGetSqlStatement)
          .Field(QStringLiteral("dbFilter"), &TdbButton::FdbFilter)
          .Group([](auto& b) { PublishScriptProcedures(b, ButtonProcedures); })
          .Field(QStringLiteral("ImageIndex"), &TdbButton::FImageIndex)
          .Object<TImageList>(QStringLiteral("Images"), &TdbButton::Images, &TdbButton::SetImages)
          .Enumeration(
              QStringLiteral("Style"), ButtonStyleType(), [](const TdbButton* b) { return b->FStyle; },
              [](TdbButton* b, int v) { b->FStyle = v; })
          .Enumeration(
              QStringLiteral("ImageAlignment"), ImageAlignmentType(),
              [](const TdbButton* b) { return b->FImageAlignment; },
              [](TdbButton* b, int v) { b->FImageAlignment = v; })
          .Field(QStringLiteral("CommandLinkHint"), &TdbButton::FCommandLinkHint)
          .Build();
  return info;
}

TdbButton::TdbButton(TComponent* AOwner) : TButton(AOwner) {}

// Stores the name as given and turns it into an image index by an exact, case-sensitive match with
// IconNames: "New" gives 0, "Save" gives 8. The name "none" gives -1. An empty or unknown name
// leaves the index as it was, so the earlier picture stays.
void TdbButton::SetdbIconName(const QString& value) {
  FIconName = value;
  if (value == QLatin1String("none")) FImageIndex = -1;
  for (int i = 0; i < int(std::size(IconNames)); ++i)
    if (value == QLatin1String(IconNames[i])) FImageIndex = i;
  PushWidget(*this, PushButtonIcon);
}

void TdbButton::InitWidget() {
  TButton::InitWidget();
  // The icon name and image list may have been set before the widget was set up, so the picture is
  // pushed again here, after the base class has done its part.
  PushWidget(*this, PushButtonIcon);
}

// The button only refers to the list and never frees it. It asks the list for a notice of its
// destruction, which Notification uses to drop the pointer.
void TdbButton::SetImages(TImageList* value) {
  if (FImages == value) return;
  FImages = value;
  if (value) value->FreeNotification(this);
  PushWidget(*this, PushButtonIcon);
}

void TdbButton::Notification(TComponent* component, TOperation operation) {
  TButton::Notification(component, operation);
  // Going through the setter clears the pointer first and then pushes, so PushButtonIcon finds no
  // list, empties the icon and never reads the list being destroyed.
  if (operation == opRemove && component == FImages) SetImages(nullptr);
}

// Fills a button from its forms.xml element. The order matters in places: the action type must be
// known before the record ids that depend on it are set.
void LoadButtonAttributes(TdbButton& button, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  button.SetParent(parent);
  r.Name(button);
  button.FStyle = StrToButtonStyle(r.Text("Style"));
  button.SetCaption(r.Text("Caption"));
  button.SetdbIconName(r.Text("dbIconName"));
  // The pictures come from one list shared through the main form. The icon name is already
  // resolved to an index, so this assignment shows the right picture; when the list isn't found,
  // the button keeps the images it has.
  if (auto* icons = MainFormComponent<TImageList>("ImageListButtonIcons")) button.SetImages(icons);
  r.Anchors(button);
  r.Geometry(button);
  // The button's current action type is passed as the fallback, so the class's own default isn't
  // repeated here.
  button.FActionType = TActionDbType(r.NameList("dbActionType", EnumTypeOf<TActionDbType>(), button.FActionType));
  // Both report actions start with no record id, as the save action does below.
  if (button.FActionType == adbReportNoSQL || button.FActionType == adbReport) button.FGeneralTableId = -1;
  button.SetCancel(r.Boolean("Cancel", false));
  button.SetDefault(r.Boolean("Default", false));
  // A save button starts without a record, so that its first save inserts.
  if (button.FActionType == adbSaveRecord) button.FGeneralTableId = -1;
  button.FReportOpenIn = TReportOpenIn(r.NameList("dbReportOpenIn", EnumTypeOf<TReportOpenIn>(), button.FReportOpenIn));
  button.FGeneralTable = r.Text("dbGeneralTable");
  button.FListControls = r.Text("dbListControls");
  button.FListFields = r.Text("dbListFields");
  button.FListFieldsNames = r.Text("dbListFieldsNames");
  button.FListFooters = r.Text("dbListFooters");
  button.FResultControl = r.Text("dbResultControl");
  button.FFormName = r.Text("dbFormName");
  // Only the SQL text goes through this conversion, so a written-out "\r\n" in another attribute,
  // such as the caption, is not turned into a line break here.
  button.FSQL = SqlLines(r.Text("dbSQL"));
  button.FCustomOrderBy = r.Text("dbCustomOrderBy");
  button.FSortField = r.Text("dbSortField");
  button.FSortAsc = r.ExactTrue("dbSortAsc");
  button.FConfirmDelete = r.ExactTrue("dbConfirmDelete");
  // Closing after a save and the not-null check both pass true as their fallback, unlike Cancel,
  // Default and WordWrap, which pass false.
  button.FCloseFormAfterSave = r.Boolean("dbCloseFormAfterSave", true);
  button.FCheckNotNull = r.Boolean("dbCheckNotNull", true);
  button.FReportFile = r.Text("dbReportFile");
  button.FImageAlignment = StrToImageAlignment(r.Text("ImageAlignment"));
  button.FCommandLinkHint = r.Text("CommandLinkHint");
  button.SetWordWrap(r.Boolean("WordWrap", false));
  r.ScriptProcedures(button, ButtonProcedures);
}
