// The stop for a gas description that no value can be computed from.
#pragma once

#include <string>

#include "gas/gas_data.h"

namespace kovral {

// The first invalid member of a gas description, by its name.
struct InvalidGas {
  std::string member;
  bool operator==(const InvalidGas&) const = default;
};

// Stops the run (InvalidGas) on the first invalid member of the gas
// description.
void check_gas_description(const GasData& gas, bool short_time);

}  // namespace kovral
