// Tests of the layer dialog: a layer shown and written back, its displayed types offered from
// the declared types, its background image chosen, removed or unreadable, and the rules on
// the image's file name (given with an image only, a plain name of the icon folder).
#include "varlanide/descdialogs/layerdlg.h"

#include "dialogtestenv.h"
#include "kb/layer.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "varlanide/descdialogs/pixmaps.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

/// The whole content of a file.
QByteArray fileBytesOf(const QString& path) {
  // A file that cannot be opened reads as empty, the same result as for a file of zero bytes.
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The picture a label shows, as an image.
QImage shown(const QLabel* label) { return label->pixmap().toImage(); }

}  // namespace

// Each test opens a CLayerDlg on the shared kb_, hands it a layer owned by the test through
// setElt(), works the child widgets by their object names and ends with accept() or reject().
// CTestPrompts takes the place of the user: paths queued in files answer the file dialog, an empty
// queue acts as a cancel, and take() returns the prompts recorded so far and clears them. The
// tests then compare the layer itself, since that is where an accepted edit must arrive and a
// refused or cancelled one must not.
class LayerDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void shownEditedAndWritten();
  void imageChosenRemovedOrUnreadable();
  void fileNameRules_data();
  void fileNameRules();
  void cancel();

 private:
  /// A 12 x 8 BMP file in the test folder.
  QString bitmapFile(const QString& name);

  QTemporaryDir dir_;
  CVrlKB kb_;
};

void LayerDlgTest::initTestCase() {
  prepareDialogTests(dir_);
  // Vanne is added before Pompe, while the choice lists are expected in alphabetical order.
  addClass(kb_, "Vanne", 1, 10);
  addClass(kb_, "Pompe", 1, 20);
  addClass(kb_, "Ancienne", 1, -5);  // no longer declared in the text
}

