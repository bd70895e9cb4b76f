// The data of one run: answers, file names, headings, gas description, the
// node store and triangle list, the per-triangle results, the surface sums,
// the final means and the open files. One instance lives for the whole run;
// every array has its full capacity from the start.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "averaging/fixed_array.h"
#include "averaging/line_source.h"
#include "averaging/output_file.h"

namespace kovral {

// Limits of the node store.
inline constexpr int IX = 200;
inline constexpr int JX = 100;
inline constexpr int kMaxNodes = IX * JX;
inline constexpr int kMaxQuads = IX * JX;
inline constexpr int kMaxTriangles = IX * JX * 2;

// Unit numbers of the files.
inline constexpr int kInputUnit = 8;
inline constexpr int kCFileUnit = 10;
inline constexpr int kDFileUnit = 12;
inline constexpr int kEFileUnit = 14;

inline constexpr int kNameLength = 20;
inline constexpr int kHeadingLength = 40;

struct Answers {
  std::int32_t IQUE = 0;
  std::int32_t IZYL = 0;
  std::int32_t ITYP = 0;
  std::int32_t IKZM = 0;
};

// The four file names, 20 characters each, blank-padded.
struct FileNames {
  std::string b, c, d, e;
};

// Gas description: RGAS, cp polynomial, reference state and the two
// turbulence constants of the short-time averaging.
struct GASDAT {
  float RGAS = 0;
  std::array<float, 5> CPPOL{};
  float PSTD = 0, TSTD = 0, HSTD = 0, SSTD = 0;
  float PRTUR = 0, SIGMAK = 0;
  float c1() const { return CPPOL[0]; }
  float c2() const { return CPPOL[1]; }
  float c3() const { return CPPOL[2]; }
};

// Node store and triangle list; node, quadrilateral and triangle numbers are
// 1-based in the files and 0-based as indices here.
struct MeshStore {
  std::int32_t NKNOT = 0, NQUAD = 0, NTRIA = 0, NI = 0, NJ = 0;
  FixedArray<float> XYZ{static_cast<std::size_t>(3 * kMaxNodes)};
  FixedArray<float> UVW{static_cast<std::size_t>(3 * kMaxNodes)};
  FixedArray<float> PN{static_cast<std::size_t>(kMaxNodes)};
  FixedArray<float> TN{static_cast<std::size_t>(kMaxNodes)};
  FixedArray<float> ETAT{static_cast<std::size_t>(kMaxNodes)};
  FixedArray<float> TKE{static_cast<std::size_t>(kMaxNodes)};
  FixedArray<std::int32_t> IQUAD{static_cast<std::size_t>(4 * kMaxQuads)};
  FixedArray<std::int32_t> ITRI{static_cast<std::size_t>(3 * kMaxTriangles)};
  // Structured input: ten values per grid point (x, y, z, u, v, w, p, T,
  // ETAT, TKE), each an IX by JX array.
  FixedArray<float> GRID{static_cast<std::size_t>(10 * IX * JX)};

  // Value `value` (0..9) of grid point (I, J), both counted from 1.
  float& grid(int value, int I, int J) {
    return GRID[(static_cast<std::size_t>(value) * JX + static_cast<std::size_t>(J - 1)) * IX +
                static_cast<std::size_t>(I - 1)];
  }
};

// Per-triangle mean state and result state.
struct TriangleArrays {
  FixedArray<float> RHO{static_cast<std::size_t>(kMaxTriangles)};
  FixedArray<float> UVWM{static_cast<std::size_t>(3 * kMaxTriangles)};
  FixedArray<float> PM{static_cast<std::size_t>(kMaxTriangles)};
  FixedArray<float> TM{static_cast<std::size_t>(kMaxTriangles)};
  FixedArray<float> UVWD{static_cast<std::size_t>(3 * kMaxTriangles)};
  FixedArray<float> PD{static_cast<std::size_t>(kMaxTriangles)};
  FixedArray<float> TD{static_cast<std::size_t>(kMaxTriangles)};
  FixedArray<float> KS{static_cast<std::size_t>(kMaxTriangles)};
  FixedArray<float> PS{static_cast<std::size_t>(kMaxTriangles)};
  FixedArray<float> TS{static_cast<std::size_t>(kMaxTriangles)};
  FixedArray<float> CHI{static_cast<std::size_t>(kMaxTriangles)};
  FixedArray<float> XI{static_cast<std::size_t>(kMaxTriangles)};
  FixedArray<float> ZETA{static_cast<std::size_t>(kMaxTriangles)};
};

struct SurfaceSums {
  std::array<float, 3> SAV{}, SPF{}, SMV{};
  float SMDOT = 0, SHD = 0, SED = 0, SHS = 0, SKS = 0, SSS = 0;
};

// Results of the final averaging that the E file reports.
struct FinalMeans {
  std::array<float, 3> vD{};
  float pD = 0, TD = 0;
  float KS = 0, pS = 0, TS = 0;
  float CHI = 0, XI = 0;
};

// The console of the run: answers come from `input`, lines go to `output`.
struct Console {
  LineSource& input;
  ConsoleOutput& output;
};

struct RunState {
  explicit RunState(Console console_in) : console(console_in) {}
  Console console;
  Answers answers;
  FileNames names;
  std::string TEXTM1 = std::string(kHeadingLength, ' ');
  std::string TEXTM2 = std::string(kHeadingLength, ' ');
  GASDAT gas;
  MeshStore mesh;
  TriangleArrays tri;
  SurfaceSums sums;
  FinalMeans means;
  RunFiles files;
  OutputFile c_file, d_file, e_file;
};

}  // namespace kovral
