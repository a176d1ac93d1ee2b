// dialogtestenv.h: what the description dialog tests share: a private configuration and
// temporary folder, the shipped keyword dictionary, prompts that answer at once and record
// what they were asked, and small builders of knowledge-base fixtures.
#pragma once

#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/prompts.h"
#include "../widgettexts.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>

/// Points the configuration and the temporary folder at `dir`, loads the shipped keyword
/// dictionary in French and empties the log; call from initTestCase and keep `dir` alive.
inline void prepareDialogTests(const QTemporaryDir& dir) {
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/home").toLocal8Bit());
  qputenv("XDG_CONFIG_DIRS", (dir.path() + "/etc").toLocal8Bit());
  qputenv("TMPDIR", dir.path().toLocal8Bit());
  QVERIFY(!configurationStore().isLoaded());
  QVERIFY(loadKeywordTables(QStringLiteral(VRL_BIN_DIR "/MotsClesBdCTravikV3.xml")));
  for (CKeywordTable* table : {&vrlKeywordTable(), &odKeywordTable(), &xmlTagTable(), &xmlValueTable()})
    table->english = false;
  CLogManager::instance()->clear();
}

/// Answers every question at once from queues and records it as "title: text" (message
/// boxes), "file: caption", "color", or "item: title".
class CTestPrompts : public IPrompter {
 public:
  CTestPrompts() { setPrompter(this); }
  ~CTestPrompts() override { setPrompter(nullptr); }

  QMessageBox::StandardButton message(QWidget*, EPromptKind, const QString& title, const QString& text,
                                      QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
    asked << title + ": " + text;
    return buttons.empty() ? QMessageBox::Ok : pop(buttons);
  }
  QString openFileName(QWidget*, const QString& caption, const QString&, const QString&, const QString&) override {
    asked << "file: " + caption;
    return files.empty() ? QString() : pop(files);
  }
  QString saveFileName(QWidget* parent, const QString& caption, const QString& directory,
                       const QString& filter, const QString&) override {
    return openFileName(parent, caption, directory, filter, QString());
  }
  void beep() override { asked << "beep"; }
  QColor color(QWidget*, const QColor&) override {
    asked << "color";
    return colors.empty() ? QColor() : pop(colors);
  }
  QString item(QWidget*, const QString& title, const QString&, const QStringList& list, int current, bool,
               bool* ok) override {
    asked << "item: " + title;
    *ok = !items.empty();
    return items.empty() ? list.value(current) : pop(items);
  }

  /// The questions asked so far, forgotten.
  QStringList take() {
    QStringList list = asked;
    asked.clear();
    return list;
  }

  QStringList asked;
  std::deque<QMessageBox::StandardButton> buttons;  ///< Empty: Ok.
  std::deque<QString> files;                        ///< Empty: cancelled.
  std::deque<QColor> colors;                        ///< Empty: cancelled.
  std::deque<QString> items;                        ///< Empty: cancelled.

 private:
  template <class T>
  static T pop(std::deque<T>& queue) {
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

/// The widget of `dialog` named `name`; fails the test when there is none.
template <class T>
T* child(QObject* dialog, const char* name) {
  T* widget = dialog->findChild<T*>(QLatin1String(name));
  if (!widget) qFatal("no widget %s", name);
  return widget;
}

/// Runs `action` on the next modal dialog once it is shown (polling for a few seconds); the
/// action is expected to close it. Answers a flag set once the action ran.
inline std::shared_ptr<bool> onNextModal(std::function<void(QDialog*)> action) {
  struct CPoller {
    std::function<void(QDialog*)> action;
    std::shared_ptr<bool> ran = std::make_shared<bool>(false);
    int tries = 0;
    void step() {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        *ran = true;
        action(dialog);
      } else if (++tries < 500) {
        QTimer::singleShot(10, [this] { step(); });
        return;
      }
      delete this;
    }
  };
  auto* poller = new CPoller{std::move(action)};
  std::shared_ptr<bool> ran = poller->ran;
  QTimer::singleShot(0, [poller] { poller->step(); });
  return ran;
}

/// Adds a class declared in the text (line `line`), of `kind` (1 node, -1 link, 0 none).
inline CVrlClass* addClass(CVrlKB& kb, const char* name, int kind, int line = 1) {
  auto cls = std::make_unique<CVrlClass>(name);
  cls->owner = &kb;
  cls->kind = kind;
  cls->textLine = line;
  CVrlClass* raw = cls.get();
  kb.classes[name] = std::move(cls);
  return raw;
}

/// Adds a member of `kind` (a CVrlKB::MemberKind bit) to a class.
inline void addMember(CVrlClass* cls, int kind, const char* name) { cls->members[kind].emplace_back(name); }
