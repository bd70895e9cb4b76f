// KOVRAL: balance-conforming averaging of one flow surface.
#include <cstdio>

#include "app/run_driver.h"
#include "app/standard_streams.h"

int main() {
  kovral::take_standard_streams();
  return kovral::run_program(stdin, stdout, stderr);
}
