// The tree view's nodes and its Qt bridge: every node change goes to its widget item at once, and
// a widget expansion the handler refuses is taken back before anything else sees it.
#include "platform/vcl/TreeView.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScriptMembers.h"
#include "platform/vcl/WidgetBridge.h"

#include <QTreeWidget>
#include <functional>

namespace {

TTreeNode* NodeOf(const QTreeWidgetItem* item) {
  // ShowNode stores the node under Qt::UserRole as a void*, and it must be read back as that same
  // type. An item without that data gives null.
  return item ? static_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Every node below nodes, depth first, in the order shown.
void Walk(const std::vector<std::unique_ptr<TTreeNode>>& nodes, const std::function<bool(TTreeNode*)>& visit) {
  // The parent is visited before its children. A false from visit passes up through every level
  // and ends the whole walk, not just the branch. visit must not add or remove nodes, as the loop
  // over the top level holds iterators into the list.
  std::function<bool(TTreeNode*)> down = [&](TTreeNode* n) {
    if (!visit(n)) return false;
    for (int i = 0; i < n->Count(); ++i)
      if (!down(n->Item(i))) return false;
    return true;
  };
  for (const auto& n : nodes)
    if (!down(n.get())) return;
}

}  // namespace

// ---- TTreeNode ----------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TTreeNode)
const TClassInfo& TTreeNode::StaticClassInfo() {
  using N = TTreeNode;
  static const TClassInfo info =
      TClassBuilder<N>(QStringLiteral("TTreeNode"), &TPersistent::StaticClassInfo())
          .String(QStringLiteral("Text"), &N::Text, &N::SetText)
          .Boolean(QStringLiteral("Expanded"), &N::Expanded, &N::SetExpanded)
          .Boolean(QStringLiteral("HasChildren"), &N::HasChildren, &N::SetHasChildren)
          .Integer(QStringLiteral("Count"), &N::Count, nullptr)
          .Integer(QStringLiteral("Index"), &N::Index, nullptr)
          .Integer(QStringLiteral("Level"), &N::Level, nullptr)
          .Script(TScriptMembersOf<N>()
                      .Method(QStringLiteral("procedure Expand(Recurse: Boolean)"), &N::Expand)
                      .Method(QStringLiteral("procedure Collapse(Recurse: Boolean)"), &N::Collapse)
                      .Method(QStringLiteral("procedure DeleteChildren"), &N::DeleteChildren)
                      .Method(QStringLiteral("function getFirstChild: TTreeNode"), &N::getFirstChild)
                      .Method(QStringLiteral("procedure Delete"), &N::Delete)
                      .Property(QStringLiteral("Parent"), QStringLiteral("TTreeNode"), &N::Parent, nullptr)
                      .IndexProperty(QStringLiteral("Item"), QStringLiteral("Integer"), QStringLiteral("TTreeNode"),
                                     &N::Item, nullptr, true))
          .Build();
  return info;
}

TTreeNode::~TTreeNode() {
  // Nothing reaches a node half destroyed; its children's items go with its own.
  ReleaseReferences();
  // Children go before FItem: each deletes its own item, which takes itself out of the parent
  // item. With FItem deleted first, Qt would delete the child items along with it and the children
  // would then delete them a second time.
  FChildren.clear();
  delete FItem;
}

void TTreeNode::SetText(const QString& value) {
  FText = value;
  if (FItem) FItem->setText(0, value);
}

void TTreeNode::SetExpanded(bool value) {
  // Goes through Expand, so the handler may refuse and Expanded can still be false after it was
  // set to true.
  if (value) Expand(false);
  else Collapse(false);
}

void TTreeNode::SetHasChildren(bool value) {
  FHasChildren = value;
  FTree->ShowState(this);
}

TTreeNode* TTreeNode::Item(int index) const {
  // Tested while still signed; a negative index cast to size_t would become a huge one.
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FChildren[size_t(index)].get();
}

std::vector<std::unique_ptr<TTreeNode>>& TTreeNode::Siblings() const {
  // The list that owns this node: the parent's children, or the tree's roots for a node without a
  // parent. Index and Delete both rely on it.
  return FParent ? FParent->FChildren : FTree->FRoots;
}

int TTreeNode::Index() const {
  const auto& siblings = Siblings();
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return int(i);
  // The owning list no longer holds the node, as while DeleteChildren or Clear is freeing it.
  return -1;
}

// A root is 0, its child 1, its grandchild 2.
int TTreeNode::Level() const { return FParent ? FParent->Level() + 1 : 0; }

void TTreeNode::Expand(bool Recurse) {
  // A node already expanded, or one without children, does not ask the handler.
  if (!FExpanded && HasChildren()) {
    // The handler may free the node (and its children) or fill it anew.
    TObjectRef self(this);
    const bool allowed = FTree->CanExpand(this);
    // The node is gone, so no member may be touched from here on, not even to recurse.
    if (!self.Get()) return;
    if (allowed) {
      FExpanded = true;
      FTree->ShowState(this);
    }
  }
  if (!Recurse) return;
  // Runs even when this node was refused or already open. It uses an index and reads the size anew
  // each round, because a handler called for one child may add siblings and move the vector's
  // storage.
  for (size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  // No handler is asked: collapsing cannot be refused.
  FExpanded = false;
  FTree->ShowState(this);
  if (Recurse)
    for (auto& c : FChildren) c->Collapse(true);
}

void TTreeNode::DeleteChildren() {
  std::vector<std::unique_ptr<TTreeNode>> gone;
  // The children are moved out first, so FChildren is already empty while their destructors run.
  // ShowState comes after they are freed and sees the node without them; FHasChildren keeps its
  // value.
  gone.swap(FChildren);
  gone.clear();
  FExpanded = false;
  FTree->ShowState(this);
}

void TTreeNode::Delete() {
  auto& siblings = Siblings();
  for (auto it = siblings.begin(); it != siblings.end(); ++it)
    if (it->get() == this) {
      // Taken out of the list before it is freed, so the destructor runs with the list already in
      // order. The object ends when self leaves scope, so nothing after the erase may use a
      // member.
      std::unique_ptr<TTreeNode> self = std::move(*it);
      siblings.erase(it);
      return;  // freed here
    }
}

// ---- TTreeNodes ---------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TTreeNodes)
const TClassInfo& TTreeNodes::StaticClassInfo() {
  using S = TTreeNodes;
  static const TClassInfo info =
      TClassBuilder<S>(QStringLiteral("TTreeNodes"), &TPersistent::StaticClassInfo())
          .Integer(QStringLiteral("Count"), &S::Count, nullptr)
          .Script(TScriptMembersOf<S>()
                      .Method(QStringLiteral("function Add(Sibling: TTreeNode; const S: string): TTreeNode"), &S::Add)
                      .Method(QStringLiteral("function AddChild(Parent: TTreeNode; const S: string): TTreeNode"),
                              &S::AddChild)
                      .Method(QStringLiteral("function GetFirstNode: TTreeNode"), &S::GetFirstNode)
                      .Method(QStringLiteral("procedure Clear"), &S::Clear)
                      .Method(QStringLiteral("procedure Delete(Node: TTreeNode)"), &S::Delete)
                      .IndexProperty(QStringLiteral("Item"), QStringLiteral("Integer"), QStringLiteral("TTreeNode"),
                                     &S::Item, nullptr, true))
          .Build();
  return info;
}

int TTreeNodes::Count() const {
  int n = 0;
  // Counts the nodes at every depth, not just the roots, and walks the tree on each call.
  Walk(FTree->FRoots, [&n](TTreeNode*) { return ++n, true; });
  return n;
}

TTreeNode* TTreeNodes::Item(int index) const {
  TTreeNode* found = nullptr;
  int i = 0;
  // The index follows the order shown, with collapsed nodes counted: for roots A and B, where A
  // has a child A1, 0 is A, 1 is A1 and 2 is B. The walk stops at the match; a negative or too
  // large index matches nothing and throws below.
  Walk(FTree->FRoots, [&](TTreeNode* n) { return i++ == index ? (found = n, false) : true; });
  if (!found) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return found;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return FTree->FRoots.empty() ? nullptr : FTree->FRoots.front().get(); }

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const QString& S) {
  // Sibling only names the parent to use; the new node goes to the end of that list, not next to
  // Sibling. Null adds a root.
  return FTree->AddNode(Sibling ? Sibling->Parent() : nullptr, S);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const QString& S) { return FTree->AddNode(Parent, S); }

void TTreeNodes::Clear() {
  std::vector<std::unique_ptr<TTreeNode>> gone;
  // The tree has no roots any more by the time the nodes are freed, at the end of this scope.
  gone.swap(FTree->FRoots);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node) Node->Delete();
}

