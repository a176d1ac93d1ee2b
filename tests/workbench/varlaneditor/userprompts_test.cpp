// Tests of the prompts seam: installed prompts answer every question, critical messages
// of the text widgets reach them, and removing them restores the standard dialogs.
#include "utils/varlaneditor/userprompts.h"

#include "utils/varlaneditor/criticalmessage.h"

#include <QTest>

namespace {

/// Records each question as "kind|title|text" and answers from fixed values.
class CRecordingPrompts : public CUserPrompts {
 public:
  // The icon is recorded as its enum number, so the expected lists read 1 for information, 2 for
  // warning and 3 for critical.
  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                                      QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
    asked << QString("%1|%2|%3").arg(int(icon)).arg(title, text);
    return QMessageBox::Yes;
  }
  QString openFileName(QWidget*, const QString& caption, const QString& directory, const QString&) override {
    asked << "open|" + caption + "|" + directory;
    return "/chosen";
  }
  QColor color(QWidget*, const QColor& initial) override {
    asked << "color|" + initial.name();
    return Qt::red;
  }
  // Writes through `ok` unconditionally, so a caller has to pass a valid pointer.
  QString item(QWidget*, const QString& title, const QString&, const QStringList& items, int current, bool,
               bool* ok) override {
    asked << "item|" + title;
    *ok = true;
    // `value` yields an empty string for an index outside the list, where `at` would assert.
    return items.value(current);
  }
  QStringList asked;
};

}  // namespace

class UserPromptsTest : public QObject {
  Q_OBJECT

 private slots:
  void installedPromptsAnswer();
};

// Sends questions along two routes, the free message functions and `userPrompts()` itself, then
// checks that both ended in the same recorder.
void UserPromptsTest::installedPromptsAnswer() {
  CRecordingPrompts prompts;
  setUserPrompts(&prompts);
  // Compares addresses: the very object installed has to come back.
  QCOMPARE(&userPrompts(), &prompts);
  showCritical(nullptr, "Erreur", "a");
  showWarning(nullptr, "Attention", "b");
  showInformation(nullptr, "Information", "c");
  showCriticalMessage(nullptr, "Erreur de syntaxe", "d");
  QCOMPARE(userPrompts().openFileName(nullptr, "Choix", "/start", "*.bmp"), QString("/chosen"));
  QCOMPARE(userPrompts().color(nullptr, Qt::blue), QColor(Qt::red));
  bool ok = false;
  QCOMPARE(userPrompts().item(nullptr, "Ajout", "", {"DEPART", "ARRIVEE"}, 1, false, &ok), QString("ARRIVEE"));
  QVERIFY(ok);
  // One list checks content and order together. The colour entry is the initial blue, "#0000ff",
  // and not the red that was answered.
  QCOMPARE(prompts.asked, (QStringList{"3|Erreur|a", "2|Attention|b", "1|Information|c", "3|Erreur de syntaxe|d",
                                       "open|Choix|/start", "color|#0000ff", "item|Ajout"}));
  // The recorder is a local, so its pointer has to be taken out before the function ends.
  setUserPrompts(nullptr);
  QVERIFY(&userPrompts() != &prompts);
}

QTEST_MAIN(UserPromptsTest)
#include "userprompts_test.moc"
