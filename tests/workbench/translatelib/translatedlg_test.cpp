// Tests of the knowledge-base translation dialog on a small pumping station: the texts
// offered for translation, the quoting check of Varlan translations, editing and erasing
// translations, translations files loaded and saved, the translated copy saved under the
// names chosen, and the knowledge base in memory left as it was.
#include "translatelib/translatedlg.h"
#include "utils/sysutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "../varlanide/scriptedprompter.h"
#include "kb/savetranslation.h"
#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"

namespace {

// Ends with a slash, so file names are appended directly.
const QString kFixture = QStringLiteral(VRL_TEST_DATA "/workbench/translatelib/");

// A file that cannot be opened reads as empty, so tests that expect a file to be absent ask
// QFile::exists instead.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Texts come in the order of the tree, so comparing a column checks the sorting as well as the
// content.
QStringList column(const QTreeWidget* tree, int index) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(index);
  return texts;
}

/// A source text and a translation typed for it, and whether the cell turns red.
struct SQuoting {
  const char* source;
  const char* translation;
  bool red;
};

}  // namespace

// QTest runs the private slots as tests, with init and cleanup around each one and around each row
// of a _data slot; helpers therefore stay out of that section. A test queues files and answers in
// the scripted user, works the dialog's own widgets, then looks at the messages recorded, the
// files written and the state of the knowledge base.
class TranslateDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void textsOffered();
  void quoting_data();
  void quoting();
  void typedAndErased();
  void loadedFileShowsUnusedEntriesGrey();
  void loadFailureKeepsTheTables();
  void translationsSaved();
  void closing();
  void targetNames_data();
  void targetNames();
  void untranslatedTextsAskFirst();
  void keywordsWithoutWords();
  void numbersAndLineEndsStayAsWritten();
  void iconFolderQuestion();
  void encodingsChosen();
  void withoutNameOnlyTheText();
  void failedSaveChangesNothing();

 private:
  // Widgets are found by object name and class together, so renaming one in the dialog or changing
  // its class breaks the lookup. The warning tells which name failed.
  template <class T>
  T* child(const char* name) const {
    T* widget = dialog_->findChild<T*>(QString::fromLatin1(name));
    if (!widget) qWarning("no child %s", name);
    return widget;
  }
  QTreeWidget* varlanTree() const { return child<QTreeWidget>("VarlanTreeWidget"); }
  QTreeWidget* xmlTree() const { return child<QTreeWidget>("XMLTreeWidget"); }
  /// The item of `tree` whose source text is `source`, or null.
  static QTreeWidgetItem* item(QTreeWidget* tree, const QString& source) {
    // The match is on the whole text and its case: "Pompe" finds neither "pompe" nor "Pompe
    // centrifuge".
    const QList<QTreeWidgetItem*> found = tree->findItems(source, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.front();
  }
  /// Types `translation` for `source` in `tree`.
  static void type(QTreeWidget* tree, const QString& source, const QString& translation) {
    if (QTreeWidgetItem* found = item(tree, source))
      found->setText(1, translation);
    else
      qWarning("no item %s", qPrintable(source));
  }
  /// Loads the station's translations file through the dialog.
  void loadTranslations(const QString& path = kFixture + QStringLiteral("station_fr_en.xml"));
  /// Saves the copy as `target` (the scripted user chooses it and accepts every question).
  void saveCopy(const QString& target);
  /// Copies the station into a folder of its own and loads it.
  void loadStation();
  /// Checks that the knowledge base and the tables are as before a translated save.
  void checkNothingChanged();

  // Lives as long as the test object, which serves all the tests, because the configuration paths
  // point into it.
  QTemporaryDir config_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CVrlKB> kb_;
  QString text_;  ///< The station's Varlan text.
  // The dialog works on the object held by kb_, so it has to be destroyed first. Declared last, it
  // also goes first when the members are destroyed.
  std::unique_ptr<CTranslateDlg> dialog_;
};

