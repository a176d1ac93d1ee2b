// panelscontroller.h: the description and information panels of the main window, kept in
// step with the Varlan text, the knowledge base and the XML description text.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "utils/progress.h"
#include "varlanide/panelelements.h"
#include "varlanide/windowparts.h"

class CFBController;
class CKBDocument;
class CWindowServices;
class CVrlKB;
class QComboBox;
class QListWidget;
class QProgressDialog;
class QTreeWidget;
class QWidget;

/// Progress of long work on a knowledge-base text of `textSize` characters, in `steps` steps.
/// From kLongWorkSize characters on, a busy cursor and a progress dialog show at once; what
/// the running step reports (`reportProgress`) moves the bar, and the window paints then and
/// between steps (user input is held, then goes where `heldinput` says); a shorter text shows
/// nothing. The cursor and the dialog go with the object, which also gives the system back the
/// memory the work freed (with `keepReserve`, only what exceeds the memory in use: see
/// `releaseFreedMemory`).
class CLongWork {
  Q_DECLARE_TR_FUNCTIONS(CMainWindow)

 public:
  static constexpr qsizetype kLongWorkSize = 1 << 20;

  CLongWork(QWidget* window, const QString& label, qsizetype textSize, int steps, bool keepReserve = false);
  ~CLongWork();
  CLongWork(const CLongWork&) = delete;
  CLongWork& operator=(const CLongWork&) = delete;

  /// Marks a step done and lets the window paint.
  void step();
  /// Ends the work early: the cursor and the dialog go (before a message, say).
  void done();

 private:
  /// Units of the bar a step takes.
  static constexpr int kStepUnits = 100;
  /// The running step has done `part` of its work (0 to 1).
  void advance(double part);

  std::unique_ptr<QProgressDialog> dialog;  ///< Null for a short text.
  QPointer<QWidget> forWindow;              ///< The window the work is for.
  int stepsDone = 0;                        ///< Steps marked done.
  CProgressSink outerSink;                  ///< The sink given back at the end.
  bool keepReserve;                         ///< See `releaseFreedMemory`.
};

/// Moves data between the text, the panels and the knowledge base, one function a direction:
/// `refresh` fills every panel from the knowledge base; `apply` reads the changed text and
/// copies the changed panels into the knowledge base, then rewrites the XML text. Items of
/// the panels carry their elements through `elements`.
class CPanelsController : public QObject {
  Q_DECLARE_TR_FUNCTIONS(CMainWindow)

 public:
  CPanelsController(CWindowServices& window, CKBDocument& document, CFBController& factBases);

  /// Fills every panel from the knowledge base.
  void refresh();
  /// Reads the changed text and copies the changed panels into the knowledge base, then
  /// rewrites the XML text; a text the reader refuses leaves everything as it was.
  void apply();

  CPanelElements& elements() { return panelElements; }
  /// Marks the description changed through the panels.
  void xmlKbModified();
  /// The inheritance choice changed.
  void autoInheritModified();
  /// The panel-side QZM icon and symbol, written into the knowledge base by `apply`.
  std::vector<char>& qzmIcon() { return qzmIconBytes; }
  std::vector<char>& qzmSymbol() { return qzmSymbolBytes; }
  /// Shows the panel's QZM icon.
  void showQzmIcon();

  // Items of the description panels.
  void itemRenamed(QTreeWidgetItem* item, int column);
  void itemRenamed(QListWidgetItem* item);
  /// Shows the element of an item in the XML text.
  void itemDoubleClicked(QTreeWidgetItem* item);
  void itemDoubleClicked(QListWidgetItem* item);
  /// Shows the element of the current item of `panel` in the XML text.
  void selectXML(const QWidget* panel);

 private:
  /// The information fields and the QZM icon, from the knowledge base.
  void refreshInformation();
  /// The description panels' items, made again from the knowledge base's lists.
  void refreshDescriptionLists();
  void refreshDescriptionTrees();
  /// Copies the information fields into the knowledge base.
  void applyInformation();
  /// Rebuilds the knowledge base's element lists in the panels' order.
  void applyDescriptionLists();
  /// Fills the information panel and the completion names; keeps the typed steps when asked.
  void refreshInformationPanel(bool keepStepTexts);
  /// Fills one step combo box with the knowledge base's steps, showing `text`.
  void fillStepComboBox(QComboBox* box, const QString& text);
  /// Rebuilds one element list of the knowledge base from its panel.
  template <class Element, class Items>
  void rebuildFromPanel(std::vector<std::unique_ptr<Element>>& list, const Items& items);
  /// Regenerates the XML text from the knowledge base.
  void regenerateXmlText();

  CWindowServices& window;              ///< The window showing the panels.
  const SInformationPanel& info;    ///< Its information panel.
  const SDescriptionPanels& lists;  ///< Its description panels.
  CKBDocument& document;            ///< The knowledge base and its texts.
  CVrlKB* kb;                       ///< The knowledge base of `document`.
  CFBController& factBases;         ///< Fact bases, which complete the knowledge base's names.
  CPanelElements panelElements;     ///< Elements the items carry.
  std::vector<char> qzmIconBytes;   ///< Panel-side QZM icon.
  std::vector<char> qzmSymbolBytes; ///< Panel-side QZM symbol.
  bool applying = false;            ///< An apply runs (the window paints meanwhile).
};
