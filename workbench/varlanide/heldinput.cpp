// heldinput.cpp: holds the user's input through the long steps and delivers it, once a step
// ends, to the windows it was meant for.
#include "varlanide/heldinput.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QKeySequence>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <deque>
#include <memory>

#include "utils/prompts.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

/// The widget that is `window` on screen, or null.
QWidget* widgetOf(const QWindow* window) {
  if (!window) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() == window) return widget;
  return nullptr;
}

/// Whether `widget` is `ancestor` or lies within it, top-level windows included.
bool within(const QWidget* widget, const QWidget* ancestor) {
  for (; widget; widget = widget->parentWidget())
    if (widget == ancestor) return true;
  return false;
}

/// Whether the window `top` waits behind a modal window.
bool blocked(const QWidget* top) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (!modal || within(top, modal)) return false;
  // A window-modal window blocks the windows it lies within only.
  return modal->windowModality() != Qt::WindowModal || within(modal, top);
}

/// The enabled action of the window of `target` that `key` is the shortcut of, or null.
QAction* shortcutAction(QWidget* target, const QKeyEvent& key) {
  const QKeySequence sequence(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
  for (QAction* action : target->window()->findChildren<QAction*>()) {
    if (!action->isEnabled() || !action->shortcuts().contains(sequence)) continue;
    if (action->shortcutContext() == Qt::WindowShortcut || action->shortcutContext() == Qt::ApplicationShortcut)
      return action;
    for (QObject* object : action->associatedObjects()) {
      auto* widget = qobject_cast<QWidget*>(object);
      if (widget && (widget == target || (action->shortcutContext() == Qt::WidgetWithChildrenShortcut && within(target, widget))))
        return action;
    }
  }
  return nullptr;
}

/// Holds the input that comes during the long steps (an application event filter on the
/// windows' spontaneous input) and delivers it once they end. On X11, a key held carries the
/// window the server sent it to, which had the keyboard when it was typed; and at a step's end,
/// the input still waiting in the connection is taken up to a mark the program sends itself:
/// the X server puts the mark after every event it had for the program then.
class CHeldInput : public QObject, public QAbstractNativeEventFilter {
 public:
  CHeldInput() : QObject(qApp) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    qApp->installEventFilter(this);
#if QT_CONFIG(xcb)
    // Qt takes the clicks through the input extension: its events are told by its opcode.
    if (xcb_connection_t* connection = xConnection()) {
      static const char kInput[] = "XInputExtension";
      if (xcb_query_extension_reply_t* reply =
              xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof kInput - 1, kInput), nullptr)) {
        if (reply->present) xinput_ = reply->major_opcode;
        std::free(reply);
      }
    }
#endif
    if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->handle()) keyboard_ = uint32_t(focus->winId());
  }

  void begin() {
    if (!holding()) modalAtStart_ = QApplication::activeModalWidget();
    if (steps_++ == 0 && !draining_) sinceClick_ = serial_;
  }

  void end(QWidget* window) {
    if (steps_ == 0 || --steps_ > 0) return;
    if (window) parent_ = window->window();
    takeWaitingInput();
    if (held_.empty())
      tellIfDropped();
    else if (delivering_ == 0)
      deliverLater(0);
  }

  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        // A key held is not a shortcut now: it comes to its window, held there.
        if (!holding() || !event->spontaneous() || takesInput(QGuiApplication::focusWindow())) return false;
        event->accept();
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::Close:
        break;
      case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) return false;
        break;
      default:
        return false;
    }
    if (!holding() || !event->spontaneous() || !receiver->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(receiver);
    uint64_t serial = 0;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const SOrigin origin = originOf(*static_cast<QKeyEvent*>(event));
      if (QWindow* typedInto = windowOf(origin.window)) window = typedInto;
      serial = origin.serial;
    }
    if (takesInput(window)) return false;
    QWidget* top = widgetOf(window);
    QWidget* widget = top && top->focusWidget() ? top->focusWidget() : top;
    QPointF at;
    if (auto* mouse = dynamic_cast<QMouseEvent*>(event); mouse && top) {
      // The widget under the pointer, or the one a button pressed before holds.
      const QPoint point = mouse->position().toPoint();
      QWidget* under = top->childAt(point);
      widget = under ? under : top;
      if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        pressed_ = widget;
      else if (pressed_ && within(pressed_, top))
        widget = pressed_;
      if (mouse->buttons() == Qt::NoButton) pressed_ = nullptr;
      at = widget->mapFrom(top, mouse->position());
    }
    held_.push_back({std::unique_ptr<QEvent>(event->clone()), window, widget, serial, at});
    return true;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
