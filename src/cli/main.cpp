// fernwick-cli: reads, writes, renders and measures tree designs without a window.
#include "cli/CliMain.h"

int main(int argc, char** argv) { return fernwick::runCli(argc, argv); }
