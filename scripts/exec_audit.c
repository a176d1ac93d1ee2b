/* exec_audit.c: a dynamic-loader audit module that records every program started while it is armed, and
 * every shared object the project's own programs load, so that scripts/check_deps.sh can name the package
 * of each. Armed with LD_AUDIT=<this .so>, VRL_EXEC_LOG=<log file> and VRL_EXEC_TREE=<source folder>;
 * each process appends "exe PATH" (the program file, a script rather than its interpreter), and a program
 * inside the tree also "lib PATH" lines (its libraries and plugins). The libraries of outside programs are
 * their packages' affair, and some load whatever plugins a machine happens to hold. It changes nothing
 * else in the processes it watches. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <unistd.h>

unsigned int la_version(unsigned int version) {
  (void)version;
  return LAV_CURRENT;
}

/* Appends one line to the log; one write() of less than PIPE_BUF bytes keeps parallel writers apart.
 * A relative program path is taken from the working directory; a library's name is kept as the loader
 * gives it (the vDSO has no path). */
static void record(const char* kind, const char* path) {
  const char* log = getenv("VRL_EXEC_LOG");
  if (!log || !*log || !path || !*path) return;
  char line[PATH_MAX * 2 + 16];
  char cwd[PATH_MAX];
  int length;
  if (path[0] != '/' && kind[0] == 'e' && getcwd(cwd, sizeof cwd))
    length = snprintf(line, sizeof line, "%s %s/%s\n", kind, cwd, path);
  else
    length = snprintf(line, sizeof line, "%s %s\n", kind, path);
  if (length <= 0 || (size_t)length >= sizeof line) return;
  int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  /* Past the process's file-size limit the write fails rather than ending the process (SIGXFSZ):
   * watching must not change what the program does. */
  struct sigaction ignore, saved;
  memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  int swapped = sigaction(SIGXFSZ, &ignore, &saved) == 0;
  ssize_t written = write(fd, line, (size_t)length);
  (void)written;
  if (swapped) sigaction(SIGXFSZ, &saved, NULL);
  close(fd);
}

/* True once the main program proved to lie inside VRL_EXEC_TREE. */
static int own_program = 0;

/* True when `path` (relative to the working directory) lies inside VRL_EXEC_TREE. */
static int inside_tree(const char* path) {
  const char* tree = getenv("VRL_EXEC_TREE");
  char resolved[PATH_MAX];
  if (!tree || !*tree || !path || !realpath(path, resolved)) return 0;
  size_t length = strlen(tree);
  while (length > 1 && tree[length - 1] == '/') --length;
  return strncmp(resolved, tree, length) == 0 && resolved[length] == '/';
}

unsigned int la_objopen(struct link_map* map, Lmid_t lmid, uintptr_t* cookie) {
  (void)lmid;
  (void)cookie;
  if (map->l_name && map->l_name[0]) {
    if (own_program) record("lib", map->l_name);
    return 0;
  }
  /* The main program: the file named to execve (a script's own path), and the binary really running
   * (the script's interpreter) when it differs. */
  const char* named = (const char*)getauxval(AT_EXECFN);
  record("exe", named);
  own_program = inside_tree(named);
  char running[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", running, sizeof running - 1);
  if (length > 0) {
    running[length] = '\0';
    if (!named || strcmp(named, running) != 0) record("exe", running);
  }
  return 0;
}
