// Tests of the documents: knowledge bases opened, saved, closed and dropped; their text
// encodings; fact bases in their encodings; the recent lists; the questions before discarding.
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "workbenchtest.h"

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

/// The files of a folder and their bytes.
std::map<QString, QByteArray> folderFiles(const QString& folder) {
  std::map<QString, QByteArray> files;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) files[file.fileName()] = wbtest::fileBytes(file.filePath());
  return files;
}

/// The fixtures of files holding bytes that do not show.
QString bytesFixture(const char* name) { return QStringLiteral(VRL_TEST_DATA "/workbench/varlanide/bytes/") + name; }

/// A description with the modification date taken out, which every save sets to the day's.
QByteArray withoutModificationDate(QByteArray xml) {
  const qsizetype start = xml.indexOf("<DATE_MODIFICATION>"), end = xml.indexOf("</DATE_MODIFICATION>");
  if (start >= 0 && end > start) xml.remove(start, end - start);
  return xml;
}


}  // namespace

class DocumentsTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init();
  void cleanup() {
    dropWindow();
    setInterfaceLanguage(QStringLiteral("fr"), nullptr);
  }

  void openNamesTheVlBeside_data();
  void openNamesTheVlBeside();
  void saveThenReopenKeepsEverything();
  void saveAsMovesTheBase();
  void textEncodings_data();
  void textEncodings();
  void descriptionWithByteOrderMark();
  void failedSaveKeepsTheDocumentModified();
  void questionsBeforeDiscarding();
  void unsavedEditsOutliveXmlEditing_data();
  void unsavedEditsOutliveXmlEditing();
  void charactersTheEncodingLacks_data();
  void charactersTheEncodingLacks();
  void unreadableAndUnloadableFiles();
  void droppedFileOpens();
  void recentKnowledgeBases();
  void factBaseEncodings_data();
  void factBaseEncodings();
  void factBaseEncodingChosen();
  void factBaseSaveAndClose();
  void factBaseSavedUnderATypedName_data();
  void factBaseSavedUnderATypedName();
  void recentFactBases();
  void bytesKeptThroughOpenAndSave_data();
  void bytesKeptThroughOpenAndSave();
  void editedTextKeepsTheOtherBytes();
  void savingANewBase();
  void withoutABase();

 private:
  /// Copies the description fixture folder "Circuit" (text, description, icons) into the test's folder.
  QString copyCircuit();

};

void DocumentsTest::init() {
  newWindow();
}


QString DocumentsTest::copyCircuit() {
  const QString folder = folder_->filePath(QStringLiteral("circuit"));
  if (!wbtest::copyFixture(QStringLiteral("kb/folder_fr"), folder)) return QString();
  return folder;
}

void DocumentsTest::openNamesTheVlBeside_data() {
  QTest::addColumn<QString>("named");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("name");
  QTest::newRow("the text") << "Circuit.vl" << "Circuit.vl" << "Circuit";
  QTest::newRow("the description") << "Circuit.bdc" << "Circuit.vl" << "Circuit";
  QTest::newRow("no extension") << "Circuit" << "Circuit.vl" << "Circuit";
  QTest::newRow("extension in capitals") << "CIRCUIT.VL" << "CIRCUIT.vl" << "CIRCUIT";
  QTest::newRow("another extension") << "Circuit.txt" << "Circuit.txt.vl" << "Circuit.txt";
}

void DocumentsTest::openNamesTheVlBeside() {
  QFETCH(QString, named);
  QFETCH(QString, file);
  QFETCH(QString, name);
  const QString folder = copyCircuit();
  QVERIFY(!folder.isEmpty());
  const QByteArray text = wbtest::fileBytes(folder + QStringLiteral("/Circuit.vl"));
  if (file != QLatin1String("Circuit.vl")) QVERIFY(QFile::copy(folder + "/Circuit.vl", folder + u'/' + file));
  QVERIFY(window_->kbCommands().openKB(folder + u'/' + named));
  QCOMPARE(fromLatin1(kb_->texts[CVrlKB::TEXT_FILE_NAME]), name);
  QCOMPARE(fromLatin1(kb_->texts[CVrlKB::TEXT_DIRECTORY]), folder);
  QCOMPARE(window_->kbTextEditor()->toPlainText(), QString::fromLatin1(text));
  if (name == QLatin1String("Circuit")) {
    QCOMPARE(window_->xmlEditor()->toPlainText(),
             QString::fromUtf8(wbtest::fileBytes(folder + QStringLiteral("/Circuit.bdc"))));
    QCOMPARE(kb_->name, std::string("Circuit"));
  } else {
    QVERIFY(window_->xmlEditor()->toPlainText().isEmpty());  // no description beside it
  }
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY(!window_->document().isModified());
  QCOMPARE(lastKBPath(), folder + u'/' + name);
}

