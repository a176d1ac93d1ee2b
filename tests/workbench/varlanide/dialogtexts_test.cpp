// Every dialog of the workbench in both interface languages: no label, button, title, column
// title or item text is clipped or elided, nothing stays in French in the English interface,
// and the toolkit's own buttons speak the interface's language.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <functional>

#include "kb/algo.h"
#include "kb/cnxpoint.h"
#include "kb/cstprec.h"
#include "kb/filter.h"
#include "kb/layer.h"
#include "kb/nrg.h"
#include "kb/procmodel.h"
#include "translatelib/translatedlg.h"
#include "utils/varlaneditor/finddlg.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/descdialogs/algodlg.h"
#include "varlanide/descdialogs/cnxpointdlg.h"
#include "varlanide/descdialogs/cstprecdlg.h"
#include "varlanide/descdialogs/filterdlg.h"
#include "varlanide/descdialogs/graphvariantdlg.h"
#include "varlanide/descdialogs/layerdlg.h"
#include "varlanide/descdialogs/nrgdlg.h"
#include "varlanide/descdialogs/procmodeldlg.h"
#include "varlanide/descdialogs/vrlclassdlg.h"
#include "varlanide/eltdialogs/optionsdlg.h"
#include "workbenchtest.h"

namespace {

/// The French source texts whose English translation differs, by translation context, from
/// the translation sources; a text "... %1 ..." is kept as a pattern.
using CFrenchTexts = QHash<QString, QList<QRegularExpression>>;
// Walks the elements of each file in one pass. In a .ts file the context's name comes before its
// messages and the source before its translation, so the last values read are the ones a
// translation belongs to.
CFrenchTexts frenchOnlyTexts() {
  CFrenchTexts texts;
  const QDir folder(QStringLiteral(VRL_SOURCE_DIR "/resources/translations"));
  for (const QString& name : folder.entryList({QStringLiteral("*_en.ts")})) {
    QFile file(folder.filePath(name));
    // A file that cannot be opened is left out silently; initTestCase() checks that enough
    // contexts were found.
    if (!file.open(QIODevice::ReadOnly)) continue;
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
      // Returns false at an end tag, which is simply stepped over here. The loop stops at the end
      // of the document or at a parse error, since atEnd() is true for both.
      if (!xml.readNextStartElement()) continue;
      if (xml.name() == QLatin1String("name")) {
        context = xml.readElementText();
      } else if (xml.name() == QLatin1String("source")) {
        source = xml.readElementText();
      } else if (xml.name() == QLatin1String("translation")) {
        const QString translation = xml.readElementText();
        // A word spelled alike in both languages proves nothing and is left out. An empty
        // translation differs from its source and is kept, so a text without a translation is
        // reported when it appears.
        if (translation != source && !source.trimmed().isEmpty()) {
          QString pattern = QRegularExpression::escape(source);
          pattern.replace(QStringLiteral("%1"), QStringLiteral(".*"));
          // Anchored at both ends, so "Nom" does not match a longer text that merely begins with
          // it.
          texts[context] << QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"));
        }
      }
    }
  }
  return texts;
}

/// The texts a widget shows: its own, its items', its columns' and its tabs'.
QStringList shownTexts(const QWidget* widget) {
  // The casts are independent of each other, and a widget of none of these classes gives an empty
  // list. For a label, button or group box the list has exactly one text, which textProblems()
  // uses to name the widget in its message.
  QStringList texts;
  if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
  // Covers push, tool, check and radio buttons alike, since they share this base class.
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
  if (const auto* box = qobject_cast<const QGroupBox*>(widget)) texts << box->title();
  if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  // An editable box holds names and values of the knowledge base, not texts of the interface.
  if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && !combo->isEditable())
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  if (const auto* header = qobject_cast<const QHeaderView*>(widget))
    for (int i = 0; header->model() && i < header->count(); ++i)
      texts << header->model()->headerData(i, header->orientation()).toString();
  return texts;
}

