// Tests of editing the XML description by hand: the window locked meanwhile, validation
// against the schemas with located messages, and the edits read back into the knowledge base.
#include <QDockWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTextBlock>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/schemavalidator.h"
#include "workbenchtest.h"

class XmlEditingTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init();
  void cleanup();

  void writtenDescriptionsValidate_data();
  void writtenDescriptionsValidate();
  void editingLocksTheWindow();
  void validEditIsTaken();
  void brokenDocumentsAreLocated_data();
  void brokenDocumentsAreLocated();
  void leavingWithChanges();
  void baseWithoutDescription();
  void charactersOutsideLatin1();
  void missingSchema();
  void messageHandler();

 private:
  /// Puts `text` in place of `from` in the XML editor, as typed.
  void editXml(const QString& from, const QString& text);

};

void XmlEditingTest::init() {
  newWindow();
}

void XmlEditingTest::cleanup() {
  dropWindow();
  setProgramDirectory(QStringLiteral(VRL_BIN_DIR "/"));
}


void XmlEditingTest::editXml(const QString& from, const QString& text) {
  QPlainTextEdit* xml = window_->xmlEditor();
  QTextCursor cursor = xml->document()->find(from);
  QVERIFY2(!cursor.isNull(), qPrintable(from));
  cursor.insertText(text);
}

void XmlEditingTest::writtenDescriptionsValidate_data() {
  QTest::addColumn<QString>("source");
  QTest::newRow("new base") << "";
  QTest::newRow("French tags") << "fr";
  QTest::newRow("English tags") << "en";
  QTest::newRow("French tags switched to English") << "fr>en";
}

void XmlEditingTest::writtenDescriptionsValidate() {
  QFETCH(QString, source);
  if (source.isEmpty())
    window_->kbCommands().on_actionNew_triggered();
  else
    openCircuit(source.startsWith(QLatin1String("en")));
  if (source.endsWith(QLatin1String(">en"))) ui_->enXmlRadioButton->click();
  // What the workbench writes from the panels is valid against the schema of its tags.
  window_->panels().xmlKbModified();
  window_->panels().apply();
  QCOMPARE(xmlTagTable().english, source.endsWith(QLatin1String("en")));
  window_->kbCommands().on_actionEditXML_triggered();
  QVERIFY(window_->kbCommands().applyXmlEdits());
  QCOMPARE(wbtest::user().texts(), QStringList{"Information: Les modifications ont été prises en compte avec succès"});
  QVERIFY(ui_->outputPlainTextEdit->toPlainText().isEmpty());
}

void XmlEditingTest::editingLocksTheWindow() {
  openCircuit(false);
  window_->panels().xmlKbModified();  // pending panel edits are written into the XML first
  ui_->nameLineEdit->setText(QStringLiteral("Réseau"));
  window_->kbCommands().on_actionEditXML_triggered();
  QVERIFY(window_->xmlEditor()->toPlainText().contains(QStringLiteral("<NOM>Réseau</NOM>")));
  QVERIFY(ui_->actionEditXML->isChecked());
  QCOMPARE(ui_->mdiArea->activeSubWindow()->widget(), window_->xmlEditor());
  QVERIFY(!window_->xmlEditor()->isReadOnly());
  QVERIFY(!window_->kbTextEditor()->isEnabled());
  for (QDockWidget* dock : window_->findChildren<QDockWidget*>())
    QCOMPARE(dock->isEnabled(), dock == ui_->sortieDockWidget);
  QVERIFY(window_->xmlEditor()->actions().contains(ui_->actionSynchronize));
  QVERIFY(!window_->xmlEditor()->actions().contains(ui_->actionEditXML));
  // The regenerated text holds no edit of the user's: leaving asks nothing; the knowledge
  // base keeps the panels' name, which is not saved yet.
  ui_->actionEditXML->trigger();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QCOMPARE(kb_->name, std::string("R\xE9seau"));
  QVERIFY(window_->document().isModified());
  window_->panels().refresh();
  // Without pending edits, switching on and off without typing asks nothing.
  wbtest::user().reset();
  ui_->actionEditXML->trigger();
  QVERIFY(!window_->xmlEditor()->isReadOnly());
  ui_->actionEditXML->trigger();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY(window_->xmlEditor()->isReadOnly());
  QVERIFY(window_->kbTextEditor()->isEnabled());
  QVERIFY(ui_->paletteDockWidget->isEnabled());
  QVERIFY(window_->xmlEditor()->actions().contains(ui_->actionEditXML));
}

