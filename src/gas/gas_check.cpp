#include "gas/gas_check.h"

#include <cmath>

namespace kovral {

const char* invalid_gas_member(const GasData& gas, bool short_time) {
  // The check's own order of the cp polynomial, left to right, not that of
  // cp(): a check result must not depend on which of the two rounds better.
  const float TSTD = gas.TSTD;
  const float cp_reference = gas.c1() + gas.c2() * TSTD + gas.c3() * TSTD * TSTD;
  struct Member {
    const char* name;
    float value;
  };
  const Member members[] = {{"RGAS", gas.RGAS},
                            {"PSTD", gas.PSTD},
                            {"TSTD", TSTD},
                            {"CPPOL", std::isfinite(cp_reference) ? cp_reference : std::nanf("")},
                            {"PRTUR", gas.PRTUR},
                            {"SIGMAK", gas.SIGMAK}};
  const int checked = short_time ? 6 : 4;
  for (int i = 0; i < checked; ++i)
    if (!(members[i].value > 0.0f)) return members[i].name;
  return nullptr;
}

}  // namespace kovral
