// startup.h: the start of the workbench program: its folder, its command line, the main window.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class CMainWindow;

/// The knowledge base the command line names: the first argument after the program's that
/// does not begin with "-"; "-lang", "-tr", "-ce" and "-wd" are skipped with their value,
/// any other argument beginning with "-" alone. Empty when there is none.
QString kbFileArgument(const QStringList& arguments);
/// With the application object made: lets a write past the file-size limit fail rather than
/// end the program, sets the program folder, that of the running program's
/// real path (not of the name it was started by, which may be a link or found through PATH),
/// removes stale scratch folders, loads the configuration and the keyword dictionary, shows
/// the main window (ended by termination signals as by a close) and opens the knowledge base
/// the arguments name (the first entry is the program's).
std::unique_ptr<CMainWindow> startWorkbench(const QStringList& arguments);
/// SIGTERM, SIGINT and SIGHUP end the workbench as a normal end does, without its questions:
/// the runs' programs are stopped, the scratch folders removed, the settings written; the
/// signal then ends the program. Taken by the event loop (the handler only writes a pipe).
/// A signal ignored when the program started stays ignored.
void endOnTerminationSignals(CMainWindow* window);
/// The program: the application object, `startWorkbench`, the event loop; returns 0.
int runWorkbench(int argc, char** argv);
