// occurrencedlg.cpp: the dialog of an occurrence rule declaration and its alternatives.
#include "varlanide/eltdialogs/occurrencedlg.h"

#include "ui_alternativewgt.h"
#include "ui_occurrencedlg.h"

#include <QComboBox>
#include <QEvent>

#include "kb/vrlkb.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "varlanide/eltdialogs/eltdialogutils.h"

namespace {

/// Fixed panes of the splitter before the alternative pages.
constexpr int kFixedPanes = 2;
/// Index of the law combo's entry that keeps a law the combo does not offer.
constexpr int kKeptLaw = LAW_COUNT;
/// Page property: index of the record's alternative the page shows, -1 for a new one.
const char* const kSourceProperty = "alternative";

/// The combo index of a law offered by the dialog, -1 for another law.
int offeredLaw(const QString& law) {
  // The loop index serves both as law number and as combo index, so the form's entries must stand
  // in the order of the law numbers.
  for (int i = 0; i < LAW_COUNT; ++i)
    if (isVrlWord(law, lawKeywordKey(i)) || law == QLatin1String(lawKeywordKey(i))) return i;
  return -1;
}

/// The LOI clause text of an alternative read from the text, empty when none.
QString lawClauseText(const COccurrenceAlt& alt) {
  for (const CDeclClause& clause : alt.clauses)
    if (clause.keyword == ALT_LOI) return clause.text();
  return QString();
}

}  // namespace

COccurrenceDlg::COccurrenceDlg(CVrlKB* kb, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::OccurrenceDlg>()), kb_(kb) {
  ui_->setupUi(this);
  ui_->groupsListWidget->setItemDelegate(new CItemDelegate(this));
  setNameValidator(ui_->nameLineEdit, this);
  setToolButtonIcons(this);
}

COccurrenceDlg::~COccurrenceDlg() = default;

// The splitter itself is the list of pages: nothing else stores them, and their order in it
// becomes the order of the alternatives. With five widgets in the splitter, the pages are those at
// 2, 3 and 4.
QList<QWidget*> COccurrenceDlg::pages() const {
  QList<QWidget*> result;
  for (int i = kFixedPanes; i < ui_->VSplitter->count(); ++i) result << ui_->VSplitter->widget(i);
  return result;
}

void COccurrenceDlg::setElt(COccurrenceDecl* record) {
  // Old pages go first, even for a null record. addAlternativePage recognises the first page by
  // the splitter holding just its fixed panes, so a leftover page would deprive the new rule of
  // its law box.
  qDeleteAll(pages());
  record_ = record;
  if (!record) return;
  groupChoices_ = choiceList(kb_ ? kb_->groupNames : std::vector<std::string>());
  ui_->addGroupToolButton->setEnabled(groupChoices_.size() > 1);
  ui_->groupsListWidget->clear();
  for (const QString& group : record->list) addChoiceItem(ui_->groupsListWidget, group, groupChoices_);
  ui_->nameLineEdit->setText(record->name);
  ui_->descPlainTextEdit->setPlainText(record->label);
  applyKbEditorSettings(ui_->conditionTextEdit, kb_);
  ui_->conditionTextEdit->setPlainText(record->text);
  // Only the first alternative passes its law on. The index i travels with the page as its source,
  // so that accept can find the alternative again after pages have been deleted.
  for (int i = 0; i < record->alternatives.size(); ++i) {
    const COccurrenceAlt& alt = record->alternatives[i];
    addAlternativePage(alt.type, i == 0 ? alt.law : QString(), alt.name, alt.lawParams.join(u','), alt.label,
                       alt.action, i);
  }
  // A rule without alternatives opens with one blank page. It keeps the default source of -1, so
  // accept builds a new alternative from it.
  if (record->alternatives.isEmpty()) addAlternativePage(0, vrlWord(lawKeywordKey(LAW_EXP)), {}, {}, {}, {});
  ui_->nameLineEdit->setFocus();
}

