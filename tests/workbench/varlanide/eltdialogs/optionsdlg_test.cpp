// Tests of the options dialog: the configuration shown, every setting written back by OK and
// none by Cancel, the interface language switched at once with the dialog retranslated, the
// external codes edited (new, deleted, executable browsed) and the colours chosen or not.
#include "varlanide/eltdialogs/optionsdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFontComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "../scriptedprompter.h"
#include "eltdialogtestenv.h"

namespace {

/// The settings the tests start from, none of them a default.
CConfiguration startingSettings() {
  // The lists and colours set here are partial on purpose of comparison: colours 1, 2, 3 and 6 are
  // not assigned, so the tests can also see what the dialog shows for a colour nobody chose.
  CConfiguration c;
  c.language = QStringLiteral("fr");
  c.dockOptions = 1;
  c.tabbedDocuments = true;
  c.caseInsensitiveCompletion = true;
  c.extendedCompletion = false;
  // The fields follow the order tab width, font size, font family, wrap mode, centring on scroll.
  // Tab 6, size 11, no stored font, wrap 1 and centring on here; the XML editor differs in the
  // four that have a value, so mixing up the two editors fails a test.
  c.varlanEditor = {6, 11, QString(), 1, true};
  c.xmlEditor = {2, 9, QString(), 3, false};
  // One array serves both colour trees. Rows 0 to 4 of the Varlan tree are entries 0 to 4, and the
  // XML tree starts at entry 5, so its row 2 is entry 7.
  c.colors[0] = QStringLiteral("#101010");
  c.colors[4] = QStringLiteral("#404040");
  c.colors[5] = QStringLiteral("#505050");
  c.colors[7] = QStringLiteral("#707070");
  c.externalCodes = {{QStringLiteral("Lecteur"), QStringLiteral("/usr/bin/lire"), QStringLiteral("-f %1")},
                     {QStringLiteral("Arbres"), QStringLiteral("/opt/arbre"), QString()}};
  return c;
}

// Looks a widget up by the object name given in the form. The callers use the result without
// testing it, so the warning is what tells which name no longer matches after a widget is renamed.
template <class T>
T* child(const QDialog& dialog, const char* name) {
  T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
  if (!widget) qWarning("no child %s", name);
  return widget;
}

// Columns 0, 1 and 2 of a code row are its name, its executable and its arguments.
QStringList rowTexts(const QTreeWidgetItem* item) { return {item->text(0), item->text(1), item->text(2)}; }

// The foreground of column 0 is what the dialog shows as the colour and what OK reads back, so the
// tests read it here and set it directly elsewhere.
QColor itemColor(const QDialog& dialog, const char* tree, int row) {
  return child<QTreeWidget>(dialog, tree)->topLevelItem(row)->foreground(0).color();
}

/// Double-clicks the item of `row` of `tree`.
void doubleClickRow(QTreeWidget* tree, int row) {
  // The rectangle is in viewport coordinates, hence the events sent to the viewport and not to the
  // tree. The row needs a laid out position, so the callers show the dialog first.
  const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
  // The view handles a double click as such on the item that was pressed just before, so a plain
  // click on the same spot has to precede it.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

}  // namespace

// Each test builds its own dialog on the one global configuration and compares that configuration
// before or after closing. The tests stay independent because init() refills the configuration and
// empties the scripted user.
class OptionsDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void showsTheConfiguration();
  void languageShown_data();
  void languageShown();
  void okWritesEverySetting();
  void okWithoutAChangeStoresNothing();
  void cancelWritesNothing();
  void languageSwitchesAtOnce();
  void externalCodes();
  void codeRowDoubleClickBrowses();
  void colorChosenOrCancelled();

 private:
  QTemporaryDir dir_;
};

// The scripted prompter takes the place of the real user here, once for the whole run, so browsing
// for an executable is answered by wbtest::user() and opens no window that would block the test.
void OptionsDlgTest::initTestCase() {
  prepareEltDialogTests(dir_);
  loadConfiguration();
  setPrompter(&wbtest::user());
}

