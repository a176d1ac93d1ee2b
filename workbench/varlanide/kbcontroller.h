// kbcontroller.h: the commands of the knowledge-base document: new, open, save, save as,
// close, the recent list, the editing commands, hand editing of the XML description, element
// editing from the text and translation.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <memory>

class CEltDispatcher;
class CFBController;
class CKBDocument;
class CWindowServices;
class CPanelsController;
class CPlainTextEdit;
class QAction;

/// Carries out the knowledge-base commands of the main window on its document: asks the user
/// what to do, shows what went wrong and keeps the window's sub-windows, marks and panels in
/// step. The slots are those of the form's actions, connected by the constructor.
class CKBController : public QObject {
  Q_DECLARE_TR_FUNCTIONS(CMainWindow)

 public:
  CKBController(CWindowServices& window, CKBDocument& document, CFBController& factBases, CPanelsController& panels);
  ~CKBController() override;

  // Knowledge-base document.
  /// Opens the knowledge base of `path` (.vl or .bdc, or no extension); false when the user
  /// declined or the file cannot be opened.
  bool openKB(const QString& path);
  /// Saves the knowledge base as `path`; `fullSave` is a real save (encoding, icons, name
  /// kept), else a scratch copy. False when it could not be written.
  bool saveKB(const QString& path, bool withDescription, bool fullSave);
  void on_actionNew_triggered();
  void on_actionOpen_triggered();
  void on_actionClose_triggered();
  void on_actionSave_triggered();
  void on_actionSaveAs_triggered();
  void on_menuRecents_aboutToShow();
  void on_menuRecents_triggered(QAction* action);
  void on_actionCut_triggered();
  void on_actionCopy_triggered();
  void on_actionPaste_triggered();
  void on_actionFind_triggered();

  // Hand editing of the XML description.
  void on_actionEditXML_triggered();
  void on_actionSynchronize_triggered();
  /// Applies the edited XML description after validating it; true when taken.
  bool applyXmlEdits();
  /// Locks (on) or unlocks the window for XML editing.
  void setXmlEditing(bool on);

  // Element editing from the text, and translation.
  void modifyVrlElt(const QString& text, int kind);
  void createVrlElt(int kind);
  void on_actionTranslate_triggered();

 private:
  /// Asks before modified fact bases and a modified knowledge base are discarded.
  bool confirmDiscard();
  /// Makes the knowledge base new and empty, with its two windows.
  void newKB();
  /// Closes every sub-window but the knowledge base's two.
  void closeOtherWindows();
  /// The target of Cut, Copy, Paste and Find: the editor of the current window, else (no
  /// window, or one locked by XML editing) the XML editor.
  CPlainTextEdit* currentEditor() const;
  /// Runs the dialog of an element kind on a declaration and writes the result back;
  /// false when the kind has no dialog.
  bool editDeclaration(const QString& text, int kind);

  CWindowServices& window;                            ///< The window holding the sub-windows.
  CKBDocument& document;                          ///< The knowledge base.
  CFBController& factBases;                       ///< The fact bases, for Save and Close.
  CPanelsController& panels;                      ///< Synchronisation of text and panels.
  std::unique_ptr<CEltDispatcher> eltDispatcher;  ///< The text's element dialogs, made on first use.
  bool partialSaveWarned = false;                 ///< The base's missing name was said.
};
