/*
 * Throws InvalidGas carrying the name of the first invalid gas member.
 */
#include "gas/gas_stop.h"

#include "gas/gas_check.h"

namespace kovral {

void check_gas_description(const GasData& gas, bool short_time) {
  if (const char* member = invalid_gas_member(gas, short_time)) throw InvalidGas{member};
}

}  // namespace kovral
