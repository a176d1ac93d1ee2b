// criticalmessage.cpp: critical messages of the text widgets.
#include "utils/varlaneditor/criticalmessage.h"

#include <QMessageBox>

namespace {

// Being local, the sink is built on first use, so it can be installed even while other static
// objects are being initialised.
CriticalMessageSink& installedSink() {
  static CriticalMessageSink sink;
  return sink;
}

}  // namespace

void setCriticalMessageSink(CriticalMessageSink sink) { installedSink() = std::move(sink); }

void showCriticalMessage(QWidget* parent, const QString& title, const QString& text) {
  // An empty std::function tests false, which selects the message box.
  if (installedSink())
    installedSink()(parent, title, text);
  else
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}
