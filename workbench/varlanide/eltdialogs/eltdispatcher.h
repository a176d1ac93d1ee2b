// eltdispatcher.h: from a declaration of the knowledge-base text to its element dialog and
// back to the text.
#pragma once

#include <QPointer>
#include <QString>

class CInteractionDlg;
class CInterfaceDlg;
class COccurrenceDlg;
class CSimpleVrlEltDlg;
class CVariableDlg;
class CVrlKB;
class QWidget;

/// Runs the element dialogs on declarations: reads the declaration of an element kind (the
/// index of its section keyword) into its record, runs the kind's dialog modally and gives
/// back the regenerated declaration. The dialogs are created on first use as children of
/// the parent widget and kept; each run's record lives for that run only.
class CEltDispatcher {
 public:
  /// How a run ended.
  enum Result {
    NoDialog,   ///< The kind has no dialog; nothing was shown.
    Cancelled,  ///< The dialog was cancelled: the text stays as it is.
    Accepted    ///< The dialog was accepted: `written` and `writtenKind` hold the new declaration.
  };

  CEltDispatcher(CVrlKB* kb, QWidget* parent);

  /// Reads `text` (a declaration without its section keyword, empty for a new element) of
  /// element kind `kind`; when reading logged errors, shows the log in a critical box
  /// titled "Erreur" before the dialog. On acceptance gives the declaration and the kind to
  /// write it as (a variable's kind may have changed). The log is cleared at the end.
  Result edit(const QString& text, int kind, QString* written, int* writtenKind);

 private:
  template <class Dialog, class Record>
  Result run(QPointer<Dialog>& dialog, Record& record, QString (*write)(const Record&), QString* written);

  CVrlKB* kb_;                          ///< Given to the dialogs; not owned.
  QWidget* parent_;                     ///< Parent of the dialogs and of the messages.
  QPointer<CSimpleVrlEltDlg> simple_;   ///< Steps, groups, types, systems.
  QPointer<CInterfaceDlg> interface_;   ///< Interfaces.
  QPointer<CVariableDlg> variable_;     ///< Constants, attributes, failures, effects.
  QPointer<CInteractionDlg> interaction_;  ///< Interaction rules.
  QPointer<COccurrenceDlg> occurrence_;    ///< Occurrence rules.
};
