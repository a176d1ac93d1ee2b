// exchange_fault_shim.c: loaded into vrlp (LD_PRELOAD) by the tests of its file dialogue under
// failing system calls. While the file named by FAULT_FLAG exists, calls on the exchange's files
// fail with FAULT_ERRNO ("EIO" or "EMFILE") with probability FAULT_RATE (0 to 1, default 0.5).
// FAULT_OPS picks the calls: o open, r read, w write, n rename and link, u unlink (default all).
// The files aimed at: paths that contain one of FAULT_NAMES (colon-separated; default
// "request.xml:temp_st.txt:temp_an:result.xml"), files opened without a name (O_TMPFILE), and
// for read and write the descriptors opened on them.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_FD 65536
static unsigned char aimed_fd[MAX_FD];
static unsigned long long seed;

static int aimed_name(const char* path) {
  if (path == NULL) return 0;
  const char* names = getenv("FAULT_NAMES");
  char list[1024];
  snprintf(list, sizeof list, "%s", names ? names : "request.xml:temp_st.txt:temp_an:result.xml");
  char* rest = NULL;
  for (char* name = strtok_r(list, ":", &rest); name; name = strtok_r(NULL, ":", &rest))
    if (strstr(path, name)) return 1;
  return 0;
}

static int unnamed(int flags) { return (flags & __O_TMPFILE) == __O_TMPFILE; }

// True, errno set, when the call `op` is to fail now.
static int fails(char op) {
  static int (*real_stat)(const char*, struct stat*);
  const char* ops = getenv("FAULT_OPS");
  const char* flag = getenv("FAULT_FLAG");
  if (flag == NULL || (ops != NULL && strchr(ops, op) == NULL)) return 0;
  if (real_stat == NULL) real_stat = (__typeof__(stat)*)dlsym(RTLD_NEXT, "stat");
  struct stat info;
  if (real_stat(flag, &info) != 0) return 0;
  if (seed == 0) seed = (unsigned long long)getpid() * 2654435761u + 1;
  seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  const char* rate = getenv("FAULT_RATE");
  if ((double)(seed >> 11) / (double)(1ULL << 53) >= (rate ? atof(rate) : 0.5)) return 0;
  const char* code = getenv("FAULT_ERRNO");
  errno = code && strcmp(code, "EMFILE") == 0 ? EMFILE : EIO;
  return 1;
}

// The call that `name` stands in for.
#define REAL(name) \
  static __typeof__(name)* real_##name; \
  if (real_##name == NULL) real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

static int opened(int fd, const char* path, int flags) {
  if (fd >= 0 && fd < MAX_FD) aimed_fd[fd] = (unsigned char)(aimed_name(path) || unnamed(flags));
  return fd;
}
static mode_t mode_of(int flags, va_list args) { return flags & (O_CREAT | __O_TMPFILE) ? va_arg(args, mode_t) : 0; }

int open(const char* path, int flags, ...) {
  REAL(open);
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  if ((aimed_name(path) || unnamed(flags)) && fails('o')) return -1;
  return opened(real_open(path, flags, mode), path, flags);
}
int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  return open(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
  REAL(openat);
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  if ((aimed_name(path) || unnamed(flags)) && fails('o')) return -1;
  return opened(real_openat(dir, path, flags, mode), path, flags);
}
int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  return openat(dir, path, flags, mode);
}
FILE* fopen(const char* path, const char* how) {
  REAL(fopen);
  if (aimed_name(path) && fails('o')) return NULL;
  FILE* file = real_fopen(path, how);
  if (file) opened(fileno(file), path, 0);
  return file;
}
FILE* fopen64(const char* path, const char* how) { return fopen(path, how); }
int close(int fd) {
  REAL(close);
  if (fd >= 0 && fd < MAX_FD) aimed_fd[fd] = 0;
  return real_close(fd);
}
ssize_t read(int fd, void* buffer, size_t size) {
  REAL(read);
  if (fd >= 0 && fd < MAX_FD && aimed_fd[fd] && fails('r')) return -1;
  return real_read(fd, buffer, size);
}
ssize_t write(int fd, const void* buffer, size_t size) {
  REAL(write);
  if (fd >= 0 && fd < MAX_FD && aimed_fd[fd] && fails('w')) return -1;
  return real_write(fd, buffer, size);
}
int rename(const char* from, const char* to) {
  REAL(rename);
  if ((aimed_name(from) || aimed_name(to)) && fails('n')) return -1;
  return real_rename(from, to);
}
int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  REAL(renameat2);
  if ((aimed_name(from) || aimed_name(to)) && fails('n')) return -1;
  return real_renameat2(from_dir, from, to_dir, to, flags);
}
int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  REAL(linkat);
  if ((aimed_name(from) || aimed_name(to) || (flags & AT_EMPTY_PATH)) && fails('n')) return -1;
  return real_linkat(from_dir, from, to_dir, to, flags);
}
int unlink(const char* path) {
  REAL(unlink);
  if (aimed_name(path) && fails('u')) return -1;
  return real_unlink(path);
}