void COccurrenceDlg::addAlternativePage(int type, const QString& law, const QString& name,
                                        const QString& parameters, const QString& label, const QString& action,
                                        int source) {
  auto* page = new QWidget(this);
  Ui::AlternativeWgt form;
  form.setupUi(page);
  page->setProperty(kSourceProperty, source);
  // An unknown type leaves the box without a selection, which accept refuses until the user picks
  // one.
  form.typeComboBox->setCurrentIndex(type >= 0 && type < form.typeComboBox->count() ? type : -1);

  // Taken before the page joins the splitter, as the count would no longer match afterwards.
  const bool first = ui_->VSplitter->count() == kFixedPanes;
  // A law the combo does not offer, or a LOI clause that did not read, is kept as written.
  const QString unread =
      first && law.isEmpty() && record_ && source >= 0 && source < record_->alternatives.size()
          ? lawClauseText(record_->alternatives[source])
          : QString();
  const bool showLaw = !law.isEmpty() || !unread.isEmpty();
  form.lawComboBox->setVisible(showLaw);
  form.lawLabel->setVisible(showLaw);
  if (showLaw) {
    const int offered = law.isEmpty() ? -1 : offeredLaw(law);
    // The item's text is what the user sees, its data is the law itself. Empty data marks a clause
    // that could not be read. The entry lands on kKeptLaw only while the form's own combo holds
    // exactly LAW_COUNT laws.
    if (offered < 0) form.lawComboBox->addItem(law.isEmpty() ? unread : law, law);
    form.lawComboBox->setCurrentIndex(offered < 0 ? kKeptLaw : offered);
  }
  form.descPlainTextEdit->setPlainText(label);
  form.nameLineEdit->setText(name);
  form.paramLineEdit->setText(parameters);
  if (!unread.isEmpty()) {
    // The parameters of an unread law stay inside its text while it is kept.
    QLineEdit* params = form.paramLineEdit;
    QComboBox* laws = form.lawComboBox;
    // Parameters can be edited for an offered law, or for a kept law whose name is known, but not
    // while the unread clause is selected.
    auto lock = [params, laws](int index) {
      params->setEnabled(index != kKeptLaw || !laws->itemData(index).toString().isEmpty());
    };
    connect(laws, &QComboBox::currentIndexChanged, params, lock);
    // The index was set before the connection, so the starting state needs its own call.
    lock(laws->currentIndex());
  }
  applyKbEditorSettings(form.actionTextEdit, kb_);
  form.actionTextEdit->setPlainText(action);
  ui_->VSplitter->addWidget(page);
  // Done after addWidget because the slot looks the pages up in the splitter. Later pages have
  // their law box hidden and are not connected.
  if (first) {
    connect(form.lawComboBox, &QComboBox::currentIndexChanged, this, &COccurrenceDlg::lawComboBox_currentIndexChanged);
    lawComboBox_currentIndexChanged(form.lawComboBox->currentIndex());
  }
}

bool COccurrenceDlg::instantaneous(int index) const {
  // An offered entry is decided by its number. The kept entry has the same index whatever law it
  // holds, so its name has to be read from the first page's combo.
  if (index != kKeptLaw) return index == LAW_INS;
  const QList<QWidget*> all = pages();
  auto* laws = all.isEmpty() ? nullptr : all.first()->findChild<QComboBox*>(QStringLiteral("lawComboBox"));
  const QString law = laws ? laws->itemData(index).toString() : QString();
  return isVrlWord(law, "INS") || isVrlWord(law, "INSTANTANEE");
}

void COccurrenceDlg::lawComboBox_currentIndexChanged(int index) {
  const bool shown = instantaneous(index);
  const QList<QWidget*> all = pages();
  // Starts at 1, as the first page carries the law and stays visible. Hidden pages remain in the
  // splitter with their contents, and accept still checks and writes them.
  for (int i = 1; i < all.size(); ++i) all[i]->setVisible(shown);
  ui_->addToolButton->setEnabled(shown);
  ui_->delToolButton->setEnabled(shown);
}

void COccurrenceDlg::on_addGroupToolButton_clicked() {
  if (groupChoices_.size() > 1)
    addNewChoiceItem(ui_->groupsListWidget, groupChoices_[1].toString(), groupChoices_);
}

