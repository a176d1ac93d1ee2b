// heldinput.h: the user's input held while a long step runs, and where it goes once the step
// ends.
#pragma once

#include <QPointer>

class QWidget;

/// While a long step runs (opening, synchronising, saving, a processor run...), the window
/// paints but the user's keys, clicks and window closes wait: taken then, they would act in the
/// middle of the step. They are held with the window they were typed or made into (on X11, the
/// window that had the keyboard when the key was typed, whatever has it when the step ends),
/// and act once the step is over and the program waits for the user again, in order, each in
/// its window: a key in the widget that had the window's focus (or that a click held before it
/// gave the focus to), as a shortcut of the window's when that widget does not take it; a click
/// where it was made. Input for a progress window, or for a modal window opened since the
/// holding started (a message at the step's end), is not held: such a window has its answer
/// before what was held acts. Input whose window is gone, hidden, disabled or waiting behind an
/// older modal window is dropped, and the user told once.
namespace heldinput {

/// A long step starts holding the user's input.
void beginStep();
/// It ends: `window` (the main window) is the parent of the word to the user, if one is due.
void endStep(QWidget* window);

/// A long step for the time of a scope.
class CStep {
 public:
  explicit CStep(QWidget* window) : window_(window) { beginStep(); }
  ~CStep() { endStep(window_); }
  CStep(const CStep&) = delete;
  CStep& operator=(const CStep&) = delete;

 private:
  QPointer<QWidget> window_;
};

}  // namespace heldinput