void DocumentsTest::saveThenReopenKeepsEverything() {
  const QString folder = copyCircuit();
  const auto icons = folderFiles(folder + QStringLiteral("/Circuit"));
  const QByteArray text = wbtest::fileBytes(folder + QStringLiteral("/Circuit.vl"));
  const QByteArray xml = wbtest::fileBytes(folder + QStringLiteral("/Circuit.bdc"));
  QVERIFY(window_->kbCommands().openKB(folder + QStringLiteral("/Circuit.vl")));
  const std::vector<char> pompe = kb_->classes.at("Pompe")->defaultVariant.iconData;
  QVERIFY(!pompe.empty());
  window_->panels().xmlKbModified();  // a real save, not a save of nothing
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, window_->kbTextEditor()));
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY(!window_->document().isModified());
  QCOMPARE(wbtest::fileBytes(folder + QStringLiteral("/Circuit.vl")), text);
  QCOMPARE(withoutModificationDate(wbtest::fileBytes(folder + QStringLiteral("/Circuit.bdc"))),
           withoutModificationDate(xml));
  QCOMPARE(folderFiles(folder + QStringLiteral("/Circuit")), icons);
  // Opened again, the base is the same.
  QVERIFY(window_->kbCommands().openKB(folder + QStringLiteral("/Circuit.bdc")));
  QCOMPARE(window_->kbTextEditor()->toPlainText(), QString::fromLatin1(text));
  QCOMPARE(kb_->classes.at("Pompe")->defaultVariant.iconData, pompe);
  QCOMPARE(kb_->layers.size(), size_t(1));
  QVERIFY(!kb_->layers[0]->imageData.empty());
}

void DocumentsTest::saveAsMovesTheBase() {
  const QString folder = copyCircuit();
  QVERIFY(window_->kbCommands().openKB(folder + QStringLiteral("/Circuit.vl")));
  const QString other = folder_->filePath(QStringLiteral("ailleurs"));
  QVERIFY(QDir().mkpath(other));
  window_->kbTextEditor()->appendPlainText(QStringLiteral("TYPE Bache ;"));
  wbtest::user().files.push_back(other + QStringLiteral("/Reseau.vl"));
  window_->kbCommands().on_actionSaveAs_triggered();
  QCOMPARE(wbtest::user().fileDialogs, QStringList{"Enregistrement BdC"});
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY(!window_->document().isModified());
  QCOMPARE(fromLatin1(kb_->texts[CVrlKB::TEXT_FILE_NAME]), QStringLiteral("Reseau"));
  QCOMPARE(wbtest::windowOf(ui_, window_->kbTextEditor())->windowFilePath(), other + QStringLiteral("/Reseau.vl"));
  QVERIFY(wbtest::fileBytes(other + QStringLiteral("/Reseau.vl")).endsWith("TYPE Bache ;"));
  QVERIFY(QFile::exists(other + QStringLiteral("/Reseau.bdc")));
  QCOMPARE(wbtest::fileBytes(other + QStringLiteral("/Reseau/pompe.ico")),
           wbtest::fileBytes(folder + QStringLiteral("/Circuit/pompe.ico")));
  QCOMPARE(lastKBPath(), other + QStringLiteral("/Reseau"));
  // The old files stay as they were.
  QVERIFY(!wbtest::fileBytes(folder + QStringLiteral("/Circuit.vl")).contains("TYPE Bache"));
}

void DocumentsTest::textEncodings_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("encoding");
  QTest::addColumn<QString>("shown");
  QTest::newRow("ASCII") << QByteArray("TYPE Vanne ;\n") << 1 << "TYPE Vanne ;\n";
  QTest::newRow("Latin-1 accents") << QByteArray("(* r\xE9seau *)\nTYPE Vanne ;\n") << 1 << "(* réseau *)\nTYPE Vanne ;\n";
  QTest::newRow("UTF-8 accents") << QByteArray("(* r\xC3\xA9seau *)\nTYPE Vanne ;\n") << 2 << "(* réseau *)\nTYPE Vanne ;\n";
  QTest::newRow("UTF-8 with mark") << kBom + QByteArray("(* r\xC3\xA9seau *)\nTYPE Vanne ;\n") << 3
                                   << "(* réseau *)\nTYPE Vanne ;\n";
}

void DocumentsTest::textEncodings() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, encoding);
  QFETCH(QString, shown);
  const QString path = folder_->filePath(QStringLiteral("Enc.vl"));
  QVERIFY(wbtest::writeFile(path, bytes));
  QVERIFY(window_->kbCommands().openKB(path));
  QCOMPARE(window_->kbTextEditor()->toPlainText(), shown);
  QCOMPARE(kb_->textEncoding, encoding);
  QCOMPARE(ui_->vlEncComboBox->currentIndex(), encoding == 1 ? 0 : encoding - 1);
  QVERIFY(kb_->declaredClass("Vanne"));
  // Saved again in its own encoding, byte for byte.
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, window_->kbTextEditor()));
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QCOMPARE(wbtest::fileBytes(path), bytes);
}

void DocumentsTest::descriptionWithByteOrderMark() {
  const QString folder = copyCircuit();
  const QByteArray xml = wbtest::fileBytes(folder + QStringLiteral("/Circuit.bdc"));
  QVERIFY(wbtest::writeFile(folder + QStringLiteral("/Circuit.bdc"), kBom + xml));
  QVERIFY(window_->kbCommands().openKB(folder + QStringLiteral("/Circuit.vl")));
  QCOMPARE(window_->xmlEditor()->toPlainText(), QString::fromUtf8(xml));
  QVERIFY(window_->xmlEditor()->toPlainText().contains(QStringLiteral("démonstration")));
  QCOMPARE(kb_->xmlEncoding, 3);
}