/// What is wrong with the texts of a shown dialog: a text clipped or elided, or, in the
/// English interface, a French text.
QStringList textProblems(QWidget* dialog, bool english, const CFrenchTexts& frenchTexts) {
  // First collects the French patterns that can concern this dialog, then takes its visible
  // widgets one at a time: own width, column titles, items, language. An empty result means
  // nothing was found. The dialog must already be shown and laid out, because the checks compare
  // actual sizes.
  QStringList problems;
  // The translation contexts of the dialog: its classes and its forms' names.
  QList<QRegularExpression> french;
  // A set, because many children share a class and its patterns are wanted once.
  QSet<QString> contexts;
  QList<QObject*> objects = dialog->findChildren<QObject*>();
  // findChildren() does not return the object it is called on, so the dialog is added by hand,
  // here and in the widget list below.
  objects << dialog;
  for (const QObject* object : objects)
    contexts << QString::fromLatin1(object->metaObject()->className()) << object->objectName();
  // value() gives an empty list for a context without French texts, which is the case for the
  // toolkit's plain class names unless a translation file names them.
  for (const QString& context : contexts) french << frenchTexts.value(context);
  const auto at = [](const QWidget* widget) { return widget->objectName() + u'(' + widget->metaObject()->className() + u')'; };
  QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
  widgets.prepend(dialog);
  for (QWidget* widget : widgets) {
    // Pages of a tab widget that are not in front count as invisible and are passed over; their
    // tab titles are still read from the tab widget.
    if (!widget->isVisible()) continue;
    // Tool buttons are not among the classes measured for width, but shownTexts() still gives
    // their text to the language check.
    const bool ownText = qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget) ||
                         qobject_cast<QRadioButton*>(widget) || qobject_cast<QPushButton*>(widget) ||
                         qobject_cast<QGroupBox*>(widget);
    auto* label = qobject_cast<QLabel*>(widget);
    // A push button's least width is the style's, wider than a short text needs: its text
    // needs its widest line within the button's frame.
    auto* push = qobject_cast<QPushButton*>(widget);
    // The & that marks the shortcut takes no room, so it is removed before measuring. With a
    // widest line of 40 pixels and a frame width of 2, a push button needs 40 + 2 * (2 + 1) = 46.
    const int needed =
        push ? QFontMetrics(push->font()).size(0, push->text().remove(u'&')).width() +
                   2 * (push->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push) + 1)
             : widget->minimumSizeHint().width();
    // A label that wraps can be narrower than its text, and an empty one has nothing to clip, so
    // neither is measured.
    if (ownText && !(label && (label->wordWrap() || label->text().isEmpty())) && widget->width() < needed)
      problems << QStringLiteral("clipped %1 \"%2\": %3 < %4")
                      .arg(at(widget), shownTexts(widget).value(0))
                      .arg(widget->width())
                      .arg(needed);
    if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->orientation() == Qt::Horizontal) {
      for (int i = 0; i < header->count(); ++i) {
        const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
        // A hidden section has size 0 and would otherwise be reported; a column without a title
        // has nothing to clip.
        if (!header->isSectionHidden(i) && !text.isEmpty() && header->sectionSize(i) < header->sectionSizeHint(i))
          problems << QStringLiteral("clipped column title \"%1\" of %2").arg(text, at(widget->parentWidget()));
      }
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
      // Every item shown whole: its text, with its icon and margins, within its cell.
      const QFontMetrics metrics(view->font());
      // Room on both sides of the text: a style margin of 2 gives 2 * (2 + 1) = 6 pixels.
      const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
      // A std::function and not a plain auto lambda, because it calls itself for the children of
      // expanded rows. It captures by reference and is used only inside this block.
      std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < view->model()->rowCount(parent); ++row) {
          for (int column = 0; column < view->model()->columnCount(parent); ++column) {
            const QModelIndex index = view->model()->index(row, column, parent);
            const QString text = index.data().toString();
            const QRect cell = view->visualRect(index);
            // Leaves out what cannot be judged by one line's width: texts of several lines, cells
            // without a rectangle, and cells scrolled out of the viewport.
            if (text.isEmpty() || text.contains(u'\n') || !cell.isValid() ||
                !view->viewport()->rect().intersects(cell))
              continue;
            // For a text of 50 pixels, a margin of 6 and an icon of 16, the cell needs 50 + 6 + 16
            // + 4 = 76.
            int needed = metrics.horizontalAdvance(text) + margin;
            if (!index.data(Qt::DecorationRole).isNull()) needed += view->iconSize().width() + 4;
            if (cell.width() < needed)
              problems << QStringLiteral("elided item \"%1\" of %2: %3 < %4").arg(text, at(view)).arg(cell.width()).arg(needed);
          }
          const QModelIndex first = view->model()->index(row, 0, parent);
          auto* tree = qobject_cast<QTreeView*>(view);
          // Goes down only into expanded rows, since the children of a collapsed one are not
          // displayed. In a list or table the cast gives null and the walk stays on one level.
          if (tree && tree->isExpanded(first)) walk(first);
        }
      };
      walk(QModelIndex());
    }
    if (english) {
      QStringList texts = shownTexts(widget);
      // The title belongs to the window and is not among the texts of shownTexts(), so it is added
      // once, for the dialog itself.
      if (widget == dialog) texts << dialog->windowTitle();
      for (const QString& text : texts) {
        // Compared with and without the shortcut mark, because the source text in the translation
        // file may carry the & or not: a shown "&Nom" fits a source "Nom" through its plain form.
        const QString plain = QString(text).remove(u'&');
        for (const QRegularExpression& pattern : french)
          if (!plain.isEmpty() && (pattern.match(text).hasMatch() || pattern.match(plain).hasMatch())) {
            problems << QStringLiteral("French \"%1\" in %2").arg(text, at(widget));
            // One report per text is enough, even if several contexts contain it.
            break;
          }
      }
    }
  }
  // The toolkit's standard buttons in the interface's language.
  for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
      if (cancel->text().remove(u'&') != (english ? QStringLiteral("Cancel") : QStringLiteral("Annuler")))
        problems << QStringLiteral("standard button \"%1\" in %2").arg(cancel->text(), at(box));
  return problems;
}

}  // namespace

