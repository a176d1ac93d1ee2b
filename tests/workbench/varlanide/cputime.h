// cputime.h: the processor time the tests and the benchmark of the window measure.
#pragma once

#include <sys/resource.h>

namespace wbtest {

/// Processor seconds (user and system) of this process and of the children it waited for,
/// the preprocessor among them: they hold on a busy machine, where elapsed time does not.
inline double cpuSeconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  return total;
}

}  // namespace wbtest