void DocumentsTest::failedSaveKeepsTheDocumentModified() {
  const QString folder = copyCircuit();
  const QByteArray text = wbtest::fileBytes(folder + QStringLiteral("/Circuit.vl"));
  QVERIFY(window_->kbCommands().openKB(folder + QStringLiteral("/Circuit.vl")));
  window_->kbTextEditor()->appendPlainText(QStringLiteral("TYPE Bache ;"));
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, window_->kbTextEditor()));
  // The description cannot be written where it was: nothing is replaced.
  QVERIFY(QFile::remove(folder + QStringLiteral("/Circuit.bdc")));
  QVERIFY(QDir().mkpath(folder + QStringLiteral("/Circuit.bdc")));
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QVERIFY(wbtest::user().messages[0].text.startsWith(QStringLiteral("Erreur à l'enregistrement de la BdC\n")));
  QVERIFY(window_->document().isModified());
  QVERIFY(wbtest::windowOf(ui_, window_->kbTextEditor())->isWindowModified());
  QCOMPARE(wbtest::fileBytes(folder + QStringLiteral("/Circuit.vl")), text);
  // A save as into a folder that cannot exist fails the same way and keeps the base's own name.
  wbtest::user().reset();
  QVERIFY(wbtest::writeFile(folder_->filePath(QStringLiteral("fichier")), "x"));
  wbtest::user().files.push_back(folder_->filePath(QStringLiteral("fichier/Autre.vl")));
  window_->kbCommands().on_actionSaveAs_triggered();
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QVERIFY(window_->document().isModified());
  QCOMPARE(fromLatin1(kb_->texts[CVrlKB::TEXT_FILE_NAME]), QStringLiteral("Circuit"));
  QCOMPARE(fromLatin1(kb_->texts[CVrlKB::TEXT_DIRECTORY]), folder);
  QCOMPARE(wbtest::windowOf(ui_, window_->kbTextEditor())->windowFilePath(), folder + QStringLiteral("/Circuit.vl"));
  // Once the file can be written again, Save writes it.
  QVERIFY(QDir(folder + QStringLiteral("/Circuit.bdc")).removeRecursively());
  wbtest::user().reset();
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY(!window_->document().isModified());
  QVERIFY(wbtest::fileBytes(folder + QStringLiteral("/Circuit.vl")).contains("TYPE Bache ;"));
}

void DocumentsTest::questionsBeforeDiscarding() {
  const QString folder = copyCircuit();
  const QString vl = folder + QStringLiteral("/Circuit.vl");
  const QString kbQuestion = QStringLiteral("Attention: La BdC a été modifiée.\nEtes-vous sûr de vouloir la fermer sans sauvegarder ?");
  const QString fbQuestion = QStringLiteral("Attention: Certaines bases de faits ont été modifiées.\nEtes-vous sûr de vouloir les fermer sans sauvegarder ?");
  QVERIFY(window_->kbCommands().openKB(vl));
  window_->kbTextEditor()->appendPlainText(QStringLiteral("TYPE Bache ;"));
  // New, Open and Close ask; Cancel keeps everything.
  window_->kbCommands().on_actionNew_triggered();
  QVERIFY(!window_->kbCommands().openKB(vl));
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, window_->kbTextEditor()));
  window_->kbCommands().on_actionClose_triggered();
  QCOMPARE(wbtest::user().texts(), (QStringList{kbQuestion, kbQuestion, kbQuestion}));
  QVERIFY(window_->kbTextEditor()->toPlainText().endsWith(QStringLiteral("TYPE Bache ;")));
  QCOMPARE(ui_->mdiArea->subWindowList().size(), 2);
  // A modified fact base is asked about first.
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  window_->fbCommands().editors().back()->insertPlainText(QStringLiteral("OBJET v EST_UN Vanne ;"));
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, window_->kbTextEditor()));
  wbtest::user().reset();
  wbtest::user().answers = {QMessageBox::Ok, QMessageBox::Ok};
  window_->kbCommands().on_actionClose_triggered();
  QCOMPARE(wbtest::user().texts(), (QStringList{fbQuestion, kbQuestion}));
  QVERIFY(ui_->mdiArea->subWindowList().isEmpty());
  QVERIFY(window_->fbCommands().editors().empty());
  QVERIFY(window_->kbTextEditor()->toPlainText().isEmpty());
  QVERIFY(kb_->classes.empty());
  // Nothing modified: no question.
  wbtest::user().reset();
  QVERIFY(window_->kbCommands().openKB(vl));
  window_->kbCommands().on_actionNew_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QCOMPARE(fromLatin1(kb_->texts[CVrlKB::TEXT_FILE_NAME]), QString());
}

void DocumentsTest::unsavedEditsOutliveXmlEditing_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QString>("question");
  QTest::addColumn<QString>("taken");
  QTest::newRow("French") << false
                          << "Attention: La BdC a été modifiée.\nEtes-vous sûr de vouloir la fermer sans sauvegarder ?"
                          << "Information: Les modifications ont été prises en compte avec succès";
  QTest::newRow("English") << true << "Warning: The KB has been modified.\nAre you sure you want to close it without saving?"
                           << "Information: The changes have been applied";
}