#if QT_CONFIG(xcb)
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: {
        // (Noted whether or not the input is held yet: Qt may read it before a step begins and
        // deliver it within the step.)
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // Typed after a click into another window of the program's, before the window
        // manager gave that window the keyboard: typed into that window.
        const uint32_t window = clicked_ && clicked_ != key->event && takesFocus(windowOf(clicked_)) ? clicked_ : key->event;
        origins_.push_back({++serial_, key->time, key->detail, (event->response_type & ~0x80) == XCB_KEY_PRESS, window});
        if (origins_.size() > kOriginsKept) origins_.pop_front();
        return false;
      }
      case XCB_GE_GENERIC: {
        // A click (through the input extension): where the keys typed next are meant to go.
        if (xinput_ == 0 || reinterpret_cast<const xcb_ge_generic_event_t*>(event)->extension != xinput_) return false;
        const auto* bytes = reinterpret_cast<const uint8_t*>(event);
        uint16_t type = 0;
        uint32_t window = 0;
        std::memcpy(&type, bytes + 8, sizeof type);
        std::memcpy(&window, bytes + 24, sizeof window);
        if (type == kXIButtonPress) {
          clicked_ = window == keyboard_ ? 0 : window;
          sinceClick_ = serial_;
        }
        return false;
      }
      case XCB_FOCUS_IN: {
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
            focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB || !windowOf(focus->event))
          return false;
        // The keyboard went to another window during a step, though the user clicked
        // nowhere in it (through the window manager's frame, a key of its own) and the program
        // opened no message there: the keys typed into the window it left since the last click
        // may have been meant for either.
        if ((steps_ > 0 || draining_) && keyboard_ && focus->event != keyboard_ && focus->event != clicked_ &&
            !takesInput(windowOf(focus->event)))
          unsure_.push_back({keyboard_, sinceClick_, serial_});
        clicked_ = 0;
        keyboard_ = focus->event;
        sinceClick_ = serial_;
        return false;
      }
      case XCB_CLIENT_MESSAGE: {
        const auto* mark = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (markAtom_ == XCB_ATOM_NONE || mark->type != markAtom_ || mark->format != 32) return false;
        if (mark->data.data32[0] == mark_) markSeen_ = true;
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
  /// An event held, with the window it was meant for.
  struct SHeld {
    std::unique_ptr<QEvent> event;
    QPointer<QWindow> window;
    QPointer<QWidget> widget;  ///< A key's: the widget with the window's focus when it came;
                               ///< a click's: the widget clicked.
    uint64_t serial;           ///< A key's number (0: unknown, or not a key).
    QPointF at;                ///< Where a click was, in its widget.
  };

  /// Where the X server sent a key: the window that had the keyboard (or the one clicked).
  struct SOrigin {
    uint64_t serial = 0;  ///< The key's number, from 1.
    uint32_t time = 0;
    uint8_t code = 0;
    bool press = false;
    uint32_t window = 0;
  };

  /// The keys typed into `window`, from after `after` to `last`, whose window is unsure.
  struct SUnsure {
    uint32_t window;
    uint64_t after, last;
  };

  /// The keys whose origins are kept, at most.
  static constexpr size_t kOriginsKept = 512;
  /// The XI2 event type of a button press.
  static constexpr uint16_t kXIButtonPress = 4;

  bool holding() const { return steps_ > 0 || draining_ || !held_.empty(); }

  /// Whether the input for `window` is not held: a progress window's (it may stop the work),
  /// or a modal window's that opened since the holding started (it runs its own loop).
  bool takesInput(const QWindow* window) const {
    const QWidget* top = widgetOf(window);
    if (!top) return false;
    if (qobject_cast<const QProgressDialog*>(top)) return true;
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != modalAtStart_ && within(top, modal);
  }

  /// Where the X server sent the key `key` (none when unknown).
  SOrigin originOf(const QKeyEvent& key) {
    for (auto it = origins_.begin(); it != origins_.end(); ++it) {
      if (it->time != key.timestamp() || it->code != key.nativeScanCode() || it->press != (key.type() == QEvent::KeyPress))
        continue;
      const SOrigin origin = *it;
      origins_.erase(origins_.begin(), it + 1);
      return origin;
    }
    return {};
  }

  /// The program's window of the X window `id`, or null.
  static QWindow* windowOf(uint32_t id) {
    if (id == 0) return nullptr;
    for (QWindow* window : QGuiApplication::allWindows())
      if (window->handle() && window->winId() == id) return window;
    return nullptr;
  }

  /// Whether a click gives `window` the keyboard.
  bool takesFocus(const QWindow* window) const {
    return window && !(window->flags() & Qt::WindowDoesNotAcceptFocus) && !takesInput(window);
  }

  /// Whether the key numbered `serial`, typed into `window`, may have been meant for another.
  bool unsure(const QWindow* window, uint64_t serial) const {
    if (serial == 0 || !window || !window->handle()) return false;
    for (const SUnsure& range : unsure_)
      if (range.window == uint32_t(window->winId()) && serial > range.after && serial <= range.last) return true;
    return false;
  }

  /// Takes, held, the input that waits in the connection since the step (up to a mark).
  void takeWaitingInput() {
    draining_ = true;
    if (sendMark()) {
      const QDeadlineTimer deadline(2000);
      while (!markSeen_ && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!markSeen_) QThread::msleep(1);
      }
    } else {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    draining_ = false;
    if (!holding()) forgetKeys();
  }

  void forgetKeys() { unsure_.clear(); }

#if QT_CONFIG(xcb)
  /// The program's connection to the X server, or null on another platform.
  static xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
  }
