#include "gas/gas_properties.h"

#include <cmath>

namespace kovral {
namespace {

constexpr float kTfunTolerance = 1.0e-5f;
constexpr int kTfunMaxSteps = 1000;

// Entropy change of an isobaric change from T1 to T2.
float isobaric_entropy_change(float T2, float T1, float c1, float c2, float c3) {
  return (c1 * std::log(T2 / T1) + c2 * (T2 - T1)) + (0.5f * c3) * (T2 * T2 - T1 * T1);
}

}  // namespace

float HFUN(float T, float TSTD, float c1, float c2, float c3, float HSTD) {
  return (((T - TSTD) * c1 + HSTD) + (0.5f * c2) * (T * T - TSTD * TSTD)) +
         (c3 / 3.0f) * ((T * T) * T - (TSTD * TSTD) * TSTD);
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

float TFUN(float H, float HSTD, float c1, float c2, float c3, float TSTD) {
  float TX = TSTD;
  float HX = HSTD;
  RecentIterates recent;
  for (int step = 1; step <= kTfunMaxSteps; ++step) {
    float cp = (TX * c3 + c2) * TX + c1;
    float next = TX + (H - HX) / cp;
    HX = HFUN(next, TSTD, c1, c2, c3, HSTD);
    float r = std::fabs((HX - H) / H);
    if (!(r > kTfunTolerance)) return next;
    // No closer single-precision temperature can be reached.
    recent.add(TX);
    if (recent.stalled(next)) return TX;
    TX = next;
  }
  throw TfunFailure{H, HX, TX};
}

float SFUN(float T, float P, float TSTD, float PSTD, float c1, float c2, float c3, float RGAS,
           float SSTD) {
  return (SSTD - RGAS * std::log(P / PSTD)) +
         ((c1 * std::log(T / TSTD) + c2 * (T - TSTD)) + (0.5f * c3) * (T * T - TSTD * TSTD));
}

float PFUN(float S, float T, float SSTD, float TSTD, float c1, float c2, float c3, float RGAS,
           float PSTD) {
  float phi = isobaric_entropy_change(T, TSTD, c1, c2, c3);
  return std::exp(((phi - S) + SSTD) / RGAS) * PSTD;
}

float YFUN(float H1, float H2, float S1, float S2, float T1, float T2, float c1, float c2,
           float c3) {
  float phi = isobaric_entropy_change(T2, T1, c1, c2, c3);
  return (H2 - H1) * (1.0f - (S2 - S1) / phi);
}

}  // namespace kovral
