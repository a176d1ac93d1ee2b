// chrono.cpp: chronometers of processor time.
#include "server/chrono.h"

#include <cstdio>
#include <ctime>

namespace {

// Measures processor time as differences between two readings of now, which begin and lap take and
// total accumulates.
bool chronometers_on = true;  // The process-wide switch.

}  // namespace

std::uint32_t CHRONO::now() {
  // A constant clock makes laps add nothing while the switch stays off: 1 - 1 = 0.
  if (!chronometers_on) return 1;
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  const std::uint64_t ms = static_cast<std::uint64_t>(cpu.tv_sec) * 1000u + static_cast<std::uint64_t>(cpu.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

void CHRONO::switch_on(bool on) { chronometers_on = on; }

bool CHRONO::is_on() { return chronometers_on; }

std::uint32_t CHRONO::lap() {
  const std::uint32_t clock = now();
  std::uint32_t elapsed = clock - start;
  if (clock < start) elapsed += 4294967295u;
  total += elapsed;
  return clock;
}

const char* CHRONO::total_text() const {
  static char text[25];
  const std::time_t seconds = static_cast<std::time_t>(total / 1000);
  std::tm parts{};
  // UTC keeps the local time zone from shifting the hours of what is a duration, not a date.
  gmtime_r(&seconds, &parts);
  const std::size_t length = std::strftime(text, sizeof text, "%H:%M:%S", &parts);
  std::snprintf(text + length, sizeof text - length, "s:%ums", static_cast<unsigned>(total % 1000));
  return text;
}