#endif

  /// Sends the mark that ends the input waiting now; false where there are no marks.
  bool sendMark() {
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = xConnection();
    QWidget* window = parent_ ? parent_.data() : QApplication::activeWindow();
    if (!connection || !window) return false;
    if (markAtom_ == XCB_ATOM_NONE) {
      static const char kName[] = "_VARLAN_HELD_INPUT_END";
      xcb_intern_atom_reply_t* reply =
          xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
      if (!reply) return false;
      markAtom_ = reply->atom;
      std::free(reply);
    }
    markSeen_ = false;
    xcb_client_message_event_t mark = {};
    mark.response_type = XCB_CLIENT_MESSAGE;
    mark.format = 32;
    mark.window = xcb_window_t(window->winId());
    mark.type = markAtom_;
    mark.data.data32[0] = ++mark_;
    xcb_send_event(connection, 0, mark.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
    xcb_flush(connection);
    return true;
#else
    return false;
#endif
  }

  /// Delivers what is held once the program waits for the user again, `ms` milliseconds on.
  void deliverLater(int ms) {
    if (deliveryDue_) return;
    deliveryDue_ = true;
    QTimer::singleShot(ms, this, [this] {
      deliveryDue_ = false;
      deliver();
    });
  }

  /// Delivers what is held, in order, until a new step holds the input again. A modal window
  /// opened since the holding started (a message at the end of the work) has its answer first.
  void deliver() {
    if (steps_ > 0 || draining_) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != modalAtStart_) {
      deliverLater(100);
      return;
    }
    if (delivering_++ == 0) clickedWindows_.clear();
    while (!held_.empty() && steps_ == 0 && !draining_) {
      SHeld held = std::move(held_.front());
      held_.pop_front();
      deliverOne(held);
    }
    --delivering_;
    if (delivering_ == 0) {
      if (!holding()) forgetKeys();
      tellIfDropped();
    }
  }

  void deliverOne(const SHeld& held) {
    QEvent* event = held.event.get();
    // (The user is told of the keys and clicks dropped: a window gone needs no closing.)
    const bool counts = event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress;
    QWidget* top = widgetOf(held.window);
    if (!top || !top->isVisible() || !top->isEnabled() || blocked(top) || unsure(held.window, held.serial)) {
      dropped_ += counts;
      return;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
      if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
        // A click acts in the widget clicked, wherever it stands now, and gives the focus as
        // a click does.
        QWidget* widget = held.widget;
        if (!widget || !widget->isVisible() || !widget->isEnabled()) {
          dropped_ += counts;
          return;
        }
        if (event->type() == QEvent::MouseButtonPress) {
          clickedWindows_.push_back(held.window);
          for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
              w->setFocus(Qt::MouseFocusReason);
              break;
            }
        }
        QMouseEvent copy(mouse->type(), held.at, widget->mapToGlobal(held.at), mouse->button(), mouse->buttons(),
                         mouse->modifiers(), mouse->pointingDevice());
        QCoreApplication::sendEvent(widget, &copy);
        return;
      }
      // Wheels and closes act in the window, as they come from the window system.
      std::unique_ptr<QEvent> copy(event->clone());
      QCoreApplication::sendEvent(held.window, copy.get());
      return;
    }
    // A key goes to the widget that had the focus, or to the one a click held before it gave
    // the focus to.
    QWidget* target = held.widget;
    if (clickedWindows_.contains(held.window)) target = top->focusWidget() ? top->focusWidget() : top;
    if (!target || !target->isVisible() || !target->isEnabled()) {
      dropped_ += counts;
      return;
    }
    const auto& key = *static_cast<const QKeyEvent*>(event);
    if (key.type() == QEvent::KeyPress) {
      QKeyEvent overrideEvent(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                              key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
      overrideEvent.ignore();
      QCoreApplication::sendEvent(target, &overrideEvent);
      if (!overrideEvent.isAccepted()) {
        if (QAction* action = shortcutAction(target, key)) {
          action->trigger();
          return;
        }
      }
    }
    std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(target, copy.get());
  }

  void tellIfDropped() {
    if (dropped_ == 0) return;
    dropped_ = 0;
    QTimer::singleShot(0, this, [this] {
      showMessage(parent_, EPromptKind::Information, QCoreApplication::translate("CMainWindow", "Information"),
                  QCoreApplication::translate("CMainWindow",
                                              "Des touches frappées ou des clics faits pendant le travail en cours "
                                              "n'ont pas été pris : la fenêtre où ils l'ont été ne pouvait plus les "
                                              "recevoir."));
    });
  }

  int steps_ = 0;                  ///< Long steps running (one within another).
  bool draining_ = false;          ///< Taking the input waiting at a step's end.
  int delivering_ = 0;             ///< Deliveries under way (one within another's command).
  bool deliveryDue_ = false;       ///< A delivery is queued.
  std::deque<SHeld> held_;         ///< The input held, in order.
  QList<QPointer<QWindow>> clickedWindows_;
  QPointer<QWidget> pressed_;      ///< The widget of a button held down, while holding.  ///< The windows clicked in this delivery.
  std::deque<SOrigin> origins_;    ///< The keys the X server sent while holding, in order.
  QPointer<QWidget> modalAtStart_; ///< The modal window open when the holding started.
  QPointer<QWidget> parent_;       ///< The window told.
  int dropped_ = 0;                ///< Input dropped since the user was last told.
  bool markSeen_ = false;          ///< The mark awaited came.
  std::deque<SUnsure> unsure_;     ///< The keys whose window is unsure.
  uint64_t serial_ = 0;            ///< The number of the last key the X server sent.
  uint64_t sinceClick_ = 0;        ///< The last key before the last click or keyboard move.
  uint32_t keyboard_ = 0;          ///< The program's X window with the keyboard.
  uint32_t clicked_ = 0;           ///< The X window last clicked, until it has the keyboard.
  uint8_t xinput_ = 0;             ///< The input extension's major opcode.
#if QT_CONFIG(xcb)
  uint32_t mark_ = 0;                     ///< The mark awaited.
  xcb_atom_t markAtom_ = XCB_ATOM_NONE;  ///< The type of the marks.
#endif
};

CHeldInput& heldInput() {
  static QPointer<CHeldInput> input;
  if (!input) input = new CHeldInput;
  return *input;
}

}  // namespace

namespace heldinput {

void beginStep() { heldInput().begin(); }

void endStep(QWidget* window) { heldInput().end(window); }

}  // namespace heldinput