// ---- TTreeView ----------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TTreeView)
const TClassInfo& TTreeView::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TTreeView>(QStringLiteral("TTreeView"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Script(TScriptMembersOf<TTreeView>().Property(QStringLiteral("Items"), QStringLiteral("TTreeNodes"),
                                                         &TTreeView::Items, nullptr))
          .Event(QStringLiteral("OnExpanding"), &TTreeView::OnExpanding)
          .Build();
  return info;
}

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TTreeNodes>(this)) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
}

// The nodes delete their own items and use the tree, so they go before the tree's members and base
// class are torn down.
TTreeView::~TTreeView() { FRoots.clear(); }

bool TTreeView::CanExpand(TTreeNode* node) {
  // Without a handler every expansion is allowed. A handler may free the node, so callers hold a
  // TObjectRef across this call.
  bool allow = true;
  if (OnExpanding) OnExpanding(this, node, allow);
  return allow;
}

TTreeNode* TTreeView::AddNode(TTreeNode* parent, const QString& text) {
  // Otherwise the node would sit in one tree's list while its FTree pointed to another.
  if (parent && parent->FTree != this) throw EInvalidOperation(QStringLiteral("The node belongs to another tree"));
  auto& siblings = parent ? parent->FChildren : FRoots;
  // In the list before ShowNode, which takes the item's position from Index().
  siblings.push_back(std::unique_ptr<TTreeNode>(new TTreeNode(this, parent, text)));
  TTreeNode* node = siblings.back().get();
  ShowNode(node);
  // The parent's indicator depends on HasChildren(), which a first child can change.
  if (parent) ShowState(parent);
  return node;
}