void COccurrenceDlg::on_delGroupToolButton_clicked() { deleteCurrentItem(ui_->groupsListWidget); }

void COccurrenceDlg::on_addToolButton_clicked() { addAlternativePage(0, {}, {}, {}, {}, {}); }

void COccurrenceDlg::on_delToolButton_clicked() {
  // Climbs from the focused widget to the direct child of the splitter that contains it, and ends
  // on null when the focus lies elsewhere.
  QWidget* child = focusWidget();
  while (child && child->parentWidget() != ui_->VSplitter) child = child->parentWidget();
  // Index 2 is the first page, which holds the rule's law, so deletion starts at 3. The test also
  // rules out the fixed panes.
  if (child && ui_->VSplitter->indexOf(child) > kFixedPanes) delete child;
}

void COccurrenceDlg::accept() {
  if (!record_) {
    reject();
    return;
  }
  const QList<QWidget*> all = pages();
  if (all.isEmpty()) {
    showErrorMessage(this, tr("La règle doit disposer d'au moins une alternative"));
    return;
  }
  // Every page is checked before the first field is written, so a refusal leaves the record whole.
  for (QWidget* page : all) {
    if (page->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))->text().isEmpty()) {
      showErrorMessage(this, tr("Toutes les alternatives doivent être nommées"));
      return;
    }
    if (page->findChild<QComboBox*>(QStringLiteral("typeComboBox"))->currentIndex() < 0) {
      showErrorMessage(this, tr("Toutes les alternatives doivent avoir un type"));
      return;
    }
  }

  record_->name = ui_->nameLineEdit->text();
  record_->label = ui_->descPlainTextEdit->toPlainText();
  record_->list = itemTexts(ui_->groupsListWidget);
  record_->text = ui_->conditionTextEdit->toPlainText();
  // The law from before the edit, saved for the comparison in the loop. If the rule goes from law
  // A to law B, a later alternative stored with A is cleared and follows B, while one stored with
  // C keeps C.
  const QString ruleLaw = record_->alternatives.isEmpty() ? QString() : record_->alternatives.first().law;
  QVector<COccurrenceAlt> alternatives;
  for (int i = 0; i < all.size(); ++i) {
    QWidget* page = all[i];
    const int source = page->property(kSourceProperty).toInt();
    // Starting from a copy keeps what the page does not show, such as the clauses and the opening
    // that alternativesText needs for writing. The source can differ from i: after the second of
    // three pages is deleted, the page at 1 has source 2.
    COccurrenceAlt alt = source >= 0 && source < record_->alternatives.size() ? record_->alternatives[source]
                                                                              : COccurrenceAlt();
    // The widgets are found by object name, so renaming one in the alternative form means changing
    // its name here too; otherwise findChild returns null.
    alt.name = page->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))->text();
    alt.label = page->findChild<QPlainTextEdit*>(QStringLiteral("descPlainTextEdit"))->toPlainText();
    alt.action = page->findChild<CVarlanEditor*>(QStringLiteral("actionTextEdit"))->toPlainText();
    alt.type = page->findChild<QComboBox*>(QStringLiteral("typeComboBox"))->currentIndex();
    alt.lawParams = splitLawParameters(page->findChild<QLineEdit*>(QStringLiteral("paramLineEdit"))->text());
    if (i == 0) {
      const auto* laws = page->findChild<QComboBox*>(QStringLiteral("lawComboBox"));
      const int index = laws->currentIndex();
      // An unread clause has empty data, so the law stays empty. A combo without a selection
      // counts as index 0.
      alt.law = index == kKeptLaw ? laws->itemData(index).toString() : vrlWord(lawKeywordKey(std::max(index, 0)));
    } else if (alt.law == ruleLaw) {
      alt.law.clear();  // follows the rule's law, the first alternative's
    }
    alternatives << alt;
  }
  // Replaced only after the loop, because the sources are indexes into the old list.
  record_->alternatives = alternatives;
  QDialog::accept();
}

void COccurrenceDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) ui_->retranslateUi(this);
  QDialog::changeEvent(event);
}
