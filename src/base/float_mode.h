// The floating-point mode of a run: single-precision arithmetic with
// flush-to-zero and denormals-are-zero, every exception masked; and the
// exception to it, the decimal conversion of a value near zero, which must
// see the exact subnormal value.
//
// Why a run flushes subnormals: its results are fixed to the bit, and they
// are defined with a subnormal operand or result taken as zero. Without the
// mode a subnormal intermediate (the product of two small differences in a
// turbulent flux, say) would keep a value and could change the last bit of
// a sum, so that the same input gave other reports on another build or
// machine. It also keeps the speed even: an x86-64 processor handles each
// subnormal operand or result in a slow microcoded path. The exceptions are
// masked so that a division by zero gives an infinity and 0/0 a NaN and the
// run goes on: the iterations end on a NaN change, and the checks after the
// averaging name what is not finite.
#pragma once

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define KOVRAL_HAS_MXCSR 1
#endif

namespace kovral {

#ifdef KOVRAL_HAS_MXCSR
inline constexpr unsigned kFlushToZero = 0x8000;
inline constexpr unsigned kDenormalsAreZero = 0x0040;
inline constexpr unsigned kAllExceptionsMasked = 0x1F80;
#endif

// Flush-to-zero and denormals-are-zero on, every floating-point exception
// masked, for the rest of the thread (on x86-64; elsewhere nothing changes).
inline void set_floating_point_mode() {
#ifdef KOVRAL_HAS_MXCSR
  _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero | kAllExceptionsMasked);
#endif
}

// The floating-point mode of the thread that makes it, to be given to a
// worker thread, whose arithmetic must agree bit for bit.
class ThreadFloatingPointMode {
 public:
#ifdef KOVRAL_HAS_MXCSR
  ThreadFloatingPointMode() : csr_(_mm_getcsr()) {}
  void apply() const { _mm_setcsr(csr_); }

 private:
  unsigned csr_;
#else
  void apply() const {}
#endif
};

// While it lives, subnormal values are operands and results like any other:
// text is converted to the correctly rounded single-precision value and back
// whatever mode the arithmetic runs in.
class ExactSubnormals {
 public:
#ifdef KOVRAL_HAS_MXCSR
  ExactSubnormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ & ~(kFlushToZero | kDenormalsAreZero)); }
  ~ExactSubnormals() { _mm_setcsr(saved_); }
#endif
  ExactSubnormals(const ExactSubnormals&) = delete;
  ExactSubnormals& operator=(const ExactSubnormals&) = delete;

#ifdef KOVRAL_HAS_MXCSR
 private:
  unsigned saved_;
#endif
};

}  // namespace kovral