void TranslateDlgTest::initTestCase() {
  // Both variables must be set before loadConfiguration, so that the tests use neither the
  // settings of the person running them nor those of the machine.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path() + QStringLiteral("/home")));
  qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config_.path() + QStringLiteral("/etc")));
  loadConfiguration();
  // The expected titles and messages are the French ones.
  configuration().language = QStringLiteral("fr");
  // The keyword tables are loaded once for all tests; init only puts their language back.
  QVERIFY(loadKeywordTables(QStringLiteral(VRL_BIN_DIR "/MotsClesBdCTravikV3.xml")));
  // From here on, questions and file choices are answered by the scripted user, without a window
  // waiting for someone.
  setPrompter(&wbtest::user());
}

void TranslateDlgTest::init() {
  wbtest::user().reset();
  // The tables are global, so a test that ended early with English on would otherwise change how
  // the next station is read.
  for (CKeywordTable* table : {&vrlKeywordTable(), &odKeywordTable(), &xmlTagTable(), &xmlValueTable()})
    table->english = false;
  // Emptied before the load, so that the text shown when the load fails holds only messages of
  // this load.
  CLogManager::instance()->clear();
  loadStation();
  dialog_ = std::make_unique<CTranslateDlg>();
  // The dialog gets the text and the knowledge base separately; numbersAndLineEndsStayAsWritten
  // calls prepare again with another text for the same base.
  dialog_->prepare(text_, kb_.get());
}

// The order matters: the dialog goes before the knowledge base it points to, and the folder goes
// last.
void TranslateDlgTest::cleanup() {
  dialog_.reset();
  kb_.reset();
  folder_.reset();
}

// Working on a copy lets saves write beside the station, and leaves the original for
// checkNothingChanged to compare with.
void TranslateDlgTest::loadStation() {
  folder_ = std::make_unique<QTemporaryDir>();
  for (const char* name : {"Station.vl", "Station.bdc"})
    QVERIFY(QFile::copy(kFixture + QStringLiteral("station/") + QLatin1String(name),
                        folder_->filePath(QLatin1String(name))));
  // Latin-1 maps each byte to one character, so toLatin1 later gives back exactly the bytes of the
  // file.
  text_ = QString::fromLatin1(fileBytes(folder_->filePath(QStringLiteral("Station.vl"))));
  kb_ = std::make_unique<CVrlKB>();
  // The load takes the folder and the base name without extension; the .vl and .bdc files are both
  // found from it.
  QVERIFY2(kb_->load(QFile::encodeName(folder_->path()).constData(), "Station"),
           qPrintable(CLogManager::instance()->text()));
  // The dialog shows 1 as ISO 8859-1. It is set before prepare, and checkNothingChanged expects it
  // back after a save.
  kb_->textEncoding = 1;
}

// The path appears in the field only after a successful load, so the last check covers the load
// too. If the translations were changed before, the caller must first queue a Yes for the
// confirmation.
void TranslateDlgTest::loadTranslations(const QString& path) {
  wbtest::user().files.push_back(path);
  child<QPushButton>("browsePushButton")->click();
  QCOMPARE(child<QLineEdit>("fileLineEdit")->text(), path);
}

void TranslateDlgTest::saveCopy(const QString& target) {
  wbtest::user().files.push_back(target);
  // Several answers are queued because one save may ask more than one question, for instance about
  // untranslated texts and then about an icon folder that already exists. Answers left by the test
  // are replaced.
  wbtest::user().answers.assign(4, QMessageBox::Yes);
  child<QPushButton>("saveKBPushButton")->click();
}

// A failed check in here returns from this helper only; the test is marked as failed but its next
// lines still run.
void TranslateDlgTest::checkNothingChanged() {
  QCOMPARE(QString::fromStdString(kb_->texts[CVrlKB::TEXT_DIRECTORY]), folder_->path());
  QCOMPARE(QString::fromStdString(kb_->texts[CVrlKB::TEXT_FILE_NAME]), QStringLiteral("Station"));
  // encodingsChosen saves with other encodings, so these two lines show that the choice made for
  // the copy does not stay in the knowledge base.
  QCOMPARE(kb_->textEncoding, 1);
  QCOMPARE(kb_->xmlEncoding, 2);
  // An English save has to put the tables back, or later reading and display would use English
  // keywords.
  for (CKeywordTable* table : {&vrlKeywordTable(), &odKeywordTable(), &xmlTagTable(), &xmlValueTable()})
    QVERIFY(!table->english);
  // The save hooks must be detached as well, or an ordinary save afterwards would write translated
  // texts.
  QVERIFY(!isTranslatedSave());
  QCOMPARE(fileBytes(folder_->filePath(QStringLiteral("Station.vl"))),
           fileBytes(kFixture + QStringLiteral("station/Station.vl")));
}

