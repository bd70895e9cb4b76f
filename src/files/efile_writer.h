// The E file: the final report of a run (26 lines).
#pragma once

#include <string>

#include "files/headings.h"
#include "gas/gas_data.h"
#include "surface/final_averaging.h"
#include "text/output_file.h"

namespace kovral {

void write_efile(OutputFile& file, const std::string& e_name, const Headings& headings, const GasData& gas,
                 const FinalMeans& means);

}  // namespace kovral
