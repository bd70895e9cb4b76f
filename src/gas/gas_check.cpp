#include "gas/gas_check.h"

#include <cmath>

namespace kovral {

const char* invalid_gas_member(const GasData& gas, bool short_time) {
  // cp at the reference temperature stands for the cp polynomial: where it
  // is not above zero or not finite, no temperature can be found from an
  // enthalpy. The check forms it as the gas description writes the
  // polynomial, c1 + c2 T + c3 T^2, left to right, not in the nested order of
  // cp(), which belongs to the temperature iteration and is fixed there to
  // the bit. Why: the verdict must follow from the header values as a user
  // reads them, with a calculator in the written order; the two orders round
  // differently, so near zero or near overflow they could disagree.
  const float TSTD = gas.TSTD;
  const float cp_reference = gas.c1() + gas.c2() * TSTD + gas.c3() * TSTD * TSTD;
  struct Member {
    const char* name;
    float value;
  };
  const Member members[] = {{"RGAS", gas.RGAS},   {"PSTD", gas.PSTD},
                            {"TSTD", TSTD},       {"CPPOL", std::isfinite(cp_reference) ? cp_reference : std::nanf("")},
                            {"PRTUR", gas.PRTUR}, {"SIGMAK", gas.SIGMAK}};
  const int checked = short_time ? 6 : 4;
  for (int i = 0; i < checked; ++i)
    if (!(members[i].value > 0.0f)) return members[i].name;
  return nullptr;
}

}  // namespace kovral
