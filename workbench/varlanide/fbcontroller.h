// fbcontroller.h: the commands of the fact-base documents: new, open, save, save as, close,
// their encodings and the recent fact bases.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <vector>

class CFactsBaseEditor;
class CKBDocument;
class CWindowServices;
class QAction;
class QMdiSubWindow;

/// Keeps the open fact bases, each in its own sub-window of the main window, in creation
/// order. The slots are those of the form's fact-base actions, connected by the constructor.
class CFBController : public QObject {
  Q_DECLARE_TR_FUNCTIONS(CMainWindow)

 public:
  CFBController(CWindowServices& window, CKBDocument& document);

  /// The open fact-base editors, in creation order.
  const std::vector<CFactsBaseEditor*>& editors() const { return factBaseEditors; }
  /// The fact-base editor of the current window, or null.
  CFactsBaseEditor* current() const;
  /// A fact base is modified: any of them (null) or the one of `window`.
  bool isFBModified(QMdiSubWindow* window) const;
  /// Opens the fact base named `path` (its .vl file, `CFBDocument::fileOf`) in a new window;
  /// false when refused or unreadable.
  bool openFB(const QString& path);
  /// Saves the current fact base as `path`; true too when the current window is none.
  bool saveFB(const QString& path, bool fullSave);
  /// Save (or, with `saveAs` or without a file, save as) of the current fact base.
  void saveCurrent(bool saveAs);
  /// Closes the current fact base, asking first when it is modified.
  void closeCurrent();
  /// Shows the current fact base's modified mark on its sub-window.
  void showModifiedFB();

  bool on_actionNewFB_triggered();
  void on_actionOpenFB_triggered();
  void on_menuRecentsFB_aboutToShow();
  void on_menuRecentsFB_triggered(QAction* action);
  void on_FBEncComboBox_activated(int index);

 private:
  /// Opens `file` itself in a new window; false when refused or unreadable.
  bool openFile(const QString& file);
  /// Names the fact base of `editor` after its file `path`: its object name and Windows-menu
  /// entry "BdF : " and the file name; its window shows the file.
  void nameFactBase(CFactsBaseEditor* editor, const QString& path);
  /// Asks whether a modified fact base may be discarded; true when it may.
  bool confirmDiscard(const CFactsBaseEditor* editor);

  CWindowServices& window;                             ///< The window holding the sub-windows.
  CKBDocument& kbDocument;                         ///< Source of the completion names.
  std::vector<CFactsBaseEditor*> factBaseEditors;  ///< Open fact bases, in creation order.
};

/// The encoding a real save of an ISO 8859-1 document holding `text` takes: 1 when that
/// encoding represents every character, else 2 (UTF-8) when the user accepts it, 0 to cancel.
int encodingForSave(QWidget* parent, const QString& text);
