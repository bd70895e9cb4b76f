/*
 * Writes the final report of a run to the E file. It opens the file under the E name with its
 * trailing blanks cut, then writes headed groups of labelled values: names and headings, gas
 * constants, reference state, irreversible and reversible means, and the inhomogeneity
 * coefficients, with an empty line between groups. Lines only collect in the file's buffer until
 * the single flush at the end.
 */
#include "averaging/efile_writer.h"

#include "averaging/dialogue.h"
#include "averaging/report_lines.h"

namespace kovral {

void write_efile(RunState& state) {
  OutputFile& file = state.e_file;
  const GASDAT& gas = state.gas;
  const FinalMeans& r = state.means;
  file.open(kEFileUnit, trimmed_name(state.names.e), state.files);
  report_heading(file, "Bilanzgerechte Fl" KOVRAL_AE "chenmittelwerte");
  // The name is written as stored, padded to 20 characters, unlike the trimmed name used to open
  // the file.
  report_text(file, "Datei Name:", state.names.e, kNameLength);
  report_text(file, "1. " KOVRAL_UE_CAPITAL "berschrift:", state.TEXTM1, kHeadingLength);
  report_text(file, "2. " KOVRAL_UE_CAPITAL "berschrift:", state.TEXTM2, kHeadingLength);
  report_empty(file);
  report_heading(file, "Gas Eigenschaften");
  report_values(file, "Spezielle Gaskonstante:", {gas.RGAS});
  report_values(file, "cp-Polynom Koeffizienten:",
                {gas.CPPOL[0], gas.CPPOL[1], gas.CPPOL[2], gas.CPPOL[3], gas.CPPOL[4]});
  report_empty(file);
  report_heading(file, "Referenzwerte");
  report_values(file, "p,T,h,s ref:", {gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD});
  report_empty(file);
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
  // ZETA is not kept in FinalMeans but derived here, e.g. CHI 0.6 and XI 0.1 give 0.3; a CHI that
  // is not finite carries into ZETA.
  const float ZETA = (1.0f - r.CHI) - r.XI;
  report_values(file, "Dissipation ZETA:", {ZETA});
  // Only here are the collected lines written, so a write failure surfaces at this point.
  file.flush();
}

}  // namespace kovral
