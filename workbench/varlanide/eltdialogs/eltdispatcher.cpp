// eltdispatcher.cpp: from a declaration of the knowledge-base text to its element dialog
// and back.
#include "varlanide/eltdialogs/eltdispatcher.h"

#include <memory>

#include "utils/logmanager.h"
#include "utils/varlaneditor/criticalmessage.h"
#include "varlanide/eltdialogs/interactiondlg.h"
#include "varlanide/eltdialogs/interfacedlg.h"
#include "varlanide/eltdialogs/occurrencedlg.h"
#include "varlanide/eltdialogs/simplevrleltdlg.h"
#include "varlanide/eltdialogs/variabledlg.h"

namespace {

/// Element kinds (the section keywords' order) that have a dialog.
enum { kSteps = 0, kTypes = 3, kInterfaces = 5, kConstants = 6, kEffects = 9, kInteractions = 10, kOccurrences = 11 };

/// The record kind of a step, group, system or type declaration.
int simpleRecordKind(int kind) {
  // Systems and types swap places: section kind 2 becomes record kind 3, and 3 becomes 2. The
  // index isn't checked, so callers must pass 0 to 3.
  static const int kRecordKinds[] = {0, 1, 3, 2};
  return kRecordKinds[kind];
}

}  // namespace

CEltDispatcher::CEltDispatcher(CVrlKB* kb, QWidget* parent) : kb_(kb), parent_(parent) {}

template <class Dialog, class Record>
CEltDispatcher::Result CEltDispatcher::run(QPointer<Dialog>& dialog, Record& record,
                                           QString (*write)(const Record&), QString* written) {
  // The record has already been parsed when run() is called, so the log holds the errors of that
  // reading.
  CLogManager* log = CLogManager::instance();
  if (log->errorCount() != 0) showCriticalMessage(parent_, QStringLiteral("Erreur"), log->text());
  // The QPointer turns null when its dialog is destroyed, for example with the parent, and a new
  // one is then created.
  if (!dialog) dialog = new Dialog(kb_, parent_);
  dialog->setElt(&record);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  // The record dies when edit() returns while the dialog is kept, so the pointer has to be taken
  // back. The test is needed because the dialog may be destroyed while exec() runs its event loop.
  if (dialog) dialog->setElt(nullptr);
  // After a cancel `*written` keeps what the caller had in it.
  if (accepted) *written = write(record);
  return accepted ? Accepted : Cancelled;
}

CEltDispatcher::Result CEltDispatcher::edit(const QString& text, int kind, QString* written, int* writtenKind) {
  *writtenKind = kind;
  // Stays NoDialog for kind 4 and for values outside 0 to 11.
  Result result = NoDialog;
  if (kind >= kSteps && kind <= kTypes) {
    std::unique_ptr<CSimpleEltDecl> record(parseSimpleEltDecl(text, simpleRecordKind(kind)));
    result = run(simple_, *record, simpleEltDeclText, written);
  } else if (kind == kInterfaces) {
    std::unique_ptr<CInterfaceDecl> record(parseInterfaceDecl(text));
    result = run(interface_, *record, interfaceDeclText, written);
  } else if (kind >= kConstants && kind <= kEffects) {
    std::unique_ptr<CVariableDecl> record(parseVariableDecl(text, kind - kConstants));
    // The kind is read back from the record after the run because the dialog may have changed it:
    // varKind 1 gives element kind 7.
    result = run(variable_, *record, variableDeclText, written);
    *writtenKind = record->varKind + kConstants;
  } else if (kind == kInteractions) {
    std::unique_ptr<CInteractionDecl> record(parseInteractionDecl(text));
    result = run(interaction_, *record, interactionDeclText, written);
  } else if (kind == kOccurrences) {
    std::unique_ptr<COccurrenceDecl> record(parseOccurrenceDecl(text));
    result = run(occurrence_, *record, occurrenceDeclText, written);
  }
  // Done on every path, so that the error count seen by the next run() starts from zero.
  CLogManager::instance()->clear();
  return result;
}