// Runs before each test function, and before each data row of languageShown(). The configuration
// is replaced as a whole, so a setting changed by the test before cannot leak into the next one.
void OptionsDlgTest::init() {
  wbtest::user().reset();
  configuration() = startingSettings();
  setInterfaceLanguage(QString(), qApp);
}

// A failing QCOMPARE leaves the test function at once, but Qt Test still calls this one. French
// therefore comes back even when languageSwitchesAtOnce() stops while the interface is in English.
void OptionsDlgTest::cleanup() { setInterfaceLanguage(QStringLiteral("fr"), qApp); }

// The constructor alone fills the widgets, so the dialog need not be shown. The expected values
// are those of startingSettings(), read through the widgets and not through the configuration.
void OptionsDlgTest::showsTheConfiguration() {
  COptionsDlg dialog;
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));
  QCOMPARE(child<QComboBox>(dialog, "dockingComboBox")->currentIndex(), 1);
  // The view box holds the boolean as a choice: tabbed documents show as "Onglets", and index 0
  // stands for false, as okWritesEverySetting() checks.
  QCOMPARE(child<QComboBox>(dialog, "mdiComboBox")->currentText(), QStringLiteral("Onglets"));
  QCOMPARE(child<QSpinBox>(dialog, "vlTabSpinBox")->value(), 6);
  QCOMPARE(child<QSpinBox>(dialog, "vlFontSpinBox")->value(), 11);
  // The wrap mode is the index in its box: mode 1 reads "Libre" and mode 3, used for the XML
  // editor below, "En limite de mot".
  QCOMPARE(child<QComboBox>(dialog, "vlWrapComboBox")->currentText(), QStringLiteral("Libre"));
  QVERIFY(child<QCheckBox>(dialog, "vlCenterScrollCheckBox")->isChecked());
  QCOMPARE(child<QSpinBox>(dialog, "xmlTabSpinBox")->value(), 2);
  QCOMPARE(child<QSpinBox>(dialog, "xmlFontSpinBox")->value(), 9);
  QCOMPARE(child<QComboBox>(dialog, "xmlWrapComboBox")->currentText(), QStringLiteral("En limite de mot"));
  QVERIFY(!child<QCheckBox>(dialog, "xmlCenterScrollCheckBox")->isChecked());
  QVERIFY(child<QCheckBox>(dialog, "caseInsensitiveCompletionCheckBox")->isChecked());
  QVERIFY(!child<QCheckBox>(dialog, "extraCompletionCheckBox")->isChecked());
  QCOMPARE(itemColor(dialog, "vlColorsTreeWidget", 0), QColor("#101010"));
  // Entry 2 was not set by startingSettings(), so this is the colour shown by default. The same
  // holds for row 1 of the XML tree, which is entry 6.
  QCOMPARE(itemColor(dialog, "vlColorsTreeWidget", 2), QColor("#0000ff"));
  QCOMPARE(itemColor(dialog, "vlColorsTreeWidget", 4), QColor("#404040"));
  QCOMPARE(itemColor(dialog, "xmlColorsTreeWidget", 0), QColor("#505050"));
  QCOMPARE(itemColor(dialog, "xmlColorsTreeWidget", 1), QColor("#909000"));
  QCOMPARE(itemColor(dialog, "xmlColorsTreeWidget", 2), QColor("#707070"));
  auto* codes = child<QTreeWidget>(dialog, "codeTreeWidget");
  QCOMPARE(codes->topLevelItemCount(), 2);
  QCOMPARE(rowTexts(codes->topLevelItem(0)),
           QStringList({QStringLiteral("Lecteur"), QStringLiteral("/usr/bin/lire"), QStringLiteral("-f %1")}));
  QVERIFY(codes->topLevelItem(1)->flags().testFlag(Qt::ItemIsEditable));
  // Rows are editable, yet a double click is not among the edit triggers, because it is taken for
  // browsing; see codeRowDoubleClickBrowses().
  QCOMPARE(codes->editTriggers(), QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  QCOMPARE(child<QComboBox>(dialog, "langComboBox")->currentText(), QStringLiteral("Français"));
}

