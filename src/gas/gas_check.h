// The check of a gas description before anything is computed with it.
#pragma once

#include "gas/gas_data.h"

namespace kovral {

// Every later value divides by RGAS, PSTD, TSTD and the heat capacity (and,
// in the short-time averaging, PRTUR and SIGMAK) or takes their logarithm.
// Gives the name of the first of them, in this order, that is not above zero
// (the heat capacity at TSTD, "CPPOL", also when it is not finite), or
// nullptr when the gas is valid.
const char* invalid_gas_member(const GasData& gas, bool short_time);

}  // namespace kovral
