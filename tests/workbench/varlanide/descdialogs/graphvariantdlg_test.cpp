// Tests of the graphic variant dialog: what it shows and writes back for node, link, default
// and QZM variants, its accept checks, the icon and symbol edited through stand-in outside
// editors, the previews and the icons menu.
#include "varlanide/descdialogs/graphvariantdlg.h"

#include "dialogtestenv.h"
#include "kb/bytesfile.h"
#include "kb/graphvariant.h"
#include "utils/sysutils.h"
#include "varlanide/descdialogs/descdialogutils.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <cstring>

namespace {

/// The bytes of a small picture in `format`, filled with `color`.
std::vector<char> pictureBytes(const char* format, QColor color, QSize size = QSize(8, 8)) {
  // The same arguments give the same bytes, which lets the tests call this again to get the
  // expected value instead of keeping a copy.
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return std::vector<char>(bytes.begin(), bytes.end());
}

// The terminating null is left out, so the result equals what a file with this text would contain.
std::vector<char> bytesOf(const char* text) { return std::vector<char>(text, text + std::strlen(text)); }

// A failing QVERIFY returns from this helper only; the failure is recorded, but the calling test
// goes on.
void writeFile(const QString& path, const std::vector<char>& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), qint64(bytes.size()));
}

}  // namespace

// The tests share kb_, the global configuration and the log. One that changes the configuration
// puts it back, and one that adds a class removes it, so that the others find the state set up by
// initTestCase().
class GraphVariantDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void nodeVariantShownEditedAndWritten();
  void linkVariantWritesLinkFields();
  void defaultVariantTakesTheTypeName();
  void qzmVariantHidesColoursAndBlinking();
  void acceptChecks_data();
  void acceptChecks();
  void iconEditedThroughTheImageEditor_data();
  void iconEditedThroughTheImageEditor();
  void imageEditorThatFailsOrChangesNothing_data();
  void imageEditorThatFailsOrChangesNothing();
  void symbolPreviewAndEditing();
  void iconsMenuSetsIconAndSymbol();
  void coloursAndFilesThroughThePrompts();

 private:
  QTemporaryDir dir_;
  CVrlKB kb_;
  // Set by addClass() in initTestCase() and used by nearly every test, so "Pompe" has to stay in
  // kb_ throughout.
  CVrlClass* pump_ = nullptr;
};

void GraphVariantDlgTest::initTestCase() {
  prepareDialogTests(dir_);
  pump_ = addClass(kb_, "Pompe", 1);
  addMember(pump_, CVrlKB::MEMBER_ATTRIBUTE, "debit");
  kb_.visualisations = {"Normale", "Maintenance"};
  CConfiguration& config = configuration();
  // The first word of the arguments tells the VRL_STANDIN program what to do: "image" and "symbol"
  // edit, while other tests use "fail" and "noop". %1 and %2 are filled in when the program is
  // run.
  config.imageEditor = {QString(), VRL_STANDIN, "image %1"};
  config.symbolEditor = {QString(), VRL_STANDIN, "symbol %1"};
  config.symbolExportArguments = "symbol %1 -exp %2";
}

// Qt Test runs this before each test function and before each data row, so text left in the log by
// one row cannot affect the next.
void GraphVariantDlgTest::init() { CLogManager::instance()->clear(); }