// Builds or opens each dialog in turn and gathers what textProblems() says about it. Dialogs that
// can be constructed directly go through problemsOf(); those the editor opens by itself go through
// problemsOfModal(). A new window is made for each language row and dropped after it.
class DialogTextsTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    wbtest::initWorkbenchTests(dir_);
    french_ = frenchOnlyTexts();
    // Guards the language check: with a wrong folder the table would be empty, no text would ever
    // count as French, and the test would pass without testing anything.
    QVERIFY(french_.size() > 20);
  }
  void init() { newWindow(); }
  void cleanup() {
    // The window goes first, so the language is reset with no window to update, hence the null
    // argument. The reset matters because the language outlives the row.
    dropWindow();
    setInterfaceLanguage(QStringLiteral("fr"), nullptr);
  }

  void dialogsShowTheirWholeTexts_data();
  void dialogsShowTheirWholeTexts();

 private:
  /// The problems of the dialog `make` builds, shown.
  QStringList problemsOf(const std::function<QDialog*()>& make, bool english);
  /// The problems of the modal dialog that `command` opens.
  QStringList problemsOfModal(const std::function<void()>& command, bool english);

  // Filled once in initTestCase() and only read afterwards.
  CFrenchTexts french_;  ///< French texts of the interface, by context.
};

// Takes a function that builds the dialog and owns the result. The dialog has the main window as
// parent, but deleting it here removes it from that parent, so it is not deleted twice.
QStringList DialogTextsTest::problemsOf(const std::function<QDialog*()>& make, bool english) {
  std::unique_ptr<QDialog> dialog(make());
  dialog->show();
  // Sizes are final only after the window has been shown and laid out. A dialog that never appears
  // becomes a problem of its own instead of an empty, passing list.
  if (!QTest::qWaitForWindowExposed(dialog.get())) return {QStringLiteral("not shown")};
  QCoreApplication::processEvents();
  return textProblems(dialog.get(), english, french_);
}

QStringList DialogTextsTest::problemsOfModal(const std::function<void()>& command, bool english) {
  // Stays as the answer when no modal dialog is found; the timer's function replaces it once it
  // has one.
  QStringList problems{QStringLiteral("no dialog")};
  // Started before the command because command() does not return while its dialog is open. The
  // dialog's own event loop fires the timer, the texts are examined there, and reject() ends that
  // loop so that command() can return.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    QCoreApplication::processEvents();
    problems = textProblems(dialog, english, french_);
    dialog->reject();
  });
  command();
  return problems;
}

void DialogTextsTest::dialogsShowTheirWholeTexts_data() {
  QTest::addColumn<bool>("english");
  QTest::newRow("French") << false;
  QTest::newRow("English") << true;
}