// Returns the full path. The 12 x 8 size is what the tests use to recognise this picture in the
// label. Calling it again with the same name overwrites the file.
QString LayerDlgTest::bitmapFile(const QString& name) {
  QImage image(12, 8, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const QString path = dir_.filePath(name);
  // The QtTest checks return without a value when they fail, so they cannot be used in a function
  // that returns a QString; qFatal ends the run instead.
  if (!image.save(path, "BMP")) qFatal("cannot write %s", qPrintable(path));
  return path;
}

void LayerDlgTest::shownEditedAndWritten() {
  CTestPrompts prompts;
  CLayerDlg dlg(&kb_);
  CLayer layer;
  layer.name = "Fond";
  layer.description = "Plan de l'\xe9tage";
  // "Inconnue" is not a type of the knowledge base; the dialog must still list it so that the user
  // can see and remove it.
  layer.types = {"Vanne", "Inconnue"};
  dlg.setElt(&layer);
  QCOMPARE(dlg.windowTitle(), QString("Calque Fond"));
  QCOMPARE(child<QTextEdit>(&dlg, "descTextEdit")->toPlainText(), QString::fromUtf8("Plan de l'étage"));
  QVERIFY(child<QLineEdit>(&dlg, "fileNameLineEdit")->text().isEmpty());
  // Without an image the default node picture is shown.
  QCOMPARE(shown(child<QLabel>(&dlg, "imageLabel")), pixmapFromImage(QByteArray(), 1).toImage());
  QVERIFY(!child<QToolButton>(&dlg, "delImageToolButton")->icon().isNull());
  QVERIFY(!child<QPushButton>(&dlg, "delPushButton")->icon().isNull());

  QListWidget* types = child<QListWidget>(&dlg, "classListWidget");
  QCOMPARE(texts(types), (QStringList{"Vanne", "Inconnue"}));
  // Ancienne, added with -5, is left out of the choices.
  QCOMPARE(types->item(0)->data(CItemDelegate::kChoiceListRole).toList(), (QVariantList{3, "Pompe", "Vanne"}));
  QVERIFY(types->item(1)->flags() & Qt::ItemIsEditable);
  child<QPushButton>(&dlg, "addPushButton")->click();  // left empty: not stored
  // A new item is appended and made current: after Vanne and Inconnue it is row 2.
  QCOMPARE(types->currentRow(), 2);
  child<QPushButton>(&dlg, "addPushButton")->click();
  types->item(3)->setText("Pompe");
  // The list now reads Vanne, Inconnue, an empty item, Pompe. Deleting row 1 takes out Inconnue,
  // and the empty item is skipped on writing, which leaves Vanne and Pompe.
  types->setCurrentRow(1);
  child<QPushButton>(&dlg, "delPushButton")->click();
  child<QTextEdit>(&dlg, "descTextEdit")->setPlainText(QString::fromUtf8("Étage \u2192 1"));

  // The answer has to be queued before the click, because the click itself runs the file prompt.
  prompts.files.push_back(bitmapFile("plan.bmp"));
  child<QToolButton>(&dlg, "browseImageToolButton")->click();
  QCOMPARE(prompts.take(), QStringList{"file: Choix de l'image de fond"});
  // What is remembered is the whole path of the chosen file, not just its folder.
  QCOMPARE(lastDirectory(), dir_.filePath("plan.bmp"));
  QCOMPARE(child<QLabel>(&dlg, "imageLabel")->pixmap().size(), QSize(12, 8));
  QVERIFY(child<QLineEdit>(&dlg, "fileNameLineEdit")->text().isEmpty());  // the user names the file
  child<QLineEdit>(&dlg, "fileNameLineEdit")->setText("plan.bmp");
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  // The earlier take() emptied the record, so an empty list here means that accept() raised no
  // message.
  QCOMPARE(prompts.take(), QStringList());
  QCOMPARE(layer.types, (std::vector<std::string>{"Vanne", "Pompe"}));
  QCOMPARE(layer.imageFile, std::string("plan.bmp"));
  const QByteArray bytes = fileBytesOf(dir_.filePath("plan.bmp"));
  // The layer holds the bytes of the file as they are on disk, not a picture encoded again.
  QCOMPARE(QByteArray(layer.imageData.data(), qsizetype(layer.imageData.size())), bytes);
  QCOMPARE(fromLatin1(layer.description), QString::fromUtf8("Étage \u2192 1"));  // kept whole
  QCOMPARE(layer.name, std::string("Fond"));

  // The next layer replaces everything shown, the type choices included.
  addClass(kb_, "Turbine", 1, 30);
  CLayer other;
  other.name = "Autre";
  other.types = {"Pompe"};
  dlg.setElt(&other);
  QCOMPARE(dlg.windowTitle(), QString("Calque Autre"));
  QCOMPARE(texts(types), QStringList{"Pompe"});
  QCOMPARE(types->item(0)->data(CItemDelegate::kChoiceListRole).toList(),
           (QVariantList{3, "Pompe", "Turbine", "Vanne"}));
  QVERIFY(child<QLineEdit>(&dlg, "fileNameLineEdit")->text().isEmpty());
  QVERIFY(dlg.imageBytes().isEmpty());
  // The other tests share kb_ and expect it without Turbine.
  kb_.classes.erase("Turbine");
}

void LayerDlgTest::imageChosenRemovedOrUnreadable() {
  CTestPrompts prompts;
  CLayerDlg dlg(&kb_);
  CLayer layer;
  layer.name = "Fond";
  layer.imageFile = "plan.bmp";
  const QByteArray bytes = fileBytesOf(bitmapFile("plan2.bmp"));
  // The layer carries the picture's bytes itself, besides the file name; imageBytes() must give
  // them back unchanged.
  layer.imageData.assign(bytes.begin(), bytes.end());
  dlg.setElt(&layer);
  QLabel* image = child<QLabel>(&dlg, "imageLabel");
  QCOMPARE(image->pixmap().size(), QSize(12, 8));
  QCOMPARE(dlg.imageBytes(), bytes);

  // Removed: an empty picture; with the name cleared the layer has no image any more.
  child<QToolButton>(&dlg, "delImageToolButton")->click();
  // Removal leaves a null picture, unlike a layer that arrives without an image, for which the
  // default node picture is shown.
  QVERIFY(image->pixmap().isNull());
  QVERIFY(dlg.imageBytes().isEmpty());
  // Needed before OK: a name left without an image would be refused, as fileNameRules checks.
  child<QLineEdit>(&dlg, "fileNameLineEdit")->clear();
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QVERIFY(layer.imageFile.empty());
  QVERIFY(layer.imageData.empty());

  // A file that cannot be read gives no image: the default node picture.
  dlg.setElt(&layer);
  // No file of this name is created in the folder, so the reading fails after the prompt has been
  // answered.
  prompts.files.push_back(dir_.filePath("missing.bmp"));
  child<QToolButton>(&dlg, "browseImageToolButton")->click();
  QVERIFY(dlg.imageBytes().isEmpty());
  QCOMPARE(image->pixmap().toImage(), pixmapFromImage(QByteArray(), 1).toImage());
  // A cancelled file dialog changes nothing.
  prompts.files.push_back(bitmapFile("plan3.bmp"));
  child<QToolButton>(&dlg, "browseImageToolButton")->click();
  QVERIFY(!dlg.imageBytes().isEmpty());
  // The queue is empty by now, so this second click acts as the cancelled dialog and the image of
  // plan3.bmp must stay.
  child<QToolButton>(&dlg, "browseImageToolButton")->click();
  QVERIFY(!dlg.imageBytes().isEmpty());
}

// An empty refusal marks a row that OK accepts; otherwise it holds the message expected, its title
// included. A name and an image must come together or both be absent.
void LayerDlgTest::fileNameRules_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("withImage");
  QTest::addColumn<QString>("refusal");
  QTest::newRow("image without a name") << "" << true << QString::fromUtf8("Nom image: Le nom de fichier doit être renseigné");
  QTest::newRow("name without an image") << "plan.bmp" << false << QString::fromUtf8("Nom image: Le nom de fichier doit être vide");
  QTest::newRow("name with a folder") << "../plan.bmp" << true
                                      << QString::fromUtf8("Nom image: Le nom de fichier ne doit désigner aucun dossier");
  QTest::newRow("absolute name") << "/tmp/plan.bmp" << true
                                 << QString::fromUtf8("Nom image: Le nom de fichier ne doit désigner aucun dossier");
  // ".." contains no slash, so looking for separators would not be enough to refuse it.
  QTest::newRow("parent folder itself") << ".." << true
                                        << QString::fromUtf8("Nom image: Le nom de fichier ne doit désigner aucun dossier");
  QTest::newRow("neither name nor image") << "" << false << "";
  QTest::newRow("plain name with an image") << "plan.bmp" << true << "";
}