void GraphVariantDlgTest::nodeVariantShownEditedAndWritten() {
  CGraphVariant v("Alarme");
  v.iconFile = "alarme";
  v.symbolData = bytesOf("<svg/>");
  v.condition = "debit > 0";
  v.visualisations = {"Maintenance"};
  v.foregroundColor = 0x112233;
  // The node's line width and the link's width get different values, so that a mix-up between the
  // two fields would show.
  v.lineWidth = 3;
  v.linkWidth = 7;
  v.textColor = 0x0000ff;
  v.textPosition = 2;
  v.format = "%s";
  v.parameters = {"debit"};
  v.blinkPeriod = 5;
  // The third argument chooses between a node (true) and a link (false), the fourth marks the
  // default variant.
  CGraphVariantDlg dlg(pump_, &v, true, false);

  QCOMPARE(dlg.windowTitle(), QString("Variante graphique Alarme"));
  QVERIFY(!child<QWidget>(&dlg, "controlGroupBox")->isHidden());
  QVERIFY(child<QWidget>(&dlg, "iconGroupBox")->isHidden());
  QVERIFY(!child<QWidget>(&dlg, "textGroupBox")->isHidden());
  QCOMPARE(child<QStackedWidget>(&dlg, "stackedWidget")->currentWidget()->objectName(), QString("symbolPage"));
  QCOMPARE(child<QLineEdit>(&dlg, "fileNameLineEdit")->text(), QString("alarme"));
  QCOMPARE(child<QPlainTextEdit>(&dlg, "conditionPlainTextEdit")->toPlainText(), QString("debit > 0"));
  QListWidget* visualisations = child<QListWidget>(&dlg, "visualizationListWidget");
  QCOMPARE(visualisations->count(), 2);
  // The rows follow kb_.visualisations, {"Normale", "Maintenance"}, and not the variant's own
  // list; the variant names the second one, so row 1 is the checked one.
  QCOMPARE(visualisations->item(0)->checkState(), Qt::Unchecked);
  QCOMPARE(visualisations->item(1)->checkState(), Qt::Checked);
  QCOMPARE(widgetColor(child<QLabel>(&dlg, "foregroundLabel")), 0x112233);
  // backgroundColor was never set, and -1 stands for no colour.
  QCOMPARE(widgetColor(child<QLabel>(&dlg, "backgroundLabel")), -1);
  QCOMPARE(widgetColor(child<QLabel>(&dlg, "textColorLabel")), 0x0000ff);
  QCOMPARE(child<QSpinBox>(&dlg, "lineWidthSpinBox")->value(), 3);
  QCOMPARE(child<QComboBox>(&dlg, "positionComboBox")->currentText(), QString("Gauche"));
  QCOMPARE(child<QLineEdit>(&dlg, "formatLineEdit")->text(), QString("%s"));
  QCOMPARE(child<QListWidget>(&dlg, "parameterListWidget")->item(0)->text(), QString("debit"));
  QCOMPARE(child<QSpinBox>(&dlg, "blinkPeriodSpinBox")->value(), 5);
  // The symbol's preview is the picture the symbol editor exported.
  QCOMPARE(child<QLabel>(&dlg, "symbolLabel")->pixmap().size(), QSize(20, 10));

  visualisations->item(0)->setCheckState(Qt::Checked);
  visualisations->item(1)->setCheckState(Qt::Unchecked);
  child<QPlainTextEdit>(&dlg, "conditionPlainTextEdit")->setPlainText(QString::fromUtf8("debit > 1 (* élevé *)"));
  child<QLineEdit>(&dlg, "formatLineEdit")->setText("%s/%s");
  child<QToolButton>(&dlg, "newParameterToolButton")->click();
  QListWidget* parameters = child<QListWidget>(&dlg, "parameterListWidget");
  // A new parameter is put after the existing ones under a placeholder name, here at row 1 behind
  // "debit", and is then renamed in the list itself.
  QCOMPARE(parameters->item(1)->text(), QString("Nouveau"));
  parameters->item(1)->setText("pression");
  child<QSpinBox>(&dlg, "lineWidthSpinBox")->setValue(4);
  // The index is the stored position plus one: index 1 is written as 0, and the 2 set above is
  // found at index 3.
  child<QComboBox>(&dlg, "positionComboBox")->setCurrentIndex(1);
  QSpinBox* blink = child<QSpinBox>(&dlg, "blinkPeriodSpinBox");
  // -1 is a real value of the spin box, displayed as a word instead of a number, and it is stored
  // as -1.
  blink->setValue(-1);
  QCOMPARE(blink->text(), QString("Indéfinie"));
  child<QToolButton>(&dlg, "delForegroundToolButton")->click();
  dlg.accept();

  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  // The list is rebuilt from the check marks, so swapping the two marks turns {"Maintenance"} into
  // {"Normale"}.
  QCOMPARE(v.visualisations, std::vector<std::string>{"Normale"});
  // The condition is stored in Latin-1, one byte per "é". Neither "l" nor the space is a hex
  // digit, so both escapes end where they should.
  QCOMPARE(v.condition, std::string("debit > 1 (* \xe9lev\xe9 *)"));
  QCOMPARE(v.format, std::string("%s/%s"));
  QCOMPARE(v.parameters, (std::vector<std::string>{"debit", "pression"}));
  QCOMPARE(v.textPosition, 0);
  // The text colour is written back because the format is not empty; the link test shows the
  // opposite case.
  QCOMPARE(v.textColor, 0x0000ff);
  QCOMPARE(v.lineWidth, 4);
  QCOMPARE(v.linkWidth, 7);  // a node's variant keeps its link fields
  QCOMPARE(v.blinkPeriod, -1);
  QCOMPARE(v.foregroundColor, -1);
  QCOMPARE(v.iconFile, std::string("alarme"));
  QCOMPARE(v.symbolData, bytesOf("<svg/>"));
}