void DialogTextsTest::dialogsShowTheirWholeTexts() {
  QFETCH(bool, english);
  // Comes before any dialog is built, so that they are created with their texts in this language.
  wbtest::useInterfaceLanguage(english ? QStringLiteral("en") : QStringLiteral("fr"), window_.get());
  openCircuit();
  // Ordered by the dialog's name, which gives the final message a stable order.
  std::map<QString, QStringList> problems;
  CVrlClass* vanne = kb_->declaredClass("Vanne");
  QVERIFY(vanne);

  // The description dialogs, on elements of the circuit or new ones.
  CFilter filter;
  CLayer layer;
  CNRG group("Standard");
  CCstPrec constant("VERSION");
  CAlgo algo("Calcul");
  CProcModel model("Arbres", 0);
  CCnxPoint point("entree");
  // Takes the circuit's first filter if it has one and the new, bare one otherwise; the algorithm
  // below follows the same rule. The local elements outlive the dialogs, because problemsOf()
  // destroys its dialog before it returns.
  problems["filter"] = problemsOf([&] { auto* d = new CFilterDlg(kb_, window_.get()); d->setElt(kb_->filters.empty() ? &filter : kb_->filters.front().get()); return d; }, english);
  problems["layer"] = problemsOf([&] { auto* d = new CLayerDlg(kb_, window_.get()); d->setElt(&layer); return d; }, english);
  problems["naming rules"] = problemsOf([&] { auto* d = new CNrgDlg(window_.get()); d->setElt(&group); return d; }, english);
  problems["constant"] = problemsOf([&] { auto* d = new CCstPrecDlg(window_.get()); d->setElt(&constant); return d; }, english);
  problems["algorithm"] = problemsOf([&] { auto* d = new CAlgoDlg(kb_, window_.get()); d->setElt(kb_->algorithms.empty() ? &algo : kb_->algorithms.front().get()); return d; }, english);
  problems["processing model"] = problemsOf([&] { auto* d = new CProcModelDlg(kb_, window_.get()); d->setElt(&model); return d; }, english);
  problems["type"] = problemsOf([&] { auto* d = new CVrlClassDlg(window_.get()); d->setElt(vanne); return d; }, english);
  // This dialog and the next receive their element in the constructor, so there is no setElt()
  // call.
  problems["connection point"] = problemsOf([&] { return new CCnxPointDlg(vanne, &point, window_.get()); }, english);
  problems["graphic variant"] = problemsOf([&] { return new CGraphVariantDlg(vanne, &vanne->defaultVariant, true, true, window_.get()); }, english);
  problems["options"] = problemsOf([&] { return new COptionsDlg(window_.get()); }, english);
  problems["translation"] = problemsOf([&] { return new CTranslateDlg(window_.get()); }, english);
  problems["find"] = problemsOf([&] { return new CFindDlg(window_->kbTextEditor()); }, english);

  // The element dialogs, on the declarations of the sample base.
  const QString path = folder_->filePath(QStringLiteral("centrale.vl"));
  // Works on a copy, so the sample in the source tree is not the file being opened. QFile::copy()
  // does not overwrite, so the folder must not already hold a centrale.vl.
  QVERIFY(QFile::copy(QStringLiteral(VRL_SOURCE_DIR "/resources/samples/fr/centrale.vl"), path));
  QVERIFY(window_->kbCommands().openKB(path));
  CVarlanEditor* editor = window_->kbTextEditor();
  // First the name used in the report, then a text to look for in the source. Most markers include
  // the keyword that follows the name, so that a mere mention of the name elsewhere is not taken
  // for the declaration.
  const std::pair<const char*, const char*> declarations[] = {
      {"interaction", "refoulement ETAPE"}, {"occurrence", "casse SI"},          {"variable", "debit_nominal DOMAINE"},
      {"interface", "amont CARDINAL"},      {"type", "TYPE Pompe"},              {"group", "exploitation LIBELLE"}};
  for (const auto& [name, marker] : declarations) {
    // indexOf() gives the first occurrence, or -1, which the next line turns into a failure naming
    // the marker.
    const int at = int(editor->toPlainText().indexOf(QLatin1String(marker)));
    QVERIFY2(at >= 0, marker);
    QTextCursor cursor = editor->textCursor();
    // Two characters further on, the cursor stands inside the marker's first word and not at its
    // edge: a marker found at 100 puts it at 102.
    cursor.setPosition(at + 2);
    // textCursor() returned a copy, so moving it has no effect on the editor until it is set back.
    editor->setTextCursor(cursor);
    // The editor chooses which dialog to open from the cursor's place. If it opens none, the entry
    // holds "no dialog" and the test fails.
    problems[QString::fromLatin1(name)] = problemsOfModal([editor] { editor->editElementAtCursor(-1); }, english);
  }

  // Everything is collected before the single check, so one run lists the problems of all the
  // dialogs instead of stopping at the first.
  QStringList all;
  for (const auto& [name, found] : problems)
    for (const QString& problem : found) all << name + QStringLiteral(": ") + problem;
  QVERIFY2(all.isEmpty(), qPrintable(all.join(u'\n')));
}

QTEST_MAIN(DialogTextsTest)
#include "dialogtexts_test.moc"
