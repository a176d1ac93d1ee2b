// Tests of the Options and Translate commands of the main window: settings accepted reach
// every open editor and panel, a cancelled dialog gives back the interface language, the
// translation dialog opens after the processor's verification, and a knowledge base is
// translated from French into English (checked by vrlp) and back into the original.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "translatelib/translatedlg.h"
#include "ui_mainwindow.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/eltdialogs/optionsdlg.h"
#include "workbenchtest.h"

namespace {

const QString kStation = QStringLiteral(VRL_TEST_DATA "/workbench/translatelib/");

/// Acts on the modal dialog of type `Dialog` that the next command opens, then closes it;
/// nothing happens when no such dialog opens while the object lives.
template <class Dialog>
class CModalAnswer {
 public:
  explicit CModalAnswer(std::function<void(Dialog*)> act) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, act] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      timer_.stop();
      seen_ = true;
      act(dialog);
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
    timer_.start();
  }
  /// Whether the dialog opened.
  bool seen() const { return seen_; }

 private:
  QTimer timer_;
  bool seen_ = false;
};

template <class T>
T* child(const QWidget* dialog, const char* name) {
  T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
  if (!widget) qWarning("no child %s", name);
  return widget;
}

/// The foreground colour of the first character of `word` in the first block that holds it.
QColor colourOf(const QPlainTextEdit* editor, const QString& word) {
  for (QTextBlock block = editor->document()->firstBlock(); block.isValid(); block = block.next()) {
    const int at = int(block.text().indexOf(word));
    if (at < 0) continue;
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
      if (range.start <= at && at < range.start + range.length) return range.format.foreground().color();
    return QColor();
  }
  return QColor();
}

/// The text settings an editor shows: point size, tab stop in blanks, wrap mode.
QString textSettings(const QPlainTextEdit* editor) {
  const qreal blank = QFontMetricsF(editor->font()).horizontalAdvance(u' ');
  return QStringLiteral("%1 pt, tab %2, wrap %3")
      .arg(editor->font().pointSize())
      .arg(qRound(editor->tabStopDistance() / blank))
      .arg(int(editor->wordWrapMode()));
}

/// A description without its date of modification, which every save renews.
QByteArray withoutModificationDate(QByteArray description) {
  return QString::fromUtf8(description)
      .replace(QRegularExpression(QStringLiteral("<DATE_MODIFICATION>[^<]*</DATE_MODIFICATION>")), QString())
      .toUtf8();
}

}  // namespace

class SettingsTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init() { newWindow(); }
  void cleanup();

  void optionsReachEveryEditor();
  void optionsUnchangedKeepTheEditorsFont();
  void cancelGivesTheLanguageBack_data();
  void cancelGivesTheLanguageBack();
  void translateAfterVerification();
  void translatedIntoEnglishAndBack();
  void translatedCopyKeepsTheLineEnds();

 private:
  /// Opens a copy of the pumping station from `folder` of the test's files.
  void openStation(const QString& folder);
  /// Runs Translate: loads the station's translations (reversed when asked), chooses the
  /// languages and saves the copy as `target`.
  void translate(bool reverse, bool english, const QString& target);
  /// Checks that vrlp, in English, reads the copy en/Station.vl without a diagnostic.
  void checkEnglishCopyReads();
};

void SettingsTest::cleanup() {
  dropWindow();
  setInterfaceLanguage(QStringLiteral("fr"), nullptr);
  setProgramDirectory(QStringLiteral(VRL_BIN_DIR "/"));
}

