// Tree views: the nodes (text, children, expanded state) are the model's, shown by a Qt tree
// widget; expanding a node, by the user or in code, asks OnExpanding first, which may refuse.
#pragma once

#include "platform/vcl/Controls.h"

#include <memory>
#include <vector>

class QTreeWidgetItem;
class TTreeView;

class TTreeNode : public TPersistent {
  KELVAT_CLASS(TTreeNode)
public:
  ~TTreeNode() override;

  QString Text() const { return FText; }
  void SetText(const QString& value);
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool value);
  // A node shows its expand button also without children when set: a handler of OnExpanding then
  // adds them.
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool value);
  int Count() const { return int(FChildren.size()); }
  TTreeNode* Item(int index) const;
  TTreeNode* Parent() const { return FParent; }
  TTreeView* TreeView() const { return FTree; }
  int Index() const;
  int Level() const;
  TTreeNode* getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }

  // A node with children expands when OnExpanding allows it; Recurse goes on to every node below.
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  void DeleteChildren();
  // Frees the node and its children.
  void Delete();

private:
  friend class TTreeNodes;
  friend class TTreeView;
  TTreeNode(TTreeView* tree, TTreeNode* parent, const QString& text) : FTree(tree), FParent(parent), FText(text) {}
  std::vector<std::unique_ptr<TTreeNode>>& Siblings() const;
  TTreeView* FTree;
  TTreeNode* FParent;
  QString FText;
  bool FExpanded = false;
  bool FHasChildren = false;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
  QTreeWidgetItem* FItem = nullptr;  // while the widget exists
};

// The tree view's nodes: Item and Count go over every node, at any depth, in the order shown.
class TTreeNodes : public TPersistent {
  KELVAT_CLASS(TTreeNodes)
public:
  explicit TTreeNodes(TTreeView* tree = nullptr) : FTree(tree) {}
  int Count() const;
  TTreeNode* Item(int index) const;
  TTreeNode* GetFirstNode() const;
  // A new last sibling of Sibling (a top node when Sibling is nil).
  TTreeNode* Add(TTreeNode* Sibling, const QString& S);
  // A new last child of Parent (a top node when Parent is nil).
  TTreeNode* AddChild(TTreeNode* Parent, const QString& S);
  void Clear();
  void Delete(TTreeNode* Node);

private:
  TTreeView* FTree;
};

using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;

class TTreeView : public TWinControl {
  KELVAT_CLASS(TTreeView)
public:
  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;

  TTreeNodes* Items() const { return FItems.get(); }
  // OnExpanding's answer for node (True without a handler).
  bool CanExpand(TTreeNode* node);

  TTVExpandingEvent OnExpanding;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void DestroyWidget() override;

private:
  friend class TTreeNode;
  friend class TTreeNodes;
  std::unique_ptr<TTreeNodes> FItems;
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  TTreeNode* AddNode(TTreeNode* parent, const QString& text);
  // Makes the node's widget item (and its children's) where the node stands.
  void ShowNode(TTreeNode* node);
  void ShowState(TTreeNode* node);
  void UserExpanded(QTreeWidgetItem* item);
  void UserCollapsed(QTreeWidgetItem* item);
};

KELVAT_EVENT_TYPE(TTVExpandingEvent, "Sender", "Node", "AllowExpansion")
