// make_bfile: writes a B file, the input plot file of KOVRAL, for tests, benchmarks
// and samples.
//
// Usage:
//   make_bfile --layout 0|1|2 --ikzm 0|1 [--izyl 0|1]
//              [--ni N --nj M]                (layout 0)
//              [--nodes N --elements E]       (layouts 1 and 2)
//              [--cppoly 0|1] [--out FILE] [--seed S]
//
//   --layout L    0: structured NI x NJ grid (zone line "ZONE F=POINT I=... J=...",
//                    NI in columns 16-20, NJ in columns 24-28, node records only);
//                 1: unstructured quadrilaterals (NKNOT in columns 35-39, NQUAD in
//                    columns 43-47, then one line of 4 node numbers per quadrilateral);
//                 2: triangles (NKNOT in columns 30-34, NTRIA in columns 38-42, then
//                    one line of 3 node numbers per triangle).
//   --ikzm K      1: header line 9 (PRTUR, SIGMAK) and 10 values per node (eddy
//                    viscosity and turbulent kinetic energy added); 0: 8 values.
//   --izyl Z      1: node columns 2, 3, 5, 6 hold r, phi (radians), v_r, v_phi;
//                 0 (default): the same flow in Cartesian y, z, v, w.
//   --ni, --nj    grid size of layout 0 (default 25 x 12); I runs from hub to tip,
//                 J around the circumference; the program's limits are 200 x 100,
//                 larger grids are written as asked (to test the limit messages).
//   --nodes N     node count of layouts 1 and 2 (default 300; at least 4 for
//                 layout 1, at least 3 for layout 2).
//   --elements E  element count of layouts 1 and 2 (default: what the underlying
//                 grid gives). Exactly N nodes and E elements are written: the grid
//                 closest to N nodes is built, left-over nodes are placed at the
//                 centres of some cells, missing elements are added as further
//                 positively oriented elements over the same nodes (other diagonal,
//                 repeats), surplus elements are dropped where all their nodes stay
//                 in use. Counts must fit in five columns (at most 99999).
//   --cppoly P    0 (default): constant cp, CPPOL = 1004.5, 0, 0, 0, 0;
//                 1: a temperature polynomial for air, c1 = 1030.5, c2 = -0.19975,
//                    c3 = 3.9734E-04 (cp about 1006 at 300 K), 0, 0.
//   --out FILE    output file (default: standard output).
//   --seed S      0 (default): smooth flow, nodes and elements in natural order.
//                 Otherwise S seeds a small random perturbation of the flow values
//                 and, for layouts 1 and 2, a jitter of the inner grid nodes, a
//                 random node numbering, a random element order and a random
//                 starting corner of each element (orientation kept).
//
// The surface is the exit plane x = 0 of a turbine stage: an annulus sector from
// hub radius 0.30 m to tip radius 0.40 m over one blade pitch (36 blades,
// phi = 0.40 .. 0.40 + 2 pi/36 rad), with a leaning blade wake (Gaussian axial
// velocity deficit of 20 %), swirl of about 35-60 m/s, a small radial velocity,
// static pressure rising from about 95000 Pa at the hub to 100000 Pa at the tip,
// temperature 303-318 K (wake hotter), eddy viscosity 1e-3..1e-2 kg/(m s) and
// turbulent kinetic energy 4..52 J/kg (both highest in the wake). The axial
// velocity is positive everywhere and every element, split into triangles as the
// program does it, has its area vector along +x, so every triangle carries a
// positive mass flow. The generator checks this before it writes the file.
//
// Every line ends with CR LF. The whole file is built in memory and written at once.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHub = 0.30;  // hub radius [m]
constexpr double kTip = 0.40;  // tip radius [m]
constexpr int kBlades = 36;
constexpr double kPitch = 2.0 * kPi / kBlades;  // sector width [rad]
constexpr double kPhi0 = 0.40;                  // start angle of the sector [rad]
constexpr int kMaxCount = 99999;                // largest count that fits in five columns
constexpr long kMaxGridNodes = 5000000;         // sanity limit for layout 0

// ---------------------------------------------------------------------------
// Command line

struct Options {
  int layout = -1;
  int ikzm = -1;
  int izyl = 0;
  int ni = -1, nj = -1;
  int nodes = -1, elements = -1;
  int cppoly = 0;
  std::string out;
  std::uint64_t seed = 0;
};

