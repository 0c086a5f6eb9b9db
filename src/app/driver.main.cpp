/*
 * Hands the process to run_driver() and returns its exit status.
 */
#include "app/driver.h"

int main() {
  return zuvo::app::run_driver();
}
