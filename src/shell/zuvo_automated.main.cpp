// The application as the journeys run it: the same, but WebDriver may drive its page.
#include "shell/interface_archive.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  using namespace zuvo::shell;
  return run({{argv + 1, argv + argc}, interface_archive(), Automation::Allowed});
}
