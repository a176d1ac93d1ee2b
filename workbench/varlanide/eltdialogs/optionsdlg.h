// optionsdlg.h: the dialog of the workbench's settings: arrangement of the main window,
// interface language, external codes, and the Varlan and XML editors' text and colours.
#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

#include "utils/configuration.h"

class QTreeWidgetItem;
namespace Ui {
class OptionsDlg;
}

/// Shows the settings of the configuration held in memory and writes them back there when
/// accepted; only the interface language changes at once, when it is chosen.
class COptionsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit COptionsDlg(QWidget* parent = nullptr);
  ~COptionsDlg() override;

 protected:
  /// A language change retranslates the form, every combo box keeping its choice; every
  /// change shows the interface language in the language box.
  void changeEvent(QEvent* event) override;

 public slots:
  /// Writes every setting into the configuration in memory, then closes accepted.
  void accept() override;

 private slots:
  void on_vlColorsTreeWidget_itemDoubleClicked(QTreeWidgetItem* item);
  void on_xmlColorsTreeWidget_itemDoubleClicked(QTreeWidgetItem* item);
  void on_langComboBox_activated(int index);
  void on_newToolButton_clicked();
  void on_delToolButton_clicked();
  void on_browseToolButton_clicked();

 private:
  /// Lets the user recolour a colour item, starting from its colour.
  void chooseColor(QTreeWidgetItem* item);
  /// Shows the interface language in the language box.
  void showInterfaceLanguage();
  /// Makes the colour lists wide enough for their texts.
  void fitColorLists();

  /// What the form showed when it was built: a setting the user leaves as shown is not stored.
  struct SShown {
    CEditorSettings varlanEditor, xmlEditor;
    QStringList varlanColors, xmlColors;
    int dockOptions = 0;
    bool tabbedDocuments = false, caseInsensitiveCompletion = false, extendedCompletion = false;
  };

  std::unique_ptr<Ui::OptionsDlg> ui_;  ///< The form.
  SShown shown_;                        ///< See `SShown`.
};
