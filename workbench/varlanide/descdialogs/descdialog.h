// descdialog.h: the base of the description dialogs: a title that names the element shown,
// set again with the form's texts when the interface language changes.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

/// A description dialog whose title names the element it shows. On a change of interface
/// language the form is retranslated, then the title set again.
class CDescDialog : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;

 protected:
  /// Sets `form` up on this dialog; it is retranslated on a change of interface language.
  template <class Form>
  void setupForm(Form& form) {
    form.setupUi(this);
    retranslate = [this, &form] { form.retranslateUi(this); };
  }
  /// The title naming the element shown; a null text leaves the title as it is.
  virtual QString titleText() const = 0;
  /// Retranslates the form; a dialog whose layout follows its texts adds to it.
  virtual void retranslateForm();
  /// Sets the title `titleText` gives.
  void setTitle();
  void changeEvent(QEvent* event) override;

 private:
  std::function<void()> retranslate;  ///< The form's retranslation, once set up.
};