void TranslateDlgTest::textsOffered() {
  // The order is that of character codes: double quotes, then single quotes, capitals, small
  // letters. Quoted texts keep their quotes as part of the source, which the quoting check relies
  // on.
  QCOMPARE(column(varlanTree(), 0),
           QStringList({"\"Hors service\"", "\"Propagation de l'\u00e9nergie\"", "\"Station de pompage\"",
                        "\"Tout mat\u00e9riel de la station\"", "'arret'", "'marche'", "Materiel", "Pompe",
                        "Source", "alimentee", "amont", "aspiration", "casse", "exploitation", "hs", "lambda",
                        "production", "propagation", "regime", "rupture", "tension"}));
  // The description has a list of its own, made of whole texts such as "Pompe centrifuge", where
  // the Varlan list has single words and quoted texts.
  QCOMPARE(column(xmlTree(), 0),
           QStringList({"%s", "Exploitation", "Organes", "P", "Pas de d\u00e9faillance de cause commune",
                        "Pompe centrifuge", "Pompe \u00e0 l'arr\u00eat", "Source d'\u00e9nergie", "Station",
                        "Station de pompage d'exemple", "arretee"}));
  // Builds a list with one empty string per row: nothing is translated yet.
  QCOMPARE(column(varlanTree(), 1), QStringList(varlanTree()->topLevelItemCount(), QString()));
  QVERIFY(varlanTree()->topLevelItem(0)->flags().testFlag(Qt::ItemIsEditable));
  QVERIFY(child<QRadioButton>("frVlRadioButton")->isChecked());
  QVERIFY(child<QRadioButton>("frXmlRadioButton")->isChecked());
  QCOMPARE(child<QComboBox>("vlEncComboBox")->currentText(), QStringLiteral("ISO 8859-1"));
  QCOMPARE(child<QComboBox>("XmlEncComboBox")->currentText(), QStringLiteral("UTF-8"));
  QVERIFY(child<QLineEdit>("fileLineEdit")->text().isEmpty());
  // isHidden tells whether the button itself was hidden. isVisible would be false for any button
  // here, as the dialog has not been shown.
  QVERIFY(child<QPushButton>("reversePushButton")->isHidden());
  QVERIFY(!dialog_->isModified());
  // Missing and wrong translations are told apart: the first only lead to a question at save time,
  // the second stop the save.
  const CTranslateDlg::SCheck check = dialog_->checkTranslations();
  QVERIFY(check.untranslated);
  QVERIFY(!check.erroneous);
}

void TranslateDlgTest::quoting_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("translation");
  QTest::addColumn<bool>("red");
  // The translation must carry the same quotes as its source. 'arret' accepts 'stopped' but not
  // stopped, and Pompe, which has no quotes, accepts Pump but neither 'Pump' nor "Pump".
  const SQuoting cases[] = {
      {"'arret'", "'stopped'", false},          {"'arret'", "stopped", true},
      {"Pompe", "'Pump'", true},                {"Pompe", "\"Pump\"", true},
      {"\"Hors service\"", "\"Out of order\"", false}, {"\"Hors service\"", "Out of order", true},
      {"Pompe", "Pump", false},                 {"'marche'", "'", false},
  };
  for (const SQuoting& c : cases)
    QTest::newRow(qPrintable(QStringLiteral("%1 as %2").arg(QString::fromLatin1(c.source), QString::fromLatin1(c.translation))))
        << QString::fromLatin1(c.source) << QString::fromLatin1(c.translation) << c.red;
}

