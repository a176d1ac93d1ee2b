// progress.h: how far a long step has come, told while it runs to whoever shows it.
#pragma once

#include <QtGlobal>

#include <functional>

/// Shows how far the running step has come, from 0 to 1.
using CProgressSink = std::function<void(double done)>;

/// Installs the sink of the steps that follow (an empty one: nobody is told) and answers the
/// one it replaces.
CProgressSink setProgressSink(CProgressSink sink);

/// The running step has done `done` of `total` units. Cheap enough for a loop: the sink is
/// told at most every few tens of milliseconds, and not while it is being told.
void reportProgress(qint64 done, qint64 total);

/// A part of the running step: while it lives, what is reported goes to the range `from` to
/// `to` of the step's progress.
class CProgressPart {
 public:
  CProgressPart(double from, double to);
  ~CProgressPart();
  CProgressPart(const CProgressPart&) = delete;
  CProgressPart& operator=(const CProgressPart&) = delete;

 private:
  CProgressSink outer_;  ///< The sink of the whole step, given back at the end.
};