void XmlEditingTest::validEditIsTaken() {
  openCircuit(false);
  ui_->actionEditXML->trigger();
  editXml(QStringLiteral("<NOM_FILTRE>Pages</NOM_FILTRE>"), QStringLiteral("<NOM_FILTRE>Feuilles</NOM_FILTRE>"));
  editXml(QStringLiteral("<AUTEUR>J. Dupont</AUTEUR>"), QStringLiteral("<AUTEUR>M. Durand</AUTEUR>"));
  // Synchronise takes the edits, refreshes the panels and stays in XML editing.
  ui_->actionSynchronize->trigger();
  QCOMPARE(wbtest::user().texts(), QStringList{"Information: Les modifications ont été prises en compte avec succès"});
  QCOMPARE(fromLatin1(kb_->filters[1]->name), QStringLiteral("Feuilles"));
  QCOMPARE(kb_->texts[CVrlKB::TEXT_AUTHOR], std::string("M. Durand"));
  QCOMPARE(ui_->filterListWidget->item(1)->text(), QStringLiteral("Feuilles"));
  QCOMPARE(window_->panels().elements().elementOf(ui_->filterListWidget->item(1)), kb_->filters[1].get());
  QCOMPARE(ui_->authorLineEdit->text(), QStringLiteral("M. Durand"));
  QVERIFY(!window_->xmlEditor()->isReadOnly());
  QVERIFY(ui_->actionEditXML->isChecked());
}

void XmlEditingTest::brokenDocumentsAreLocated_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::addColumn<QString>("location");
  // Line 12 of the description holds the first precompilation constant, after a tab; line
  // 6 the author. Validity errors are located at their element or attribute.
  QTest::newRow("element the schema does not know")
      << false << "<CST_PRECOMP NOM=\"VERSION\"" << "<INCONNU/><CST_PRECOMP NOM=\"VERSION\"" << "BdC.bdc(12) col 2 : ";
  QTest::newRow("unknown element further on its line")
      << false << "J. Dupont</AUTEUR>" << "J. Dupont</AUTEUR><INCONNU/>" << "BdC.bdc(6) col 28 : ";
  QTest::newRow("attribute the schema does not know")
      << false << "<CST_PRECOMP NOM=\"VERSION\"" << "<CST_PRECOMP INCONNU=\"1\" NOM=\"VERSION\"" << "BdC.bdc(12) col 15 : ";
  QTest::newRow("not well formed") << false << "<AUTEUR>J. Dupont</AUTEUR>" << "<AUTEUR>J. Dupont</AUTEURS>"
                                   << "BdC.bdc(6) col ";
  QTest::newRow("French tag in an English description")
      << true << "<AUTHOR>" << "<AUTEUR>" << "BdC.bdc(6) col ";
}

