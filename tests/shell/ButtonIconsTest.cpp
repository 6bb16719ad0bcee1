// The main form's button pictures come from the icon theme, one visible picture per icon name,
// and a button whose icon name picks one shows it.
#include "forms/TdbButton.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"
#include "shell/ButtonIcons.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>

namespace {

bool Visible(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) return true;
  return false;
}

TEST(ButtonIcons, EveryIconNameHasAPictureAndButtonsShowIt) {
  static int argc = 1;
  static char name[] = "button_icons_test";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
  TImageList list(nullptr);
  list.SetWidth(16);
  list.SetHeight(16);
  FillButtonIcons(list);
  ASSERT_EQ(list.Count(), 12);
  for (int i = 0; i < list.Count(); ++i) EXPECT_TRUE(Visible(list.Image(i))) << i;
  EXPECT_NE(list.Image(10), list.Image(8));  // Excel and Save differ

  TForm form(nullptr);
  auto* button = new TdbButton(&form);
  button->SetParent(&form);
  button->SetImages(&list);
  form.Show();
  auto* widget = qobject_cast<QPushButton*>(WidgetOf(button));
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->icon().isNull());  // "none"
  button->SetdbIconName("Excel");
  EXPECT_FALSE(widget->icon().isNull());
  button->SetdbIconName("none");
  EXPECT_TRUE(widget->icon().isNull());
  button->SetdbIconName("Save");
  button->SetImages(nullptr);
  EXPECT_TRUE(widget->icon().isNull());
  form.Hide();
}

}  // namespace
