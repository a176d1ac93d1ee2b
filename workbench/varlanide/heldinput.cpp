// heldinput.cpp: drops the keys held through a long step that saw the keyboard move to another
// window.
#include "varlanide/heldinput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "utils/prompts.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

/// Follows the keyboard's window through the long steps; on X11, drops the keys a step held
/// after another window took the keyboard, up to a mark it sends itself at the step's end.
/// The X server puts the mark after every event it had for the program then, and the program
/// takes the input it held before any other event: up to the mark come the held keys.
class CHeldKeys : public QObject, public QAbstractNativeEventFilter {
 public:
  CHeldKeys() : QObject(qApp) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
      // (Keys typed while no window of the program's has the keyboard go to another program.)
      if (steps_ == 0 || !window) return;
      if (keyboardWindow_ && window != keyboardWindow_) focusMoved_ = true;
      keyboardWindow_ = window;
    });
  }

  void begin() {
    if (steps_++ > 0) return;
    keyboardWindow_ = QGuiApplication::focusWindow();
    focusMoved_ = false;
  }

  void end(QWidget* window) {
    if (steps_ == 0 || --steps_ > 0) return;
    if (focusMoved_ || markDue_) dropUpToMark(window);
    focusMoved_ = false;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
#if QT_CONFIG(xcb)
    if (!dropping_ || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
      case XCB_KEY_PRESS:
        ++dropped_;
        return true;
      case XCB_KEY_RELEASE:
        return true;
      case XCB_CLIENT_MESSAGE: {
        const auto* mark = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (mark->type != markAtom_ || mark->format != 32) return false;
        if (mark->data.data32[0] != mark_) return true;  // an older mark
        if (steps_ > 0) {
          // Taken during a new step, which holds the input again: a mark after it.
          markDue_ = true;
          return true;
        }
        dropping_ = false;
        if (dropped_ > 0) QTimer::singleShot(0, this, &CHeldKeys::tellTheUser);
        return true;
      }
      default:
        return false;
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
  }

 private:
  /// From now on, the keys that come are dropped, up to a mark sent now.
  void dropUpToMark(QWidget* window) {
    markDue_ = false;
#if QT_CONFIG(xcb)
    // (Other platforms take the keys to the window they were typed into.)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
    if (!connection || !window) return;
    if (markAtom_ == XCB_ATOM_NONE) {
      static const char kName[] = "_VARLAN_HELD_INPUT_END";
      xcb_intern_atom_reply_t* reply =
          xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
      if (!reply) return;
      markAtom_ = reply->atom;
      std::free(reply);
    }
    if (!dropping_) dropped_ = 0;
    dropping_ = true;
    parent_ = window->window();
    xcb_client_message_event_t mark = {};
    mark.response_type = XCB_CLIENT_MESSAGE;
    mark.format = 32;
    mark.window = xcb_window_t(parent_->winId());
    mark.type = markAtom_;
    mark.data.data32[0] = ++mark_;
    xcb_send_event(connection, 0, mark.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
  }

  void tellTheUser() {
    showMessage(parent_, EPromptKind::Information, QCoreApplication::translate("CMainWindow", "Information"),
                QCoreApplication::translate("CMainWindow",
                                            "Les touches frappées pendant le travail en cours n'ont pas été prises : "
                                            "le clavier est passé à une autre fenêtre entre-temps."));
  }

  int steps_ = 0;                   ///< Long steps running (one within another).
  QPointer<QWindow> keyboardWindow_;  ///< The last of the program's windows with the keyboard.
  bool focusMoved_ = false;           ///< Another window took the keyboard from it since.
  bool markDue_ = false;            ///< The mark came during a step: another after it.
  QPointer<QWidget> parent_;        ///< The window told.
#if QT_CONFIG(xcb)
  bool dropping_ = false;             ///< Keys are dropped up to the mark.
  uint32_t mark_ = 0;                 ///< The mark awaited.
  xcb_atom_t markAtom_ = XCB_ATOM_NONE;  ///< The type of the marks.
  int dropped_ = 0;                   ///< Keys dropped since the first mark sent.
#endif
};

CHeldKeys& heldKeys() {
  static QPointer<CHeldKeys> keys;
  if (!keys) keys = new CHeldKeys;
  return *keys;
}

}  // namespace

namespace heldinput {

void beginStep() { heldKeys().begin(); }

void endStep(QWidget* window) { heldKeys().end(window); }

}  // namespace heldinput