void TTreeView::ShowNode(TTreeNode* node) {
  auto* tree = qobject_cast<QTreeWidget*>(Handle());
  // Without a widget the node lives in the model alone; InitWidget makes its item later.
  if (!tree) return;
  // Marks the changes as the program's own, so the expand and collapse signals they cause are not
  // taken for the user's.
  TWidgetUpdate guard(this);
  node->FItem = new QTreeWidgetItem(QStringList{node->FText});
  node->FItem->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node)));
  if (node->FParent && node->FParent->FItem) node->FParent->FItem->insertChild(node->Index(), node->FItem);
  else tree->insertTopLevelItem(node->Index(), node->FItem);
  for (auto& c : node->FChildren) ShowNode(c.get());
  // Comes after the insertion, as Qt ignores setExpanded on an item that is not in a tree yet.
  ShowState(node);
}

void TTreeView::ShowState(TTreeNode* node) {
  if (!node->FItem) return;
  TWidgetUpdate guard(this);
  node->FItem->setChildIndicatorPolicy(node->HasChildren() ? QTreeWidgetItem::ShowIndicator
                                                           : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  // The model's state wins: this opens the item, or folds one that Qt opened and the handler
  // refused.
  node->FItem->setExpanded(node->FExpanded);
}

void TTreeView::UserExpanded(QTreeWidgetItem* item) {
  TTreeNode* node = NodeOf(item);
  if (!node || node->FExpanded) return;
  TObjectRef alive(node);
  // Starts as false, so a handler call that fails before it assigns a result counts as a refusal.
  bool allowed = false;
  CallSafely(this, [&] { allowed = CanExpand(node); });
  if (!alive.Get()) return;  // its item went with it
  if (allowed) node->FExpanded = true;
  // Needed on a refusal too: Qt has already opened the item, and FExpanded, still false, folds it
  // again.
  ShowState(node);
}

void TTreeView::UserCollapsed(QTreeWidgetItem* item) {
  if (TTreeNode* node = NodeOf(item)) node->FExpanded = false;
}

QWidget* TTreeView::CreateWidget(QWidget* parentWidget) {
  auto* tree = new QTreeWidget(parentWidget);
  tree->setHeaderHidden(true);
  QObject::connect(tree, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* item) {
    // Qt sends itemExpanded for ShowState's own setExpanded as well; only an expansion from
    // outside an update may ask the handler.
    if (!UpdatingWidget()) UserExpanded(item);
  });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* item) {
    if (!UpdatingWidget()) UserCollapsed(item);
  });
  return tree;
}

void TTreeView::InitWidget() {
  auto* tree = qobject_cast<QTreeWidget*>(Handle());
  if (!tree) return;
  TWidgetUpdate guard(this);
  // clear() deletes the items, so the nodes let go of them first. ShowNode then rebuilds each root
  // with its children and restores FExpanded without asking the handler.
  Walk(FRoots, [](TTreeNode* n) { return n->FItem = nullptr, true; });
  tree->clear();
  for (auto& n : FRoots) ShowNode(n.get());
}

void TTreeView::DestroyWidget() {
  // The widget takes its items with it.
  Walk(FRoots, [](TTreeNode* n) { return n->FItem = nullptr, true; });
  // The nodes outlive the widget with their text and expansion. Had they kept their item pointers,
  // a node freed later would delete an item the widget had already taken with it.
  TWinControl::DestroyWidget();
}