void SettingsTest::openStation(const QString& folder) {
  const QString base = folder_->filePath(folder + QStringLiteral("/Station"));
  QVERIFY(QDir().mkpath(folder_->filePath(folder)));
  for (const char* extension : {".vl", ".bdc"})
    QVERIFY(QFile::copy(kStation + QStringLiteral("station/Station") + QLatin1String(extension),
                        base + QLatin1String(extension)));
  QVERIFY(window_->kbCommands().openKB(base + QStringLiteral(".vl")));
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void SettingsTest::optionsReachEveryEditor() {
  openCircuit();
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  // An editor inside a dialog the window keeps.
  CVarlanEditor* kept = nullptr;
  window_->cachedDialog<QDialog>(CMainWindow::DLG_INTERFACE, [&] {
    auto* dialog = new QDialog(window_.get());
    kept = new CVarlanEditor(dialog);
    kept->setPlainText(QStringLiteral("(* commentaire *)\nTYPE A ;"));
    return dialog;
  });
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  CVarlanEditor* text = window_->kbTextEditor();
  CPlainTextEdit* xml = window_->xmlEditor();
  CFactsBaseEditor* factBase = window_->fbCommands().editors().front();
  QCOMPARE(colourOf(text, QStringLiteral("Circuit d'eau")), QColor("#00ff00"));

  CModalAnswer<COptionsDlg> answer([](COptionsDlg* dialog) {
    child<QComboBox>(dialog, "dockingComboBox")->setCurrentIndex(3);
    child<QComboBox>(dialog, "mdiComboBox")->setCurrentIndex(1);
    child<QSpinBox>(dialog, "vlFontSpinBox")->setValue(13);
    child<QSpinBox>(dialog, "vlTabSpinBox")->setValue(7);
    child<QComboBox>(dialog, "vlWrapComboBox")->setCurrentIndex(0);
    child<QSpinBox>(dialog, "xmlFontSpinBox")->setValue(11);
    child<QSpinBox>(dialog, "xmlTabSpinBox")->setValue(3);
    child<QComboBox>(dialog, "xmlWrapComboBox")->setCurrentIndex(3);
    child<QTreeWidget>(dialog, "vlColorsTreeWidget")->topLevelItem(0)->setForeground(0, QColor("#aa0000"));
    child<QTreeWidget>(dialog, "xmlColorsTreeWidget")->topLevelItem(0)->setForeground(0, QColor("#00aa00"));
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
  });
  ui_->actionOptions->trigger();
  QVERIFY(answer.seen());

  const CConfiguration& config = configuration();
  QCOMPARE(config.varlanEditor.fontSize, 13);
  QCOMPARE(config.xmlEditor.wrap, 3);
  QCOMPARE(config.dockOptions, 3);
  QVERIFY(config.tabbedDocuments);
  QCOMPARE(editorColor(0), QStringLiteral("#aa0000"));
  const QString varlan = QStringLiteral("13 pt, tab 7, wrap 0");
  QCOMPARE(textSettings(text), varlan);
  QCOMPARE(textSettings(factBase), varlan);
  QCOMPARE(textSettings(kept), varlan);
  QCOMPARE(textSettings(xml), QStringLiteral("11 pt, tab 3, wrap 3"));
  QCOMPARE(colourOf(text, QStringLiteral("Circuit d'eau")), QColor("#aa0000"));
  QCOMPARE(colourOf(kept, QStringLiteral("commentaire")), QColor("#aa0000"));
  QCOMPARE(colourOf(xml, QStringLiteral("NOM")), QColor("#00aa00"));
  QVERIFY(window_->dockOptions().testFlags(QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks));
  QVERIFY(ui_->actionTabs->isChecked());
  // The view itself changes at the next use of the tabs command.
  QCOMPARE(ui_->mdiArea->viewMode(), QMdiArea::SubWindowView);
  configuration() = CConfiguration();
  configuration().language = QStringLiteral("fr");
}

void SettingsTest::optionsUnchangedKeepTheEditorsFont() {
  // No font stored: the editors keep their own, before and after OK without a change.
  openCircuit();
  CConfiguration& config = configuration();
  config.varlanEditor.font.clear();
  config.xmlEditor.font.clear();
  const QFont text = window_->kbTextEditor()->font(), xml = window_->xmlEditor()->font();
  CModalAnswer<COptionsDlg> answer([](COptionsDlg* dialog) {
    // The boxes show some family all the same, which is not a choice of the user's.
    QVERIFY(!child<QFontComboBox>(dialog, "vlFontComboBox")->currentFont().family().isEmpty());
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
  });
  ui_->actionOptions->trigger();
  QVERIFY(answer.seen());
  QCOMPARE(config.varlanEditor.font, QString());
  QCOMPARE(config.xmlEditor.font, QString());
  QCOMPARE(window_->kbTextEditor()->font().family(), text.family());
  QCOMPARE(window_->xmlEditor()->font().family(), xml.family());
}

void SettingsTest::cancelGivesTheLanguageBack_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("otherMenu");
  QTest::newRow("French") << QStringLiteral("fr") << QStringLiteral("Fichier") << QStringLiteral("File");
  QTest::newRow("empty is English") << QStringLiteral("") << QStringLiteral("File") << QStringLiteral("Fichier");
}