// Index 0 of the language box is French and 1 is English. The rows cover the two known codes, the
// empty one, and a code the box does not offer.
void OptionsDlgTest::languageShown_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<int>("index");
  QTest::newRow("empty is English") << QStringLiteral("") << 1;
  QTest::newRow("en") << QStringLiteral("en") << 1;
  QTest::newRow("fr") << QStringLiteral("fr") << 0;
  QTest::newRow("another is French") << QStringLiteral("de") << 0;
}

void OptionsDlgTest::languageShown() {
  QFETCH(QString, language);
  QFETCH(int, index);
  // Has to come before the dialog is built, since the box takes its index from the configuration
  // during construction.
  configuration().language = language;
  COptionsDlg dialog;
  QCOMPARE(child<QComboBox>(dialog, "langComboBox")->currentIndex(), index);
}

// Each widget gets a value different from the one it starts with, for example docking 1 to 3 and
// tab width 6 to 3, so a setting that OK forgot would still hold its old value and fail below.
void OptionsDlgTest::okWritesEverySetting() {
  COptionsDlg dialog;
  child<QComboBox>(dialog, "dockingComboBox")->setCurrentIndex(3);
  child<QComboBox>(dialog, "mdiComboBox")->setCurrentIndex(0);
  child<QSpinBox>(dialog, "vlTabSpinBox")->setValue(3);
  child<QSpinBox>(dialog, "vlFontSpinBox")->setValue(14);
  child<QComboBox>(dialog, "vlWrapComboBox")->setCurrentIndex(0);
  child<QCheckBox>(dialog, "vlCenterScrollCheckBox")->setChecked(false);
  child<QSpinBox>(dialog, "xmlTabSpinBox")->setValue(8);
  child<QSpinBox>(dialog, "xmlFontSpinBox")->setValue(12);
  child<QComboBox>(dialog, "xmlWrapComboBox")->setCurrentIndex(4);
  child<QCheckBox>(dialog, "xmlCenterScrollCheckBox")->setChecked(true);
  child<QCheckBox>(dialog, "caseInsensitiveCompletionCheckBox")->setChecked(false);
  child<QCheckBox>(dialog, "extraCompletionCheckBox")->setChecked(true);
  // Setting the foreground stands for a colour chosen in the colour dialog. Row 1 of the Varlan
  // tree ends in entry 1, rows 1 and 2 of the XML tree in entries 5 + 1 = 6 and 5 + 2 = 7.
  child<QTreeWidget>(dialog, "vlColorsTreeWidget")->topLevelItem(1)->setForeground(0, QColor("#123456"));
  child<QTreeWidget>(dialog, "xmlColorsTreeWidget")->topLevelItem(1)->setForeground(0, QColor("#abcdef"));
  child<QTreeWidget>(dialog, "xmlColorsTreeWidget")->topLevelItem(2)->setForeground(0, QColor("#fedcba"));
  // A family other than the one shown, in each font box.
  const auto chooseOtherFamily = [&dialog](const char* name) {
    auto* box = child<QFontComboBox>(dialog, name);
    // Moves to index 0, or to 1 when the box is already at 0. This needs at least two font
    // families on the machine; the name is then read back from the box, as the families differ
    // between machines.
    box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
    return box->currentFont().family();
  };
  const QString vlFamily = chooseOtherFamily("vlFontComboBox");
  const QString xmlFamily = chooseOtherFamily("xmlFontComboBox");
  // The stored fonts start empty, so with an empty family the font comparisons below would pass
  // even if OK had stored nothing.
  QVERIFY(!vlFamily.isEmpty() && !xmlFamily.isEmpty());
  child<QToolButton>(dialog, "newToolButton")->click();
  child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();

  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // A reference to the live configuration, not a copy, so the checks read what OK has just
  // written.
  const CConfiguration& c = configuration();
  QCOMPARE(c.dockOptions, 3);
  QVERIFY(!c.tabbedDocuments);
  QCOMPARE(c.varlanEditor.tabWidth, 3);
  QCOMPARE(c.varlanEditor.fontSize, 14);
  QCOMPARE(c.varlanEditor.wrap, 0);
  QVERIFY(!c.varlanEditor.centerOnScroll);
  QCOMPARE(c.varlanEditor.font, vlFamily);
  QCOMPARE(c.xmlEditor.tabWidth, 8);
  QCOMPARE(c.xmlEditor.fontSize, 12);
  QCOMPARE(c.xmlEditor.wrap, 4);
  QVERIFY(c.xmlEditor.centerOnScroll);
  QCOMPARE(c.xmlEditor.font, xmlFamily);
  QVERIFY(!c.caseInsensitiveCompletion);
  QVERIFY(c.extendedCompletion);
  // Entry 0 was left alone and has to keep its colour while its neighbours change.
  QCOMPARE(editorColor(0), QStringLiteral("#101010"));
  QCOMPARE(editorColor(1), QStringLiteral("#123456"));
  QCOMPARE(editorColor(6), QStringLiteral("#abcdef"));
  QCOMPARE(editorColor(7), QStringLiteral("#fedcba"));
  // A new code without executable is stored as it is, after the others.
  QCOMPARE(c.externalCodes.size(), size_t(3));
  QCOMPARE(c.externalCodes[0], startingSettings().externalCodes[0]);
  QCOMPARE(c.externalCodes[2], (CExternalCode{QStringLiteral("Nouveau code"), QString(), QString()}));
  QCOMPARE(c.language, QStringLiteral("fr"));
}

