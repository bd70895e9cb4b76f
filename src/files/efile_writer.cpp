#include "files/efile_writer.h"

#include "files/report_lines.h"

namespace kovral {

void write_efile(OutputFile& file, const std::string& e_name, const Headings& headings, const GasData& gas,
                 const FinalMeans& r) {
  report_heading(file, "Bilanzgerechte Fl" KOVRAL_AE "chenmittelwerte");
  write_description(file, e_name, headings, gas);
  report_heading(file, "Irreversible Mittelwerte");
  report_values(file, "Geschwindigkeit in Komponenten:", {r.vD[0], r.vD[1], r.vD[2]});
  report_values(file, "Statischer Druck:", {r.pD});
  report_values(file, "Temperatur:", {r.TD});
  report_empty(file);
  report_heading(file, "Reversible   Mittelwerte");
  report_values(file, "Spezifische kinetische Energie:", {r.KS});
  report_values(file, "Statischer Druck:", {r.pS});
  report_values(file, "Temperatur:", {r.TS});
  report_empty(file);
  report_heading(file, "Kennzahlen f" KOVRAL_UE "r die Inhomogenit" KOVRAL_AE "t");
  report_values(file, "Druckr" KOVRAL_UE "ckgewinn CHI:", {r.CHI});
  report_values(file, "Kinetische Restenergie XI:", {r.XI});
  report_values(file, "Dissipation ZETA:", {r.ZETA});
  file.flush();
}

}  // namespace kovral
