/*
 * Turns the first gas member that invalid_gas_member rejects into a run stop whose message names
 * that member.
 */
#include "files/gas_stop.h"

#include "gas/gas_check.h"
#include "text/failures.h"
#include "text/text_records.h"

namespace kovral {

void check_gas_description(const GasData& gas, bool short_time) {
  if (const char* member = invalid_gas_member(gas, short_time))
    throw RunStop::after_wait(FreeLine().text("GASDATEN UNGUELTIG: ").text(member).record());
}

}  // namespace kovral