// Fills the node fields as well as the link fields, so that the test can tell which of them
// accept() touches for a link.
void GraphVariantDlgTest::linkVariantWritesLinkFields() {
  CVrlClass* cable = addClass(kb_, "Cable", -1);
  CGraphVariant v("Coupe");
  v.visualisations = {"Normale"};
  v.linkStyle = 1;
  v.linkWidth = 2;
  v.linkColor = 0x00ff00;
  v.lineWidth = 9;
  v.format = "x";
  v.textPosition = 1;
  v.textColor = 5;
  v.parameters = {"p"};
  CGraphVariantDlg dlg(cable, &v, false, false);
  QVERIFY(child<QWidget>(&dlg, "fileNameLineEdit")->isHidden());
  QVERIFY(child<QWidget>(&dlg, "fileNameLabel")->isHidden());
  QCOMPARE(child<QStackedWidget>(&dlg, "stackedWidget")->currentWidget()->objectName(), QString("linkPage"));
  QCOMPARE(child<QComboBox>(&dlg, "linkStyleComboBox")->currentText(), QString("Tireté"));
  // arrowStyle was left at its initial value, which shows as the entry for undefined.
  QCOMPARE(child<QComboBox>(&dlg, "arrowStyleComboBox")->currentText(), QString("Indéfini"));
  QCOMPARE(child<QSpinBox>(&dlg, "linkWidthSpinBox")->value(), 2);
  QCOMPARE(widgetColor(child<QLabel>(&dlg, "linkColorLabel")), 0x00ff00);

  child<QComboBox>(&dlg, "linkStyleComboBox")->setCurrentIndex(0);
  // Both style boxes are shifted by one: index 0 is written as -1 and index 11 as 10.
  child<QComboBox>(&dlg, "arrowStyleComboBox")->setCurrentIndex(11);
  QCOMPARE(child<QComboBox>(&dlg, "arrowStyleComboBox")->currentText(), QString("Losange en milieu de trait"));
  child<QSpinBox>(&dlg, "linkWidthSpinBox")->setValue(-1);
  // An empty format means that there is no text to draw. accept() then empties the parameters and
  // ignores the position chosen below, so textPosition stays 1 instead of taking the value of
  // index 4.
  child<QLineEdit>(&dlg, "formatLineEdit")->clear();
  child<QComboBox>(&dlg, "positionComboBox")->setCurrentIndex(4);
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(v.linkStyle, -1);
  QCOMPARE(v.arrowStyle, 10);
  QCOMPARE(v.linkWidth, -1);
  QCOMPARE(v.lineWidth, 9);  // a link's variant keeps its node fields
  // Without a format the text expression is emptied; position and colour stay.
  QCOMPARE(v.format, std::string());
  QVERIFY(v.parameters.empty());
  QCOMPARE(v.textPosition, 1);
  QCOMPARE(v.textColor, 5);
  // The class belongs to this test alone; removing it gives the other tests back the knowledge
  // base they expect.
  kb_.classes.erase("Cable");
}

