// A fixture for the forms.xml grammar of data-bound controls: a control made from one element as
// the loader makes it (owned by a fresh form, its grammar applied), and the settings a class
// publishes beyond its class-library base.
#pragma once

#include "forms/ControlGrammar.h"
#include "forms/TAForm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class TGrammarTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "grammar_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override { Form = std::make_unique<TAForm>(nullptr); }

  // Makes the element's control as the loader does (owned by the form) and applies its grammar.
  template <class C>
  C* Load(const char* xml, TWinControl* parent = nullptr) {
    auto doc = std::make_unique<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(xml));
    const pugi::xml_node element = doc->first_child();
    const TControlGrammar* grammar = FindControlGrammar(QString::fromUtf8(element.name()));
    EXPECT_NE(grammar, nullptr) << xml;
    if (!grammar) return nullptr;
    EXPECT_EQ(&grammar->ClassInfo(), &C::StaticClassInfo());
    auto* control = static_cast<C*>(grammar->ClassInfo().Create(Form.get()));
    grammar->Apply(control, parent ? parent : Form.get(), element);
    Documents.push_back(std::move(doc));
    return control;
  }

  // The properties the class publishes beyond its class-library base.
  static QStringList OwnProperties(const TClassInfo& info) {
    QStringList own;
    for (const TPropInfo* p : info.Properties())
      if (!info.Parent()->FindProperty(p->Name)) own << p->Name;
    return own;
  }

  std::unique_ptr<TAForm> Form;
  std::vector<std::unique_ptr<pugi::xml_document>> Documents;
};