void OptionsDlgTest::okWithoutAChangeStoresNothing() {
  // No font stored: the boxes show some family, which OK must not store.
  COptionsDlg dialog;
  // Makes the test meaningful: the box does show a family, so an OK that copied the boxes blindly
  // would store it and the empty font expected below would fail.
  QVERIFY(!child<QFontComboBox>(dialog, "vlFontComboBox")->currentFont().family().isEmpty());
  // A stored wrap mode out of range is shown as the default and stays stored as it was.
  configuration().varlanEditor.wrap = 9;
  // The mode 9 was put in the configuration after the dialog had filled its boxes. It survives
  // because OK leaves alone a wrap box whose choice did not change, instead of writing the shown
  // index 1 back.
  child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  const CConfiguration& c = configuration();
  CConfiguration start = startingSettings();
  start.varlanEditor.wrap = 9;
  // Runs the same five checks on both editors, each pair holding the present and the expected
  // settings. The first pair names std::pair so that the type of the list can be deduced; the
  // second one converts to it.
  for (const auto& [now, was] : {std::pair{&c.varlanEditor, &start.varlanEditor}, {&c.xmlEditor, &start.xmlEditor}}) {
    QCOMPARE(now->font, QString());
    QCOMPARE(now->fontSize, was->fontSize);
    QCOMPARE(now->tabWidth, was->tabWidth);
    QCOMPARE(now->wrap, was->wrap);
    QCOMPARE(now->centerOnScroll, was->centerOnScroll);
  }
  QCOMPARE(c.dockOptions, start.dockOptions);
  QCOMPARE(c.tabbedDocuments, start.tabbedDocuments);
  QCOMPARE(c.caseInsensitiveCompletion, start.caseInsensitiveCompletion);
  QCOMPARE(c.extendedCompletion, start.extendedCompletion);
  // Compares the stored entries directly and not through editorColor(), so a default colour that
  // is merely displayed cannot slip into the configuration unnoticed.
  for (int i = 0; i < CConfiguration::kColorCount; ++i) QCOMPARE(c.colors[i], start.colors[i]);
  QCOMPARE(c.externalCodes, start.externalCodes);
}

