// classtreewidget.h: the tree of the types of a knowledge base shown by the classes panel
// and the palette, in one of six display modes.
#pragma once

#include <QPixmap>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "varlanide/descdialogs/pixmaps.h"

class CVrlClass;
class CVrlKB;

/// The titles of the member folders and the text of an unnamed member, in the language of
/// the interface.
struct CMemberTexts {
  std::array<QString, 5> folders;
  QString unnamed;
  bool operator==(const CMemberTexts&) const = default;
  static CMemberTexts translated();
};

/// An item showing a type. It keeps the type's identity (its address and name), never
/// dereferenced until the knowledge base confirms the type still exists under that name.
class CClassTreeWidgetItem : public QTreeWidgetItem {
 public:
  /// Item type of the type items.
  static constexpr int kType = QTreeWidgetItem::UserType + 1;
  CClassTreeWidgetItem() : QTreeWidgetItem(kType) {}

  /// Shows `cls` with the given display mode: text, icon, tool tip and children.
  void fill(CVrlClass* cls, int mode, const CMemberTexts& texts);
  /// The type shown, when `kb` still holds it under the name shown; null otherwise.
  CVrlClass* vrlClass(const CVrlKB* kb) const;
  /// Hides the folders without children, shows the others.
  void hideEmptyFolders();
  /// The identity of the type shown (its address as a number; 0 for none).
  std::uintptr_t classId() const { return classId_; }

 private:
  /// Shows `cls` as this item: its identity, text, icon and tool tip.
  void show(const CVrlClass* cls);
  /// Mode 0: the inheritance tree below the type, keeping the items of types still shown.
  void fillDescendants(CVrlClass* cls);
  /// Gives this item `count` folders: removes the extra ones, adds the missing ones.
  void setFolderCount(int count);
  /// Mode 1: the folders of the parents and of the children.
  void fillRelatives(CVrlClass* cls, const CMemberTexts& texts);
  /// Modes 2 and 3: the member folders, of the type alone or with its ancestors.
  void fillMembers(CVrlClass* cls, bool withAncestors, const CMemberTexts& texts);

  std::uintptr_t classId_ = 0;  ///< Address of the type shown, compared only.
  std::string className_;       ///< Name of the type shown.
  /// What the member folders show: the types (identity and members revision) in order, with
  /// or without the ancestors' members, and the texts they were shown with.
  struct SShownMembers {
    std::vector<std::pair<std::uintptr_t, std::uint64_t>> types;
    bool withAncestors = false;
    CMemberTexts texts;
  };
  std::unique_ptr<SShownMembers> shownMembers_;  ///< Null when the item shows no member folders.
};

/// An item showing a member of a type: its name, the member's line in the Varlan text and its
/// description as tool tip. The texts are the item's own, read without going through
/// variants: a refresh compares every member row of a large base.
class CMemberTreeWidgetItem : public QTreeWidgetItem {
 public:
  static constexpr int kType = QTreeWidgetItem::UserType + 2;
  CMemberTreeWidgetItem(int line, QString name, QString tip)
      : QTreeWidgetItem(kType), line_(line), name_(std::move(name)), tip_(std::move(tip)) {}
  int line() const { return line_; }
  const QString& name() const { return name_; }
  const QString& tip() const { return tip_; }
  /// The name in the first column, the description as its tool tip; otherwise as any item.
  QVariant data(int column, int role) const override;

 private:
  int line_;      ///< Line of the member's declaration.
  QString name_;  ///< Shown in the first column.
  QString tip_;   ///< Tool tip of the first column.
};

/// Tree of the types of a knowledge base. Modes: 0 inheritance tree, 1 parents and
/// children, 2 own members, 3 all members (classes panel); 4 all described types, 5 the
/// described types present in the palette (palette). A refresh keeps the items of the
/// types still shown, in their places.
class CClassTreeWidget : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CClassTreeWidget(QWidget* parent = nullptr);

  /// The knowledge base shown (not owned; null shows nothing).
  void setKB(CVrlKB* kb) { kb_ = kb; }
  CVrlKB* kb() const { return kb_; }
  /// The display mode; takes effect at the next refresh.
  void setMode(int mode) { mode_ = mode; }
  int mode() const { return mode_; }

  /// Rebuilds the top-level items from the knowledge base; true when an item was added or
  /// removed or its text changed.
  bool refresh();
  /// Text line of the type or member an index shows; -1 for anything else.
  int itemNumber(const QModelIndex& index) const;
  /// The type an item shows, when it is a type item of a type the knowledge base holds.
  CVrlClass* classOfItem(const QTreeWidgetItem* item) const;

 private:
  /// What the user sees of the items, by their places (see placeOf).
  struct CTreeViewState {
    QSet<QString> expanded;   ///< Expanded items.
    QSet<QString> selected;   ///< Selected items.
    QString current;          ///< The current item; empty for none.
    QSet<QString> ancestors;  ///< Every place above one of the places above.
    int vertical = 0;         ///< Scroll positions.
    int horizontal = 0;
  };
  /// When the top-level items show exactly the types of `shown`, in any order (a rebuild
  /// leaves the types it keeps where they are), those types in the order of the items.
  std::optional<std::vector<CVrlClass*>> shownInItemOrder(const std::vector<CVrlClass*>& shown) const;
  /// Fills the top-level items in place with the types they show, `shown` in their order;
  /// true when a text changed.
  bool refill(const std::vector<CVrlClass*>& shown, const CMemberTexts& texts);
  /// Replaces the top-level items by items of `shown`, keeping those of types still shown;
  /// true when an item was added or removed or its text changed.
  bool rebuild(const std::vector<CVrlClass*>& shown, const CMemberTexts& texts);
  CTreeViewState saveViewState() const;
  /// Expands, selects and makes current the items at the places of `state`, and scrolls back.
  void restoreViewState(const CTreeViewState& state);

  CVrlKB* kb_ = nullptr;  ///< Not owned.
  int mode_ = 0;          ///< Display mode.
};