void DocumentsTest::unsavedEditsOutliveXmlEditing() {
  QFETCH(bool, english);
  QFETCH(QString, question);
  QFETCH(QString, taken);
  const QString folder = copyCircuit();
  const QString vl = folder + QStringLiteral("/Circuit.vl");
  QVERIFY(window_->kbCommands().openKB(vl));
  wbtest::useInterfaceLanguage(english ? QStringLiteral("en") : QStringLiteral("fr"), window_.get());
  QMdiSubWindow* textWindow = wbtest::windowOf(ui_, window_->kbTextEditor());
  QMdiSubWindow* xmlWindow = wbtest::windowOf(ui_, window_->xmlEditor());
  window_->kbTextEditor()->appendPlainText(QStringLiteral("(* une ligne de plus *)"));
  QVERIFY(textWindow->isWindowModified());

  // XML editing, Synchronise without a change, back: the text is still unsaved.
  ui_->actionEditXML->trigger();
  ui_->actionSynchronize->trigger();
  ui_->actionEditXML->trigger();
  QCOMPARE(wbtest::user().texts(), QStringList{taken});
  QVERIFY(!ui_->actionEditXML->isChecked());
  QVERIFY(textWindow->isWindowModified());
  QVERIFY(window_->document().isModified());
  window_->panels().refresh();
  QVERIFY(textWindow->isWindowModified());
  // Close asks, and Cancel keeps the line.
  wbtest::user().reset();
  ui_->mdiArea->setActiveSubWindow(textWindow);
  window_->kbCommands().on_actionClose_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList{question});
  QVERIFY(window_->kbTextEditor()->toPlainText().endsWith(QStringLiteral("(* une ligne de plus *)")));

  // Saved: nothing is marked; then a description edited by hand and taken stays unsaved.
  wbtest::user().reset();
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY(!window_->document().isModified());
  ui_->actionEditXML->trigger();
  QTextCursor cursor = window_->xmlEditor()->document()->find(QStringLiteral("J. Dupont"));
  QVERIFY(!cursor.isNull());
  cursor.insertText(QStringLiteral("M. Durand"));
  ui_->actionSynchronize->trigger();
  ui_->actionEditXML->trigger();  // the edits were taken: nothing to ask
  QCOMPARE(wbtest::user().texts(), QStringList{taken});
  QCOMPARE(kb_->texts[CVrlKB::TEXT_AUTHOR], std::string("M. Durand"));
  QVERIFY(xmlWindow->isWindowModified());
  QVERIFY(!textWindow->isWindowModified());
  // Leaving the text editor applies nothing and keeps the mark.
  window_->panels().apply();
  QVERIFY(xmlWindow->isWindowModified());
  wbtest::user().reset();
  window_->kbCommands().on_actionNew_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList{question});
  window_->kbCommands().on_actionSave_triggered();
  QVERIFY(!window_->document().isModified());
  QVERIFY(wbtest::fileBytes(folder + QStringLiteral("/Circuit.bdc")).contains("<AUTEUR>M. Durand</AUTEUR>"));
  QVERIFY(wbtest::fileBytes(vl).contains("(* une ligne de plus *)"));
}

void DocumentsTest::charactersTheEncodingLacks_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QString>("question");
  QTest::newRow("French") << false
                          << QStringLiteral("Attention: Le texte contient des caractères que l'encodage ISO 8859-1 ne "
                                            "peut pas représenter : \u0153\u20AC\nEnregistrer le fichier en UTF-8 ?");
  QTest::newRow("English") << true
                           << QStringLiteral("Warning: The text holds characters that the ISO 8859-1 encoding cannot "
                                             "represent: \u0153\u20AC\nSave the file in UTF-8?");
}

void DocumentsTest::charactersTheEncodingLacks() {
  QFETCH(bool, english);
  QFETCH(QString, question);
  const QString folder = copyCircuit();
  const QString vl = folder + QStringLiteral("/Circuit.vl");
  const QByteArray before = wbtest::fileBytes(vl);
  QVERIFY(window_->kbCommands().openKB(vl));
  wbtest::useInterfaceLanguage(english ? QStringLiteral("en") : QStringLiteral("fr"), window_.get());
  QCOMPARE(kb_->textEncoding, 1);
  const QString line = QStringLiteral("(* C\u0153ur 5 \u20AC, d\u00E9bit *)");
  window_->kbTextEditor()->appendPlainText(line);
  QMdiSubWindow* textWindow = wbtest::windowOf(ui_, window_->kbTextEditor());
  ui_->mdiArea->setActiveSubWindow(textWindow);

  // Cancel: nothing written, still modified.
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList{question});
  QCOMPARE(wbtest::fileBytes(vl), before);
  QVERIFY(textWindow->isWindowModified());
  QCOMPARE(kb_->textEncoding, 1);
  // Yes: written in UTF-8, every character kept, and read back the same.
  wbtest::user().reset();
  wbtest::user().answers.push_back(QMessageBox::Yes);
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList{question});
  QVERIFY(!window_->document().isModified());
  QCOMPARE(kb_->textEncoding, 2);
  QCOMPARE(ui_->vlEncComboBox->currentIndex(), 1);
  const QByteArray after = wbtest::fileBytes(vl);
  QVERIFY(after.contains(line.toUtf8()));
  QVERIFY(!after.contains('?'));
  wbtest::user().reset();
  QVERIFY(window_->kbCommands().openKB(vl));
  QCOMPARE(kb_->textEncoding, 2);
  QVERIFY(window_->kbTextEditor()->toPlainText().endsWith(line));
  // Saved again, the text asks nothing more.
  window_->kbTextEditor()->appendPlainText(QStringLiteral("(* \u2014 *)"));
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, window_->kbTextEditor()));
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());

  // A fact base in ISO 8859-1 the same way.
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  CFactsBaseEditor* factBase = window_->fbCommands().editors().back();
  factBase->insertPlainText(QStringLiteral("OBJET v EST_UN Vanne ; (* 5 \u20AC *)"));
  const QString fb = folder_->filePath(QStringLiteral("Faits.vl"));
  wbtest::user().files = {fb, fb};
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QVERIFY(!QFile::exists(fb));
  QVERIFY(window_->fbCommands().isFBModified(nullptr));
  wbtest::user().answers.push_back(QMessageBox::Yes);
  window_->kbCommands().on_actionSave_triggered();
  QVERIFY(!window_->fbCommands().isFBModified(nullptr));
  QCOMPARE(wbtest::fileBytes(fb), QStringLiteral("OBJET v EST_UN Vanne ; (* 5 \u20AC *)").toUtf8());
  QCOMPARE(ui_->FBEncComboBox->currentIndex(), 1);
}

