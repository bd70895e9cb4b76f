// One triangle's geometry and node-mean state, as the triangle loop forms it,
// and the values with which it enters the scalar surface sums.
#pragma once

#include <cstdint>

#include "surface/triangle_results.h"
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

// The values of a triangle's result state that enter the scalar sums.
struct TriangleFluxValues {
  float hD, eD;      // mixed-out specific enthalpy and kinetic energy, J/kg
  float hS, KS, sS;  // reversible specific enthalpy, kinetic energy (J/kg), entropy (J/(kg K))
};

// The node-mean state as the triangle's result (no mixing): the result
// arrays get the node means, the scalar sums the node-mean values.
TriangleFluxValues node_mean_result(TriangleResults& results, const TriangleMean& m);

}  // namespace kovral