void XmlEditingTest::brokenDocumentsAreLocated() {
  QFETCH(bool, english);
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(QString, location);
  openCircuit(english);
  std::ostringstream before;
  kb_->writeXml(before, true);
  ui_->actionEditXML->trigger();
  const QString edited = window_->xmlEditor()->toPlainText().replace(from, to);
  QVERIFY(edited != window_->xmlEditor()->toPlainText());
  window_->xmlEditor()->setPlainText(edited);
  QVERIFY(!window_->kbCommands().applyXmlEdits());
  QCOMPARE(wbtest::user().texts(),
           QStringList{"Erreur: Il y a des erreurs dans le fichier XML.\nConsultez le panneau de sortie."});
  const QString output = ui_->outputPlainTextEdit->toPlainText();
  QVERIFY2(output.startsWith(location), qPrintable(output));
  QVERIFY2(!output.contains(u'<') || output.count(u'<') == output.count(QStringLiteral("&lt;")), qPrintable(output));
  QCOMPARE(CLogManager::instance()->errorCount(), 0);
  // The knowledge base is unchanged and XML editing stays on.
  std::ostringstream after;
  kb_->writeXml(after, true);
  QCOMPARE(after.str(), before.str());
  QVERIFY(!window_->xmlEditor()->isReadOnly());
}

void XmlEditingTest::leavingWithChanges() {
  openCircuit(false);
  const QString original = window_->xmlEditor()->toPlainText();
  ui_->actionEditXML->trigger();
  editXml(QStringLiteral("<AUTEUR>J. Dupont"), QStringLiteral("<AUTEUR>M. Durand"));
  const QString question =
      QStringLiteral("Quitter l'édition XML: Le fichier XML a été modifié.\nSouhaitez-vous enregistrer les modifications ?");
  // Cancel: editing goes on.
  wbtest::user().answers.push_back(QMessageBox::Cancel);
  ui_->actionEditXML->trigger();
  QCOMPARE(wbtest::user().texts(), QStringList{question});
  QVERIFY(ui_->actionEditXML->isChecked());
  QVERIFY(!window_->xmlEditor()->isReadOnly());
  // Yes with a broken document: editing goes on.
  editXml(QStringLiteral("</AUTEUR>"), QStringLiteral("</AUTEURS>"));
  wbtest::user().reset();
  wbtest::user().answers.push_back(QMessageBox::Yes);
  ui_->actionEditXML->trigger();
  QCOMPARE(wbtest::user().messages.size(), size_t(2));
  QVERIFY(ui_->actionEditXML->isChecked());
  // No: the edits are dropped and the XML is written again from the knowledge base.
  wbtest::user().reset();
  wbtest::user().answers.push_back(QMessageBox::No);
  ui_->actionEditXML->trigger();
  QVERIFY(!ui_->actionEditXML->isChecked());
  QVERIFY(window_->xmlEditor()->isReadOnly());
  QCOMPARE(kb_->texts[CVrlKB::TEXT_AUTHOR], std::string("J. Dupont"));
  QVERIFY(window_->xmlEditor()->toPlainText().contains(QStringLiteral("<AUTEUR>J. Dupont</AUTEUR>")));
  QVERIFY(window_->document().isModified());
  // Yes with a valid document: taken.
  ui_->actionEditXML->trigger();
  editXml(QStringLiteral("<AUTEUR>J. Dupont"), QStringLiteral("<AUTEUR>M. Durand"));
  wbtest::user().reset();
  wbtest::user().answers.push_back(QMessageBox::Yes);
  ui_->actionEditXML->trigger();
  QVERIFY(!ui_->actionEditXML->isChecked());
  QCOMPARE(kb_->texts[CVrlKB::TEXT_AUTHOR], std::string("M. Durand"));
  QVERIFY(original.contains(QStringLiteral("J. Dupont")));
}

