// occurrencedlg.h: the dialog of an occurrence rule declaration and its alternatives.
#pragma once

#include <QDialog>
#include <QVariantList>
#include <memory>

#include "varlanide/eltdialogs/ruledecl.h"

class CVrlKB;
namespace Ui {
class OccurrenceDlg;
}

/// Edits an occurrence rule record: name, label, groups, SI condition, and one page per
/// alternative (type, name, label, action, law parameters) below them; the first page also
/// carries the rule's law. A law other than an instantaneous one hides the further pages and
/// locks adding and deleting them. Refuses a rule without alternatives and alternatives
/// without type or name; writes into the record only when accepted.
class COccurrenceDlg : public QDialog {
  Q_OBJECT

 public:
  COccurrenceDlg(CVrlKB* kb, QWidget* parent = nullptr);
  ~COccurrenceDlg() override;

  /// Removes the alternative pages, then shows `record` (kept, not owned); null stops there.
  void setElt(COccurrenceDecl* record);
  /// Appends a page for an alternative of `type` (-1 none); `law` empty shows no law.
  /// `source` is the index of the record's alternative shown, -1 for a new one.
  void addAlternativePage(int type, const QString& law, const QString& name, const QString& parameters,
                          const QString& label, const QString& action, int source = -1);

 public slots:
  /// Checks the pages, writes the form into the record and closes accepted; on a failed
  /// check shows the message and stays open. Without a record, closes rejected.
  void accept() override;

 protected:
  void changeEvent(QEvent* event) override;

 private slots:
  void on_addGroupToolButton_clicked();
  void on_delGroupToolButton_clicked();
  void on_addToolButton_clicked();
  void on_delToolButton_clicked();
  /// Shows the pages after the first and unlocks adding and deleting for an instantaneous law.
  void lawComboBox_currentIndexChanged(int index);

 private:
  /// The alternative pages in order.
  QList<QWidget*> pages() const;
  /// Whether the law at `index` of the first page's law combo is instantaneous.
  bool instantaneous(int index) const;

  std::unique_ptr<Ui::OccurrenceDlg> ui_;  ///< The form.
  CVrlKB* kb_;                             ///< Read for names; not owned.
  COccurrenceDecl* record_ = nullptr;      ///< The record of the run; not owned.
  QVariantList groupChoices_;              ///< 2, then the knowledge base's groups.
};