void GraphVariantDlgTest::defaultVariantTakesTheTypeName() {
  CTestPrompts prompts;
  // The variant has no icon file yet, which is why the dialog proposes the name of the type,
  // "Pompe".
  CGraphVariant v;
  CGraphVariantDlg dlg(pump_, &v, true, true);
  QCOMPARE(dlg.windowTitle(), QString("Variante graphique par défaut"));
  QVERIFY(child<QWidget>(&dlg, "controlGroupBox")->isHidden());
  QVERIFY(child<QWidget>(&dlg, "textGroupBox")->isHidden());
  QVERIFY(child<QWidget>(&dlg, "linkGroupBox")->isHidden());
  QVERIFY(!child<QWidget>(&dlg, "iconGroupBox")->isHidden());
  QCOMPARE(child<QLineEdit>(&dlg, "fileNameLineEdit")->text(), QString("Pompe"));
  const QImage shown = child<QLabel>(&dlg, "iconLabel")->pixmap().toImage();
  // A pixmap may hold its pixels in another format than the file, and images of different formats
  // do not compare equal, so the expected picture is converted first.
  QCOMPARE(shown, QImage(":/ZV/Images/DefaultNd.png").convertToFormat(shown.format()));
  QCOMPARE(child<QLabel>(&dlg, "symbolLabel")->text(), QString("Aucun"));

  // The type's name with a chosen icon is stored.
  const QString icon = dir_.path() + "/pompe.bmp";
  writeFile(icon, pictureBytes("BMP", Qt::blue));
  prompts.files = {icon};
  child<QToolButton>(&dlg, "browseIconToolButton")->click();
  // take() returns the prompts asked so far and empties the record, so each check covers what
  // happened since the previous one.
  QCOMPARE(prompts.take(), QStringList{"file: Choix de l'icone de présentation"});
  // Despite its name, lastDirectory() gives back the full path of the chosen file.
  QCOMPARE(lastDirectory(), icon);
  QCOMPARE(child<QLabel>(&dlg, "iconLabel")->pixmap().size(), QSize(8, 8));
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(v.iconFile, std::string("Pompe"));
  // The bytes of the file are stored as they were read; the picture is not encoded again.
  QCOMPARE(v.iconData, pictureBytes("BMP", Qt::blue));

  CGraphVariant link;
  CGraphVariantDlg linkDlg(pump_, &link, false, true);
  QCOMPARE(child<QStackedWidget>(&linkDlg, "stackedWidget")->currentWidget()->objectName(), QString("linkPage"));
  // A link's default variant falls back on its own picture, different from the one for nodes.
  QCOMPARE(child<QLabel>(&linkDlg, "iconLabel")->pixmap().size(), QImage(":/ZV/Images/DefaultLnk.png").size());
}

void GraphVariantDlgTest::qzmVariantHidesColoursAndBlinking() {
  // The class is built by hand instead of through addClass(), so its owner has to be set here and
  // it has no name for the dialog to propose.
  CVrlClass nameless;
  nameless.owner = &kb_;
  CGraphVariant v;
  // The icon name "QZM" is what puts the dialog in this reduced form: the name cannot be edited,
  // and the symbol and blinking parts are hidden.
  v.iconFile = "QZM";
  v.iconData = pictureBytes("BMP", Qt::yellow);
  CGraphVariantDlg dlg(&nameless, &v, true, true);
  QLineEdit* fileName = child<QLineEdit>(&dlg, "fileNameLineEdit");
  QCOMPARE(fileName->text(), QString("QZM"));
  QVERIFY(!fileName->isEnabled());
  QVERIFY(child<QWidget>(&dlg, "symModifWidget")->isHidden());
  QVERIFY(child<QWidget>(&dlg, "blinkPeriodGroupBox")->isHidden());
  // The dialog shrinks to a fixed height once those parts are hidden, so a change to its layout
  // may call for a new number here.
  QCOMPARE(dlg.size().height(), 130);
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(v.iconFile, std::string("QZM"));
  // The reduced form still writes the icon, so opening and accepting must not lose it.
  QCOMPARE(v.iconData, pictureBytes("BMP", Qt::yellow));
}

