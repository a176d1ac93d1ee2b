// heldinput.h: the user's input held while a long step runs, and where it goes once the step
// ends.
#pragma once

class QWidget;

/// While a long step runs, the window paints but user input waits (CLongWork); the window manager
/// may meanwhile give the keyboard to another window (the user clicked it). The keys held would
/// then be delivered to the window that has the keyboard once the step ends, not to the one they
/// were typed into: a word meant for a dialog's field would replace a selection in the text.
/// What was typed during a step that saw the keyboard move to another window cannot be told
/// apart, so its keys are dropped as they come out, and the user is told; the clicks, which go
/// where they were made, are kept. Keys held by a step during which the keyboard stayed where it
/// was are delivered as typed.
namespace heldinput {

/// A long step starts holding the user's input.
void beginStep();
/// It ends: `window` (the main window) is the parent of the word to the user, if one is due.
void endStep(QWidget* window);

}  // namespace heldinput