void TranslateDlgTest::quoting() {
  QFETCH(QString, source);
  QFETCH(QString, translation);
  QFETCH(bool, red);
  type(varlanTree(), source, translation);
  QTreeWidgetItem* edited = item(varlanTree(), source);
  // Only the presence of a background is checked, not its colour: a correct cell has no brush of
  // its own.
  QCOMPARE(edited->data(1, Qt::BackgroundRole).isValid(), red);
  // A wrong translation is stored all the same, so it can be seen and corrected; at() would throw
  // if it had been dropped.
  QCOMPARE(QString::fromStdString(dialog_->translations().varlan.at(source.toStdString())), translation);
  QVERIFY(dialog_->isModified());
  QCOMPARE(dialog_->checkTranslations().erroneous, red);
  if (red) {
    child<QPushButton>("saveKBPushButton")->click();
    // Most texts are untranslated here too, yet the error is the only message: it comes before
    // that question and before the choice of a file.
    QCOMPARE(wbtest::user().texts(), QStringList({"Erreur: Il reste des traductions erron\u00e9es (fond rouge)"}));
    QCOMPARE(wbtest::user().fileDialogs, QStringList());
  }
}

void TranslateDlgTest::typedAndErased() {
  // Erasing a text that had no translation changes nothing.
  type(varlanTree(), QStringLiteral("Pompe"), QString());
  QVERIFY(!dialog_->isModified());
  type(varlanTree(), QStringLiteral("Pompe"), QStringLiteral("'Pump'"));
  QVERIFY(dialog_->checkTranslations().erroneous);
  // A translation erased leaves the text untranslated, not wrong.
  type(varlanTree(), QStringLiteral("Pompe"), QString());
  QVERIFY(!dialog_->checkTranslations().erroneous);
  // The table is empty again, as at the start, but the dialog still counts as modified: it
  // remembers that edits took place and does not compare contents.
  QVERIFY(dialog_->isModified());
  // Erasing removes the entry; it does not keep one with an empty translation.
  QVERIFY(dialog_->translations().varlan.empty());

  type(xmlTree(), QStringLiteral("Organes"), QStringLiteral("Devices"));
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  QCOMPARE(dialog_->translations().xml, (CTranslationTable{{"Organes", "Devices"}}));
  type(xmlTree(), QStringLiteral("Organes"), QString());
  QVERIFY(dialog_->translations().xml.empty());
}

void TranslateDlgTest::loadedFileShowsUnusedEntriesGrey() {
  addRecentKB(folder_->filePath(QStringLiteral("Station")));
  const QString path = folder_->filePath(QStringLiteral("traductions.xml"));
  CTranslationTables tables;
  // The station has Pompe, but neither Vanne nor Tuyau: those two entries are the unused ones.
  tables.varlan = {{"Pompe", "Pump"}, {"Vanne", "Valve"}};
  tables.xml = {{"Tuyau", "Pipe"}};
  QVERIFY(writeTranslationFile(path, tables));
  // An unsaved change is needed for the question about losing translations to be asked.
  type(varlanTree(), QStringLiteral("hs"), QStringLiteral("down"));
  QVERIFY(dialog_->isModified());

  // Changed translations are lost only after a confirmation.
  wbtest::user().answers = {QMessageBox::No};
  child<QPushButton>("browsePushButton")->click();
  // The refusal comes before the file dialog, which is not opened.
  QCOMPARE(wbtest::user().fileDialogs, QStringList());
  wbtest::user().reset();
  wbtest::user().answers = {QMessageBox::Yes};
  loadTranslations(path);
  QCOMPARE(wbtest::user().texts().size(), 1);
  QCOMPARE(wbtest::user().fileDialogs, QStringList({"Fichier de traductions"}));
  QVERIFY(!dialog_->isModified());
  // The loaded tables replace the old ones and are not merged with them: the translation typed for
  // hs is gone.
  QCOMPARE(dialog_->translations(), tables);
  QCOMPARE(currentTranslationFile(), path);

  QTreeWidgetItem* unused = item(varlanTree(), QStringLiteral("Vanne"));
  QVERIFY(unused);
  QCOMPARE(unused->background(0).color(), QColor(200, 200, 200));
  QCOMPARE(unused->text(1), QStringLiteral("Valve"));
  QCOMPARE(item(varlanTree(), QStringLiteral("Pompe"))->text(1), QStringLiteral("Pump"));
  // hs has lost its translation but belongs to the station, so it is not grey; grey is kept for
  // entries whose text the knowledge base does not use.
  QVERIFY(!item(varlanTree(), QStringLiteral("hs"))->data(0, Qt::BackgroundRole).isValid());
  QCOMPARE(item(xmlTree(), QStringLiteral("Tuyau"))->background(0).color(), QColor(200, 200, 200));

  // Erasing: an unused entry leaves the tree, a text of the knowledge base stays untranslated.
  const int count = varlanTree()->topLevelItemCount();
  // One click handles both selected rows, each in its own way.
  unused->setSelected(true);
  item(varlanTree(), QStringLiteral("Pompe"))->setSelected(true);
  child<QPushButton>("eraseVarlanPushButton")->click();
  QCOMPARE(varlanTree()->topLevelItemCount(), count - 1);
  // The row is looked up again by its text because the item behind the pointer has left the tree.
  QVERIFY(!item(varlanTree(), QStringLiteral("Vanne")));
  QCOMPARE(item(varlanTree(), QStringLiteral("Pompe"))->text(1), QString());
  QVERIFY(dialog_->translations().varlan.empty());
  QVERIFY(dialog_->isModified());
}