// One change of each sort is made, in a combo box, a spin box, a colour tree and the code list,
// since each sort has its own way back to the configuration.
void OptionsDlgTest::cancelWritesNothing() {
  COptionsDlg dialog;
  child<QComboBox>(dialog, "dockingComboBox")->setCurrentIndex(0);
  child<QSpinBox>(dialog, "vlFontSpinBox")->setValue(20);
  child<QTreeWidget>(dialog, "vlColorsTreeWidget")->topLevelItem(0)->setForeground(0, QColor("#ff0000"));
  child<QToolButton>(dialog, "newToolButton")->click();
  child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  const CConfiguration& c = configuration();
  const CConfiguration start = startingSettings();
  QCOMPARE(c.dockOptions, start.dockOptions);
  QCOMPARE(c.varlanEditor.fontSize, start.varlanEditor.fontSize);
  QCOMPARE(editorColor(0), start.colors[0]);
  QCOMPARE(c.externalCodes, start.externalCodes);
}

// The language is the one setting that does not wait for OK. Choosing it stores it and
// retranslates the open dialog, which must not lose the choices still pending in the other boxes.
void OptionsDlgTest::languageSwitchesAtOnce() {
  QWidget parent;
  COptionsDlg dialog(&parent);
  auto* docking = child<QComboBox>(dialog, "dockingComboBox");
  auto* view = child<QComboBox>(dialog, "mdiComboBox");
  auto* wrap = child<QComboBox>(dialog, "vlWrapComboBox");
  auto* language = child<QComboBox>(dialog, "langComboBox");
  // These three choices differ from the stored ones, so a retranslation that refilled the boxes
  // from the configuration, or reset them to their first entry, would be caught.
  docking->setCurrentIndex(3);
  view->setCurrentIndex(0);
  wrap->setCurrentIndex(2);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));

  language->setFocus();
  // The box is at index 0, French, so one Down selects index 1, as a user at the keyboard would.
  QTest::keyClick(language, Qt::Key_Down);  // "Anglais"
  // Qt posts the language change to the top-level windows instead of delivering it at once.
  // Without this the titles would still be read in the old language.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  QCOMPARE(configuration().language, QStringLiteral("en"));
  QCOMPARE(child<QGroupBox>(dialog, "groupBox_2")->title(), QStringLiteral("Main window"));
  QCOMPARE(language->currentText(), QStringLiteral("English"));
  QCOMPARE(docking->currentIndex(), 3);
  QCOMPARE(view->currentIndex(), 0);
  // The text changes with the language while the index stays at 2.
  QCOMPARE(wrap->currentText(), QStringLiteral("Manual"));

  QTest::keyClick(language, Qt::Key_Up);  // back to French
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  QCOMPARE(configuration().language, QStringLiteral("fr"));
  QCOMPARE(child<QGroupBox>(dialog, "groupBox_2")->title(), QStringLiteral("Fenêtre principale"));
  QCOMPARE(language->currentIndex(), 0);
  QCOMPARE(docking->currentIndex(), 3);
  // The settings other than the language wait for OK.
  QCOMPARE(configuration().dockOptions, 1);
}

