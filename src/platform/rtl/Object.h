// The root of the class library's object model. It only gives every object a virtual destructor,
// so string lists and variants can hold "an object" without knowing its class.
#pragma once

class TObject {
public:
  virtual ~TObject() = default;
};