void TranslateDlgTest::loadFailureKeepsTheTables() {
  type(varlanTree(), QStringLiteral("hs"), QStringLiteral("down"));
  const QString path = folder_->filePath(QStringLiteral("faux.xml"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The unknown tag follows a valid entry, so the reading fails after a to b has been read. The
  // table checked below must not have taken that entry.
  file.write("<TRANSLATIONS><VRL_TRANS><TRANS LG1=\"a\" LG2=\"b\"/></VRL_TRANS><MOTS/></TRANSLATIONS>");
  // Closed now so that the content is on disk before the dialog reads it.
  file.close();
  wbtest::user().answers = {QMessageBox::Yes};
  wbtest::user().files = {path};
  child<QPushButton>("browsePushButton")->click();
  // The first message asks about losing the typed translation, the second reports the errors.
  QCOMPARE(wbtest::user().messages.size(), size_t(2));
  QCOMPARE(wbtest::user().messages[1].title, QStringLiteral("Erreurs"));
  QVERIFY(wbtest::user().messages[1].text.contains(QStringLiteral("Balise inconnue : MOTS")));
  QCOMPARE(dialog_->translations().varlan, (CTranslationTable{{"hs", "down"}}));
  QVERIFY(child<QLineEdit>("fileLineEdit")->text().isEmpty());
  QCOMPARE(item(varlanTree(), QStringLiteral("hs"))->text(1), QStringLiteral("down"));
}

void TranslateDlgTest::translationsSaved() {
  type(varlanTree(), QStringLiteral("Pompe"), QStringLiteral("Pump"));
  type(xmlTree(), QStringLiteral("Pompe \u00e0 l'arr\u00eat"), QStringLiteral("Stopped pump"));

  // Into a folder that does not exist: told, nothing else changes.
  const QString lost = folder_->filePath(QStringLiteral("absent/traductions.xml"));
  wbtest::user().files = {lost};
  // No file is known yet, so the plain save button asks for one, as saveAsPushButton does.
  child<QPushButton>("savePushButton")->click();
  QCOMPARE(wbtest::user().fileDialogs, QStringList({"Fichier de traductions"}));
  // The cause too.
  QCOMPARE(wbtest::user().texts(), QStringList({"Erreur: Le fichier " + lost + " est inaccessible\n" +
                                                systemErrorText(ENOENT)}));
  QVERIFY(dialog_->isModified());

  wbtest::user().reset();
  const QString path = folder_->filePath(QStringLiteral("traductions.xml"));
  wbtest::user().files = {path};
  child<QPushButton>("saveAsPushButton")->click();
  QCOMPARE(wbtest::user().texts(),
           QStringList({"Information: Le fichier de traduction a \u00e9t\u00e9 enregistr\u00e9 avec succ\u00e8s"}));
  QVERIFY(!dialog_->isModified());
  QCOMPARE(child<QLineEdit>("fileLineEdit")->text(), path);
  CTranslationTables read;
  QVERIFY(readTranslationFile(path, read));
  // Reading the file back gives equal tables, accents and apostrophe included.
  QCOMPARE(read, dialog_->translations());

  // Saving again goes to the same file without asking for it.
  wbtest::user().reset();
  type(varlanTree(), QStringLiteral("hs"), QStringLiteral("down"));
  child<QPushButton>("savePushButton")->click();
  QCOMPARE(wbtest::user().fileDialogs, QStringList());
  QVERIFY(readTranslationFile(path, read));
  // The file now holds Pompe and hs: saving writes the whole table over the old content.
  QCOMPARE(read.varlan.size(), size_t(2));
}

void TranslateDlgTest::closing() {
  // A dialog not yet shown is hidden already, so it has to be shown for the check after reject to
  // mean anything.
  dialog_->show();
  dialog_->reject();  // nothing changed: closes without a question
  QVERIFY(dialog_->isHidden());
  QCOMPARE(wbtest::user().texts(), QStringList());

  dialog_->show();
  type(varlanTree(), QStringLiteral("hs"), QStringLiteral("down"));
  wbtest::user().answers = {QMessageBox::No};
  // The close button and reject lead to the same question: refused here, the dialog stays open
  // with its translations; accepted through reject below, it closes.
  child<QPushButton>("closePushButton")->click();
  QCOMPARE(wbtest::user().texts(),
           QStringList({"Attention: Les traductions ont \u00e9t\u00e9 modifi\u00e9es.\nSouhaitez-vous fermer sans les "
                        "sauvegarder ?"}));
  QVERIFY(dialog_->isVisible());
  QCOMPARE(item(varlanTree(), QStringLiteral("hs"))->text(1), QStringLiteral("down"));
  wbtest::user().answers = {QMessageBox::Yes};
  dialog_->reject();
  QVERIFY(dialog_->isHidden());
}

void TranslateDlgTest::targetNames_data() {
  QTest::addColumn<QString>("chosen");
  // The name expected without extension: the save adds .vl and .bdc to it.
  QTest::addColumn<QString>("written");
  QTest::newRow("no extension gets .vl") << QStringLiteral("copie") << QStringLiteral("copie");
  QTest::newRow(".vl") << QStringLiteral("copie.vl") << QStringLiteral("copie");
  QTest::newRow(".BDC in capitals is kept") << QStringLiteral("copie.BDC") << QStringLiteral("copie");
  // Only .vl and .bdc are taken off, so copie.v gives copie.v.vl and copie.v.bdc.
  QTest::newRow("another extension is part of the name") << QStringLiteral("copie.v") << QStringLiteral("copie.v");
  QTest::newRow("in another folder") << QStringLiteral("autre/copie") << QStringLiteral("autre/copie");
}

void TranslateDlgTest::targetNames() {
  QFETCH(QString, chosen);
  QFETCH(QString, written);
  QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("autre")));
  saveCopy(folder_->filePath(chosen));
  QCOMPARE(wbtest::user().texts().last(),
           QStringLiteral("Information: L'enregistrement de la traduction s'est d\u00e9roul\u00e9 avec succ\u00e8s"));
  // With nothing translated and French kept, rebuilding the text must give back the same bytes.
  QCOMPARE(fileBytes(folder_->filePath(written + QStringLiteral(".vl"))), text_.toLatin1());
  QVERIFY(QFile::exists(folder_->filePath(written + QStringLiteral(".bdc"))));
  // The station has two files, and a copy beside it makes four. The listing does not enter
  // subfolders, so for autre/copie the count stays at two.
  QCOMPARE(QDir(folder_->path()).entryList(QDir::Files).size(), 2 + (written.contains(u'/') ? 0 : 2));
  checkNothingChanged();
}