void SettingsTest::cancelGivesTheLanguageBack() {
  QFETCH(QString, language);
  QFETCH(QString, menu);
  QFETCH(QString, otherMenu);
  dropWindow();
  configuration().language = language;
  newWindow();
  QCOMPARE(ui_->menuFichier->title(), menu);
  QString seen;
  CModalAnswer<COptionsDlg> answer([&](COptionsDlg* dialog) {
    auto* box = child<QComboBox>(dialog, "langComboBox");
    box->setFocus();
    QTest::keyClick(box, box->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    seen = ui_->menuFichier->title();
    child<QSpinBox>(dialog, "vlFontSpinBox")->setValue(20);
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
  });
  ui_->actionOptions->trigger();
  QVERIFY(answer.seen());
  QCOMPARE(seen, otherMenu);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  QCOMPARE(configuration().language, language);
  QVERIFY(!configuration().language.isNull());
  QCOMPARE(ui_->menuFichier->title(), menu);
  QCOMPARE(configuration().varlanEditor.fontSize, 8);
}

void SettingsTest::translateAfterVerification() {
  openStation(QStringLiteral("fr"));
  int words = 0;
  const auto countWords = [&words](CTranslateDlg* dialog) {
    words = child<QTreeWidget>(dialog, "VarlanTreeWidget")->topLevelItemCount();
  };
  {
    // A correct base: no question.
    CModalAnswer<CTranslateDlg> answer(countWords);
    ui_->actionTranslate->trigger();
    QVERIFY(answer.seen());
    QCOMPARE(wbtest::user().texts(), QStringList());
    QCOMPARE(words, 21);  // the words of the station, not the E of 1.0E-5
  }
  window_->kbTextEditor()->appendPlainText(QStringLiteral("TYPE Pompe ;"));
  const QString question =
      QStringLiteral("Traduction: La BdC comporte des erreurs.\nLa traduction risque d'\u00eatre incompl\u00e8te.\n"
                     "Souhaitez-vous continuer ?");
  {
    CModalAnswer<CTranslateDlg> answer(countWords);
    wbtest::user().answers = {QMessageBox::No};
    ui_->actionTranslate->trigger();
    QVERIFY(!answer.seen());
    QCOMPARE(wbtest::user().texts(), QStringList({question}));
  }
  {
    wbtest::user().reset();
    CModalAnswer<CTranslateDlg> answer(countWords);
    wbtest::user().answers = {QMessageBox::Yes};
    ui_->actionTranslate->trigger();
    QVERIFY(answer.seen());
    QCOMPARE(wbtest::user().texts(), QStringList({question}));
  }
  {
    // Without a processor to run, the dialog opens after the error, with no question.
    wbtest::user().reset();
    setProgramDirectory(folder_->filePath(QStringLiteral("absent/")));
    CModalAnswer<CTranslateDlg> answer(countWords);
    ui_->actionTranslate->trigger();
    QVERIFY(answer.seen());
    QCOMPARE(wbtest::user().messages.size(), size_t(1));
    QCOMPARE(wbtest::user().messages[0].kind, EPromptKind::Critical);
  }
}

void SettingsTest::translate(bool reverse, bool english, const QString& target) {
  wbtest::user().reset();
  CModalAnswer<CTranslateDlg> answer([&](CTranslateDlg* dialog) {
    wbtest::user().files = {kStation + QStringLiteral("station_fr_en.xml"), target};
    child<QPushButton>(dialog, "browsePushButton")->click();
    if (reverse) child<QPushButton>(dialog, "reversePushButton")->click();
    child<QRadioButton>(dialog, english ? "enVlRadioButton" : "frVlRadioButton")->setChecked(true);
    child<QRadioButton>(dialog, english ? "enXmlRadioButton" : "frXmlRadioButton")->setChecked(true);
    wbtest::user().answers = {QMessageBox::Yes};  // "lambda" stays as it is
    child<QPushButton>(dialog, "saveKBPushButton")->click();
    wbtest::user().answers = {QMessageBox::Yes};  // the reversed tables are not saved
    dialog->reject();
  });
  ui_->actionTranslate->trigger();
  QVERIFY(answer.seen());
  QCOMPARE(wbtest::user().texts().filter(QStringLiteral("Information:")),
           QStringList({"Information: L'enregistrement de la traduction s'est d\u00e9roul\u00e9 avec succ\u00e8s"}));
}

void SettingsTest::checkEnglishCopyReads() {
  // The processor, in English, finds the copy correct.
  QProcess vrlp;
  vrlp.setWorkingDirectory(folder_->filePath(QStringLiteral("en")));
  vrlp.start(QStringLiteral(VRL_BIN_DIR "/vrlp"),
             {QStringLiteral("-we3"), QStringLiteral("-lang"), QStringLiteral("en"), QStringLiteral("-oem0"),
              QStringLiteral("Station.vl")});
  QVERIFY(vrlp.waitForFinished(60000));
  // Only the information that the language is set, no diagnostic.
  const QStringList messages = QString::fromLatin1(vrlp.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
  QCOMPARE(messages, QStringList({QStringLiteral("\tInfo    : Current language successfully set")}));
  QCOMPARE(vrlp.exitCode(), 0);
}

void SettingsTest::translatedIntoEnglishAndBack() {
  openStation(QStringLiteral("fr"));
  QVERIFY(QDir().mkpath(folder_->filePath(QStringLiteral("en"))));
  translate(false, true, folder_->filePath(QStringLiteral("en/Station.vl")));

  // The English copy: keywords, tags and the words translated, comments as written.
  const QByteArray text = wbtest::fileBytes(folder_->filePath(QStringLiteral("en/Station.vl")));
  for (const char* expected : {"(* Station de pompage : une source alimente une pompe. *)",
                               "KB_DESCRIPTION \"Pumping station\" ;", "CLASS Pump EXTENDS Equipment ;",
                               "breakage GROUP operation IF NOT down", "FAULT burst DIST EXP(lambda) INDUCING down ;",
                               "mode DOMAIN 'stopped' 'running' DEFAULT 'stopped' ;", "IF voltage OF upstream AND NOT down"})
    QVERIFY2(text.contains(expected), expected);
  const QByteArray description = wbtest::fileBytes(folder_->filePath(QStringLiteral("en/Station.bdc")));
  for (const char* expected : {"bdceng.xsd", "Sample pumping station", "Centrifugal pump",
                               "mode = &apos;stopped&apos; AND NOT down", "<PARAMETERS>mode</PARAMETERS>"})
    QVERIFY2(description.contains(expected), expected);
  QVERIFY(!description.contains("Pompe"));
  QProcess xmllint;
  xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                            QStringLiteral(VRL_BIN_DIR "/bdceng.xsd"),
                                            folder_->filePath(QStringLiteral("en/Station.bdc"))});
  QVERIFY(xmllint.waitForFinished(60000));
  QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());

  checkEnglishCopyReads();
  if (QTest::currentTestFailed()) return;

  // Back into French from the English copy, with the reversed translations.
  QVERIFY(window_->kbCommands().openKB(folder_->filePath(QStringLiteral("en/Station.vl"))));
  QVERIFY(vrlKeywordTable().english);
  QVERIFY(xmlTagTable().english);
  QVERIFY(QDir().mkpath(folder_->filePath(QStringLiteral("back"))));
  translate(true, false, folder_->filePath(QStringLiteral("back/Station.vl")));
  QCOMPARE(wbtest::fileBytes(folder_->filePath(QStringLiteral("back/Station.vl"))),
           wbtest::fileBytes(kStation + QStringLiteral("station/Station.vl")));
  QCOMPARE(withoutModificationDate(wbtest::fileBytes(folder_->filePath(QStringLiteral("back/Station.bdc")))),
           withoutModificationDate(wbtest::fileBytes(kStation + QStringLiteral("station/Station.bdc"))));
}

