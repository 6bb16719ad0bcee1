// The root of the class library's object model. It gives every object a virtual destructor, so
// string lists and variants can hold "an object" without knowing its class, and weak references
// (TObjectRef) that read null once the object is freed, so a holder that outlives an object (a
// script variable) never reaches freed memory.
#pragma once

#include <atomic>
#include <utility>

class TObjectRef;

class TObject {
public:
  TObject() = default;
  // A copy is another object: the references to the original stay with it.
  TObject(const TObject&) noexcept {}
  TObject& operator=(const TObject&) noexcept { return *this; }
  virtual ~TObject() { ReleaseReferences(); }

  // Makes every reference to this object read null from now on. The destructor does it last;
  // whoever frees an object whose destruction can call out (events, notifications) calls it
  // first, so no one reaches the object while it is half destroyed.
  void ReleaseReferences() noexcept {
    if (FAnchor) ReleaseAnchor();
  }

private:
  friend class TObjectRef;
  struct TAnchor {
    std::atomic<TObject*> Object;
    std::atomic<int> Count;  // the references, and the object itself while it holds the anchor
  };
  TAnchor* FAnchor = nullptr;
  void ReleaseAnchor() noexcept;
};

// A weak reference to an object: Get() is the object, or null once it was freed.
class TObjectRef {
public:
  TObjectRef() noexcept = default;
  explicit TObjectRef(TObject* object);
  TObjectRef(const TObjectRef& other) noexcept : FAnchor(other.FAnchor) { Retain(); }
  TObjectRef(TObjectRef&& other) noexcept : FAnchor(other.FAnchor) { other.FAnchor = nullptr; }
  TObjectRef& operator=(TObjectRef other) noexcept {
    std::swap(FAnchor, other.FAnchor);
    return *this;
  }
  ~TObjectRef() { Release(); }

  TObject* Get() const noexcept { return FAnchor ? FAnchor->Object.load(std::memory_order_acquire) : nullptr; }
  // Whether it was made for an object at all (freed or not).
  bool IsSet() const noexcept { return FAnchor != nullptr; }

private:
  TObject::TAnchor* FAnchor = nullptr;
  void Retain() noexcept {
    if (FAnchor) FAnchor->Count.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept;
};