void DocumentsTest::unreadableAndUnloadableFiles() {
  const QString folder = copyCircuit();
  QVERIFY(window_->kbCommands().openKB(folder + QStringLiteral("/Circuit.vl")));
  // A file that cannot be read leaves the open base as it was.
  QVERIFY(!window_->kbCommands().openKB(folder + QStringLiteral("/Absent.vl")));
  QCOMPARE(wbtest::user().texts(), QStringList{"Erreur: Le fichier Absent.vl est inaccesible"});
  QCOMPARE(kb_->name, std::string("Circuit"));
  // A text the reader refuses: the log says where, the base is new and nameless.
  wbtest::user().reset();
  QVERIFY(wbtest::writeFile(folder_->filePath(QStringLiteral("Faux.vl")), "TYPE A ;\nTYPE B SORTE_DE A ;\nCONSTANTE c (* ouvert"));
  QVERIFY(window_->kbCommands().openKB(folder_->filePath(QStringLiteral("Faux.vl"))));
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QVERIFY2(wbtest::user().messages[0].text.contains(QStringLiteral("(3)")), qPrintable(wbtest::user().messages[0].text));
  QCOMPARE(kb_->texts[CVrlKB::TEXT_FILE_NAME], std::string());
  QCOMPARE(CLogManager::instance()->errorCount(), 0);
}

void DocumentsTest::droppedFileOpens() {
  const QString folder = copyCircuit();
  QVERIFY(wbtest::writeFile(folder + QStringLiteral("/notes.txt"), "x"));
  const auto drop = [&](const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(folder + u'/' + file);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_.get(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_.get(), &event);
    return std::pair{enter.isAccepted(), event.isAccepted()};
  };
  QCOMPARE(drop({QStringLiteral("notes.txt")}), std::pair(false, false));
  QVERIFY(ui_->mdiArea->subWindowList().isEmpty());
  QCOMPARE(drop({QStringLiteral("Circuit.bdc"), QStringLiteral("notes.txt")}), std::pair(true, true));
  QCOMPARE(kb_->name, std::string("Circuit"));
  QCOMPARE(window_->kbTextEditor()->toPlainText(), QString::fromLatin1(wbtest::fileBytes(folder + "/Circuit.vl")));
}

void DocumentsTest::recentKnowledgeBases() {
  const QString folder = copyCircuit();
  QVERIFY(window_->kbCommands().openKB(folder + QStringLiteral("/Circuit.vl")));
  QVERIFY(wbtest::copyFixture(QStringLiteral("varlanide/arbre"), folder_->filePath(QStringLiteral("arbre"))));
  QVERIFY(window_->kbCommands().openKB(folder_->filePath(QStringLiteral("arbre/Arbre.vl"))));
  QMetaObject::invokeMethod(ui_->menuRecents, "aboutToShow");
  const QList<QAction*> entries = ui_->menuRecents->actions();
  QVERIFY(entries.size() >= 2);
  QCOMPARE(entries[0]->text(), folder_->filePath(QStringLiteral("arbre/Arbre")));
  QCOMPARE(entries[1]->text(), folder + QStringLiteral("/Circuit"));
  entries[1]->trigger();
  QCOMPARE(kb_->name, std::string("Circuit"));
  QCOMPARE(lastKBPath(), folder + QStringLiteral("/Circuit"));
}

void DocumentsTest::factBaseEncodings_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("index");
  QTest::newRow("ASCII") << QByteArray("OBJET v EST_UN Vanne ;\n") << 0;
  QTest::newRow("Latin-1 accents") << QByteArray("OBJET v EST_UN Vanne LIBELLE \"r\xE9seau\" ;\n") << 0;
  QTest::newRow("Latin-1 capital A tilde") << QByteArray("OBJET v LIBELLE \"\xC3 la\" ;\n") << 0;
  QTest::newRow("UTF-8 accents") << QByteArray("OBJET v EST_UN Vanne LIBELLE \"r\xC3\xA9seau\" ;\n") << 1;
  QTest::newRow("UTF-8 with mark") << kBom + QByteArray("OBJET v LIBELLE \"r\xC3\xA9seau\" ;\n") << 2;
  QTest::newRow("mark on ASCII") << kBom + QByteArray("OBJET v ;\n") << 2;
  QTest::newRow("CR LF line ends") << QByteArray("OBJET v ;\r\nOBJET w LIBELLE \"\xE9t\xE9\" ;\r\n") << 0;
  QTest::newRow("empty") << QByteArray() << 0;
}

void DocumentsTest::factBaseEncodings() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, index);
  QVERIFY(window_->kbCommands().openKB(copyCircuit() + QStringLiteral("/Circuit.vl")));
  const QString path = folder_->filePath(QStringLiteral("faits.vl"));
  QVERIFY(wbtest::writeFile(path, bytes));
  QVERIFY(window_->fbCommands().openFB(path));
  QCOMPARE(ui_->FBEncComboBox->currentIndex(), index);
  QVERIFY(!window_->fbCommands().isFBModified(nullptr));
  QVERIFY(!window_->fbCommands().editors().back()->toPlainText().contains(QChar(0xFEFF)));
  // Saved again as it came: same bytes.
  QVERIFY(QFile::remove(path));
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QCOMPARE(wbtest::fileBytes(path), bytes);
}

