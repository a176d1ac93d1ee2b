// mainwindow.h: the workbench's main window: the one knowledge base with its text and
// description editors, the fact bases, the dock panels, the commands and processor runs.
#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CEltDispatcher;
class CFactsBaseEditor;
class CFileElt;
class CPlainTextEdit;
class CVarlanEditor;
class CVrlKB;
class QAction;
class QDialog;
class QListWidget;
class QListWidgetItem;
class QMdiSubWindow;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class MainWindow;
}

/// The main window. It owns the knowledge base, its two editors, the fact-base editors and
/// the dialogs it keeps; panels refer to description elements by identity numbers, which
/// the window resolves against the knowledge base's own lists.
class CMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  /// The dialogs the window creates on first use and keeps, in this order.
  enum EDialog {
    DLG_PROC_MODEL, DLG_CLASS, DLG_FILTER, DLG_LAYER, DLG_CST_PREC, DLG_ALGO, DLG_NRG,
    DLG_INTERFACE, DLG_VARIABLE, DLG_SIMPLE_ELT, DLG_OCCURRENCE, DLG_INTERACTION, DLG_TRANSLATE,
    DLG_COUNT
  };

  CMainWindow();
  ~CMainWindow() override;

  // Documents.
  /// Opens the knowledge base of `path` (.vl or .bdc, or no extension); false when the user
  /// declined or the file cannot be opened.
  bool openKB(const QString& path);
  /// Saves the knowledge base as `path`; `fullSave` is a real save (encoding, icons, name
  /// kept), else a scratch copy. False when it could not be written.
  bool saveKB(const QString& path, bool withDescription, bool fullSave);
  /// Opens a fact base in a new window; false when refused or unreadable.
  bool openFB(const QString& path);
  /// Saves the current fact base as `path`; true too when the current window is none.
  bool saveFB(const QString& path, bool fullSave);

  // Text and description.
  /// Moves data between the text, the panels and the knowledge base: apply (true) reads
  /// the changed text and copies the changed panels into the knowledge base and rewrites
  /// the XML text; refresh (false) fills every panel from the knowledge base.
  void synchronize(bool apply);
  /// Applies the edited XML description after validating it; true when taken.
  bool applyXmlEdits();
  /// Locks (on) or unlocks the window for XML editing.
  void setXmlEditing(bool on);
  /// True while XML editing holds a text other than the one the knowledge base took last.
  bool hasUntakenXmlEdits() const;

  // Window shell.
  bool isKBModified() const;
  /// A fact base is modified: any of them (null) or the one of `window`.
  bool isFBModified(QMdiSubWindow* window) const;
  /// True while a knowledge base is open; else warns and answers false.
  bool checkKBOpen();
  void setKBFilePath(const QString& base);
  void applyKeywordLanguage(bool english);
  void setupXmlHighlighter(bool english);
  /// Applies the configured text settings of the XML editor (section XML_EDIT) to it.
  void applyXmlEditorSettings();
  /// Records a context-menu action with its source text, for the language switch.
  QAction* registerAction(QAction* action, const char* sourceText);

  // Processor runs.
  /// Verifies the knowledge base with the processor: 1 correct, 0 diagnostics shown, -1 not
  /// run (not saved, not started, failed or stopped).
  int runVerification(bool show);
  /// Instantiates the knowledge base against the current fact base: the order-0 text (or
  /// "OK" with `keepResult`, the file staying for an outside program); empty on failure.
  QByteArray runInstantiation(bool keepResult);

  // What the panels and dialogs of the window use.
  CVrlKB* knowledgeBase() const { return kb; }
  Ui::MainWindow* form() const { return ui; }
  CVarlanEditor* textEditor() const { return kbTextEditor; }
  CPlainTextEdit* xmlTextEditor() const { return xmlEditor; }
  const std::vector<CFactsBaseEditor*>& factBases() const { return factBaseEditors; }
  bool isTextModified() const { return textModified; }
  bool isXmlModified() const { return xmlModified; }
  /// The element a panel item carries, when the knowledge base still holds it; null otherwise.
  CFileElt* elementOf(const QTreeWidgetItem* item) const;
  CFileElt* elementOf(const QListWidgetItem* item) const;
  /// Lets a panel item carry `element` (owned by the knowledge base).
  void attachElement(QTreeWidgetItem* item, CFileElt* element);
  void attachElement(QListWidgetItem* item, CFileElt* element);
  /// Forgets the identity of an element the window is about to destroy.
  void forgetElement(const CFileElt* element);
  /// The kept dialog `which`, made by `make` (with this window as parent) on first use.
  template <class Dialog, class Make>
  Dialog* cachedDialog(EDialog which, Make make) {
    if (!dialogs[which]) dialogs[which] = make();
    return static_cast<Dialog*>(dialogs[which].data());
  }

 public slots:
  // Start-up and main window.
  void createVrlElt(int kind);
  void on_actionSynchronize_triggered();
  void on_upClassToolButton_clicked();
  void on_downClassToolButton_clicked();
  void on_menuRecents_triggered(QAction* action);
  void on_menuRecentsFB_triggered(QAction* action);
  void on_actionCopy_triggered();
  void on_actionFind_triggered();
  void on_sortUpToolButton_clicked();
  void on_sortDownToolButton_clicked();
  void on_redToolButton_clicked();
  void on_expToolButton_clicked();
  void varlanEditorFocusOut();
  void xmlKbModified();
  void vlKbModified();
  void autoInheritModified();
  // Window shell.
  void showModified();
  void showModifiedFB();
  void SelectionFenetre_triggered();
  void on_actionAPropos_triggered();
  void on_actionManuelUtilisateur_triggered();
  void on_actionTabs_triggered();
  void on_menuWindows_aboutToShow();
  void on_mdiArea_subWindowActivated(QMdiSubWindow* window);
  // Knowledge-base documents.
  void on_actionNew_triggered();
  void on_actionOpen_triggered();
  void on_actionClose_triggered();
  void on_actionSave_triggered();
  void on_actionSaveAs_triggered();
  void on_menuRecents_aboutToShow();
  void on_actionCut_triggered();
  void on_actionPaste_triggered();
  // Fact-base documents.
  bool on_actionNewFB_triggered();
  void on_actionOpenFB_triggered();
  void on_menuRecentsFB_aboutToShow();
  void on_FBEncComboBox_activated(int index);
  // XML editing.
  void on_actionEditXML_triggered();
  // Element editing from the text and the class panels.
  void modifyVrlElt(const QString& text, int kind);
  void on_classesTreeView_doubleClicked();
  void on_paletteListWidget_itemDoubleClicked();
  void on_shapeComboBox_activated();
  void on_allXmlCheckBox_clicked();
  // Description panels.
  void on_newVisuToolButton_clicked();
  void on_delVisuToolButton_clicked();
  void on_newFamilyToolButton_clicked();
  void on_delFamilyToolButton_clicked();
  void on_newFilterToolButton_clicked();
  void on_delFilterToolButton_clicked();
  void on_editFilterToolButton_clicked();
  void on_newLayerToolButton_clicked();
  void on_delLayerToolButton_clicked();
  void on_upLayerToolButton_clicked();
  void on_downLayerToolButton_clicked();
  void on_editLayerToolButton_clicked();
  void on_newModelToolButton_clicked();
  void on_delModelToolButton_clicked();
  void on_newCstPrecToolButton_clicked();
  void on_delCstPrecToolButton_clicked();
  void on_editCstPrecToolButton_clicked();
  void on_newNrgToolButton_clicked();
  void on_delNrgToolButton_clicked();
  void on_editNrgToolButton_clicked();
  void on_newAlgoToolButton_clicked();
  void on_delAlgoToolButton_clicked();
  void on_upAlgoToolButton_clicked();
  void on_downAlgoToolButton_clicked();
  void on_editAlgoToolButton_clicked();
  void on_editModelToolButton_clicked();
  void selectXML();
  void itemRenamed(QTreeWidgetItem* item, int column);
  void itemRenamed(QListWidgetItem* item);
  void itemDoubleClicked(QTreeWidgetItem* item);
  void itemDoubleClicked(QListWidgetItem* item);
  // Processor runs.
  void on_actionInherit_triggered();
  void on_actionPrecompile_triggered();
  void on_actionVerify_triggered();
  void on_actionInstanciate_triggered();
  void on_menuExtCodes_aboutToShow();
  void on_menuExtCodes_triggered(QAction* action);
  // Element dialogs.
  void on_editClassToolButton_clicked();
  void on_editPalClassToolButton_clicked();
  void on_editQZMToolButton_clicked();
  void on_actionOptions_triggered();
  void on_actionTranslate_triggered();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  /// Puts `widget` into a new sub-window of the MDI area, its entry in the Windows menu.
  QMdiSubWindow* addSubWindow(QWidget* widget, bool deleteOnClose);
  /// The sub-window that holds `widget`, or null.
  QMdiSubWindow* subWindowOf(const QWidget* widget) const;
  /// The text editor when its window is the current one, else the XML editor.
  CPlainTextEdit* currentKBEditor() const;
  /// The fact-base editor of the current window, or null.
  CFactsBaseEditor* currentFactBase() const;
  /// The encoding a real save of an ISO 8859-1 document holding `text` takes: 1 when that
  /// encoding represents every character, else 2 (UTF-8) when the user accepts it, 0 to cancel.
  int encodingForSave(const QString& text);
  /// Saves every modified document (the user may name files); false when one stays modified.
  bool saveModifiedDocuments();
  /// Asks before modified fact bases and a modified knowledge base are discarded.
  bool confirmDiscard();
  /// Makes the knowledge base new and empty, with its two windows.
  void newKB();
  /// Save (or, with `saveAs` or without a file, save as) of the current fact base.
  void saveCurrentFB(bool saveAs);
  /// Closes the current fact base, asking first when it is modified.
  void closeCurrentFB();
  /// Asks whether a modified fact base may be discarded; true when it may.
  bool confirmDiscardFB(const CFactsBaseEditor* editor);
  /// Closes every sub-window but the knowledge base's two and discards the fact bases.
  void closeOtherWindows();
  /// Empties both editors and marks them unmodified.
  void clearKBEditors();
  /// Fills the information panel and the completion names; keeps the typed steps when asked.
  void refreshInformationPanel(bool keepStepTexts);
  /// Fills one step combo box with the knowledge base's steps, showing `text`.
  void fillStepComboBox(class QComboBox* box, const QString& text);
  /// Rebuilds one element list of the knowledge base from its panel.
  template <class Element, class Items>
  void rebuildFromPanel(std::vector<std::unique_ptr<Element>>& list, const Items& items);
  /// Regenerates the XML text from the knowledge base.
  void regenerateXmlText();
  /// Shows the panel's QZM icon.
  void showQzmIcon();
  /// A read-only result window holding `text`.
  CPlainTextEdit* addResultWindow(const QString& name, const QString& text, bool english);
  /// Runs the dialog of an element kind on a declaration and writes the result back;
  /// false when the kind has no dialog.
  bool editDeclaration(const QString& text, int kind);
  /// The class panel a "select" command acts on: the palette when it has the focus.
  class CClassTreeWidget* focusedClassPanel() const;
  /// The -D arguments of the precompilation constants that have a value.
  QStringList definitionArguments() const;
  /// Writes the scratch copies into the run's folder and runs the processor with
  /// `arguments`; false, after saying why, when the copies could not be written or the
  /// processor did not start, failed or was stopped (diagnostics are in the output panel).
  bool runProcessor(class CProcessorRun& run, QStringList arguments, bool withFactBase);
  /// Verification with errors only, or with warnings.
  int runVerification(bool show, bool withWarnings);
  /// Moves an editor to `line` and activates its window.
  void goToLine(CPlainTextEdit* editor, int line);
  /// A new identity number for `element` (0 for none).
  qulonglong identityOf(CFileElt* element);
  /// The element behind an identity number, when the knowledge base still holds it.
  CFileElt* resolveElement(qulonglong id) const;
  /// Forgets every identity number.
  void forgetAllElements();

  Ui::MainWindow* ui;                              ///< Widgets of the form, owned.
  CVrlKB* kb;                                      ///< The one knowledge base, owned.
  std::vector<char> qzmIconBytes;                  ///< Panel-side QZM icon.
  std::vector<char> qzmSymbolBytes;                ///< Panel-side QZM symbol.
  bool xmlModified = false;                        ///< The description changed through the panels.
  bool textModified = false;                       ///< The Varlan text changed.
  std::vector<CFactsBaseEditor*> factBaseEditors;  ///< Open fact bases, in creation order.
  CVarlanEditor* kbTextEditor;                     ///< The knowledge base's Varlan text.
  CPlainTextEdit* xmlEditor;                       ///< The knowledge base's XML description.
  QPointer<QDialog> dialogs[DLG_COUNT];            ///< Kept dialogs, children of the window.
  std::unique_ptr<CEltDispatcher> eltDispatcher;   ///< The text's element dialogs, made on first use.
  std::vector<std::pair<QAction*, const char*>> actionRegistry;  ///< Context-menu actions.
  std::map<qulonglong, CFileElt*> elements;        ///< Identity numbers of the panels' elements.
  qulonglong nextElementId = 1;                    ///< Next identity number.
  std::string lastReadText;                        ///< Latin-1 text last read without error.
  QString xmlTextTaken;                            ///< XML text the knowledge base holds, while editing it.
  QString externalRunFolder;   ///< Scratch folder kept for the last outside program.
  bool lastRunFailed = false;  ///< The last processor run did not end normally (already said).
};

/// Folder of the program path given at start-up, with its trailing separator.
QString programDirectory();
void setProgramDirectory(const QString& directory);
