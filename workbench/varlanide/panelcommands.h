// panelcommands.h: the commands of the description panels: new, delete, reorder and edit
// visualisations, type families, filters, layers, processing models, precompilation
// constants, naming-rule groups and algorithms, and the edit of the QZM icon.
#pragma once

#include <QCoreApplication>
#include <QObject>

class CKBDocument;
class CWindowServices;
class CPanelsController;
class CVrlKB;

/// Acts on the element an item carries, never on the element at the item's row; every change
/// marks the description. The slots are those of the panels' tool buttons, connected by the
/// constructor.
class CPanelCommands : public QObject {
  Q_DECLARE_TR_FUNCTIONS(CMainWindow)

 public:
  CPanelCommands(CWindowServices& window, CKBDocument& document, CPanelsController& panels);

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
  void on_editModelToolButton_clicked();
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
  void on_editQZMToolButton_clicked();

 private:
  /// Runs the kept dialog `which` (made by `make`) on the element `item` carries, when it is
  /// an `Element`; marks the description when accepted. The element accepted, or null.
  template <class Dialog, class Element, class Item, class Make>
  Element* editElement(int which, const Item* item, Make make);

  CWindowServices& window;        ///< The window showing the panels and keeping the dialogs.
  CVrlKB* kb;                 ///< The knowledge base holding the elements.
  CPanelsController& panels;  ///< The panels' elements and marks.
};
