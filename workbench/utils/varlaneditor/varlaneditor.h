// varlaneditor.h: the editor of a knowledge base's Varlan text: section keywords,
// precompiler lines, and the choice of the element to edit or create from its context menu.
#pragma once

#include <QStringList>

#include "utils/varlaneditor/vrlbaseeditor.h"

class QMenu;

/// Varlan editor of the knowledge-base text and of the element dialogs' formula fields.
/// An element kind is the index of its section keyword in `sectionKeywords` (0 stage
/// order ... 3 type ... 12 equation). The element menu names the declaration under the
/// cursor (`modify`) or a place for a new element (`create`); the owner answers with
/// `replaceElementText` while the cursor still holds that declaration or place.
/// Keywords, ";" and comments are recognised as the language reads them: whole words and
/// ";" outside comments and literals.
class CVarlanEditor : public CVrlBaseEditor {
  Q_OBJECT

 public:
  /// Element kinds, the order of `sectionKeywords`.
  enum Kind {
    StageOrder = 0,
    GroupNames = 1,
    SystemNames = 2,
    Type = 3,
    SystemObject = 4,
    Interface = 5,
    Constant = 6,
    Attribute = 7,
    Failure = 8,
    Effect = 9,
    Interaction = 10,
    Occurrence = 11,
    Equation = 12,
    KindCount = 13
  };

  explicit CVarlanEditor(QWidget* parent = nullptr);

  /// Also refills `sectionKeywords` in that language and sets the precompiler rule.
  void setKeywordLanguage(bool english) override;

  /// Kind -1 asks to modify the declaration at the cursor, 0 to 12 to create an element of
  /// that kind. Selects the declaration (or moves to the insertion point), emits `modify`
  /// or `create` and returns the kind signalled; -1 when refused (a critical message, the
  /// cursor unchanged, nothing emitted).
  int editElementAtCursor(int kind);
  /// Writes the text of an element of `kind` (0 to 12; without its final ";") in place of
  /// the cursor's selection or at the cursor, with the section keyword and indentation
  /// its place needs. Another kind writes nothing.
  void replaceElementText(const QString& text, int kind);

  /// The context menu a right click shows (with the "Varlan" element submenu when
  /// `elementMenu` is set); the caller owns it.
  QMenu* createContextMenu();

  QStringList sectionKeywords;  ///< The 13 section keywords in the editor's language.
  bool elementMenu = false;     ///< The context menu offers the element submenu.

 signals:
  /// The selected declaration (line breaks as U+2029) and its kind.
  void modify(const QString& text, int kind);
  /// The kind of element to create at the cursor.
  void create(int kind);
  /// The user left the text: the focus went elsewhere than a menu or list over the editor
  /// or the find dialog searching it (from which it may come back).
  void focusOut();

 public slots:
  /// From an action of the element submenu: `editElementAtCursor` with the action's data.
  void modify();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  /// Whether the focus, now on `widget`, is still with the text: its find dialog, a popup, or
  /// no widget (another program's window, or the window manager passing the focus on).
  bool keepsTheText(const QWidget* widget) const;
  /// The focus moved from `old` to `now` while the editor may be left.
  void focusMoved(QWidget* old, QWidget* now);

  bool mayLeave_ = false;  ///< The focus went from the text to where it may come back from.
};
