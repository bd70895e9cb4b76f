// The gas of a run: ideal, with a specific gas constant and a specific heat
// capacity that is a polynomial in temperature, cp(T) = c1 + c2 T + c3 T^2.
// Enthalpy and entropy count from the reference state. Read from the B file
// or the D file and written into every report.
#pragma once

#include <array>

namespace kovral {

struct GasData {
  float RGAS = 0;                // specific gas constant, J/(kg K)
  std::array<float, 5> CPPOL{};  // cp coefficients c1, c2, c3 (J/(kg K), /K, /K^2); the
                                 // fourth and fifth are read, carried and written back
  float PSTD = 0;                // reference pressure, Pa
  float TSTD = 0;                // reference temperature, K
  float HSTD = 0;                // specific enthalpy at the reference state, J/kg
  float SSTD = 0;                // specific entropy at the reference state, J/(kg K)
  float PRTUR = 0;               // turbulent Prandtl number (short-time averaging only)
  float SIGMAK = 0;              // diffusion number of the turbulent kinetic energy (same)

  float c1() const { return CPPOL[0]; }
  float c2() const { return CPPOL[1]; }
  float c3() const { return CPPOL[2]; }
};

}  // namespace kovral
