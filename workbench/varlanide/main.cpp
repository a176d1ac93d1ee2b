// main.cpp: the workbench program VarlanIDE.
#include "utils/sysutils.h"
#include "varlanide/startup.h"

int main(int argc, char** argv) {
  startWithLargePages(argv);
  return runWorkbench(argc, argv);
}
