// translatedlg.h: the dialog that writes a translated copy of the knowledge base: its
// keywords and tags in French or English, its own words and texts through two tables of
// translations that the user types or loads from a translations file.
#pragma once

#include <QDialog>
#include <memory>
#include <set>
#include <string>

#include "translatelib/translationfile.h"

class CVrlKB;
class CWordParser;
class QTreeWidget;
class QTreeWidgetItem;
namespace Ui {
class TranslateDlg;
}

/// Collects the words of a knowledge base's Varlan text and the texts of its description,
/// edits their translations and saves the translated copy under a new name. The knowledge
/// base in memory is left as it was. Every translation held is not empty.
class CTranslateDlg : public QDialog {
  Q_OBJECT

 public:
  /// What `checkTranslations` finds.
  struct SCheck {
    bool untranslated = false;  ///< A text of either tree has no translation.
    bool erroneous = false;     ///< A Varlan translation is marked red.
  };

  explicit CTranslateDlg(QWidget* parent = nullptr);
  ~CTranslateDlg() override;

  /// `prepare`, then runs the dialog modally; answers the dialog's result.
  int execOnKB(const QString& text, CVrlKB* kb);
  /// Starts afresh on the knowledge base `kb` (kept, not owned) whose Varlan text is `text`:
  /// encodings and keyword languages shown, the text and the description scanned, empty
  /// tables, no translations file.
  void prepare(const QString& text, CVrlKB* kb);

  /// The translations typed or loaded.
  const CTranslationTables& translations() const { return tables_; }
  /// The translations changed since they were last loaded, saved or reset.
  bool isModified() const { return modified_; }
  SCheck checkTranslations() const;

 public slots:
  /// Checks the translations, asks for the new place and saves the translated copy there;
  /// the dialog stays open.
  void accept() override;
  /// Closes, after a confirmation when the translations were changed and not saved.
  void reject() override;

 private slots:
  void on_browsePushButton_clicked();
  void on_savePushButton_clicked();
  void on_saveAsPushButton_clicked();
  void on_eraseVarlanPushButton_clicked();
  void on_eraseXMLPushButton_clicked();
  void on_reversePushButton_clicked();
  void on_VarlanTreeWidget_itemChanged(QTreeWidgetItem* item, int column);
  void on_XMLTreeWidget_itemChanged(QTreeWidgetItem* item, int column);

 private:
  /// Shows the texts of the knowledge base with their translations, then the entries of the
  /// tables that it does not use, greyed.
  void fillTrees();
  /// Takes an edited Varlan translation into the table and marks a badly quoted one red.
  void vlTranslationEdited(QTreeWidgetItem* item);
  /// Takes an edited description translation into the table.
  void xmlTranslationEdited(QTreeWidgetItem* item);
  /// Removes the selected items' entries from `table`: texts of the knowledge base stay
  /// untranslated, greyed entries leave the tree.
  void eraseSelected(QTreeWidget* tree, CTranslationTable& table);
  /// Writes the tables to `path`, saying how it went.
  void saveTranslations(const QString& path);
  /// Saves the translated copy as `target` (.vl or .bdc); false when nothing was saved.
  bool saveTranslatedCopy(const QString& target);

  std::unique_ptr<Ui::TranslateDlg> ui_;        ///< The form.
  CVrlKB* kb_ = nullptr;                        ///< The knowledge base of the run; not owned.
  CTranslationTables tables_;                   ///< Translations of the words and of the texts.
  bool modified_ = false;                       ///< See `isModified`.
  std::unique_ptr<CWordParser> wordParser_;     ///< Scans of the text and of the description.
  std::set<std::string> xmlTexts_;              ///< Translatable texts of the description.
};
