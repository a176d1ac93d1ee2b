// chrono.h: the request server's chronometers of processor time.
#pragma once

#include <cstdint>

/// A chronometer in milliseconds of processor time: start and accumulated total, both
/// unsigned 32-bit. A process-wide switch turns every chronometer on or off.
struct CHRONO {
  std::uint32_t start = 0;  ///< Clock when started.
  std::uint32_t total = 0;  ///< Sum of the laps.

  /// The processor clock in milliseconds while the chronometers are on, else 1.
  static std::uint32_t now();
  /// Turns every chronometer on or off (on at start-up).
  static void switch_on(bool on);
  static bool is_on();

  /// Starts: start is now, total 0.
  void begin() {
    start = now();
    total = 0;
  }
  /// Adds now minus start to total (unsigned arithmetic; 4294967295 more when the clock
  /// wrapped below start); returns now. Start stays.
  std::uint32_t lap();
  /// Total as "HH:MM:SS" followed by "s:<ms>ms" (00:00:01s:234ms for 1234 ms), in a
  /// buffer that the next call overwrites.
  const char* total_text() const;
};
