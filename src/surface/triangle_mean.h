// One triangle's geometry and node-mean state, as the triangle loop forms it,
// and its result state.
#pragma once

#include <cstdint>

#include "gas/gas_data.h"
#include "surface/mesh.h"
#include "surface/vec3.h"

namespace kovral {

struct TriangleMean {
  int t;                    // 0-based triangle index
  std::int32_t nA, nB, nC;  // 0-based node indices of the corners
  Vec3 e1, e2;              // edge vectors from corner A to B and to C, m
  Vec3 N;                   // their cross product: twice the area vector, m^2
  float pm, Tm;             // node means of pressure (Pa) and temperature (K)
  Vec3 vm;                  // node mean of the velocity, m/s
  float mum, km;            // node means of ETAT (kg/(m s)) and TKE (J/kg)
  float rho;                // density, kg/m^3
  float e, h, s;            // specific kinetic energy, enthalpy (J/kg), entropy (J/(kg K))
  float m2;                 // twice the mass flow, kg/s
};

// A triangle's result state, and the values with which it enters the scalar
// sums.
struct TriangleResult {
  Vec3 vD;              // mixed-out velocity, m/s
  float pD, TD;         // mixed-out static pressure (Pa) and temperature (K)
  float KS, pS, TS;     // reversible specific kinetic energy (J/kg), static pressure (Pa), temperature (K)
  float CHI, XI, ZETA;  // pressure recovery, residual kinetic energy, dissipation
  float hD, eD;         // mixed-out specific enthalpy and kinetic energy, J/kg
  float hS, sS;         // reversible specific enthalpy (J/kg) and entropy (J/(kg K))
};

// Triangle t's geometry and node-mean state (with the node means of ETAT and
// TKE where `with_turbulence`, else zero). Stops the run (BadTriangle) where
// the mean pressure or temperature is not above zero.
TriangleMean triangle_mean(const MeshStore& mesh, const GasData& gas, int t, bool with_turbulence);

// The node-mean state as the triangle's result: nothing mixes. Without the
// short-time averaging every triangle enters the sums with it.
TriangleResult node_mean_result(const TriangleMean& m);

}  // namespace kovral
