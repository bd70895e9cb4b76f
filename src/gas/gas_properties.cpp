#include "gas/gas_properties.h"

#include <cmath>

namespace kovral {
namespace {

constexpr float kTfunTolerance = 1.0e-5f;
constexpr int kTfunMaxSteps = 1000;

// Entropy change of an isobaric change from T1 to T2.
float isobaric_entropy_change(const GasData& gas, float T2, float T1) {
  return (gas.c1() * std::log(T2 / T1) + gas.c2() * (T2 - T1)) + (0.5f * gas.c3()) * (T2 * T2 - T1 * T1);
}

// The last iterates of TFUN's Newton iteration, to tell a stalled iteration:
// one that has come back to an earlier iterate while all of them lie within
// a few units in the last place. It can only go round the same cycle again
// and never pass the test, because each step depends on its iterate alone.
class RecentIterates {
 public:
  void add(float T) {
    last_[count_ % kKept] = T;
    ++count_;
  }
  // True when `next` equals the current iterate (the last one added) or the
  // one before it, or closes a short cycle of iterates that lie within a few
  // units in the last place of each other.
  bool stalled(float next) const {
    int kept = count_ < kKept ? count_ : kKept;
    float low = next, high = next;
    for (int back = 1; back <= kept; ++back) {
      float T = last_[(count_ - back) % kKept];
      low = std::fmin(low, T);
      high = std::fmax(high, T);
      if (T != next) continue;
      if (back <= 2) return true;
      return high - low <= kBand * (std::nextafter(high, HUGE_VALF) - high);
    }
    return false;
  }

 private:
  static constexpr int kKept = 16;
  static constexpr float kBand = 16.0f;
  float last_[kKept] = {};
  int count_ = 0;
};

}  // namespace

float cp(const GasData& gas, float T) { return (T * gas.c3() + gas.c2()) * T + gas.c1(); }

float HFUN(const GasData& gas, float T) {
  const float TSTD = gas.TSTD;
  return (((T - TSTD) * gas.c1() + gas.HSTD) + (0.5f * gas.c2()) * (T * T - TSTD * TSTD)) +
         (gas.c3() / 3.0f) * ((T * T) * T - (TSTD * TSTD) * TSTD);
}

float TFUN(const GasData& gas, float H) {
  float TX = gas.TSTD;
  float HX = gas.HSTD;
  RecentIterates recent;
  for (int step = 1; step <= kTfunMaxSteps; ++step) {
    float next = TX + (H - HX) / cp(gas, TX);
    HX = HFUN(gas, next);
    float r = std::fabs((HX - H) / H);
    if (!(r > kTfunTolerance)) return next;
    // No closer single-precision temperature can be reached.
    recent.add(TX);
    if (recent.stalled(next)) return TX;
    TX = next;
  }
  throw TfunFailure{H, HX, TX};
}

float SFUN(const GasData& gas, float T, float P) {
  return (gas.SSTD - gas.RGAS * std::log(P / gas.PSTD)) + isobaric_entropy_change(gas, T, gas.TSTD);
}

float PFUN(const GasData& gas, float S, float T) {
  float phi = isobaric_entropy_change(gas, T, gas.TSTD);
  return std::exp(((phi - S) + gas.SSTD) / gas.RGAS) * gas.PSTD;
}

float YFUN(const GasData& gas, float H1, float H2, float S1, float S2, float T1, float T2) {
  float phi = isobaric_entropy_change(gas, T2, T1);
  return (H2 - H1) * (1.0f - (S2 - S1) / phi);
}

}  // namespace kovral
