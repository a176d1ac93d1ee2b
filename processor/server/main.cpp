// main.cpp: the processor vrlp.
#include "server/vrlp_main.h"

int main(int argc, char** argv) { return vrlp_main(argc, argv); }
