/*
 * Writes the E file as 26 lines through the shared report forms: a title heading, the same eleven
 * description lines the D file carries, then three paragraphs for the mixed-out means, the
 * reversible means and the inhomogeneity coefficients. Each paragraph's value lines are a
 * 32-character label followed by E15.7 fields.
 */
#include "files/efile_writer.h"

#include "files/report_lines.h"

namespace kovral {

void write_efile(OutputFile& file, const std::string& e_name, const Headings& headings, const GasData& gas,
                 const FinalMeans& means) {
  report_heading(file, "Bilanzgerechte Fl" KOVRAL_AE "chenmittelwerte");
  write_description(file, e_name, headings, gas);
  report_heading(file, "Irreversible Mittelwerte");
  // The three velocity components share one line, in the components of the sums.
  report_values(file, "Geschwindigkeit in Komponenten:", {means.vD[0], means.vD[1], means.vD[2]});
  report_values(file, "Statischer Druck:", {means.pD});
  report_values(file, "Temperatur:", {means.TD});
  report_empty(file);
  report_heading(file, "Reversible   Mittelwerte");
  report_values(file, "Spezifische kinetische Energie:", {means.KS});
  report_values(file, "Statischer Druck:", {means.pS});
  report_values(file, "Temperatur:", {means.TS});
  report_empty(file);
  report_heading(file, "Kennzahlen f" KOVRAL_UE "r die Inhomogenit" KOVRAL_AE "t");
  report_values(file, "Druckr" KOVRAL_UE "ckgewinn CHI:", {means.CHI});
  report_values(file, "Kinetische Restenergie XI:", {means.XI});
  report_values(file, "Dissipation ZETA:", {means.ZETA});
  file.flush();
}

}  // namespace kovral
