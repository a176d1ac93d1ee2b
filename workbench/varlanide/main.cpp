// main.cpp: the workbench program VarlanIDE.
#include "utils/largepages.h"
#include "varlanide/startup.h"

int main(int argc, char** argv) {
  useLargePages();
  return runWorkbench(argc, argv);
}