// A base opened without its .bdc file: Edit XML shows the description a save would write, with
// the types of the text, which Synchronise takes; an emptied text is refused with its reason.
void XmlEditingTest::baseWithoutDescription() {
  const QString base = folder_->filePath(QStringLiteral("base.vl"));
  QVERIFY(wbtest::writeFile(base, "TYPE Pompe GR_NOEUD ;\n  ATTRIBUT\n    debit DOMAINE REEL PAR_DEFAUT 0.0 ;\n"));
  QVERIFY(window_->kbCommands().openKB(base));
  QVERIFY(window_->xmlEditor()->toPlainText().isEmpty());
  ui_->actionEditXML->trigger();
  QVERIFY(!window_->xmlEditor()->isReadOnly());
  QVERIFY2(window_->xmlEditor()->toPlainText().contains(QStringLiteral("Pompe")),
           qPrintable(window_->xmlEditor()->toPlainText()));
  // Not saved yet: the description's window says so.
  QVERIFY(wbtest::windowOf(ui_, window_->xmlEditor())->isWindowModified());
  QCOMPARE(wbtest::windowOf(ui_, window_->xmlEditor())->windowFilePath(), folder_->filePath(QStringLiteral("base.bdc")));
  ui_->actionSynchronize->trigger();
  QCOMPARE(wbtest::user().texts(), QStringList{"Information: Les modifications ont été prises en compte avec succès"});
  QVERIFY(kb_->classes.count("Pompe"));
  // Nothing typed: leaving asks nothing.
  wbtest::user().reset();
  ui_->actionEditXML->trigger();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY(window_->xmlEditor()->isReadOnly());

  ui_->actionEditXML->trigger();
  window_->xmlEditor()->selectAll();
  window_->xmlEditor()->textCursor().removeSelectedText();
  ui_->actionSynchronize->trigger();
  QCOMPARE(wbtest::user().texts(),
           QStringList{"Erreur: Il y a des erreurs dans le fichier XML.\nConsultez le panneau de sortie."});
  QCOMPARE(ui_->outputPlainTextEdit->toPlainText().trimmed(), QStringLiteral("BdC.bdc(1) col 1 : Document is empty"));
}

void XmlEditingTest::charactersOutsideLatin1() {
  openCircuit(false);
  ui_->actionEditXML->trigger();
  editXml(QStringLiteral("<AUTEUR>J. Dupont"), QStringLiteral("<AUTEUR>J. Dupont \u0152uvre \u20AC"));
  QVERIFY(window_->kbCommands().applyXmlEdits());
  // Every character is kept (held beyond Latin-1 in the element texts' own form).
  QCOMPARE(fromLatin1(kb_->texts[CVrlKB::TEXT_AUTHOR]), QStringLiteral("J. Dupont \u0152uvre \u20AC"));
}

void XmlEditingTest::missingSchema() {
  openCircuit(false);
  setProgramDirectory(folder_->path() + u'/');
  ui_->actionEditXML->trigger();
  QVERIFY(!window_->kbCommands().applyXmlEdits());
  QCOMPARE(wbtest::user().texts(),
           QStringList{"Erreur: Il y a des erreurs dans le fichier de schéma.\nConsultez le panneau de sortie."});
  QVERIFY(ui_->outputPlainTextEdit->toPlainText().contains(QStringLiteral("bdcfr.xsd")));
}

void XmlEditingTest::messageHandler() {
  CLogManager::instance()->clear();
  CMessageHandler::handleMessage(true, QStringLiteral("ignored"), QStringLiteral("/a/BdC.bdc"), 1, 2);
  CMessageHandler::handleMessage(false, QStringLiteral("<html>Element &apos;<b>X</b>&apos; &lt;unexpected&gt;</html>"),
                                 QStringLiteral("/tmp/dossier/BdC.bdc"), 12, 5);
  QCOMPARE(CLogManager::instance()->text(), QStringLiteral("BdC.bdc(12) col 5 : Element 'X' <unexpected>\n"));
  QCOMPARE(CLogManager::instance()->errorCount(), 1);
  CLogManager::instance()->clear();
  // Documents that name outside files get nothing from them.
  CSchemaValidator validator;
  QVERIFY(validator.load(QStringLiteral(VRL_BIN_DIR "/bdcfr.xsd")));
  const QByteArray entity = "<!DOCTYPE BDC [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><BDC><NOM>&x;</NOM></BDC>";
  QVERIFY(!validator.validate(entity, QStringLiteral("BdC.bdc")));
  QVERIFY(!CLogManager::instance()->text().contains(QStringLiteral("root:")));
  CLogManager::instance()->clear();
}

QTEST_MAIN(XmlEditingTest)
#include "xmlediting_test.moc"