// An empty `message` means that accept() must succeed; otherwise it is the one prompt expected.
// The rows with a name show the main rule: a file name and a picture, icon or symbol, go together,
// both present or both absent.
void GraphVariantDlgTest::acceptChecks_data() {
  QTest::addColumn<bool>("isDefault");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("icon");
  QTest::addColumn<bool>("symbol");
  QTest::addColumn<QStringList>("checked");
  QTest::addColumn<QString>("message");
  const QString named = "Nom icone: Le nom de fichier doit être renseigné";
  const QString empty = "Nom icone: Le nom de fichier doit être vide";
  const QString plain = "Nom icone: Le nom de fichier ne doit désigner aucun dossier";
  const QString visualisation = "Visualisations: La variante graphique doit être associée à au moins une visualisation";
  QTest::newRow("name without picture") << true << "pompe" << false << false << QStringList() << empty;
  QTest::newRow("picture without name") << true << "" << true << false << QStringList() << named;
  // "Normale" is checked so that the visualisation rule is met and the missing name is the one
  // thing left to refuse.
  QTest::newRow("symbol without name") << false << "" << false << true << QStringList{"Normale"} << named;
  QTest::newRow("name with a folder") << true << "../pompe" << true << false << QStringList() << plain;
  // ".." contains no separator but still names a folder, so looking for a slash would not be
  // enough to refuse it.
  QTest::newRow("name of the parent folder") << true << ".." << true << false << QStringList() << plain;
  // This rule concerns ordinary variants; the default variant is accepted below with no
  // visualisation checked.
  QTest::newRow("no visualisation checked") << false << "" << false << false << QStringList() << visualisation;
  QTest::newRow("a visualisation checked") << false << "" << false << false << QStringList{"Maintenance"} << "";
  QTest::newRow("neither name nor picture") << true << "" << false << false << QStringList() << "";
  // A dot inside the name is allowed: "pompe.v2" designates no folder.
  QTest::newRow("name and picture") << true << "pompe.v2" << true << true << QStringList() << "";
}

