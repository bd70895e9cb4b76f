#include "surface/mixout.h"

#include <cmath>

#include "gas/gas_properties.h"
#include "surface/surface_stops.h"

namespace kovral {
namespace {

constexpr float kDensityTolerance = 1.0e-6f;
constexpr int kMaxPasses = 1000;

// The numerator of the pressure: the momentum flux along the area less the
// mass-flow term m*m/rho. Why two orders: float addition is not associative,
// and the results of each use are fixed to the bit in its own order, the
// per-triangle states in the first (the whole dot product, then the term),
// the surface state in the second (the term taken from the first product).
// Made one order, either use would change in its last bits, and through the
// surface pressure every mean of the E file.
float pressure_numerator(const MixoutInput& in, float rho, bool surface) {
  const Vec3& A = in.A;
  const Vec3& I = in.I;
  float mass_term = (in.m * in.m) / rho;
  if (surface) return ((I[0] * A[0] - mass_term) + I[1] * A[1]) + I[2] * A[2];
  return ((I[0] * A[0] + I[1] * A[1]) + I[2] * A[2]) - mass_term;
}

[[noreturn]] void fail(MixoutUse use, int IZAE) { throw MixoutNotConverged{use.surface, IZAE, use.triangle}; }

}  // namespace

// The other sums (the squared area, the kinetic energy) are taken component
// by component from the first, the order the whole-run results were formed
// in; so are the velocity, a division by m rather than a product with its
// reciprocal, and the density, divided by RGAS and then by TD.
MixoutState MIXOUT(const MixoutInput& in, const GasData& gas, MixoutUse use, const PassObserver& on_pass) {
  const Vec3& A = in.A;
  const float area_squared = squared_length(A);
  MixoutState s;
  float rho = in.rho0;
  for (int IZAE = 1;; ++IZAE) {
    if (IZAE > kMaxPasses) fail(use, IZAE);
    s.pD = pressure_numerator(in, rho, use.surface) / area_squared;
    for (int i = 0; i < 3; ++i) s.vD[i] = (in.I[i] - A[i] * s.pD) / in.m;
    s.eD = squared_length(s.vD) * 0.5f;
    s.hD = in.ht - s.eD;
    if (on_pass) on_pass(s.hD);
    s.TD = TFUN(gas, s.hD);
    s.sD = SFUN(gas, s.TD, s.pD);
    float rho_new = (s.pD / gas.RGAS) / s.TD;
    float q = std::fabs(rho_new - rho) / rho_new;
    rho = rho_new;
    if (!(q > kDensityTolerance)) return s;
  }
}

}  // namespace kovral
