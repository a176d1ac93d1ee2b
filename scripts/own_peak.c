/* own_peak.c: preloaded by scripts/kb_benchmark.sh (LD_PRELOAD=<this .so>, VRL_PEAK_LOG=<log file>), it
 * appends, when a process exits, its name and its own peak resident kilobytes ("NAME KB", VmHWM of
 * /proc/self/status). A process's own peak leaves out the programs it starts, which the peak given by
 * wait4 includes: vrlp's preprocessor runs beside it. It changes nothing else in the processes. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

__attribute__((destructor)) static void record_own_peak(void) {
  const char* log = getenv("VRL_PEAK_LOG");
  if (!log || !*log) return;
  FILE* status = fopen("/proc/self/status", "re");
  if (!status) return;
  char line[256], name[64] = "?";
  long peak = -1;
  while (fgets(line, sizeof line, status)) {
    if (strncmp(line, "Name:", 5) == 0) sscanf(line + 5, "%63s", name);
    else if (strncmp(line, "VmHWM:", 6) == 0) peak = strtol(line + 6, NULL, 10);
  }
  fclose(status);
  if (peak < 0) return;
  char out[128];
  int length = snprintf(out, sizeof out, "%s %ld\n", name, peak);
  if (length <= 0 || (size_t)length >= sizeof out) return;
  /* One write() of less than PIPE_BUF bytes keeps parallel writers apart. */
  int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t written = write(fd, out, (size_t)length);
  (void)written;
  close(fd);
}
