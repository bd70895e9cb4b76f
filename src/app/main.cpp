// KOVRAL: balance-conforming averaging of one flow surface.
#include <cstdio>

#include "app/run_driver.h"

int main() { return kovral::run_program(stdin, stdout, stderr); }