void SettingsTest::translatedCopyKeepsTheLineEnds() {
  // The station with CRLF line ends and a blank line at its end: the English copy keeps them,
  // as it keeps the numbers (1.0E-5).
  const QString folder = folder_->filePath(QStringLiteral("crlf"));
  QVERIFY(QDir().mkpath(folder));
  QByteArray text = wbtest::fileBytes(kStation + QStringLiteral("station/Station.vl"));
  text.replace("\n", "\r\n");
  text += "\r\n";
  QFile vl(folder + QStringLiteral("/Station.vl"));
  QVERIFY(vl.open(QIODevice::WriteOnly) && vl.write(text) == text.size());
  vl.close();
  QVERIFY(QFile::copy(kStation + QStringLiteral("station/Station.bdc"), folder + QStringLiteral("/Station.bdc")));
  QVERIFY(window_->kbCommands().openKB(folder + QStringLiteral("/Station.vl")));
  QVERIFY(QDir().mkpath(folder_->filePath(QStringLiteral("en"))));
  translate(false, true, folder_->filePath(QStringLiteral("en/Station.vl")));

  QByteArray copy = wbtest::fileBytes(folder_->filePath(QStringLiteral("en/Station.vl")));
  QVERIFY2(copy.contains("CLASS Pump EXTENDS Equipment ;\r\n"), copy.constData());
  QVERIFY2(copy.contains("lambda DEFAULT 1.0E-5 ;\r\n"), copy.constData());
  QVERIFY2(copy.endsWith(";\r\n\r\n"), copy.constData());
  QCOMPARE(copy.count("\r\n"), text.count("\r\n"));
  QVERIFY(!copy.replace("\r\n", "").contains('\n'));
  checkEnglishCopyReads();
}

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
