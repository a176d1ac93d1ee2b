// mdisubwindow.h: the sub-window of every document of the main window, with its entry in
// the Windows menu.
#pragma once

#include <QMdiSubWindow>
#include <functional>

class QAction;
class QMdiArea;

/// A document's sub-window. With delete-on-close off it cannot be closed by its frame or
/// tab; with it on, a close guard may refuse the close. The widget of a sub-window that
/// keeps it (the main window's own editors) outlives the sub-window; any other widget is
/// destroyed with it.
class CMdiSubWindow : public QMdiSubWindow {
  Q_OBJECT

 public:
  /// Adds a sub-window holding `widget` to `area`; its action selects it through the
  /// area's parent slot `SelectionFenetre_triggered`.
  CMdiSubWindow(QWidget* widget, QMdiArea* area, Qt::WindowFlags flags = Qt::WindowFlags());
  ~CMdiSubWindow() override;

  /// Makes `widget` the sub-window's widget; title and action text become its object name.
  void attachWidget(QWidget* widget);
  /// The entry of the Windows menu (owned, checkable).
  QAction* windowAction;
  /// The widget is handed back, not destroyed, when the sub-window goes.
  bool keepsWidget = false;
  /// Asked before a close by the frame or tab is accepted; false refuses it.
  std::function<bool()> closeGuard;

  QSize sizeHint() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};