void DocumentsTest::factBaseEncodingChosen() {
  QVERIFY(window_->kbCommands().openKB(copyCircuit() + QStringLiteral("/Circuit.vl")));
  const QString path = folder_->filePath(QStringLiteral("faits.vl"));
  QVERIFY(wbtest::writeFile(path, "OBJET v LIBELLE \"r\xE9seau\" ;\n"));
  QVERIFY(window_->fbCommands().openFB(path));
  const std::pair<int, QByteArray> choices[] = {
      {2, kBom + QByteArray("OBJET v LIBELLE \"r\xC3\xA9seau\" ;\n")},
      {1, QByteArray("OBJET v LIBELLE \"r\xC3\xA9seau\" ;\n")},
      {0, QByteArray("OBJET v LIBELLE \"r\xE9seau\" ;\n")}};
  for (const auto& [index, expected] : choices) {
    ui_->FBEncComboBox->setCurrentIndex(index);
    QMetaObject::invokeMethod(ui_->FBEncComboBox, "activated", Q_ARG(int, index));
    window_->kbCommands().on_actionSave_triggered();
    QCOMPARE(wbtest::fileBytes(path), expected);
  }
}

void DocumentsTest::factBaseSaveAndClose() {
  QVERIFY(window_->kbCommands().openKB(copyCircuit() + QStringLiteral("/Circuit.vl")));
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  CFactsBaseEditor* editor = window_->fbCommands().editors().back();
  QMdiSubWindow* window = wbtest::windowOf(ui_, editor);
  QCOMPARE(editor->objectName(), QStringLiteral("BdF : "));
  editor->insertPlainText(QStringLiteral("OBJET v EST_UN Vanne ;"));
  QVERIFY(window->isWindowModified());
  // Save of a new fact base asks where.
  const QString path = folder_->filePath(QStringLiteral("station.vl"));
  wbtest::user().files.push_back(path);
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().fileDialogs, QStringList{"Enregistrement BdF"});
  QCOMPARE(editor->objectName(), QStringLiteral("BdF : station.vl"));
  QCOMPARE(window->windowFilePath(), path);
  QVERIFY(!window->isWindowModified());
  QCOMPARE(wbtest::fileBytes(path), QByteArray("OBJET v EST_UN Vanne ;"));
  // A file that cannot be written is reported and the fact base stays modified.
  editor->insertPlainText(QStringLiteral("\n"));
  QVERIFY(QFile::remove(path));
  QVERIFY(QDir().mkpath(path));
  window_->kbCommands().on_actionSave_triggered();
  // The cause is said as well (the folder in the file's place).
  QCOMPARE(wbtest::user().texts().size(), 1);
  QVERIFY(wbtest::user().texts()[0].startsWith(QStringLiteral("Erreur: Le fichier %1 est inaccessible\n").arg(path)));
  QVERIFY(wbtest::user().texts()[0].size() > QStringLiteral("Erreur: Le fichier %1 est inaccessible\n").arg(path).size());
  QVERIFY(window_->fbCommands().isFBModified(nullptr));
  // Opening data.txt reads data.vl beside it, which Save writes back.
  QVERIFY(wbtest::writeFile(folder_->filePath(QStringLiteral("data.vl")), "OBJET w ;"));
  QVERIFY(window_->fbCommands().openFB(folder_->filePath(QStringLiteral("data.txt"))));
  QCOMPARE(window_->fbCommands().editors().back()->toPlainText(), QStringLiteral("OBJET w ;"));
  QCOMPARE(ui_->mdiArea->currentSubWindow()->windowFilePath(), folder_->filePath(QStringLiteral("data.vl")));
  window_->fbCommands().editors().back()->appendPlainText(QStringLiteral("OBJET x ;"));
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::fileBytes(folder_->filePath(QStringLiteral("data.vl"))), QByteArray("OBJET w ;\nOBJET x ;"));
  QVERIFY(!QFile::exists(folder_->filePath(QStringLiteral("data.txt"))));
  QVERIFY(!window_->fbCommands().openFB(folder_->filePath(QStringLiteral("absent.vl"))));
  QCOMPARE(wbtest::user().texts().last(), QStringLiteral("Erreur: Le fichier absent.vl est inaccesible"));
  // Closing an unmodified fact base asks nothing; closing a modified one asks.
  wbtest::user().reset();
  window_->kbCommands().on_actionClose_triggered();  // the empty window of absent.vl
  QCOMPARE(wbtest::user().texts(), QStringList());
  ui_->mdiArea->setActiveSubWindow(window);
  wbtest::user().answers.push_back(QMessageBox::Ok);
  window_->kbCommands().on_actionClose_triggered();
  QCOMPARE(wbtest::user().texts().size(), 1);
  QCOMPARE(window_->fbCommands().editors().size(), size_t(1));
}

void DocumentsTest::factBaseSavedUnderATypedName_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("written");
  QTest::newRow("no extension") << "etude" << "etude.vl";
  QTest::newRow(".vl") << "etude.vl" << "etude.vl";
  QTest::newRow(".VL") << "Etude.VL" << "Etude.VL";
  QTest::newRow("another extension") << "etude.txt" << "etude.txt";
}

