/*
 * Writes and reads the D file by walking the one table kLines, line by line. write_dfile turns
 * each entry into a heading, an empty line or a labelled value line drawn from the headings, the
 * gas data and the surface sums. read_dfile walks the same entries, rebuilds every sum as a mean
 * times the mass flow read earlier, checks the gas data and the sums, and derives the start
 * density RHO[0] from the area-weighted pressure and the temperature that TFUN gives for the mean
 * enthalpy.
 */
#include "averaging/dfile.h"

#include <cmath>
#include <vector>

#include "averaging/bfile_reader.h"
#include "averaging/dialogue.h"
#include "averaging/final_averaging.h"
#include "averaging/report_lines.h"
#include "gas/gas_properties.h"

namespace kovral {
namespace {

// What a line of the D file carries. Both the writer and the reader walk the
// one table below, so the two cannot disagree on a line's place or fields.
enum class Item {
  heading, empty, file_name, textm1, textm2, rgas, cppol, reference, sav, smdot,
  pressure, velocity, shd, sed, shs, sks, sss,
};

struct DLine {
  Item item;
  const char* text;  // label of a value line, or the text of a heading
};

// Entry order is line order in the file; reading needs the area and mass-flow lines before the
// pressure, velocity and enthalpy lines that multiply by them.
const DLine kLines[30] = {
    {Item::heading, "Gewichtete Mittelwerte f" KOVRAL_UE "r die bilanzgerechte Fl" KOVRAL_AE "chenmittelung"},
    {Item::file_name, "Datei Name:"},
    {Item::textm1, "1. " KOVRAL_UE_CAPITAL "berschrift:"},
    {Item::textm2, "2. " KOVRAL_UE_CAPITAL "berschrift:"},
    {Item::empty, ""},
    {Item::heading, "Gas Eigenschaften"},
    {Item::rgas, "Spezielle Gaskonstante:"},
    {Item::cppol, "cp-Polynom Koeffizienten:"},
    {Item::empty, ""},
    {Item::heading, "Referenzwerte"},
    {Item::reference, "p,T,h,s ref:"},
    {Item::empty, ""},
    {Item::sav, "Fl" KOVRAL_AE "che in Komponenten:"},
    {Item::smdot, "Massenstrom:"},
    {Item::empty, ""},
    {Item::heading, "Fl" KOVRAL_AE "chen gewichtete Mittelwerte"},
    {Item::heading, "ggf. bilanzgerecht irreversibel kurzzeitgemittelt"},
    {Item::pressure, "Statischer Druck:"},
    {Item::empty, ""},
    {Item::heading, "Massenstrom gewichtete Mittelwerte"},
    {Item::heading, "ggf. bilanzgerecht irreversibel kurzzeitgemittelt"},
    {Item::velocity, "Geschwindigkeit in Komponenten:"},
    {Item::shd, "Spezifische Enthalpie:"},
    {Item::sed, "Spezifische kinetische Energie:"},
    {Item::empty, ""},
    {Item::heading, "Massenstrom gewichtete Mittelwerte"},
    {Item::heading, "ggf. bilanzgerecht   reversibel kurzzeitgemittelt"},
    {Item::shs, "Spezifische Enthalpie:"},
    {Item::sks, "Spezifische kinetische Energie:"},
    {Item::sss, "Spezifische Entropie:"},
};

// Area-weighted static pressure: one square root of the quotient of the
// squared pressure-force sum and the squared area-vector sum.
float area_weighted_pressure(const SurfaceSums& sums) {
  const auto& F = sums.SPF;
  const auto& A = sums.SAV;
  // Sums are formed as (x + y) + z; with F = (3, 4, 0) and A = (1, 0, 0) the result is √(25/1) =
  // 5, the ratio of the two vector lengths.
  float numerator = (F[0] * F[0] + F[1] * F[1]) + F[2] * F[2];
  float denominator = (A[0] * A[0] + A[1] * A[1]) + A[2] * A[2];
  return std::sqrt(numerator / denominator);
}

void write_line(OutputFile& file, const DLine& line, const RunState& state) {
  const SurfaceSums& s = state.sums;
  const GASDAT& gas = state.gas;
  // Each mass-weighted mean below is a sum divided by SMDOT.
  const float m = s.SMDOT;
  switch (line.item) {
    case Item::heading: report_heading(file, line.text); return;
    case Item::empty: report_empty(file); return;
    case Item::file_name: report_text(file, line.text, state.names.d, kNameLength); return;
    case Item::textm1: report_text(file, line.text, state.TEXTM1, kHeadingLength); return;
    case Item::textm2: report_text(file, line.text, state.TEXTM2, kHeadingLength); return;
    case Item::rgas: report_values(file, line.text, {gas.RGAS}); return;
    case Item::cppol:
      report_values(file, line.text, {gas.CPPOL[0], gas.CPPOL[1], gas.CPPOL[2], gas.CPPOL[3], gas.CPPOL[4]});
      return;
    case Item::reference: report_values(file, line.text, {gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD}); return;
    case Item::sav: report_values(file, line.text, {s.SAV[0], s.SAV[1], s.SAV[2]}); return;
    case Item::smdot: report_values(file, line.text, {m}); return;
    case Item::pressure: report_values(file, line.text, {area_weighted_pressure(s)}); return;
    case Item::velocity: report_values(file, line.text, {s.SMV[0] / m, s.SMV[1] / m, s.SMV[2] / m}); return;
    case Item::shd: report_values(file, line.text, {s.SHD / m}); return;
    case Item::sed: report_values(file, line.text, {s.SED / m}); return;
    case Item::shs: report_values(file, line.text, {s.SHS / m}); return;
    case Item::sks: report_values(file, line.text, {s.SKS / m}); return;
    case Item::sss: report_values(file, line.text, {s.SSS / m}); return;
  }
}

// Reads the fields of one value line (after its 32-column label) and
// rebuilds what it carries; each sum is one product with the mass flow read
// before it.
void read_line(LineSource& file, const DLine& line, RunState& state, float& pA) {
  // Heading, empty and file-name lines are skipped whole; the file name is not read back.
  if (line.item == Item::heading || line.item == Item::empty || line.item == Item::file_name) {
    skip_line(file);
    return;
  }
  RecordCursor record(file);
  // Every value line carries its fields after kLabelLength label columns.
  record.skip(kLabelLength);
  SurfaceSums& s = state.sums;
  GASDAT& gas = state.gas;
  switch (line.item) {
    case Item::textm1: state.TEXTM1 = record.text(kHeadingLength); break;
    case Item::textm2: state.TEXTM2 = record.text(kHeadingLength); break;
    case Item::rgas: gas.RGAS = record.e15_0_or_non_finite(); break;
    case Item::cppol:
      for (float& c : gas.CPPOL) c = record.e15_0_or_non_finite();
      break;
    case Item::reference:
      gas.PSTD = record.e15_0_or_non_finite();
      gas.TSTD = record.e15_0_or_non_finite();
      gas.HSTD = record.e15_0_or_non_finite();
      gas.SSTD = record.e15_0_or_non_finite();
      break;
    case Item::sav:
      for (float& a : s.SAV) a = record.e15_0_or_non_finite();
      break;
    case Item::smdot: s.SMDOT = record.e15_0_or_non_finite(); break;
    case Item::pressure:
      pA = record.e15_0_or_non_finite();
      // The pressure-force sum is rebuilt along the area vector, so area_weighted_pressure of the
      // rebuilt sums gives |pA| back.
      for (int i = 0; i < 3; ++i) s.SPF[i] = s.SAV[i] * pA;
      break;
    case Item::velocity:
      // SMDOT here is the value read from the mass-flow line earlier in the table.
      for (float& v : s.SMV) v = record.e15_0_or_non_finite() * s.SMDOT;
      break;
    case Item::shd: s.SHD = record.e15_0_or_non_finite() * s.SMDOT; break;
    case Item::sed: s.SED = record.e15_0_or_non_finite() * s.SMDOT; break;
    case Item::shs: s.SHS = record.e15_0_or_non_finite() * s.SMDOT; break;
    case Item::sks: s.SKS = record.e15_0_or_non_finite() * s.SMDOT; break;
    case Item::sss: s.SSS = record.e15_0_or_non_finite() * s.SMDOT; break;
    default: break;
  }
}

}  // namespace

void write_dfile(RunState& state) {
  state.d_file.open(kDFileUnit, trimmed_name(state.names.d), state.files);
  for (const DLine& line : kLines) write_line(state.d_file, line, state);
  state.d_file.flush();
}

void read_dfile(RunState& state, LineSource& file) {
  // pA carries the pressure read from its line to the density computed after the table.
  float pA = 0.0f;
  for (const DLine& line : kLines) read_line(file, line, state, pA);
  // No turbulence check: the D file holds no PRTUR or SIGMAK line.
  check_gas_data(state.console, state.gas, false);
  // The gas data and the sums are checked before the divisions below use them.
  check_sums_defined(state);
  const GASDAT& gas = state.gas;
  const SurfaceSums& s = state.sums;
  // T1 is the temperature at the mean enthalpy SHD/SMDOT, found from the cp coefficients and the
  // reference values.
  const float T1 = TFUN(s.SHD / s.SMDOT, gas.HSTD, gas.c1(), gas.c2(), gas.c3(), gas.TSTD);
  // Ideal-gas density ρ = p / (R·T) at the area-weighted pressure.
  state.tri.RHO[0] = (pA / gas.RGAS) / T1;
}

void read_dfile(RunState& state) {
  FileLines file(kInputUnit, trimmed_name(state.names.d));
  // The D file is registered as an input, so that no later output replaces it.
  state.files.add_input(*file.identity());
  read_dfile(state, file);
}

}  // namespace kovral
