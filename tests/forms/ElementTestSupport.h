// Makes the control of one forms.xml element on a form through its class's registered grammar,
// as the control loader would, for the tests of a class's attributes.
#pragma once

#include "forms/ControlGrammar.h"
#include "forms/FormsDocument.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

// The control of class C made from xml on form; null (with a test failure) when the element has
// no grammar or makes another class.
template <class C>
C* ControlOfElement(TForm& form, const char* xml) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(xml)) << xml;
  const pugi::xml_node element = document.first_child();
  const TControlGrammar* grammar = FindControlGrammar(NodeName(element));
  EXPECT_NE(grammar, nullptr) << xml;
  if (!grammar) return nullptr;
  auto* control = dynamic_cast<C*>(grammar->ClassInfo().Create(&form));
  EXPECT_NE(control, nullptr) << xml;
  if (control) grammar->Apply(control, &form, element);
  return control;
}