void DocumentsTest::factBaseSavedUnderATypedName() {
  QFETCH(QString, typed);
  QFETCH(QString, written);
  QVERIFY(window_->kbCommands().openKB(copyCircuit() + QStringLiteral("/Circuit.vl")));
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  window_->fbCommands().editors().back()->setPlainText(QStringLiteral("OBJET v ;"));
  const QDir studies(folder_->filePath(QStringLiteral("etudes")));
  QVERIFY(studies.mkpath(QStringLiteral(".")));
  wbtest::user().files.push_back(studies.filePath(typed));
  window_->kbCommands().on_actionSaveAs_triggered();
  QCOMPARE(studies.entryList(QDir::Files), QStringList{written});
  QCOMPARE(ui_->mdiArea->currentSubWindow()->windowFilePath(), studies.filePath(written));
  // The recent menu opens the file by the path it was saved under.
  QMetaObject::invokeMethod(ui_->menuRecentsFB, "aboutToShow");
  QAction* recent = ui_->menuRecentsFB->actions().value(0);
  QVERIFY(recent);
  QCOMPARE(recent->text(), studies.filePath(written));
  recent->trigger();
  QCOMPARE(window_->fbCommands().editors().size(), size_t(2));
  QCOMPARE(window_->fbCommands().editors().back()->toPlainText(), QStringLiteral("OBJET v ;"));
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void DocumentsTest::recentFactBases() {
  const QString folder = copyCircuit();
  QVERIFY(wbtest::copyFixture(QStringLiteral("varlanide/arbre"), folder_->filePath(QStringLiteral("arbre"))));
  const auto fact = [&](const QString& name) {
    const QString path = folder_->filePath(name);
    wbtest::writeFile(path, "OBJET v ;");
    return path;
  };
  QVERIFY(window_->kbCommands().openKB(folder_->filePath(QStringLiteral("arbre/Arbre.vl"))));
  QVERIFY(window_->fbCommands().openFB(fact(QStringLiteral("a.vl"))));
  QVERIFY(window_->fbCommands().openFB(fact(QStringLiteral("b.vl"))));
  QVERIFY(window_->kbCommands().openKB(folder + QStringLiteral("/Circuit.vl")));
  QVERIFY(window_->fbCommands().openFB(fact(QStringLiteral("c.vl"))));
  QMetaObject::invokeMethod(ui_->menuRecentsFB, "aboutToShow");
  QStringList entries;
  QMenu* others = nullptr;
  for (QAction* action : ui_->menuRecentsFB->actions()) {
    if (action->menu()) others = action->menu();
    else entries << QFileInfo(action->text()).fileName();
  }
  QCOMPARE(entries, QStringList{"c.vl"});
  QVERIFY(others);
  QCOMPARE(others->title(), QStringLiteral("Autres bases de faits"));
  // Earlier tests' fact bases are there too: those of this test's folder are a.vl and b.vl.
  QStringList otherEntries;
  for (QAction* action : others->actions())
    if (action->text().startsWith(folder_->path())) otherEntries << QFileInfo(action->text()).fileName();
  otherEntries.sort();
  QCOMPARE(otherEntries, (QStringList{"a.vl", "b.vl"}));
  // An entry of the sub-menu opens its fact base too.
  const size_t open = window_->fbCommands().editors().size();
  others->actions().first()->trigger();
  QCOMPARE(window_->fbCommands().editors().size(), open + 1);
}

void DocumentsTest::bytesKeptThroughOpenAndSave_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<bool>("factBase");
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("report");  // what opening says; empty: nothing
  const struct {
    const char* fixture;
    const char* french;
    const char* english;
  } files[] = {
      {"nul.vl",
       "Le fichier %1 contient des octets qui ne s'affichent pas.\n"
       "- octets nuls : 1, le premier en ligne 60, colonne 15\n"
       "Les octets que vous ne modifiez pas sont enregistrés tels quels.",
       "The file %1 holds bytes that do not show.\n"
       "- NUL bytes: 1, the first in line 60, column 15\n"
       "The bytes you do not edit are saved as they are."},
      // UTF-8 spoilt by a few Latin-1 bytes: read as Latin-1, and said with where.
      {"mix.vl",
       "Le fichier %1 contient de l'UTF-8 mais n'en est pas tout entier : il est lu en ISO 8859-1, où chaque "
       "caractère écrit en UTF-8 s'affiche comme plusieurs.\n"
       "- caractères en UTF-8 : 2, le premier en ligne 1, colonne 13\n"
       "- octets qui ne sont pas de l'UTF-8 : 2, le premier en ligne 106, colonne 24\n"
       "Les octets que vous ne modifiez pas sont enregistrés tels quels.",
       "The file %1 holds UTF-8 but is not UTF-8 throughout: it is read as ISO 8859-1, where every character "
       "written in UTF-8 shows as several.\n"
       "- characters in UTF-8: 2, the first in line 1, column 13\n"
       "- bytes that are not UTF-8: 2, the first in line 106, column 24\n"
       "The bytes you do not edit are saved as they are."},
      {"kb.vl", "", ""},
      {"binary", "Le fichier %1 n'est pas un texte : une partie de ses octets ne s'affiche pas.",
       "The file %1 is not a text: some of its bytes do not show."},
  };
  for (const auto& file : files)
    for (const bool factBase : {false, true})
      for (const char* language : {"fr", "en"})
        QTest::addRow("%s %s %s", file.fixture, factBase ? "FB" : "KB", language)
            << QString::fromLatin1(file.fixture) << factBase << QString::fromLatin1(language)
            << QString::fromUtf8(QByteArrayView(language) == "fr" ? file.french : file.english);
}