const char* const kUsage =
    "usage: make_bfile --layout 0|1|2 --ikzm 0|1 [--izyl 0|1]\n"
    "                  [--ni N --nj M] (layout 0) [--nodes N --elements E] (layouts 1, 2)\n"
    "                  [--cppoly 0|1] [--out FILE] [--seed S]\n";

[[noreturn]] void usage_error(const std::string& msg) {
  std::fprintf(stderr, "make_bfile: %s\n%s", msg.c_str(), kUsage);
  std::exit(2);
}

long parse_long(const std::string& opt, const std::string& text, long lo, long hi) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
    usage_error("bad value '" + text + "' for " + opt + " (allowed " + std::to_string(lo) + ".." + std::to_string(hi) +
                ")");
  return v;
}

// The options that take a whole number, with its range.
struct IntOption {
  const char* name;
  int Options::*field;
  long lo, hi;
};

const IntOption kIntOptions[] = {
    {"--layout", &Options::layout, 0, 2},
    {"--ikzm", &Options::ikzm, 0, 1},
    {"--izyl", &Options::izyl, 0, 1},
    {"--ni", &Options::ni, 0, kMaxCount},
    {"--nj", &Options::nj, 0, kMaxCount},
    {"--nodes", &Options::nodes, 0, kMaxCount},
    {"--elements", &Options::elements, 0, kMaxCount},
    {"--cppoly", &Options::cppoly, 0, 1},
};

std::uint64_t parse_seed(const std::string& val) {
  errno = 0;
  char* end = nullptr;
  unsigned long long s = std::strtoull(val.c_str(), &end, 10);
  if (val.empty() || *end != '\0' || errno != 0 || val[0] == '-') usage_error("bad value '" + val + "' for --seed");
  return s;
}

void set_option(Options& o, const std::string& opt, const std::string& val) {
  for (const IntOption& option : kIntOptions) {
    if (opt == option.name) {
      o.*option.field = int(parse_long(opt, val, option.lo, option.hi));
      return;
    }
  }
  if (opt == "--out")
    o.out = val;
  else if (opt == "--seed")
    o.seed = parse_seed(val);
  else
    usage_error("unknown option " + opt);
}

// The defaults and the checks of the options that belong to one layout.
void complete_grid_options(Options& o) {
  if (o.nodes >= 0 || o.elements >= 0) usage_error("--nodes/--elements apply to layouts 1 and 2");
  if (o.ni < 0) o.ni = 25;
  if (o.nj < 0) o.nj = 12;
  if (long(o.ni) * o.nj > kMaxGridNodes) usage_error("grid too large");
}

void complete_element_options(Options& o) {
  if (o.ni >= 0 || o.nj >= 0) usage_error("--ni/--nj apply to layout 0");
  if (o.nodes < 0) o.nodes = 300;
  const int minNodes = o.layout == 1 ? 4 : 3;
  if (o.nodes < minNodes)
    usage_error("layout " + std::to_string(o.layout) + " needs at least " + std::to_string(minNodes) + " nodes");
}

void complete_options(Options& o) {
  if (o.layout < 0) usage_error("--layout is required");
  if (o.ikzm < 0) usage_error("--ikzm is required");
  if (o.layout == 0)
    complete_grid_options(o);
  else
    complete_element_options(o);
}