void TranslateDlgTest::untranslatedTextsAskFirst() {
  // Nothing has been translated, so the question comes up, and No ends the save before a file is
  // asked for.
  wbtest::user().answers = {QMessageBox::No};
  child<QPushButton>("saveKBPushButton")->click();
  QCOMPARE(wbtest::user().texts(),
           QStringList({"Traduction: Il reste des textes non traduits.\nSouhaitez-vous tout de m\u00eame effectuer la "
                        "traduction de la BdC ?"}));
  QCOMPARE(wbtest::user().fileDialogs, QStringList());
}

void TranslateDlgTest::keywordsWithoutWords() {
  // Translations are loaded and then switched off, so Pompe staying in the copy proves that the
  // check boxes count.
  loadTranslations();
  child<QCheckBox>("vrlTranslateCheckBox")->setChecked(false);
  child<QCheckBox>("XMLTranslateCheckBox")->setChecked(false);
  child<QRadioButton>("enVlRadioButton")->setChecked(true);
  child<QRadioButton>("enXmlRadioButton")->setChecked(true);
  saveCopy(folder_->filePath(QStringLiteral("copie.vl")));
  const QByteArray text = fileBytes(folder_->filePath(QStringLiteral("copie.vl")));
  // TYPE and SORTE_DE have become CLASS and EXTENDS, while the names between them are untouched.
  QVERIFY(text.contains("CLASS Pompe EXTENDS Materiel ;"));
  QVERIFY(text.contains("casse GROUP exploitation IF NOT hs"));
  QVERIFY(!text.contains("Pump"));
  const QByteArray description = fileBytes(folder_->filePath(QStringLiteral("copie.bdc")));
  // The schema named in the description follows the language chosen for its tags.
  QVERIFY(description.contains("bdceng.xsd"));
  QVERIFY(description.contains("Pompe centrifuge"));
  // Without the description's translation its Varlan expressions stay as they are written.
  QVERIFY(description.contains("regime = &apos;arret&apos; ET NON hs"));
  checkNothingChanged();
}

