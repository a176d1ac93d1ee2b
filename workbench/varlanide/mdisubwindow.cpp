// mdisubwindow.cpp: the document sub-windows of the main window.
#include "varlanide/mdisubwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <cmath>

CMdiSubWindow::CMdiSubWindow(QWidget* widget, QMdiArea* area, Qt::WindowFlags flags)
    : QMdiSubWindow(area, flags), windowAction(new QAction(this)) {
  setAttribute(Qt::WA_DeleteOnClose, true);
  windowAction->setCheckable(true);
  attachWidget(widget);
  // The slot is looked up by name at run time, so this file needs no knowledge of the window's
  // class; the area's parent must declare it.
  if (area && area->parent()) connect(windowAction, SIGNAL(triggered()), area->parent(), SLOT(SelectionFenetre_triggered()));
  if (area) area->addSubWindow(this);
}

// A widget marked as kept is detached first, since Qt would otherwise delete it with its parent;
// whoever holds it owns it from then on.
CMdiSubWindow::~CMdiSubWindow() {
  if (keepsWidget && widget()) {
    QWidget* kept = widget();
    setWidget(nullptr);
    kept->setParent(nullptr);
  }
  delete windowAction;
}

void CMdiSubWindow::attachWidget(QWidget* widget) {
  setWidget(widget);
  const QString name = widget ? widget->objectName() : QString();
  // The placeholder lets the toolkit show the modified mark; it is not shown itself.
  setWindowTitle(name + QStringLiteral("[*]"));
  windowAction->setText(name);
}

// Nine tenths of the area: 1000 by 700 gives 900 by 630.
QSize CMdiSubWindow::sizeHint() const {
  if (isMaximized() || !mdiArea()) return QMdiSubWindow::sizeHint();
  const QSize area = mdiArea()->size();
  return QSize(int(std::lround(area.width() * 0.9)), int(std::lround(area.height() * 0.9)));
}

// A sub-window without `WA_DeleteOnClose` refuses to close, and its guard is not even asked.
void CMdiSubWindow::closeEvent(QCloseEvent* event) {
  if (!testAttribute(Qt::WA_DeleteOnClose) || (closeGuard && !closeGuard())) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}
