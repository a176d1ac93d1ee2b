// translatedlg.cpp: the knowledge-base translation dialog.
#include "translatelib/translatedlg.h"

#include "ui_translatedlg.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QSignalBlocker>
#include <array>

#include "kb/savetranslation.h"
#include "kb/vrlkb.h"
#include "kb/wordparser.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "utils/prompts.h"

namespace {

/// Background of the entries that the knowledge base does not use.
const QColor kUnusedColor(200, 200, 200);

/// Filter of the translations files.
QString translationFileFilter() { return CTranslateDlg::tr("Fichiers XML (*.xml);;Tous (*)"); }

QString latin1Text(const std::string& text) { return fromLatin1(text); }

/// Whether `text` begins and ends with `quote` (a text of that one character does).
bool enclosedIn(const std::string& text, char quote) {
  return !text.empty() && text.front() == quote && text.back() == quote;
}

/// A translation must keep the quotes of its source text: single quotes (a symbol), and
/// double quotes once the single ones agree.
bool isBadlyQuoted(const std::string& source, const std::string& translation) {
  // The source 'abc' with the translation abc differs on the single quotes and is bad; 'abc' with
  // 'xyz' agrees on both tests and is good. A translation that adds quotes the source lacks is bad
  // as well.
  return enclosedIn(source, '\'') != enclosedIn(translation, '\'') ||
         enclosedIn(source, '"') != enclosedIn(translation, '"');
}

/// The table of the reversed pairs; of several sources with one translation, the first in
/// ascending order stays.
CTranslationTable reversed(const CTranslationTable& table) {
  // emplace does not replace an existing key: a to x and b to x give only x to a, and b is lost.
  // Reversing twice therefore need not restore the table. Empty translations are left out, as they
  // would all share one empty key.
  CTranslationTable result;
  for (const auto& [source, translation] : table)
    if (!translation.empty()) result.emplace(translation, source);
  return result;
}

/// Adds an editable item of a source text and its translation.
QTreeWidgetItem* addItem(QTreeWidget* tree, const std::string& source, const std::string& translation) {
  // Giving the tree to the constructor already inserts the item. The flag makes the whole row
  // editable; the dialog's delegate is what closes column 0.
  auto* item = new QTreeWidgetItem(tree, {latin1Text(source), latin1Text(translation)});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

/// Fills `tree` with the texts of the knowledge base, then the unused entries of `table`.
void fillTree(QTreeWidget* tree, const std::set<std::string>& texts, const CTranslationTable& table) {
  // The tree's signals are held during the filling, so that itemChanged does not bring these
  // changes to the slots that handle the user's edits.
  const QSignalBlocker blocker(tree);
  tree->clear();
  for (const std::string& text : texts) {
    auto it = table.find(text);
    // A text without an entry gets an empty second column, which checkTranslations counts as
    // untranslated.
    addItem(tree, text, it == table.end() ? std::string() : it->second);
  }
  for (const auto& [source, translation] : table)
    if (!texts.count(source)) addItem(tree, source, translation)->setBackground(0, kUnusedColor);
}

// Backgrounds serve as state of a row: in column 0 one marks an unused entry, in column 1 a
// wrongly quoted translation. Resetting the role to an empty QVariant clears the mark.
bool hasBackground(const QTreeWidgetItem* item, int column) {
  return item->data(column, Qt::BackgroundRole).isValid();
}

/// What a translated save changes in the knowledge base and the keyword tables, set aside
/// when built and put back, with the translation hooks cleared, when destroyed.
class CSetAside {
 public:
  // Takes copies of the values as they are now, so the object must be built before the first
  // change to the knowledge base or the tables.
  explicit CSetAside(CVrlKB* kb)
      : kb_(kb),
        folder_(kb->texts[CVrlKB::TEXT_DIRECTORY]),
        fileName_(kb->texts[CVrlKB::TEXT_FILE_NAME]),
        textEncoding_(kb->textEncoding),
        xmlEncoding_(kb->xmlEncoding) {
    for (size_t i = 0; i < kTableCount; ++i) languages_[i] = tables()[i]->english;
  }
  // Runs on each way out of the save, whether it succeeded, failed or was cancelled, so no return
  // there needs its own restoring.
  ~CSetAside() {
    for (size_t i = 0; i < kTableCount; ++i) tables()[i]->english = languages_[i];
    clearSaveTranslation();
    kb_->texts[CVrlKB::TEXT_DIRECTORY] = folder_;
    kb_->texts[CVrlKB::TEXT_FILE_NAME] = fileName_;
    kb_->textEncoding = textEncoding_;
    kb_->xmlEncoding = xmlEncoding_;
  }
  // A copy would put the values back a second time, at its own destruction.
  CSetAside(const CSetAside&) = delete;
  CSetAside& operator=(const CSetAside&) = delete;

 private:
  static constexpr size_t kTableCount = 4;
  /// The Varlan and algorithm keyword tables, then the XML tag and value tables.
  static std::array<CKeywordTable*, kTableCount> tables() {
    // Saving and restoring both go by index, so `languages_[i]` belongs to the table at position i
    // of this list; kTableCount must match its length.
    return {&vrlKeywordTable(), &odKeywordTable(), &xmlTagTable(), &xmlValueTable()};
  }

  // Not owned; the knowledge base must outlive this object, whose destructor writes to it.
  CVrlKB* kb_;
  std::string folder_, fileName_;
  int textEncoding_, xmlEncoding_;
  bool languages_[kTableCount] = {};
};

}  // namespace

CTranslateDlg::CTranslateDlg(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TranslateDlg>()), wordParser_(std::make_unique<CWordParser>()) {
  ui_->setupUi(this);
  auto* delegate = new CItemDelegate(this);
  // Column 0 holds the source text, which the edit and erase methods use as the key into the
  // tables. Editing it would detach the row from its entry.
  delegate->readOnlyColumns.insert(0);
  for (QTreeWidget* tree : {ui_->VarlanTreeWidget, ui_->XMLTreeWidget}) {
    tree->setItemDelegate(delegate);
    tree->header()->resizeSection(0, 300);
    tree->sortByColumn(0, Qt::AscendingOrder);
  }
  ui_->reversePushButton->hide();
}

// Defined here, where the included headers make the types held by the unique_ptr members complete.
CTranslateDlg::~CTranslateDlg() = default;

// Runs the dialog modally once prepare has set it up for this text and knowledge base.
int CTranslateDlg::execOnKB(const QString& text, CVrlKB* kb) {
  prepare(text, kb);
  return exec();
}

void CTranslateDlg::prepare(const QString& text, CVrlKB* kb) {
  kb_ = kb;
  // The knowledge base counts encodings from 1 and the combo box from 0, so encoding 1 selects
  // index 0. Without a knowledge base, -1 leaves nothing selected. saveTranslatedCopy adds the 1
  // again.
  ui_->vlEncComboBox->setCurrentIndex(kb ? kb->textEncoding - 1 : -1);
  ui_->XmlEncComboBox->setCurrentIndex(kb ? kb->xmlEncoding - 1 : -1);
  (vrlKeywordTable().english ? ui_->enVlRadioButton : ui_->frVlRadioButton)->setChecked(true);
  (xmlTagTable().english ? ui_->enXmlRadioButton : ui_->frXmlRadioButton)->setChecked(true);
  // Clearing comes first, so that words of an earlier text do not appear in the tree. The text is
  // then cut into the parser's scratch record, which saveTranslatedCopy later rebuilds.
  wordParser_->clearRecords();
  wordParser_->parseText(toLatin1(text).c_str(), true);
  xmlTexts_.clear();
  if (kb) kb->collectTranslatableTexts(wordParser_.get(), xmlTexts_);
  ui_->fileLineEdit->clear();
  modified_ = false;
  // Each preparation starts with empty tables; translations of an earlier run are not carried
  // over.
  tables_ = CTranslationTables();
  fillTrees();
}

void CTranslateDlg::fillTrees() {
  // Needs the parser's words, the XML texts and the tables to be up to date, so prepare calls this
  // last.
  fillTree(ui_->VarlanTreeWidget, wordParser_->words, tables_.varlan);
  fillTree(ui_->XMLTreeWidget, xmlTexts_, tables_.xml);
}

void CTranslateDlg::on_VarlanTreeWidget_itemChanged(QTreeWidgetItem* item, int column) {
  // Changes to column 0 are no translations and are ignored.
  if (column == 1) vlTranslationEdited(item);
}

void CTranslateDlg::on_XMLTreeWidget_itemChanged(QTreeWidgetItem* item, int column) {
  if (column == 1) xmlTranslationEdited(item);
}

void CTranslateDlg::vlTranslationEdited(QTreeWidgetItem* item) {
  const std::string source = toLatin1(item->text(0)), translation = toLatin1(item->text(1));
  // Colouring the cell below changes column 1 too; without the blocker, itemChanged would call
  // this method again from within itself.
  const QSignalBlocker blocker(ui_->VarlanTreeWidget);
  if (translation.empty()) {
    // erase returns the number of entries removed, so emptying a cell that had no translation does
    // not count as a modification.
    if (tables_.varlan.erase(source)) modified_ = true;
    // Nothing is left to be wrong: the text is untranslated.
    item->setData(1, Qt::BackgroundRole, QVariant());
    return;
  }
  // A wrongly quoted translation is stored all the same and can be saved to a translations file;
  // the red background only keeps accept from going on.
  tables_.varlan[source] = translation;
  if (isBadlyQuoted(source, translation))
    item->setBackground(1, Qt::red);
  else
    item->setData(1, Qt::BackgroundRole, QVariant());
  modified_ = true;
}

// Quotes are not checked for the XML texts, so no colour changes here and no signal has to be
// held.
void CTranslateDlg::xmlTranslationEdited(QTreeWidgetItem* item) {
  const std::string source = toLatin1(item->text(0)), translation = toLatin1(item->text(1));
  if (translation.empty()) {
    if (tables_.xml.erase(source)) modified_ = true;
    return;
  }
  tables_.xml[source] = translation;
  modified_ = true;
}

void CTranslateDlg::eraseSelected(QTreeWidget* tree, CTranslationTable& table) {
  const QList<QTreeWidgetItem*> selected = tree->selectedItems();
  if (selected.isEmpty()) return;
  const QSignalBlocker blocker(tree);
  for (QTreeWidgetItem* item : selected) {
    table.erase(toLatin1(item->text(0)));
    // An unused entry has no reason to stay once its translation is gone, so the row is deleted. A
    // text of the knowledge base keeps its row with an empty translation. `selected` is a separate
    // list of pointers, so deleting a row does not disturb the loop.
    if (hasBackground(item, 0)) {
      delete item;
    } else {
      item->setText(1, QString());
      item->setData(1, Qt::BackgroundRole, QVariant());
    }
  }
  modified_ = true;
}

void CTranslateDlg::on_eraseVarlanPushButton_clicked() { eraseSelected(ui_->VarlanTreeWidget, tables_.varlan); }

void CTranslateDlg::on_eraseXMLPushButton_clicked() { eraseSelected(ui_->XMLTreeWidget, tables_.xml); }

void CTranslateDlg::on_reversePushButton_clicked() {
  modified_ = true;
  tables_.varlan = reversed(tables_.varlan);
  tables_.xml = reversed(tables_.xml);
  // With no file name left, the save button asks for a new one instead of writing the reversed
  // tables over the file they came from.
  ui_->fileLineEdit->clear();
  fillTrees();
}

void CTranslateDlg::on_browsePushButton_clicked() {
  // Reading a file replaces the tables, so unsaved changes need an explicit Yes; a box closed in
  // another way counts as No.
  if (modified_ &&
      showMessage(this, EPromptKind::Warning, tr("Attention"),
                  tr("Les traductions ont été modifiées.\nChanger le fichier de traduction entrainera la perte de "
                     "ces modifications.\nSouhaitez-vous continuer ?"),
                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  QString start = ui_->fileLineEdit->text();
  if (start.isEmpty()) start = currentTranslationFile();
  const QString path = prompter().openFileName(this, tr("Fichier de traductions"), start, translationFileFilter());
  if (path.isEmpty()) return;
  if (!readTranslationFile(path, tables_)) {
    showMessage(this, EPromptKind::Critical, tr("Erreurs"), CLogManager::instance()->text());
    return;
  }
  // Reached only after a successful read. On a failure, the shown file name and the modified mark
  // stay as they were.
  modified_ = false;
  ui_->fileLineEdit->setText(path);
  fillTrees();
  setRecentTranslationFile(path);
}

void CTranslateDlg::saveTranslations(const QString& path) {
  QString error;
  if (!writeTranslationFile(path, tables_, &error)) {
    showMessage(this, EPromptKind::Critical, tr("Erreur"), tr("Le fichier %1 est inaccessible").arg(path) + u'\n' + error);
    return;
  }
  showMessage(this, EPromptKind::Information, tr("Information"),
              tr("Le fichier de traduction a été enregistré avec succès"));
  // Cleared only when the file was written, so that after a failure reject still asks before
  // closing.
  modified_ = false;
  setRecentTranslationFile(path);
}

void CTranslateDlg::on_savePushButton_clicked() {
  const QString path = ui_->fileLineEdit->text();
  if (path.isEmpty())
    on_saveAsPushButton_clicked();
  else
    saveTranslations(path);
}

void CTranslateDlg::on_saveAsPushButton_clicked() {
  const QString path = prompter().saveFileName(this, tr("Fichier de traductions"), QString(), translationFileFilter());
  if (path.isEmpty()) return;
  ui_->fileLineEdit->setText(path);
  saveTranslations(path);
}

CTranslateDlg::SCheck CTranslateDlg::checkTranslations() const {
  SCheck check;
  // Goes through the rows shown and not the tables, because a text without a translation has no
  // entry in a table. Red cells are looked for only in the Varlan tree, the only one whose edits
  // are checked for quotes.
  for (const QTreeWidget* tree : {ui_->VarlanTreeWidget, ui_->XMLTreeWidget}) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = tree->topLevelItem(i);
      if (item->text(1).isEmpty()) check.untranslated = true;
      if (tree == ui_->VarlanTreeWidget && hasBackground(item, 1)) check.erroneous = true;
    }
  }
  return check;
}

// Does not call QDialog::accept, so the dialog stays open after a save and the user can save again
// with other options.
void CTranslateDlg::accept() {
  if (!kb_) return;
  const SCheck check = checkTranslations();
  if (check.erroneous) {
    showMessage(this, EPromptKind::Critical, tr("Erreur"), tr("Il reste des traductions erronées (fond rouge)"));
    return;
  }
  if (check.untranslated &&
      showMessage(this, EPromptKind::Question, tr("Traduction"),
                  tr("Il reste des textes non traduits.\nSouhaitez-vous tout de même effectuer la traduction de la "
                     "BdC ?"),
                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // For folder C:/kb and file name base, the proposal is C:/kb/base.vl. Without a folder, the last
  // knowledge-base file is proposed.
  const QString folder = latin1Text(kb_->texts[CVrlKB::TEXT_DIRECTORY]);
  const QString proposed = folder.isEmpty()
                               ? lastKBTextFile()
                               : folder + u'/' + latin1Text(kb_->texts[CVrlKB::TEXT_FILE_NAME]) + QStringLiteral(".vl");
  QString target = prompter().saveFileName(this, tr("Enregistrement BdC"), proposed,
                                           tr("BdC Varlan (*.vl);;BdC XML (*.bdc)"));
  if (target.isEmpty()) return;
  // This is a notice only; the save continues and saveTranslatedCopy leaves the description out.
  if (kb_->name.empty())
    showMessage(this, EPromptKind::Warning, tr("Enregistrement partiel"),
                tr("Si le nom de la BdC n'est pas renseigné, seul le fichier .vl est enregistré"));
  // base.BDC stays as it is since case is ignored, while base.txt becomes base.txt.vl.
  if (!target.endsWith(QStringLiteral(".vl"), Qt::CaseInsensitive) &&
      !target.endsWith(QStringLiteral(".bdc"), Qt::CaseInsensitive))
    target += QStringLiteral(".vl");
  if (saveTranslatedCopy(target))
    showMessage(this, EPromptKind::Information, tr("Information"),
                tr("L'enregistrement de la traduction s'est déroulé avec succès"));
}

bool CTranslateDlg::saveTranslatedCopy(const QString& target) {
  // Must stay the first statement: everything changed below is temporary and is put back when this
  // object goes out of scope.
  const CSetAside setAside(kb_);
  const QFileInfo file(target);
  kb_->texts[CVrlKB::TEXT_DIRECTORY] = toLatin1(file.absolutePath());
  // completeBaseName removes only the last extension, so a.b.vl gives a.b.
  kb_->texts[CVrlKB::TEXT_FILE_NAME] = toLatin1(file.completeBaseName());
  if (ui_->XMLTranslateCheckBox->isChecked()) setSaveTranslation(wordParser_.get(), tables_.xml);

  // The two choices are independent: English keywords can be saved with French tags. The Varlan
  // and algorithm tables share one, the XML tags and values the other.
  const bool englishKeywords = ui_->enVlRadioButton->isChecked(), englishTags = ui_->enXmlRadioButton->isChecked();
  vrlKeywordTable().english = englishKeywords;
  odKeywordTable().english = englishKeywords;
  xmlTagTable().english = englishTags;
  xmlValueTable().english = englishTags;
  // The word table and the keyword languages must be set before translateText, which reads both.
  // With the box unchecked the words stay as they are, but keywords still come out in the chosen
  // language.
  wordParser_->wordTable = ui_->vrlTranslateCheckBox->isChecked() ? tables_.varlan : CTranslationTable();
  // A null text stands for the scratch record that prepare filled. The result is copied because
  // the parser reuses its buffer at the next call.
  const std::string translated = *wordParser_->translateText(nullptr);
  kb_->textEncoding = ui_->vlEncComboBox->currentIndex() + 1;
  kb_->xmlEncoding = ui_->XmlEncComboBox->currentIndex() + 1;

  // Becomes -1 only when the user chooses to keep the icons already there; No leaves it at 1.
  // Cancelling, or closing the box, ends the method before anything is saved.
  int iconMode = 1;
  if (pathKind(latin1Text(kb_->iconsDirectory())) == 2) {
    const QMessageBox::StandardButton answer = showMessage(
        this, EPromptKind::Question, tr("Enregistrement des icônes"),
        tr("Le dossier d'icônes existe déjà.\nSouhaitez-vous conserver les icônes qui s'y trouvent ?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return false;
    if (answer == QMessageBox::Yes) iconMode = -1;
  }
  // Index 0 writes the text's bytes as they are; any other index converts them to UTF-8, where é
  // grows from the one byte E9 to C3 A9. `bytes` must live through the save, which receives only a
  // view of it.
  const QByteArray bytes =
      ui_->vlEncComboBox->currentIndex() == 0 ? QByteArray::fromStdString(translated) : latin1Text(translated).toUtf8();
  // Without a name the description is not written (only the .vl is).
  if (kb_->save(std::string_view(bytes.constData(), size_t(bytes.size())), !kb_->name.empty(), iconMode)) return true;
  showMessage(this, EPromptKind::Critical, tr("Erreur"), tr("Erreur à l'enregistrement de la BdC"));
  return false;
}

// QDialog also comes here for the Escape key and the window's close button, so they ask the same
// question. Saving a translated copy does not clear `modified_`; only the translations file
// counts.
void CTranslateDlg::reject() {
  if (modified_ &&
      showMessage(this, EPromptKind::Question, tr("Attention"),
                  tr("Les traductions ont été modifiées.\nSouhaitez-vous fermer sans les sauvegarder ?"),
                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  QDialog::reject();
}