void TranslateDlgTest::numbersAndLineEndsStayAsWritten() {
  // A number is never a word, its exponent letter neither; every byte that is not a keyword or
  // a word translated stays as written: line ends of both kinds, the blank line at the end.
  dialog_->prepare(QString::fromLatin1("TYPE pompe ;\r\n  ATTRIBUT\n    marche DOMAINE BOOLEEN PAR_DEFAUT VRAI ;\n"
                                       "  OCCURRENCE\n    SI marche IL_PEUT_SE_PRODUIRE\n      TRANSITION arret "
                                       "LOI EXP(1.0E-4 * 1e5) PROVOQUE NON marche ;\n\n"),
                   kb_.get());
  // The description's expressions bring their words too.
  const QStringList words = column(varlanTree(), 0);
  // These are small-letter names found only through the new text or the expressions; pompe is a
  // different entry from the class Pompe.
  for (const char* word : {"arret", "marche", "pompe"}) QVERIFY2(words.contains(QLatin1String(word)), word);
  QVERIFY(!words.contains(QStringLiteral("E")) && !words.contains(QStringLiteral("e")));
  type(varlanTree(), QStringLiteral("arret"), QStringLiteral("stop"));
  type(varlanTree(), QStringLiteral("marche"), QStringLiteral("running"));
  type(varlanTree(), QStringLiteral("pompe"), QStringLiteral("pump"));
  child<QCheckBox>("XMLTranslateCheckBox")->setChecked(false);
  child<QRadioButton>("enVlRadioButton")->setChecked(true);
  saveCopy(folder_->filePath(QStringLiteral("copie.vl")));
  // Keywords change length freely, PAR_DEFAUT into DEFAULT or LOI into DIST, while the blanks
  // around them stay. Only the first line ends in \r\n, so a save that made line ends uniform
  // would fail here.
  QCOMPARE(fileBytes(folder_->filePath(QStringLiteral("copie.vl"))),
           QByteArray("CLASS pump ;\r\n  ATTRIBUTE\n    running DOMAIN BOOLEAN DEFAULT TRUE ;\n  OCCURRENCE\n"
                      "    IF running MAY_OCCUR\n      TRANSITION stop DIST EXP(1.0E-4 * 1e5) INDUCING NOT running ;\n\n"));
  checkNothingChanged();
}