void DocumentsTest::bytesKeptThroughOpenAndSave() {
  QFETCH(QString, fixture);
  QFETCH(bool, factBase);
  QFETCH(QString, language);
  QFETCH(QString, report);
  wbtest::useInterfaceLanguage(language, window_.get());
  // The binary file is the start of this test program.
  QByteArray bytes = fixture == QLatin1String("binary")
                         ? wbtest::fileBytes(QCoreApplication::applicationFilePath()).left(64 * 1024)
                         : wbtest::fileBytes(bytesFixture(fixture.toLatin1().constData()));
  QVERIFY(!bytes.isEmpty());
  const QString path = folder_->filePath(QStringLiteral("Bytes.vl"));
  QVERIFY(wbtest::writeFile(path, bytes));
  if (factBase) {
    QVERIFY(window_->kbCommands().openKB(copyCircuit() + QStringLiteral("/Circuit.vl")));
    wbtest::user().reset();
    QVERIFY(window_->fbCommands().openFB(path));
  } else {
    QVERIFY(window_->kbCommands().openKB(path));
  }
  // What does not show is said on opening, with what and where.
  const QString opening = wbtest::user().messages.empty() ? QString() : wbtest::user().messages.front().text;
  QCOMPARE(opening.section(u'\n', 0, report.count(u'\n')), report.isEmpty() ? QString() : report.arg("Bytes.vl"));
  const QPlainTextEdit* editor = factBase ? static_cast<QPlainTextEdit*>(window_->fbCommands().editors().back())
                                          : window_->kbTextEditor();
  if (fixture == QLatin1String("nul.vl")) {
    QVERIFY(editor->document()->toRawText().contains(QChar(0)));
    // The types after the NUL byte are read.
    if (!factBase) QVERIFY(kb_->declaredClass("Vanne") && kb_->declaredClass("Circuit"));
  }
  if (fixture == QLatin1String("mix.vl")) {
    // Not UTF-8 throughout: Latin-1, each byte its character.
    QVERIFY(editor->toPlainText().contains(QStringLiteral("Circuit \u00E9tudi\u00E9")));
    QVERIFY(!editor->toPlainText().contains(QChar(0xFFFD)));
  }
  // Saved with no edit: the very same bytes.
  QVERIFY(QFile::remove(path));
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, editor));
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::fileBytes(path).toHex(), bytes.toHex());
}

void DocumentsTest::editedTextKeepsTheOtherBytes() {
  // A NUL byte is a character of the text: an edit elsewhere writes it back, with the rest.
  const QByteArray bytes = wbtest::fileBytes(bytesFixture("nul.vl"));
  const QString path = folder_->filePath(QStringLiteral("Nul.vl"));
  QVERIFY(wbtest::writeFile(path, bytes));
  QVERIFY(window_->kbCommands().openKB(path));
  QTextCursor cursor(window_->kbTextEditor()->document());
  cursor.insertText(QStringLiteral("(* \u00E9dit\u00E9 *)"));
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, window_->kbTextEditor()));
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::fileBytes(path).toHex(), (QByteArray("(* \xE9" "dit\xE9" " *)") + bytes).toHex());
  // Read again, the knowledge base still has every type after the NUL byte.
  QVERIFY(window_->kbCommands().openKB(path));
  QVERIFY(kb_->declaredClass("Circuit"));
}

void DocumentsTest::savingANewBase() {
  // A new base is proposed as Nouveau.vl in the last base's folder, and its missing name is
  // said once, not at every save.
  const QString folder = copyCircuit();
  QVERIFY(window_->kbCommands().openKB(folder + QStringLiteral("/Circuit.vl")));
  window_->kbCommands().on_actionNew_triggered();
  window_->kbTextEditor()->setPlainText(QStringLiteral("TYPE Pompe ;\n"));
  window_->panelCommands().on_newAlgoToolButton_clicked();
  const QString path = folder_->filePath(QStringLiteral("neuve.vl"));
  wbtest::user().files.push_back(path);
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().startPaths, QStringList({folder + QStringLiteral("/Nouveau.vl")}));
  QVERIFY(QFileInfo::exists(path));
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QCOMPARE(wbtest::user().messages[0].title, QStringLiteral("Enregistrement partiel"));
  window_->kbTextEditor()->textCursor().insertText(QStringLiteral("(* suite *)\n"));
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QVERIFY(!window_->document().isModified());

  // A new fact base is saved in the knowledge base's folder, not in its icon folder.
  wbtest::user().reset();
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  wbtest::user().files.push_back(folder_->filePath(QStringLiteral("faits.vl")));
  window_->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().startPaths, QStringList({folder_->path() + u'/'}));
  QVERIFY(QFileInfo::exists(folder_->filePath(QStringLiteral("faits.vl"))));
}

// With no base open (and none opened before), Open proposes no file name and there is nothing
// to save or close.
void DocumentsTest::withoutABase() {
  configuration().recentKBs.clear();
  for (QAction* action : {ui_->actionSave, ui_->actionSaveAs, ui_->actionClose}) QVERIFY(!action->isEnabled());
  window_->kbCommands().on_actionOpen_triggered();
  QCOMPARE(wbtest::user().startPaths.size(), 1);
  QCOMPARE(wbtest::user().startPaths[0], lastKBFolder());
  QVERIFY(QFileInfo(wbtest::user().startPaths[0]).isDir());
  window_->kbCommands().on_actionNew_triggered();
  for (QAction* action : {ui_->actionSave, ui_->actionSaveAs, ui_->actionClose}) QVERIFY(action->isEnabled());
  window_->kbCommands().on_actionClose_triggered();
  for (QAction* action : {ui_->actionSave, ui_->actionSaveAs, ui_->actionClose}) QVERIFY(!action->isEnabled());
}

QTEST_MAIN(DocumentsTest)
#include "documents_test.moc"
