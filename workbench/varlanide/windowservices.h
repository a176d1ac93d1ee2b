// windowservices.h: what the controllers ask of the main window: its parts, and the services
// of its shell (sub-windows, modified marks, kept dialogs, the knowledge base's check).
#pragma once

#include <QString>
#include <functional>

#include "varlanide/windowparts.h"

class CPlainTextEdit;
class QDialog;
class QMdiSubWindow;
class QWidget;

/// The main window as its controllers see it. `CMainWindow` implements it over its form and
/// shell; a test may implement it over bare widgets.
class CWindowServices : public CWindowParts {
 public:
  /// The dialogs the window creates on first use and keeps, in this order.
  enum EDialog {
    DLG_PROC_MODEL, DLG_CLASS, DLG_FILTER, DLG_LAYER, DLG_CST_PREC, DLG_ALGO, DLG_NRG,
    DLG_INTERFACE, DLG_VARIABLE, DLG_SIMPLE_ELT, DLG_OCCURRENCE, DLG_INTERACTION, DLG_TRANSLATE,
    DLG_COUNT
  };

  /// The window itself: parent of the controllers, the dialogs and the messages.
  virtual QWidget* windowWidget() = 0;
  /// Puts `widget` into a new sub-window of the document area, its entry in the Windows menu.
  virtual QMdiSubWindow* addSubWindow(QWidget* widget, bool deleteOnClose) = 0;
  /// The sub-window that holds `widget`, or null.
  virtual QMdiSubWindow* subWindowOf(const QWidget* widget) const = 0;
  /// Enables the commands that depend on the current sub-window `current` (null: none).
  virtual void documentWindowActivated(QMdiSubWindow* current) = 0;
  /// True while a knowledge base is open; else warns and answers false.
  virtual bool checkKBOpen() = 0;
  /// Shows the knowledge base's paths `base` plus ".vl" and ".bdc" on its two sub-windows.
  virtual void setKBFilePath(const QString& base) = 0;
  /// Sets the keyword language of the Varlan editors and its radio button.
  virtual void applyKeywordLanguage(bool english) = 0;
  /// Shows the knowledge base's modified marks on its two sub-windows.
  virtual void showModified() = 0;
  /// Moves an editor to `line` and activates its window.
  virtual void goToLine(CPlainTextEdit* editor, int line) = 0;
  /// Enables or disables every dock panel but the output panel.
  virtual void setPanelsEnabled(bool enabled) = 0;
  /// Verifies the knowledge base with the processor, telling nothing when it is correct:
  /// 1 correct, 0 diagnostics shown, -1 not run.
  virtual int verifyKB() = 0;
  /// The kept dialog `which`, made by `make` (a child of the window) on first use.
  virtual QDialog* keptDialog(EDialog which, const std::function<QDialog*()>& make) = 0;

  /// `keptDialog` as the dialog's own class.
  template <class Dialog, class Make>
  Dialog* cachedDialog(EDialog which, Make make) {
    return static_cast<Dialog*>(keptDialog(which, [&make]() -> QDialog* { return make(); }));
  }

 protected:
  ~CWindowServices() = default;
};

/// Folder of the running program's real path, with its trailing separator: where `vrlp`, the
/// keyword dictionary, the schemas and the translators are.
QString programDirectory();
void setProgramDirectory(const QString& directory);
