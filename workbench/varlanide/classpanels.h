// classpanels.h: the commands of the class panels (the classes tree and the palette): their
// order and display modes, the way to a type's declaration and description, type edits.
#pragma once

#include <QCoreApplication>
#include <QObject>

class CClassTreeWidget;
class CKBDocument;
class CWindowServices;
class CPanelsController;
class CVrlClass;

/// The slots are those of the class panels' tool buttons and signals, connected by the
/// constructor; a "select" command acts on the palette when it has the focus.
class CClassPanels : public QObject {
  Q_DECLARE_TR_FUNCTIONS(CMainWindow)

 public:
  CClassPanels(CWindowServices& window, CKBDocument& document, CPanelsController& panels);

  void on_upClassToolButton_clicked();
  void on_downClassToolButton_clicked();
  void on_sortUpToolButton_clicked();
  void on_sortDownToolButton_clicked();
  void on_redToolButton_clicked();
  void on_expToolButton_clicked();
  void on_shapeComboBox_activated();
  void on_allXmlCheckBox_clicked();
  /// Shows the declaration of the selected type in the Varlan text.
  void on_classesTreeView_doubleClicked();
  /// Shows the description of the selected type in the XML text.
  void on_paletteListWidget_itemDoubleClicked();
  void on_editClassToolButton_clicked();
  void on_editPalClassToolButton_clicked();

 private:
  /// The class panel a "select" command acts on: the palette when it has the focus.
  CClassTreeWidget* focusedClassPanel() const;
  /// Runs the kept type dialog on `cls`; once accepted, the class panels show the type again
  /// and the description lists it as its shape says.
  void editType(CVrlClass* cls);

  CWindowServices& window;        ///< The window showing the panels and keeping the dialogs.
  CKBDocument& document;      ///< The knowledge base and its texts.
  CPanelsController& panels;  ///< Marks of the description.
};
