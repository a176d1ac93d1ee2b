// main.cpp: the workbench program VarlanIDE.
#include "varlanide/startup.h"

int main(int argc, char** argv) {
  return runWorkbench(argc, argv);
}