void LayerDlgTest::fileNameRules() {
  QFETCH(QString, fileName);
  QFETCH(bool, withImage);
  QFETCH(QString, refusal);
  CTestPrompts prompts;
  CLayerDlg dlg(&kb_);
  CLayer layer;
  layer.name = "Fond";
  layer.description = "avant";
  dlg.setElt(&layer);
  if (withImage) {
    prompts.files.push_back(bitmapFile("choisi.bmp"));
    child<QToolButton>(&dlg, "browseImageToolButton")->click();
    // Drops the record of the file prompt, so that the next take() holds just what accept()
    // raised.
    prompts.take();
  }
  child<QLineEdit>(&dlg, "fileNameLineEdit")->setText(fileName);
  child<QTextEdit>(&dlg, "descTextEdit")->setPlainText("apres");
  dlg.accept();
  if (refusal.isEmpty()) {
    QCOMPARE(prompts.take(), QStringList());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(layer.imageFile, fileName.toStdString());
    // The data must be present exactly when an image was chosen.
    QCOMPARE(layer.imageData.empty(), !withImage);
    QCOMPARE(layer.description, std::string("apres"));
  } else {
    // The dialog stays open and the layer as it was.
    QCOMPARE(prompts.take(), QStringList{refusal});
    // QDialog starts with the result 0, which is Rejected. Finding it unchanged shows that
    // accept() stopped before closing the dialog.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(layer.imageFile.empty());
    QVERIFY(layer.imageData.empty());
    // The description was edited too, so the rules must be checked before anything is written;
    // otherwise a refused OK would leave the layer half changed.
    QCOMPARE(layer.description, std::string("avant"));
  }
}

void LayerDlgTest::cancel() {
  CTestPrompts prompts;
  CLayerDlg dlg(&kb_);
  CLayer layer;
  layer.name = "Fond";
  layer.types = {"Vanne"};
  dlg.setElt(&layer);
  child<QPushButton>(&dlg, "addPushButton")->click();
  // The click made the new item current, so this fills that item and not Vanne.
  child<QListWidget>(&dlg, "classListWidget")->currentItem()->setText("Pompe");
  child<QTextEdit>(&dlg, "descTextEdit")->setPlainText("changed");
  dlg.reject();
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  dlg.accept();  // the layer is forgotten: nothing is written
  QCOMPARE(layer.types, std::vector<std::string>{"Vanne"});
  QVERIFY(layer.description.empty());
}

QTEST_MAIN(LayerDlgTest)
#include "layerdlg_test.moc"