// Creates, deletes and browses in one dialog. The list goes from two rows to three, then back to
// two, and accept() stores the rows in the order they then have.
void OptionsDlgTest::externalCodes() {
  COptionsDlg dialog;
  auto* codes = child<QTreeWidget>(dialog, "codeTreeWidget");
  child<QToolButton>(dialog, "newToolButton")->click();
  QCOMPARE(rowTexts(codes->topLevelItem(2)), QStringList({QStringLiteral("Nouveau code"), QString(), QString()}));
  QVERIFY(codes->topLevelItem(2)->flags().testFlag(Qt::ItemIsEditable));

  // Without a current row, neither deleting nor browsing does anything.
  codes->setCurrentItem(nullptr);
  child<QToolButton>(dialog, "delToolButton")->click();
  child<QToolButton>(dialog, "browseToolButton")->click();
  QCOMPARE(codes->topLevelItemCount(), 3);
  // The scripted user records the title of each file dialog, so an empty list proves that none was
  // opened.
  QCOMPARE(wbtest::user().fileDialogs, QStringList());

  codes->setCurrentItem(codes->topLevelItem(0));
  child<QToolButton>(dialog, "delToolButton")->click();
  QCOMPARE(codes->topLevelItemCount(), 2);
  // With "Lecteur" gone, the second code moves up to row 0.
  QCOMPARE(codes->topLevelItem(0)->text(0), QStringLiteral("Arbres"));

  // A browse that is cancelled keeps the executable.
  codes->setCurrentItem(codes->topLevelItem(0));
  child<QToolButton>(dialog, "browseToolButton")->click();
  // The dialog was opened, but no file was queued in the scripted user, which therefore answers as
  // if it was cancelled.
  QCOMPARE(wbtest::user().fileDialogs, QStringList({QStringLiteral("Exécutable du code")}));
  QCOMPARE(codes->topLevelItem(0)->text(1), QStringLiteral("/opt/arbre"));

  dialog.accept();
  QCOMPARE(configuration().externalCodes.size(), size_t(2));
  QCOMPARE(configuration().externalCodes[0].name, QStringLiteral("Arbres"));
  QCOMPARE(configuration().externalCodes[1].name, QStringLiteral("Nouveau code"));
}

void OptionsDlgTest::codeRowDoubleClickBrowses() {
  COptionsDlg dialog;
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  auto* codes = child<QTreeWidget>(dialog, "codeTreeWidget");
  // Queued before the double click, because the browse asks for its file while the click is being
  // handled.
  wbtest::user().files.push_back(QStringLiteral("/usr/local/bin/lecteur"));
  doubleClickRow(codes, 1);
  QCOMPARE(wbtest::user().fileDialogs, QStringList({QStringLiteral("Exécutable du code")}));
  QCOMPARE(codes->topLevelItem(1)->text(1), QStringLiteral("/usr/local/bin/lecteur"));
  // The other row keeps its executable: the file goes to the row that was clicked.
  QCOMPARE(codes->topLevelItem(0)->text(1), QStringLiteral("/usr/bin/lire"));
}

void OptionsDlgTest::colorChosenOrCancelled() {
  COptionsDlg dialog;
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  auto* colors = child<QTreeWidget>(dialog, "vlColorsTreeWidget");
  // Answers the colour dialog that the double click opens.
  const auto answerColorDialog = [](const QColor& color, bool accept) {
    // The timer must be armed before the double click, because the colour dialog is modal and
    // doubleClickRow() returns when it has closed. The timer then fires inside the dialog's own
    // event loop. Colour and answer are captured by value, as the call that armed it is over by
    // then.
    QTimer::singleShot(0, [color, accept] {
      auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (!chooser) return;
      chooser->setCurrentColor(color);
      if (accept)
        chooser->accept();
      else
        chooser->reject();
    });
  };

  // The colour is changed in the chooser before it is cancelled, so the row keeping its default
  // green shows that the answer counts and not the last colour touched.
  answerColorDialog(QColor("#00aa00"), false);
  doubleClickRow(colors, 3);
  QCOMPARE(itemColor(dialog, "vlColorsTreeWidget", 3), QColor("#009000"));

  answerColorDialog(QColor("#00aa00"), true);
  doubleClickRow(colors, 3);
  QCOMPARE(itemColor(dialog, "vlColorsTreeWidget", 3), QColor("#00aa00"));
  QCOMPARE(editorColor(3), QStringLiteral("#009000"));  // nothing stored before OK
  dialog.accept();
  QCOMPARE(editorColor(3), QStringLiteral("#00aa00"));
}

QTEST_MAIN(OptionsDlgTest)
#include "optionsdlg_test.moc"