void TranslateDlgTest::iconFolderQuestion() {
  loadTranslations();
  // An existing folder with the name of the copy is what brings up the question about icons.
  QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("copie")));
  wbtest::user().files = {folder_->filePath(QStringLiteral("copie"))};
  // Yes goes past the untranslated texts; Cancel answers the icon question.
  wbtest::user().answers = {QMessageBox::Yes, QMessageBox::Cancel};
  child<QPushButton>("saveKBPushButton")->click();
  QCOMPARE(wbtest::user().messages.size(), size_t(2));
  QCOMPARE(wbtest::user().messages[1].title, QStringLiteral("Enregistrement des ic\u00f4nes"));
  QCOMPARE(wbtest::user().messages[1].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // The question comes before any writing, so cancelling leaves neither file behind.
  QVERIFY(!QFile::exists(folder_->filePath(QStringLiteral("copie.vl"))));
  QVERIFY(!QFile::exists(folder_->filePath(QStringLiteral("copie.bdc"))));
  checkNothingChanged();

  saveCopy(folder_->filePath(QStringLiteral("copie")));
  // The words are translated while the keywords stay French, the opposite of keywordsWithoutWords.
  QVERIFY(fileBytes(folder_->filePath(QStringLiteral("copie.vl"))).contains("TYPE Pump SORTE_DE Equipment ;"));
}

void TranslateDlgTest::encodingsChosen() {
  loadTranslations();
  // Index 2 writes the text in UTF-8 with a byte order mark, as the first bytes checked below
  // show.
  child<QComboBox>("vlEncComboBox")->setCurrentIndex(2);
  child<QComboBox>("XmlEncComboBox")->setCurrentIndex(0);
  saveCopy(folder_->filePath(QStringLiteral("copie")));
  const QByteArray text = fileBytes(folder_->filePath(QStringLiteral("copie.vl")));
  QVERIFY(text.startsWith("\xEF\xBB\xBF(*"));
  QVERIFY(text.contains("\"Any equipment of the station\""));
  // Comments are copied as written, even where their words have translations.
  QVERIFY(text.contains("(* Station de pompage : une source alimente une pompe. *)"));
  const QByteArray description = fileBytes(folder_->filePath(QStringLiteral("copie.bdc")));
  // Index 0 leaves UTF-8, the encoding of the loaded description, out of the new file.
  QVERIFY(!description.contains("UTF-8"));
  QVERIFY(description.contains("<DESCRIPTION>Centrifugal pump</DESCRIPTION>"));
  checkNothingChanged();
}

void TranslateDlgTest::withoutNameOnlyTheText() {
  // Cleared after prepare: the dialog reads the name when saving, from the same object and not
  // from a copy.
  kb_->name.clear();
  saveCopy(folder_->filePath(QStringLiteral("copie")));
  QVERIFY(wbtest::user().texts().contains(
      QStringLiteral("Enregistrement partiel: Si le nom de la BdC n'est pas renseign\u00e9, seul le fichier .vl est "
                     "enregistr\u00e9")));
  QVERIFY(QFile::exists(folder_->filePath(QStringLiteral("copie.vl"))));
  QVERIFY(!QFile::exists(folder_->filePath(QStringLiteral("copie.bdc"))));
}

void TranslateDlgTest::failedSaveChangesNothing() {
  loadTranslations();
  // English is chosen on both sides so that the check of the tables means something: with French,
  // they would be off even if a failed save did not restore them.
  child<QRadioButton>("enVlRadioButton")->setChecked(true);
  child<QRadioButton>("enXmlRadioButton")->setChecked(true);
  saveCopy(folder_->filePath(QStringLiteral("absent/copie")));
  QCOMPARE(wbtest::user().texts().last(), QStringLiteral("Erreur: Erreur \u00e0 l'enregistrement de la BdC"));
  checkNothingChanged();
  // The entries loaded from the file are still there, so the save can be tried again elsewhere.
  QCOMPARE(dialog_->translations().varlan.size(), size_t(20));
}

// Creates the application object that widgets need, then runs all the tests on one instance of the
// class. The include after it brings in the code moc generates, needed because the Q_OBJECT class
// is declared in a source file.
QTEST_MAIN(TranslateDlgTest)
#include "translatedlg_test.moc"
