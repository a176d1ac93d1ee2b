// processorruns.h: verification, instantiation and inheritance by the processor, the
// precompilation, the outside programs, and the way from a diagnostic to its line.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

class CFBController;
class CKBController;
class CKBDocument;
class CWindowServices;
class CPlainTextEdit;
class CProcessorRun;
class QAction;

/// Runs the processor on scratch copies of the knowledge base and the current fact base and
/// shows what it says: diagnostics in the output panel, results in read-only windows, the
/// copies' names replaced by the documents' own. A double-click on a diagnostic of the output
/// panel or of an inheritance result leads to its line. The slots are those of the form's
/// processor actions, connected by the constructor.
class CProcessorRuns : public QObject {
  Q_DECLARE_TR_FUNCTIONS(CMainWindow)

 public:
  CProcessorRuns(CWindowServices& window, CKBDocument& document, CKBController& kbCommands, CFBController& factBases);
  ~CProcessorRuns() override;

  /// Verifies the knowledge base with the processor, with errors only or with warnings too:
  /// 1 correct, 0 diagnostics shown, -1 not run (not saved, not started, failed or stopped).
  int runVerification(bool show, bool withWarnings = false);
  /// Instantiates the knowledge base against the current fact base: the order-0 text (or
  /// "OK" with `keepResult`, the file staying for an outside program); empty on failure.
  QByteArray runInstantiation(bool keepResult);

  /// Verify: the knowledge base alone, or with the current fact base; `withWarnings` for the
  /// variant that shows warnings too.
  void on_actionVerify_triggered(bool withWarnings = false);
  void on_actionInstanciate_triggered();
  void on_actionInherit_triggered();
  void on_actionPrecompile_triggered();
  void on_menuExtCodes_aboutToShow();
  void on_menuExtCodes_triggered(QAction* action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// The -D arguments of the precompilation constants that have a value.
  QStringList definitionArguments() const;
  /// Writes the scratch copies into the run's folder and runs the processor with
  /// `arguments`; false, after saying why, when the copies could not be written or the
  /// processor did not start, failed or was stopped (diagnostics are in the output panel).
  bool runProcessor(CProcessorRun& run, QStringList arguments, bool withFactBase);
  /// Takes the names the documents' windows show for the scratch copies of the run to come.
  void nameScratchCopies(bool withFactBase);
  /// The processor's text `bytes` with the scratch copies' names replaced by the documents'.
  QString shownText(const QByteArray& bytes) const;
  /// A read-only result window holding `text`.
  CPlainTextEdit* addResultWindow(const QString& name, const QString& text, bool english);

  CWindowServices& window;         ///< The window showing the output and the results.
  CKBDocument& document;       ///< The knowledge base.
  CKBController& kbCommands;   ///< Writes the scratch copy of the knowledge base.
  CFBController& factBases;    ///< Writes the scratch copy of the current fact base.
  QString externalRunFolder;   ///< Scratch folder kept for the last outside program.
  QString baseName;            ///< The knowledge base's files without extension, as the last run named them.
  QString factBaseName;        ///< The fact base's file, as the last run named it.
  bool lastRunFailed = false;  ///< The last processor run did not end normally (already said).
};