void GraphVariantDlgTest::acceptChecks() {
  QFETCH(bool, isDefault);
  QFETCH(QString, fileName);
  QFETCH(bool, icon);
  QFETCH(bool, symbol);
  QFETCH(QStringList, checked);
  QFETCH(QString, message);
  CTestPrompts prompts;
  CGraphVariant v("V");
  // Marks the variant as untouched: "orig" has to survive a refused accept(), while an accepted
  // one replaces it, even by an empty name.
  v.iconFile = "orig";
  if (icon) v.iconData = pictureBytes("BMP", Qt::red);
  if (symbol) v.symbolData = bytesOf("<svg/>");
  CGraphVariantDlg dlg(pump_, &v, true, isDefault);
  child<QLineEdit>(&dlg, "fileNameLineEdit")->setText(fileName);
  QListWidget* visualisations = child<QListWidget>(&dlg, "visualizationListWidget");
  // Sets every item explicitly, checked or not, so the row does not depend on what the dialog
  // ticked when it opened.
  for (int i = 0; i < visualisations->count(); ++i)
    visualisations->item(i)->setCheckState(checked.contains(visualisations->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
  dlg.accept();
  QCOMPARE(prompts.take(), message.isEmpty() ? QStringList() : QStringList{message});
  // A refused accept() leaves the dialog open with its result unchanged, so the message and the
  // result must agree.
  QCOMPARE(dlg.result() == QDialog::Accepted, message.isEmpty());
  QCOMPARE(fromLatin1(v.iconFile), message.isEmpty() ? fileName : QString("orig"));
}

// `icon` holds the bytes stored before editing, and an invalid `rest` colour means that the far
// corner is not checked, as for the default pictures.
void GraphVariantDlgTest::iconEditedThroughTheImageEditor_data() {
  QTest::addColumn<bool>("node");
  QTest::addColumn<QByteArray>("icon");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QColor>("rest");
  // The width and height differ, so a picture that came back turned or scaled to a square would be
  // noticed.
  const std::vector<char> png = pictureBytes("PNG", Qt::blue, QSize(10, 6));
  QTest::newRow("default node picture") << true << QByteArray() << QSize(32, 32) << QColor();
  QTest::newRow("default link picture") << false << QByteArray() << QSize(32, 32) << QColor();
  QTest::newRow("picture in another format") << true << QByteArray(png.data(), qsizetype(png.size())) << QSize(10, 6)
                                              << QColor(Qt::blue);
  QTest::newRow("bytes that are no picture: the default picture") << true << QByteArray("not a picture")
                                                                  << QSize(32, 32) << QColor();
}

void GraphVariantDlgTest::iconEditedThroughTheImageEditor() {
  QFETCH(bool, node);
  QFETCH(QByteArray, icon);
  QFETCH(QSize, size);
  QFETCH(QColor, rest);
  CTestPrompts prompts;
  CGraphVariant v;
  v.iconFile = "pompe";
  v.iconData.assign(icon.begin(), icon.end());
  CGraphVariantDlg dlg(pump_, &v, node, true);
  // The click runs the editor and waits for it, so the preview can be checked on the next lines.
  child<QToolButton>(&dlg, "editIconToolButton")->click();
  QCOMPARE(prompts.take(), QStringList());
  QCOMPARE(child<QLabel>(&dlg, "iconLabel")->pixmap().size(), size);
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  // The edited icon comes back as bitmap bytes holding the editor's mark.
  QVERIFY(v.iconData.size() > 2 && v.iconData[0] == 'B' && v.iconData[1] == 'M');
  // Naming the format restricts decoding to BMP, so a PNG stored under a changed header would not
  // pass.
  const QImage edited = QImage::fromData(QByteArray(v.iconData.data(), qsizetype(v.iconData.size())), "BMP");
  QCOMPARE(edited.size(), size);
  QCOMPARE(edited.pixelColor(0, 0), QColor(Qt::red));
  // The editor marks the pixel (0, 0) in red; the opposite corner keeping its colour, (9, 5) for
  // the 10 by 6 picture, proves that the editor was given the stored icon and not a default one.
  if (rest.isValid()) QCOMPARE(edited.pixelColor(size.width() - 1, size.height() - 1), rest);
}

// `message` is a part of the expected error text, since the rest depends on the system; an empty
// one means that no error may be shown.
void GraphVariantDlgTest::imageEditorThatFailsOrChangesNothing_data() {
  QTest::addColumn<QString>("program");
  QTest::addColumn<QString>("arguments");
  QTest::addColumn<QString>("message");
  QTest::newRow("failing editor") << VRL_STANDIN << "fail %1" << "ended with the code 3";
  QTest::newRow("missing editor") << "/nonexistent/paint" << "%1" << "/nonexistent/paint";
  QTest::newRow("no editor configured") << "" << "%1" << "No program is configured: set IMAGE_EDITOR (EXE, ARGS)";
  QTest::newRow("editor changing nothing") << VRL_STANDIN << "noop %1" << "";
}

void GraphVariantDlgTest::imageEditorThatFailsOrChangesNothing() {
  QFETCH(QString, program);
  QFETCH(QString, arguments);
  QFETCH(QString, message);
  CTestPrompts prompts;
  // This has to be a copy: the next line overwrites the configuration itself.
  const CExternalCode standIn = configuration().imageEditor;
  configuration().imageEditor = {QString(), program, arguments};
  CGraphVariant v;
  v.iconFile = "pompe";
  v.iconData = pictureBytes("PNG", Qt::green);
  CGraphVariantDlg dlg(pump_, &v, true, true);
  child<QToolButton>(&dlg, "editIconToolButton")->click();
  // Restored before the first check, because a failing QCOMPARE leaves the function at once and
  // would pass this row's editor on to the following tests.
  configuration().imageEditor = standIn;
  const QStringList asked = prompts.take();
  if (message.isEmpty()) {
    QCOMPARE(asked, QStringList());
  } else {
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith("Erreur: ") && asked[0].contains(message), qPrintable(asked[0]));
  }
  // The log must be empty after a failure too: the text has been shown in the prompt and must not
  // turn up again in a later message.
  QCOMPARE(CLogManager::instance()->text(), QString());
  dlg.accept();
  // The icon is still the original PNG. Conversion to bitmap happens when the editor really
  // changed the picture, not merely because it was opened.
  QCOMPARE(v.iconData, pictureBytes("PNG", Qt::green));
}

void GraphVariantDlgTest::symbolPreviewAndEditing() {
  CTestPrompts prompts;
  std::vector<char> defaultSymbol;
  QVERIFY(readBytesFile(moduleDirectory() + "DefaultSym.sym", defaultSymbol));
  std::vector<char> edited = defaultSymbol;
  // The symbol editor appends this text to its file, so the expected symbol is the default one
  // followed by it; the wording and line end must match the VRL_STANDIN program exactly.
  for (char c : std::string("<!-- edited -->\n")) edited.push_back(c);

  // No symbol: "Aucun"; the editor starts on the default symbol.
  CGraphVariant v("V");
  // An ordinary variant is refused without a visualisation, so one is given here and in the
  // variants below.
  v.visualisations = {"Normale"};
  CGraphVariantDlg dlg(pump_, &v, true, false);
  QLabel* preview = child<QLabel>(&dlg, "symbolLabel");
  QCOMPARE(preview->text(), QString("Aucun"));
  QVERIFY(preview->pixmap().isNull());
  child<QToolButton>(&dlg, "editSymToolButton")->click();
  QCOMPARE(preview->text(), QString());
  QCOMPARE(preview->pixmap().size(), QSize(20, 10));
  // The variant has a symbol now, so accept() would refuse an empty file name.
  child<QLineEdit>(&dlg, "fileNameLineEdit")->setText("vanne");
  dlg.accept();
  QCOMPARE(prompts.take(), QStringList());
  QCOMPARE(v.symbolData, edited);

  // An editor that changes nothing leaves no symbol; one that fails says why.
  const CExternalCode standIn = configuration().symbolEditor;
  // Both cases must end without a symbol; the prompts are read once after the loop, where a single
  // error shows that "noop" stayed silent and "fail" did not.
  for (const char* arguments : {"noop %1", "fail %1"}) {
    configuration().symbolEditor = {QString(), VRL_STANDIN, arguments};
    CGraphVariant empty("E");
    empty.visualisations = {"Normale"};
    CGraphVariantDlg unchanged(pump_, &empty, true, false);
    child<QToolButton>(&unchanged, "editSymToolButton")->click();
    QCOMPARE(child<QLabel>(&unchanged, "symbolLabel")->text(), QString("Aucun"));
    unchanged.accept();
    QCOMPARE(unchanged.result(), int(QDialog::Accepted));
    QVERIFY(empty.symbolData.empty());
  }
  configuration().symbolEditor = standIn;
  QCOMPARE(prompts.take(), QStringList{"Erreur: " VRL_STANDIN " ended with the code 3\n"});

  // A stored symbol is previewed at once; deleting it shows "Aucun" again.
  CGraphVariantDlg again(pump_, &v, true, false);
  preview = child<QLabel>(&again, "symbolLabel");
  QCOMPARE(preview->pixmap().size(), QSize(20, 10));
  child<QToolButton>(&again, "delSymToolButton")->click();
  QCOMPARE(preview->text(), QString("Aucun"));
  // With the symbol gone no picture is left, and a name that remained would be refused.
  child<QLineEdit>(&again, "fileNameLineEdit")->clear();
  again.accept();
  QVERIFY(v.symbolData.empty());

  // Without a symbol editor: no picture, and editing says why.
  configuration().symbolEditor = {};
  // Deleting the symbol above emptied this field, and the next dialogs need one to preview.
  v.symbolData = bytesOf("<svg/>");
  CGraphVariantDlg withSymbol(pump_, &v, true, false);
  // Opening the dialog without a configured editor asks nothing; the single prompt checked below
  // comes from the click.
  QCOMPARE(child<QLabel>(&withSymbol, "symbolLabel")->text(), QString("Sans aperçu"));
  child<QToolButton>(&withSymbol, "editSymToolButton")->click();
  QCOMPARE(prompts.take(), QStringList{"Erreur: No program is configured: set SYMBOL_EDITOR (EXE, ARGS) in "
                                       "VarlanIDEConfig.xml\n"});
  configuration().symbolEditor = standIn;

  // A failing export shows the log's text and leaves the preview as it was.
  configuration().symbolExportArguments = "fail %1 %2";
  v.symbolData = bytesOf("<svg/>");
  CGraphVariantDlg failing(pump_, &v, true, false);
  // The preview is exported while the dialog is being built, so the arguments can be put back
  // right after the constructor and before the checks.
  configuration().symbolExportArguments = "symbol %1 -exp %2";
  QCOMPARE(prompts.take(), QStringList{"Erreur: " VRL_STANDIN " ended with the code 3\n"});
  QVERIFY(child<QLabel>(&failing, "symbolLabel")->pixmap().isNull());
}

// Covers the whole life of the menu: built from a folder, registered, used by a dialog, and
// destroyed while still registered.
void GraphVariantDlgTest::iconsMenuSetsIconAndSymbol() {
  const QString folder = dir_.path() + "/icons";
  QVERIFY(QDir().mkpath(folder));
  writeFile(folder + "/pump.bmp", pictureBytes("BMP", Qt::cyan));
  writeFile(folder + "/pump.sym", bytesOf("<svg id='pump'/>"));
  writeFile(folder + "/valve.bmp", pictureBytes("BMP", Qt::magenta));
  writeFile(folder + "/notes.txt", bytesOf("not offered"));
  QMenu* menu = buildIconsMenu(folder, nullptr);
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  // Only the .bmp files become entries. The .sym file is not listed; it comes along when the .bmp
  // of the same name is picked.
  QCOMPARE(texts, (QStringList{"pump.bmp", "valve.bmp"}));
  // The menu is registered globally and has to be in place before the dialog is created for its
  // button to show.
  setIconsMenu(menu);

  CGraphVariant v;
  v.iconFile = "p";
  CGraphVariantDlg dlg(pump_, &v, true, true);
  QToolButton* button = child<QToolButton>(&dlg, "iconsToolButton");
  QVERIFY(!button->isHidden());
  QCOMPARE(button->menu(), menu);
  // Emitting the signal directly avoids opening the menu, which would wait for a user.
  emit button->triggered(menu->actions()[1]);  // no symbol beside valve.bmp
  QCOMPARE(child<QLabel>(&dlg, "symbolLabel")->text(), QString("Aucun"));
  emit button->triggered(menu->actions()[0]);
  QCOMPARE(child<QLabel>(&dlg, "symbolLabel")->pixmap().size(), QSize(20, 10));
  dlg.accept();
  // The second pick replaced the first entirely: the cyan of pump.bmp, not the magenta of
  // valve.bmp, and its symbol with it.
  QCOMPARE(v.iconData, pictureBytes("BMP", Qt::cyan));
  QCOMPARE(v.symbolData, bytesOf("<svg id='pump'/>"));

  delete menu;  // a destroyed menu is no longer offered
  CGraphVariantDlg without(pump_, &v, true, true);
  QVERIFY(child<QToolButton>(&without, "iconsToolButton")->isHidden());
}

void GraphVariantDlgTest::coloursAndFilesThroughThePrompts() {
  CTestPrompts prompts;
  CGraphVariant v("V");
  v.visualisations = {"Normale"};
  v.backgroundColor = 0x010203;
  // A format is needed here, because without one the text colour chosen below would not be
  // written.
  v.format = "%d";
  CGraphVariantDlg dlg(pump_, &v, true, false);
  // Two colours for three clicks: the third, on the background, finds none left and is cancelled,
  // so 0x010203 must remain.
  prompts.colors = {QColor(0x12, 0x34, 0x56), QColor(0xab, 0xcd, 0xef)};
  child<QToolButton>(&dlg, "foregroundToolButton")->click();
  child<QToolButton>(&dlg, "textColorToolButton")->click();
  child<QToolButton>(&dlg, "backgroundToolButton")->click();  // cancelled
  QCOMPARE(prompts.take(), (QStringList{"color", "color", "color"}));

  const QString symbol = dir_.path() + "/vanne.sym";
  writeFile(symbol, bytesOf("<svg id='vanne'/>"));
  prompts.files = {symbol};
  child<QToolButton>(&dlg, "browseSymbolToolButton")->click();
  child<QToolButton>(&dlg, "browseIconToolButton")->click();  // cancelled: no icon of a variant anyway
  QCOMPARE(prompts.take(), (QStringList{"file: Choix du symbole vectoriel", "file: Choix de l'icone de présentation"}));
  // The second, cancelled choice does not change the remembered path, which is still that of the
  // symbol.
  QCOMPARE(lastDirectory(), symbol);
  // Choosing a symbol file does not fill in the name; without this line accept() would be refused.
  child<QLineEdit>(&dlg, "fileNameLineEdit")->setText("vanne");
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(v.foregroundColor, 0x123456);
  QCOMPARE(v.textColor, 0xabcdef);
  QCOMPARE(v.backgroundColor, 0x010203);
  QCOMPARE(v.symbolData, bytesOf("<svg id='vanne'/>"));
  QCOMPARE(v.iconFile, std::string("vanne"));
}

QTEST_MAIN(GraphVariantDlgTest)
#include "graphvariantdlg_test.moc"
