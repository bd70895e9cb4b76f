// The stop for a gas description that no value can be computed from.
#pragma once

#include "gas/gas_data.h"

namespace kovral {

// Stops the run (RunStop: "GASDATEN UNGUELTIG: " and the member, then the
// wait) on the first invalid member of the gas description.
void check_gas_description(const GasData& gas, bool short_time);

}  // namespace kovral
