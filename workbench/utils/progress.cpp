// progress.cpp: the installed progress sink, told at a bounded rate.
#include "utils/progress.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace {

/// Milliseconds between two reports to the sink.
constexpr qint64 kInterval = 40;

struct SProgress {
  CProgressSink sink;
  QElapsedTimer sinceReport;  ///< Since the sink was last told.
  bool telling = false;       ///< The sink is being told.
};

SProgress& progress() {
  static SProgress state;
  return state;
}

}  // namespace

CProgressSink setProgressSink(CProgressSink sink) {
  std::swap(progress().sink, sink);
  return sink;
}

void reportProgress(qint64 done, qint64 total) {
  SProgress& state = progress();
  if (!state.sink || state.telling) return;
  if (state.sinceReport.isValid() && state.sinceReport.elapsed() < kInterval) return;
  state.sinceReport.start();
  state.telling = true;
  state.sink(total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0);
  state.telling = false;
}

CProgressPart::CProgressPart(double from, double to) : outer_(setProgressSink({})) {
  if (outer_) setProgressSink([outer = outer_, from, to](double done) { outer(from + (to - from) * done); });
}

CProgressPart::~CProgressPart() { setProgressSink(std::move(outer_)); }