Options parse_options(int argc, char** argv) {
  Options o;
  for (int a = 1; a < argc; ++a) {
    std::string opt = argv[a];
    if (opt == "-h" || opt == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    std::string val;
    if (auto eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
      val = opt.substr(eq + 1);
      opt.resize(eq);
    } else {
      if (a + 1 >= argc) usage_error("missing value for " + opt);
      val = argv[++a];
    }
    set_option(o, opt, val);
  }
  complete_options(o);
  return o;
}

// ---------------------------------------------------------------------------
// Random numbers (splitmix64: the same sequence on every platform)

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double symmetric() { return double(next() >> 11) * 0x1.0p-52 - 1.0; }  // [-1, 1)
  std::size_t below(std::size_t n) { return std::size_t(next() % n); }

 private:
  std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// The flow

struct Point {
  double x, r, phi;
};

struct FlowValues {
  double u, vr, vphi, p, t, etat, tke;
};

FlowValues flow_at(double r, double phi, Rng* noise) {
  const double s = (r - kHub) / (kTip - kHub);  // 0 at the hub, 1 at the tip
  const double xi = (phi - kPhi0) / kPitch;     // 0..1 across the pitch
  const double xiWake = 0.45 + 0.10 * s;        // leaning wake centre line
  const double d = (xi - xiWake) / 0.09;
  const double g = std::exp(-0.5 * d * d);                             // wake shape, 1 on the centre line
  const double e = std::exp(-s / 0.08) + std::exp(-(1.0 - s) / 0.08);  // end-wall layers

  FlowValues f;
  f.u = (135.0 + 8.0 * s - 10.0 * e) * (1.0 - 0.20 * g);
  f.vphi = 42.0 * (0.35 / r) * (1.0 + 0.15 * g);
  f.vr = 2.5 * std::sin(kPi * s) + 2.0 * g;
  f.p = 95000.0 + 5000.0 * s * (1.2 - 0.2 * s) - 120.0 * std::cos(2.0 * kPi * xi);
  f.t = 302.0 + 6.0 * s + 8.0 * g + 2.0 * e;
  f.etat = 1.2e-3 * (1.0 + 0.8 * e) + 7.5e-3 * g;
  f.tke = 4.0 + 42.0 * g + 6.0 * e;
  if (noise) {
    f.u *= 1.0 + 0.005 * noise->symmetric();
    f.vphi *= 1.0 + 0.005 * noise->symmetric();
    f.vr += 0.2 * noise->symmetric();
    f.p += 15.0 * noise->symmetric();
    f.t += 0.15 * noise->symmetric();
    f.etat *= 1.0 + 0.02 * noise->symmetric();
    f.tke *= 1.0 + 0.02 * noise->symmetric();
  }
  return f;
}

// The ten node columns as they are written.
using NodeRecord = std::array<double, 10>;

NodeRecord node_record(const Point& pt, int izyl, Rng* noise) {
  const FlowValues f = flow_at(pt.r, pt.phi, noise);
  NodeRecord rec{};
  rec[0] = pt.x;
  rec[3] = f.u;
  if (izyl == 1) {
    rec[1] = pt.r;
    rec[2] = pt.phi;
    rec[4] = f.vr;
    rec[5] = f.vphi;
  } else {
    const double c = std::cos(pt.phi), sn = std::sin(pt.phi);
    rec[1] = pt.r * c;
    rec[2] = pt.r * sn;
    rec[4] = f.vr * c - f.vphi * sn;
    rec[5] = f.vr * sn + f.vphi * c;
  }
  rec[6] = f.p;
  rec[7] = f.t;
  rec[8] = f.etat;
  rec[9] = f.tke;
  return rec;
}

// ---------------------------------------------------------------------------
// Meshes

// Grid point (i, j), 0-based, i radial (hub to tip), j circumferential.
// Node index (0-based) is j*ni + i, so i runs fastest.
std::vector<Point> grid_points(int ni, int nj, Rng* jitter) {
  std::vector<Point> pts;
  pts.reserve(std::size_t(ni) * std::size_t(nj));
  const double dr = ni > 1 ? (kTip - kHub) / (ni - 1) : 0.0;
  const double dphi = nj > 1 ? kPitch / (nj - 1) : 0.0;
  for (int j = 0; j < nj; ++j) {
    for (int i = 0; i < ni; ++i) {
      double r = ni > 1 ? kHub + dr * i : 0.5 * (kHub + kTip);
      double phi = nj > 1 ? kPhi0 + dphi * j : kPhi0 + 0.5 * kPitch;
      if (jitter && i > 0 && i < ni - 1 && j > 0 && j < nj - 1) {
        r += 0.15 * dr * jitter->symmetric();
        phi += 0.15 * dphi * jitter->symmetric();
      }
      pts.push_back({0.0, r, phi});
    }
  }
  return pts;
}

// Point at the Cartesian mean of four points.
Point centre_of(const Point& a, const Point& b, const Point& c, const Point& d) {
  double y = 0.0, z = 0.0;
  for (const Point* p : {&a, &b, &c, &d}) {
    y += p->r * std::cos(p->phi);
    z += p->r * std::sin(p->phi);
  }
  y *= 0.25;
  z *= 0.25;
  return {0.0, std::hypot(y, z), std::atan2(z, y)};
}

struct Element {
  std::array<int, 4> n{};  // 0-based node indices; 3 used for triangles
  bool rotatable = true;   // a different starting corner keeps the element valid
};

struct Mesh {
  std::vector<Point> pts;
  std::vector<Element> elems;
  int cornersPerElement = 0;  // 0 (layout 0), 4 or 3
  int unusedNodes = 0;
};

// Grid for an unstructured layout: about twice as many points around as radially.
void choose_grid(int nodes, int& ni, int& nj) {
  ni = std::max(2, int(std::lround(std::sqrt(nodes / 2.0))));
  nj = nodes / ni;
  if (nj < 2 || nodes - ni * nj > (ni - 1) * (nj - 1)) {
    ni = 2;
    nj = nodes / 2;
  }
}

// The corner c of element e, as an index.
std::size_t corner(const Element& e, int c) { return std::size_t(e.n[std::size_t(c)]); }

// How many elements use each node.
std::vector<int> node_use(const Mesh& m) {
  std::vector<int> use(m.pts.size(), 0);
  for (const Element& e : m.elems)
    for (int c = 0; c < m.cornersPerElement; ++c) ++use[corner(e, c)];
  return use;
}

// Marks element idx as dropped and its nodes as used once less.
void drop_element(const Mesh& m, int idx, std::vector<int>& use, std::vector<char>& drop, int& toDrop) {
  for (int c = 0; c < m.cornersPerElement; ++c) --use[corner(m.elems[std::size_t(idx)], c)];
  drop[std::size_t(idx)] = 1;
  --toDrop;
}

// Every node of the element is used by another element as well.
bool spare_element(const Mesh& m, const Element& e, const std::vector<int>& use) {
  bool spare = true;
  for (int c = 0; c < m.cornersPerElement; ++c) spare = spare && use[corner(e, c)] >= 2;
  return spare;
}

// The surplus elements to drop: those, in `removalOrder`, whose nodes all
// stay in use by others; where there are too few elements to touch every
// node, the last ones regardless.
std::vector<char> surplus_elements(const Mesh& m, const std::vector<int>& removalOrder, int toDrop) {
  std::vector<int> use = node_use(m);
  std::vector<char> drop(m.elems.size(), 0);
  for (int idx : removalOrder) {
    if (toDrop == 0) break;
    if (spare_element(m, m.elems[std::size_t(idx)], use)) drop_element(m, idx, use, drop, toDrop);
  }
  for (int idx = int(m.elems.size()) - 1; idx >= 0 && toDrop > 0; --idx)
    if (!drop[std::size_t(idx)]) drop_element(m, idx, use, drop, toDrop);
  return drop;
}

// Brings the element list to exactly `wanted` entries: appends from `extra`
// (cyclically) or drops elements whose nodes all stay in use by others.
void fit_count(Mesh& m, const std::vector<Element>& extra, const std::vector<int>& removalOrder, int wanted) {
  const int have = int(m.elems.size());
  if (wanted >= have) {
    for (int k = 0; have + k < wanted; ++k) m.elems.push_back(extra[std::size_t(k) % extra.size()]);
    return;
  }
  const std::vector<char> drop = surplus_elements(m, removalOrder, have - wanted);
  std::vector<Element> kept;
  kept.reserve(std::size_t(wanted));
  for (std::size_t k = 0; k < m.elems.size(); ++k)
    if (!drop[k]) kept.push_back(m.elems[k]);
  m.elems.swap(kept);
}

// An unstructured mesh as it is built: its elements, the further ones to
// append when more are wanted, and the elements by kind, in the order in
// which surplus ones are dropped.
struct MeshBuild {
  Mesh m;
  std::vector<Element> extra;
  std::vector<int> second, fan, first;
};

// Layout 2 with three nodes: a single triangle.
void single_triangle(MeshBuild& b) {
  b.m.pts = grid_points(2, 2, nullptr);
  b.m.pts.erase(b.m.pts.begin() + 2);  // drop grid point (0, 1)
  b.m.elems.push_back({{0, 1, 2, 0}, true});
  b.first.push_back(0);
}

// One grid cell: its corners in order around the cell, (i,j), (i+1,j),
// (i+1,j+1), (i,j+1), so that (radial) x (circumferential) points along +x;
// and its centre node, or -1.
struct Cell {
  int a, b, c, d, centre;
};

void add_quadrilaterals(MeshBuild& b, const Cell& q) {
  const int at = int(b.m.elems.size());
  if (q.centre < 0) {
    b.m.elems.push_back({{q.a, q.b, q.c, q.d}, true});
    b.first.push_back(at);
    b.extra.push_back({{q.b, q.c, q.d, q.a}, true});
    return;
  }
  // two darts around the centre point; the split diagonal runs from the
  // first corner to the centre, so the starting corner stays
  b.m.elems.push_back({{q.a, q.b, q.centre, q.d}, false});
  b.m.elems.push_back({{q.centre, q.b, q.c, q.d}, false});
  b.fan.push_back(at);
  b.fan.push_back(at + 1);
}

void add_triangles(MeshBuild& b, const Cell& q) {
  const int at = int(b.m.elems.size());
  if (q.centre < 0) {
    b.m.elems.push_back({{q.a, q.b, q.c, 0}, true});
    b.m.elems.push_back({{q.c, q.d, q.a, 0}, true});
    b.first.push_back(at);
    b.second.push_back(at + 1);
    b.extra.push_back({{q.a, q.b, q.d, 0}, true});
    b.extra.push_back({{q.b, q.c, q.d, 0}, true});
    return;
  }
  b.m.elems.push_back({{q.a, q.b, q.centre, 0}, true});
  b.m.elems.push_back({{q.b, q.c, q.centre, 0}, true});
  b.m.elems.push_back({{q.c, q.d, q.centre, 0}, true});
  b.m.elems.push_back({{q.d, q.a, q.centre, 0}, true});
  for (int k = 0; k < 4; ++k) b.fan.push_back(at + k);
}

// The nodes left over by an ni x nj grid, one at the centre of each of some
// cells, spread over the cells; the centre node of each cell, or -1.
std::vector<int> add_centre_nodes(Mesh& m, int nodes, int ni, int nj) {
  const int nq = (ni - 1) * (nj - 1);
  const int centred = nodes - ni * nj;
  std::vector<int> centreOf(std::size_t(nq), -1);
  for (int k = 0; k < centred; ++k) {
    const int q = int((k + 0.5) * nq / centred);
    centreOf[std::size_t(q)] = int(m.pts.size());
    const int i = q % (ni - 1), j = q / (ni - 1);
    const std::size_t n = std::size_t(ni), a = std::size_t(j) * n + std::size_t(i);
    m.pts.push_back(centre_of(m.pts[a], m.pts[a + 1], m.pts[a + 1 + n], m.pts[a + n]));
  }
  return centreOf;
}

void grid_elements(MeshBuild& b, int layout, int nodes, Rng* rng) {
  int ni = 0, nj = 0;
  choose_grid(nodes, ni, nj);
  b.m.pts = grid_points(ni, nj, rng);
  const std::vector<int> centreOf = add_centre_nodes(b.m, nodes, ni, nj);
  for (int q = 0; q < (ni - 1) * (nj - 1); ++q) {
    const int i = q % (ni - 1), j = q / (ni - 1);
    const int a = j * ni + i;
    const Cell cell{a, a + 1, a + 1 + ni, a + ni, centreOf[std::size_t(q)]};
    if (layout == 1)
      add_quadrilaterals(b, cell);
    else
      add_triangles(b, cell);
  }
}

// A random node numbering, element order and starting corner.
void shuffle_mesh(Mesh& m, Rng& rng) {
  const std::size_t nn = m.pts.size();
  std::vector<int> perm(nn);
  for (std::size_t k = 0; k < nn; ++k) perm[k] = int(k);
  for (std::size_t k = nn; k > 1; --k) std::swap(perm[k - 1], perm[rng.below(k)]);
  std::vector<Point> pts(nn);
  for (std::size_t k = 0; k < nn; ++k) pts[std::size_t(perm[k])] = m.pts[k];
  m.pts.swap(pts);
  const std::size_t ne = m.elems.size();
  for (std::size_t k = ne; k > 1; --k) std::swap(m.elems[k - 1], m.elems[rng.below(k)]);
  const int corners = m.cornersPerElement;
  for (Element& e : m.elems) {
    for (int c = 0; c < corners; ++c) e.n[std::size_t(c)] = perm[corner(e, c)];
    if (e.rotatable) {
      const std::size_t shift = rng.below(std::size_t(corners));
      std::rotate(e.n.begin(), e.n.begin() + std::ptrdiff_t(shift), e.n.begin() + corners);
    }
  }
}

int unused_nodes(const Mesh& m) {
  const std::vector<int> use = node_use(m);
  return int(std::count(use.begin(), use.end(), 0));
}

Mesh build_unstructured(int layout, int nodes, int elements, Rng* rng) {
  MeshBuild b;
  b.m.cornersPerElement = layout == 1 ? 4 : 3;
  if (nodes == 3)  // layout 2 only
    single_triangle(b);
  else
    grid_elements(b, layout, nodes, rng);
  std::vector<int> removalOrder = b.second;
  removalOrder.insert(removalOrder.end(), b.fan.begin(), b.fan.end());
  removalOrder.insert(removalOrder.end(), b.first.begin(), b.first.end());
  // after the extra elements, repeat the base ones
  b.extra.insert(b.extra.end(), b.m.elems.begin(), b.m.elems.end());
  if (elements >= 0) fit_count(b.m, b.extra, removalOrder, elements);
  if (rng) shuffle_mesh(b.m, *rng);
  b.m.unusedNodes = unused_nodes(b.m);
  return b.m;
}

// ---------------------------------------------------------------------------
// Check: every triangle, as the program forms it, has a nonzero area vector
// along +x and a positive mass flow.

struct Vec3 {
  double x, y, z;
};

// Node coordinates as the program holds them: single precision, cylindrical
// values turned into Cartesian ones in single precision.
Vec3 cartesian(const NodeRecord& rec, int izyl) {
  const float x = float(rec[0]), y = float(rec[1]), z = float(rec[2]);
  if (izyl == 0) return {x, y, z};
  const float c = std::cos(z), s = std::sin(z);
  return {x, double(y * c), double(y * s)};
}

bool check_triangle(const std::vector<Vec3>& xyz, const std::vector<NodeRecord>& recs, int a, int b, int c) {
  const Vec3 &pa = xyz[std::size_t(a)], &pb = xyz[std::size_t(b)], &pc = xyz[std::size_t(c)];
  const Vec3 e1{pb.x - pa.x, pb.y - pa.y, pb.z - pa.z};
  const Vec3 e2{pc.x - pa.x, pc.y - pa.y, pc.z - pa.z};
  const Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
  const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  const double scale =
      std::sqrt(e1.x * e1.x + e1.y * e1.y + e1.z * e1.z) * std::sqrt(e2.x * e2.x + e2.y * e2.y + e2.z * e2.z);
  // the axial velocity is the same in both coordinate forms
  const double um = (recs[std::size_t(a)][3] + recs[std::size_t(b)][3] + recs[std::size_t(c)][3]) / 3.0;
  return n.x > 1e-4 * scale && n.x > 0.999 * len && um * n.x > 0.0;
}

// The bad triangles of the ni x nj grid of layout 0, each cell split as the
// program splits it.
long bad_grid_triangles(const std::vector<Vec3>& xyz, const std::vector<NodeRecord>& recs, int ni, int nj) {
  long bad = 0;
  for (int j = 0; j + 1 < nj; ++j)
    for (int i = 0; i + 1 < ni; ++i) {
      const int a = j * ni + i, b = a + 1, c = a + 1 + ni, d = a + ni;
      bad += !check_triangle(xyz, recs, a, b, c);
      bad += !check_triangle(xyz, recs, c, d, a);
    }
  return bad;
}

// The bad corners and triangles of one element of layout 1 or 2.
long bad_in_element(const Mesh& m, const Element& e, const std::vector<Vec3>& xyz,
                    const std::vector<NodeRecord>& recs) {
  const int nn = int(m.pts.size());
  long bad = 0;
  for (int c = 0; c < m.cornersPerElement; ++c)
    if (e.n[std::size_t(c)] < 0 || e.n[std::size_t(c)] >= nn) ++bad;
  bad += !check_triangle(xyz, recs, e.n[0], e.n[1], e.n[2]);
  if (m.cornersPerElement == 4) bad += !check_triangle(xyz, recs, e.n[2], e.n[3], e.n[0]);
  return bad;
}

void check_mesh(const Mesh& m, const std::vector<NodeRecord>& recs, int izyl, int ni, int nj) {
  std::vector<Vec3> xyz;
  xyz.reserve(recs.size());
  for (const NodeRecord& r : recs) xyz.push_back(cartesian(r, izyl));
  long bad = 0;
  if (m.cornersPerElement == 0) {
    bad = bad_grid_triangles(xyz, recs, ni, nj);
  } else {
    for (const Element& e : m.elems) bad += bad_in_element(m, e, xyz, recs);
  }
  if (bad != 0) {
    std::fprintf(stderr, "make_bfile: internal check failed: %ld bad triangles\n", bad);
    std::exit(3);
  }
}

// ---------------------------------------------------------------------------
// Writing

class Writer {
 public:
  void reserve(std::size_t n) { buf_.reserve(n); }
  Writer& text(std::string_view s) {
    buf_.append(s);
    return *this;
  }
  // A text in exactly w columns: cut, or padded with blanks on the right.
  Writer& padded(std::string_view s, std::size_t w) {
    if (s.size() >= w) {
      buf_.append(s.substr(0, w));
    } else {
      buf_.append(s);
      buf_.append(w - s.size(), ' ');
    }
    return *this;
  }
  // E15.7: one digit before the point, seven after, right-aligned in 15 columns.
  Writer& e15(double v) {
    char tmp[64];
    int n = std::snprintf(tmp, sizeof tmp, "%15.7E", v);
    buf_.append(tmp, std::size_t(n));
    return *this;
  }
  // I5: right-aligned in 5 columns.
  Writer& i5(int v) {
    char tmp[32];
    int n = std::snprintf(tmp, sizeof tmp, "%5d", v);
    if (n > 5)
      buf_.append("*****");
    else
      buf_.append(tmp, std::size_t(n));
    return *this;
  }
  // A node number in an element record: a blank, then 5 columns.
  Writer& node_number(int v) {
    buf_.push_back(' ');
    return i5(v);
  }
  Writer& eol() {
    buf_.append("\r\n");
    return *this;
  }
  const std::string& str() const { return buf_; }

 private:
  std::string buf_;
};

std::string base_name(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---------------------------------------------------------------------------
// The file

// The gas description.
constexpr double kRgas = 287.0;
constexpr std::array<double, 5> kConstantCp{1004.5, 0.0, 0.0, 0.0, 0.0};
constexpr std::array<double, 5> kAirCp{1030.5, -0.19975, 3.9734e-4, 0.0, 0.0};
constexpr std::array<double, 4> kStdState{101325.0, 288.15, 289435.0, 6800.0};
constexpr double kPrtur = 0.9, kSigmak = 1.0;

Mesh build_mesh(const Options& o, Rng* noise) {
  if (o.layout != 0) return build_unstructured(o.layout, o.nodes, o.elements, noise);
  Mesh mesh;
  mesh.pts = grid_points(o.ni, o.nj, nullptr);
  return mesh;
}

// The second heading: the options that made the file.
std::string options_heading(const Options& o, int nodeCount, int elemCount) {
  std::string heading2;
  if (o.layout == 0)
    heading2 = "ITYP=0 IZYL=" + std::to_string(o.izyl) + " IKZM=" + std::to_string(o.ikzm) +
               " NI=" + std::to_string(o.ni) + " NJ=" + std::to_string(o.nj);
  else
    heading2 = "ITYP=" + std::to_string(o.layout) + " IZYL=" + std::to_string(o.izyl) +
               " IKZM=" + std::to_string(o.ikzm) + " N=" + std::to_string(nodeCount) +
               " E=" + std::to_string(elemCount);
  if (o.seed != 0) heading2 += " S=" + std::to_string(o.seed);
  return heading2;
}

// Lines 1 to 5: free texts, then the headings in columns 24-63.
void write_texts(Writer& w, const Options& o, int nodeCount, int elemCount) {
  w.text("TITLE = \"KOVRAL B FILE: TURBINE STAGE EXIT PLANE\"").eol();
  w.text(o.izyl ? "VARIABLES = \"X\" \"R\" \"PHI\" \"U\" \"VR\" \"VPHI\" \"P\" \"T\""
                : "VARIABLES = \"X\" \"Y\" \"Z\" \"U\" \"V\" \"W\" \"P\" \"T\"");
  if (o.ikzm) w.text(" \"ETAT\" \"TKE\"");
  w.eol();
  w.text("TEXT X=5 Y=95 H=2 T = \"").padded(o.out.empty() ? "stdout" : base_name(o.out), 20).text("\"").eol();
  w.text("TEXT X=5 Y=92 H=2 T = \"").padded("TURBINE STAGE EXIT PLANE, R 0.30-0.40 M", 40).text("\"").eol();
  w.text("TEXT X=5 Y=89 H=2 T = \"").padded(options_heading(o, nodeCount, elemCount), 40).text("\"").eol();
}

// Lines 6 to 9: the gas description from column 39.
void write_gas(Writer& w, const Options& o) {
  w.text("TEXT X=5 Y=86 H=1 T = \"RGAS         = ").e15(kRgas).text("\"").eol();
  w.text("TEXT X=5 Y=84 H=1 T = \"CPPOL        = ");
  for (double c : o.cppoly ? kAirCp : kConstantCp) w.e15(c);
  w.text("\"").eol();
  w.text("TEXT X=5 Y=82 H=1 T = \"P,T,H,S STD  = ");
  for (double v : kStdState) w.e15(v);
  w.text("\"").eol();
  if (o.ikzm) w.text("TEXT X=5 Y=80 H=1 T = \"PRTUR,SIGMAK = ").e15(kPrtur).e15(kSigmak).text("\"").eol();
}

void write_zone(Writer& w, const Options& o, int nodeCount, int elemCount) {
  switch (o.layout) {
    case 0:  // NI in columns 16-20, NJ in 24-28
      w.text("ZONE F=POINT I=").i5(o.ni).text(" J=").i5(o.nj).eol();
      break;
    case 1:  // NKNOT in columns 35-39, NQUAD in 43-47
      w.text("ZONE F=FEPOINT ET=QUADRILATERAL N=").i5(nodeCount).text(" E=").i5(elemCount).eol();
      break;
    default:  // NKNOT in columns 30-34, NTRIA in 38-42
      w.text("ZONE F=FEPOINT ET=TRIANGLE N=").i5(nodeCount).text(" E=").i5(elemCount).eol();
      break;
  }
}

// Node records, then element records (node numbers from 1).
void write_records(Writer& w, const Mesh& mesh, const std::vector<NodeRecord>& recs, int valuesPerNode) {
  for (const NodeRecord& rec : recs) {
    for (int k = 0; k < valuesPerNode; ++k) w.e15(rec[std::size_t(k)]);
    w.eol();
  }
  for (const Element& e : mesh.elems) {
    for (int c = 0; c < mesh.cornersPerElement; ++c) w.node_number(e.n[std::size_t(c)] + 1);
    w.eol();
  }
}

std::string b_file(const Options& o, const Mesh& mesh, const std::vector<NodeRecord>& recs) {
  const int nodeCount = int(mesh.pts.size());
  const int elemCount = int(mesh.elems.size());
  const int valuesPerNode = o.ikzm ? 10 : 8;
  Writer w;
  w.reserve(1024 + std::size_t(nodeCount) * std::size_t(15 * valuesPerNode + 2) + std::size_t(elemCount) * 26);
  write_texts(w, o, nodeCount, elemCount);
  write_gas(w, o);
  write_zone(w, o, nodeCount, elemCount);
  write_records(w, mesh, recs, valuesPerNode);
  return w.str();
}

// Writes the file to --out or standard output; 0, or 1 with a message.
int write_out(const Options& o, const std::string& data) {
  std::FILE* f = o.out.empty() ? stdout : std::fopen(o.out.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "make_bfile: cannot open %s: %s\n", o.out.c_str(), std::strerror(errno));
    return 1;
  }
  const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  const bool closed = (f == stdout) ? std::fflush(f) == 0 : std::fclose(f) == 0;
  if (!ok || !closed) {
    std::fprintf(stderr, "make_bfile: write failed: %s\n", o.out.empty() ? "stdout" : o.out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse_options(argc, argv);
  Rng rng(o.seed);
  Rng* noise = o.seed != 0 ? &rng : nullptr;
  const Mesh mesh = build_mesh(o, noise);
  std::vector<NodeRecord> recs;
  recs.reserve(mesh.pts.size());
  for (const Point& pt : mesh.pts) recs.push_back(node_record(pt, o.izyl, noise));
  check_mesh(mesh, recs, o.izyl, o.ni, o.nj);
  if (mesh.unusedNodes > 0)
    std::fprintf(stderr, "make_bfile: warning: %d nodes are used by no element (too few elements)\n", mesh.unusedNodes);
  return write_out(o, b_file(o, mesh, recs));
}
