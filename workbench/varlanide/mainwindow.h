// mainwindow.h: the workbench's main window: the form with its document area and dock panels,
// the window's shell (sub-windows, Windows menu, modified marks, language, closing), and the
// documents and controllers it wires together.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "varlanide/windowservices.h"

class CClassPanels;
class CFBController;
class CKBController;
class CKBDocument;
class CPanelCommands;
class CPanelsController;
class CProcessorRuns;
class QAction;
class QDialog;
class QMdiSubWindow;

namespace Ui {
class MainWindow;
}

/// The main window. Its children are the form's widgets, the knowledge base's editors, the
/// knowledge-base document and the controllers that carry out the commands: documents
/// (knowledge base, fact bases), description panels, class panels and processor runs; the
/// controllers see the window through `CWindowServices`. Its own state is the window's:
/// sub-windows, the Windows menu, the modified marks, the kept dialogs and the context-menu
/// actions to retranslate.
class CMainWindow : public QMainWindow, public CWindowServices {
  Q_OBJECT

 public:
  CMainWindow();
  ~CMainWindow() override;

  /// The form, for tests that drive its widgets; the controllers see the window's parts only.
  Ui::MainWindow* form() const { return ui.get(); }
  // Parts of the window.
  QMdiArea* documentArea() const override;
  CVarlanEditor* kbTextEditor() const override { return vlEditor; }
  CPlainTextEdit* xmlEditor() const override { return bdcEditor; }
  QPlainTextEdit* outputPanel() const override;
  CClassTreeWidget* classTree() const override;
  CClassTreeWidget* palette() const override;
  QComboBox* classTreeShape() const override;
  QCheckBox* paletteShowsAll() const override;
  const SDescriptionPanels& descriptionPanels() const override { return descPanels; }
  const SInformationPanel& informationPanel() const override { return infoPanel; }
  QComboBox* factBaseEncoding() const override;
  QMenu* recentKBMenu() const override;
  QMenu* recentFBMenu() const override;
  QMenu* externalCodesMenu() const override;
  QAction* editXmlAction() const override;
  QAction* synchronizeAction() const override;
  CKBDocument& document() const { return *kbDocument; }
  CKBController& kbCommands() const { return *kbController; }
  CFBController& fbCommands() const { return *fbController; }
  CPanelsController& panels() const { return *panelsController; }
  CPanelCommands& panelCommands() const { return *panelCommandsController; }
  CClassPanels& classPanels() const { return *classPanelsController; }
  CProcessorRuns& runs() const { return *processorRuns; }

  // Window shell.
  QWidget* windowWidget() override { return this; }
  QMdiSubWindow* addSubWindow(QWidget* widget, bool deleteOnClose) override;
  QMdiSubWindow* subWindowOf(const QWidget* widget) const override;
  void documentWindowActivated(QMdiSubWindow* current) override;
  bool checkKBOpen() override;
  void setKBFilePath(const QString& base) override;
  void applyKeywordLanguage(bool english) override;
  void showModified() override;
  void goToLine(CPlainTextEdit* editor, int line) override;
  void setPanelsEnabled(bool enabled) override;
  int verifyKB() override;
  QDialog* keptDialog(EDialog which, const std::function<QDialog*()>& make) override;
  /// Writes the settings with the window's geometry and layout, as closing does.
  void saveSettings();
  /// Records a context-menu action with its source text, for the language switch.
  QAction* registerAction(QAction* action, const char* sourceText);

 public slots:
  void SelectionFenetre_triggered();
  void on_actionAPropos_triggered();
  void on_actionManuelUtilisateur_triggered();
  void on_actionTabs_triggered();
  void on_menuWindows_aboutToShow();
  void on_mdiArea_subWindowActivated(QMdiSubWindow* window);
  void on_actionOptions_triggered();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  /// Standard pictures of the tool buttons, by their names, and of some actions.
  void setStandardIcons();
  /// The state the configuration keeps: class panel modes, dock layout, document view.
  void restoreLayout();
  /// Without a stored size: the form's size within the screen's free area, in its middle.
  void fitToScreen();
  /// Names the knowledge base's editors, which names their Windows-menu entries.
  void nameKBEditors();
  /// The configured text settings of the XML editor (section XML_EDIT).
  void applyXmlEditorSettings();
  /// The form's actions, menus and tool buttons to the controllers' commands.
  void connectCommands();
  /// Edits of the information panel and the description panels mark the description.
  void connectPanels();
  /// The context menus of the class and description panels.
  void addContextMenus();
  /// Saves every modified document (the user may name files); false when one stays modified.
  bool saveModifiedDocuments();

  std::unique_ptr<Ui::MainWindow> ui;                       ///< Pointers to the form's widgets.
  SDescriptionPanels descPanels;                            ///< Panels of the form, for the controllers.
  SInformationPanel infoPanel;                              ///< Information fields of the form.
  // Children of the window, which they go with.
  CVarlanEditor* vlEditor = nullptr;                        ///< Editor of the Varlan text.
  CPlainTextEdit* bdcEditor = nullptr;                      ///< Editor of the XML description.
  CKBDocument* kbDocument = nullptr;                        ///< The one knowledge base.
  CFBController* fbController = nullptr;                    ///< Fact-base documents.
  CKBController* kbController = nullptr;                    ///< Knowledge-base document commands.
  CPanelsController* panelsController = nullptr;            ///< Description panels and synchronisation.
  CPanelCommands* panelCommandsController = nullptr;        ///< Description panel commands.
  CClassPanels* classPanelsController = nullptr;            ///< Class panels.
  CProcessorRuns* processorRuns = nullptr;                  ///< Processor runs.
  QPointer<QDialog> dialogs[DLG_COUNT];                     ///< Kept dialogs, children of the window.
  std::vector<std::pair<QAction*, const char*>> actionRegistry;  ///< Context-menu actions.
};
