// descdialog.cpp: the base of the description dialogs.
#include "varlanide/descdialogs/descdialog.h"

#include <QEvent>

void CDescDialog::retranslateForm() {
  if (retranslate) retranslate();
}

void CDescDialog::setTitle() {
  const QString title = titleText();
  if (!title.isNull()) setWindowTitle(title);
}

void CDescDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    // The form comes first because `retranslateUi` can also set the form's own window title, which
    // `setTitle` then replaces with the element's.
    retranslateForm();
    setTitle();
  }
  QDialog::changeEvent(event);
}
