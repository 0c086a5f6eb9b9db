/*
 * Starts the desktop application with automation of its page refused.
 */
#include "shell/interface_archive.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  using namespace zuvo::shell;
  return run({{argv + 1, argv + argc}, interface_archive(), Automation::Refused});
}
