#!/usr/bin/env python3
"""Independent reference calculation of a whole KOVRAL run.

Usage:
    python3 tests/reference/kovral_reference.py CASE_DIR [--libm=c|--libm=double]

CASE_DIR/case.json holds the console answers:
    {"name": "caseB.plt", "IQUE": 0, "IZYL": 0, "ITYP": 2, "IKZM": 1}
(ITYP and IKZM are only used when IQUE is 0).  The input file (B file, or
D file for IQUE = 1) lies in CASE_DIR/input/ under its derived name.

The tool writes
    CASE_DIR/stdin.txt               the console answers and the final empty line
    CASE_DIR/expected/<C,D,E files>  every file the run writes
    CASE_DIR/expected/stdout.txt     the whole console output (CR LF lines)
    CASE_DIR/expected/status.txt     the exit status

Every real is a single-precision value.  Python floats hold them exactly;
every +, -, *, / and sqrt is done in double and rounded to single precision
at once (exact for these operations), with subnormal results flushed to a
signed zero, as the program runs with flush-to-zero and denormals-are-zero.

ln, exp, sin, cos and atan2: with --libm=c (the default) the C library's
logf, expf, sinf, cosf and atan2f are called through ctypes, the functions
the program itself calls; with --libm=double they are taken in double on
the single-precision argument and rounded to single precision.
"""

import json
import math
import os
import struct
import sys
from decimal import Decimal
from fractions import Fraction

# ----------------------------------------------------------------------------
# Single-precision arithmetic
# ----------------------------------------------------------------------------

INF = float("inf")
NAN = float("nan")
FLT_MIN = 2.0 ** -126


def f32(x):
    """Round a double to single precision, flush subnormals to signed zero."""
    if x != x or x == INF or x == -INF:
        return x
    try:
        y = struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(INF, x)
    if y != 0.0 and abs(y) < FLT_MIN:
        return math.copysign(0.0, y)
    return y


def add(a, b):
    return f32(a + b)


def sub(a, b):
    return f32(a - b)


def mul(a, b):
    return f32(a * b)


def div(a, b):
    if b == 0.0:
        if a == 0.0 or a != a:
            return NAN
        sign = math.copysign(1.0, a) * math.copysign(1.0, b)
        return math.copysign(INF, sign)
    return f32(a / b)


def sqrt32(a):
    if a != a or a < 0.0:
        return NAN
    return f32(math.sqrt(a))


def neg(a):
    return -a


class ElementaryFunctions:
    """ln, exp, sin, cos and atan2 in single precision.

    The program calls the C library's logf, expf, sinf, cosf and atan2f.
    These are not correctly rounded for every argument (glibc's logf misses
    for a good share of arguments near 1, exactly the ratios T/TSTD, P/PSTD
    and T2/T1 that the gas functions take), so by default the same C library
    functions are called through ctypes.  With mode "double" the function is
    taken in double precision and rounded to single precision instead.
    Both results are counted where they differ.
    """

    def __init__(self, mode):
        self.mode = mode
        self.calls = 0
        self.differ = []
        self.c = {}
        if mode == "c":
            import ctypes
            import ctypes.util
            lib = ctypes.CDLL(ctypes.util.find_library("m"))
            for name, nargs in (("logf", 1), ("expf", 1), ("sinf", 1),
                                ("cosf", 1), ("atan2f", 2)):
                fn = getattr(lib, name)
                fn.restype = ctypes.c_float
                fn.argtypes = [ctypes.c_float] * nargs
                self.c[name] = fn

    def result(self, name, rounded, *args):
        self.calls += 1
        if self.mode != "c":
            return rounded
        got = f32(self.c[name](*args))
        same = (got == rounded and math.copysign(1, got) == math.copysign(1, rounded)) \
            or (got != got and rounded != rounded)
        if not same:
            self.differ.append((name, args, rounded, got))
        return got


ELEM = ElementaryFunctions("double")


def ln32(a):
    if a != a or a < 0.0:
        r = NAN
    elif a == 0.0:
        r = -INF
    elif a == INF:
        r = INF
    else:
        r = f32(math.log(a))
    return ELEM.result("logf", r, a)


def exp32(a):
    if a != a:
        r = NAN
    else:
        try:
            r = f32(math.exp(a))
        except OverflowError:
            r = INF
    return ELEM.result("expf", r, a)


def sin32(a):
    r = NAN if (a != a or a in (INF, -INF)) else f32(math.sin(a))
    return ELEM.result("sinf", r, a)


def cos32(a):
    r = NAN if (a != a or a in (INF, -INF)) else f32(math.cos(a))
    return ELEM.result("cosf", r, a)


def atan2_32(y, x):
    return ELEM.result("atan2f", f32(math.atan2(y, x)), y, x)


# Constants of the program
HALF = 0.5
ONE = 1.0
THREE = 3.0
TOL_H = f32(1.0e-5)      # relative enthalpy tolerance of TFUN
TOL_RHO = f32(1.0e-6)    # relative density tolerance of MIXOUT
MAXIT = 1000


class RunStop(Exception):
    """The run stopped before its normal end (never expected in a test case)."""


class Stats:
    """What the calculation met on its way; printed for the case author."""

    def __init__(self):
        self.tfun_calls = 0
        self.tfun_max_steps = 0
        self.tfun_stalls = 0
        self.mix_max_passes = 0
        self.mix_max_mach = 0.0
        self.surface_passes = 0
        self.format_ties = 0
        self.tie_values = []
        self.zero_mass_triangles = 0
        self.lonely_nodes = 0


STATS = Stats()

# ----------------------------------------------------------------------------
# Gas-property functions
# ----------------------------------------------------------------------------


def HFUN(T, TSTD, c1, c2, c3, HSTD):
    lin = add(mul(sub(T, TSTD), c1), HSTD)
    quad = mul(mul(HALF, c2), sub(mul(T, T), mul(TSTD, TSTD)))
    cub = mul(div(c3, THREE), sub(mul(mul(T, T), T), mul(mul(TSTD, TSTD), TSTD)))
    return add(add(lin, quad), cub)


def TFUN(H, HSTD, c1, c2, c3, TSTD):
    """Newton iteration on h(T) = H, always from the reference state."""
    STATS.tfun_calls += 1
    TX = TSTD
    HX = HSTD
    before = None          # the iterate before the current one
    step = 0
    while True:
        step += 1
        if step > MAXIT:
            raise RunStop("TFUN: H,HX,TX %r %r %r" % (H, HX, TX))
        cp = add(mul(add(mul(TX, c3), c2), TX), c1)
        TNEW = add(TX, div(sub(H, HX), cp))
        HNEW = HFUN(TNEW, TSTD, c1, c2, c3, HSTD)
        r = abs(div(sub(HNEW, H), H))
        STATS.tfun_max_steps = max(STATS.tfun_max_steps, step)
        if not r > TOL_H:
            return TNEW
        # a step that comes back to the current or the previous iterate
        # cannot reach the tolerance: keep the current iterate
        if TNEW == TX or (before is not None and TNEW == before):
            STATS.tfun_stalls += 1
            return TX
        before, TX, HX = TX, TNEW, HNEW


def _phi_isobaric(T2, T1, c1, c2, c3):
    return add(add(mul(c1, ln32(div(T2, T1))), mul(c2, sub(T2, T1))),
               mul(mul(HALF, c3), sub(mul(T2, T2), mul(T1, T1))))


def SFUN(T, P, TSTD, PSTD, c1, c2, c3, RGAS, SSTD):
    press = sub(SSTD, mul(RGAS, ln32(div(P, PSTD))))
    return add(press, _phi_isobaric(T, TSTD, c1, c2, c3))


def PFUN(S, T, SSTD, TSTD, c1, c2, c3, RGAS, PSTD):
    phi = _phi_isobaric(T, TSTD, c1, c2, c3)
    return mul(exp32(div(add(sub(phi, S), SSTD), RGAS)), PSTD)


def YFUN(H1, H2, S1, S2, T1, T2, c1, c2, c3):
    phi = _phi_isobaric(T2, T1, c1, c2, c3)
    return mul(sub(H2, H1), sub(ONE, div(sub(S2, S1), phi)))


class Gas:
    """GASDAT: members passed one by one to the gas functions."""

    def __init__(self):
        self.RGAS = 0.0
        self.CPPOL = [0.0] * 5
        self.PSTD = self.TSTD = self.HSTD = self.SSTD = 0.0
        self.PRTUR = self.SIGMAK = 0.0

    def hfun(self, T):
        c = self.CPPOL
        return HFUN(T, self.TSTD, c[0], c[1], c[2], self.HSTD)

    def tfun(self, H):
        c = self.CPPOL
        return TFUN(H, self.HSTD, c[0], c[1], c[2], self.TSTD)

    def sfun(self, T, P):
        c = self.CPPOL
        return SFUN(T, P, self.TSTD, self.PSTD, c[0], c[1], c[2], self.RGAS, self.SSTD)

    def pfun(self, S, T):
        c = self.CPPOL
        return PFUN(S, T, self.SSTD, self.TSTD, c[0], c[1], c[2], self.RGAS, self.PSTD)

    def yfun(self, H1, H2, S1, S2, T1, T2):
        c = self.CPPOL
        return YFUN(H1, H2, S1, S2, T1, T2, c[0], c[1], c[2])


# ----------------------------------------------------------------------------
# Text records and number forms
# ----------------------------------------------------------------------------


def _count_tie(x, digits):
    """Count values that lie exactly halfway at the last written digit."""
    if x != x or x in (INF, -INF) or x == 0.0:
        return
    exp10 = Decimal(x).adjusted() - (digits - 1)
    scaled = abs(Fraction(x)) / Fraction(10) ** exp10
    if scaled - int(scaled) == Fraction(1, 2):
        STATS.format_ties += 1
        STATS.tie_values.append((x, digits))


def e15_7(x):
    """E15.7: 8 significant digits, one digit before the point."""
    if x != x:
        return "%15s" % "NaN"
    if x == INF:
        return "%15s" % "Infinity"
    if x == -INF:
        return "%15s" % "-Infinity"
    if x == 0.0:
        x = 0.0                          # minus zero is written without sign
    _count_tie(x, 8)
    return "%15s" % ("%.7E" % x)


def free_real(x):
    """Real item of a free-format line, 15 columns."""
    if x != x or x in (INF, -INF) or x == 0.0:
        return e15_7(x)
    rounded = "%.6E" % x                 # rounded to 7 significant digits
    exp10 = int(rounded.split("E")[1])
    if -1 <= exp10 <= 6:                 # 0.1 <= |rounded| < 10000000
        _count_tie(x, 7)
        decimals = 6 - exp10
        text = "%.*f" % (decimals, x)
        if decimals == 0:
            text += "."
        return "%11s    " % text
    return e15_7(x)


def i5(n):
    text = "%d" % n
    return "*****" if len(text) > 5 else "%5s" % text


def i6(n):
    text = "%d" % n
    return "******" if len(text) > 6 else "%6s" % text


def free_line(*items):
    """A free-format line: one blank, then the items in their forms."""
    out = " "
    last_was_number = False
    for item in items:
        if isinstance(item, str):
            if last_was_number:
                out += " "
            out += item
            last_was_number = False
        elif isinstance(item, int):
            out += "%12d" % item
            last_was_number = True
        else:
            out += free_real(item)
            last_was_number = True
    return out


def label(text):
    """A report label of exactly 32 characters."""
    assert len(text) <= 32
    return text.ljust(32)


def a_field(text, width):
    return text[:width].rjust(width)


def dec_to_f32(text):
    """Decimal text to single precision, correctly rounded (DAZ: no subnormals)."""
    d = Decimal(text)
    negative = d.is_signed()
    q = abs(Fraction(d))
    if q == 0:
        return -0.0 if negative else 0.0
    e = q.numerator.bit_length() - q.denominator.bit_length() - 24
    while q >= Fraction(2) ** (e + 24):
        e += 1
    while q < Fraction(2) ** (e + 23):
        e -= 1
    if e < -149:                         # below the smallest normal number
        return -0.0 if negative else 0.0
    scaled = q / Fraction(2) ** e
    mant = int(scaled)
    rest = scaled - mant
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and mant % 2 == 1):
        mant += 1
    if mant == 2 ** 24:
        mant //= 2
        e += 1
    if e > 104:
        value = INF
    else:
        value = float(mant) * 2.0 ** e
    return -value if negative else value


def read_e15_0(field):
    """E15.0 field: blanks ignored, blank field is zero."""
    text = field.replace(" ", "")
    if text == "":
        return 0.0
    text = text.upper().replace("D", "E")
    if "E" not in text:
        # exponent given as a sign after the digits (2.87+2)
        for pos in range(len(text) - 1, 0, -1):
            if text[pos] in "+-":
                text = text[:pos] + "E" + text[pos:]
                break
    return dec_to_f32(text)


def read_i5(field):
    text = field.replace(" ", "")
    return int(text) if text else 0


class LineReader:
    """Sequential reading of a text file by lines (LF or CR LF)."""

    def __init__(self, path):
        with open(path, "rb") as fh:
            data = fh.read().decode("latin-1")
        lines = data.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        self.lines = [ln[:-1] if ln.endswith("\r") else ln for ln in lines]
        self.pos = 0

    def next_line(self):
        if self.pos >= len(self.lines):
            raise RunStop("end of file")
        line = self.lines[self.pos]
        self.pos += 1
        return line

    def skip(self):
        self.next_line()

    def columns(self, start, width):
        """Columns start..start+width-1 (1-based) of the next line, padded."""
        line = self.next_line()
        return line.ljust(start + width)[start - 1:start - 1 + width]

    def fields(self, skip, widths):
        """Read one line by a layout: TRskip, then fields of the widths."""
        line = self.next_line()
        pos = skip
        out = []
        for w in widths:
            out.append(line.ljust(pos + w)[pos:pos + w])
            pos += w
        return out

    def free_values(self, count):
        """Free-format read of count values (blank or comma separated)."""
        values = []
        while len(values) < count:
            line = self.next_line()
            tokens = line.replace(",", " ").replace("\t", " ").split()
            for tok in tokens:
                if len(values) < count:
                    values.append(tok)
        return values


class Output:
    """One written text file: lines kept in memory, CR LF on saving."""

    def __init__(self, name):
        self.name = name
        self.lines = []

    def write(self, line):
        self.lines.append(line)

    def data(self):
        return "".join(ln + "\r\n" for ln in self.lines).encode("latin-1")


# ----------------------------------------------------------------------------
# Run driver: dialogue and file names
# ----------------------------------------------------------------------------


def derive_names(typed):
    """The four file names (20 characters each) from the typed name."""
    name = typed[:20].ljust(20)
    k = name.rfind(".") + 1              # 1-based position of the last dot
    if k < 2 or k > 17:
        raise RunStop("typed name %r gives no room for the file letters" % typed)
    names = {}
    for letter, text in (("B", "B.plt"), ("C", "C.plt"), ("D", "D.dat"), ("E", "E.dat")):
        names[letter] = name[:k - 2] + text + name[k + 3:]
    return names


# ----------------------------------------------------------------------------
# Program-wide data
# ----------------------------------------------------------------------------


class Run:
    def __init__(self, answers, case_dir):
        self.IQUE = answers["IQUE"]
        self.IZYL = answers["IZYL"]
        self.ITYP = answers.get("ITYP", 0)
        self.IKZM = answers.get("IKZM", 0)
        self.typed = answers["name"]
        self.case_dir = case_dir
        self.console = []
        self.files = []
        self.gas = Gas()
        self.TEXTM1 = " " * 40
        self.TEXTM2 = " " * 40
        # node store and triangle list (0-based lists, node n at index n-1)
        self.XYZ, self.UVW, self.PN, self.TN, self.ETAT, self.TKE = [], [], [], [], [], []
        self.ITRI = []
        self.NKNOT = 0
        self.NTRIA = 0
        # per-triangle arrays
        self.RHO1 = 0.0
        self.tri = []
        # surface sums
        self.SAV = [0.0] * 3
        self.SPF = [0.0] * 3
        self.SMV = [0.0] * 3
        self.SMDOT = 0.0
        self.SHD = self.SED = self.SHS = self.SKS = self.SSS = 0.0

    def say(self, *items):
        self.console.append(free_line(*items))


# ----------------------------------------------------------------------------
# B file reader and surface mesh
# ----------------------------------------------------------------------------


def read_b_file(run, path):
    rd = LineReader(path)
    gas = run.gas
    rd.skip()
    rd.skip()
    rd.skip()
    run.TEXTM1 = rd.columns(24, 40)
    run.TEXTM2 = rd.columns(24, 40)
    gas.RGAS = read_e15_0(rd.fields(38, [15])[0])
    gas.CPPOL = [read_e15_0(f) for f in rd.fields(38, [15] * 5)]
    gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD = [read_e15_0(f) for f in rd.fields(38, [15] * 4)]
    if run.IKZM == 1:
        gas.PRTUR, gas.SIGMAK = [read_e15_0(f) for f in rd.fields(38, [15] * 2)]
    run.say("TEXTM1: ", run.TEXTM1)
    run.say("TEXTM2: ", run.TEXTM2)

    nval = 10 if run.IKZM == 1 else 8
    if run.ITYP == 0:
        f = rd.fields(12 + 3, [5, 3, 5])
        ni, nj = read_i5(f[0]), read_i5(f[2])
        run.say("NI,NJ: ", ni, nj)
        if ni > 200 or nj > 100:
            raise RunStop("size limit")
        grid = {}
        for j in range(1, nj + 1):
            for i in range(1, ni + 1):
                grid[(i, j)] = [dec_to_f32(v) for v in rd.free_values(nval)]
        if run.IZYL == 1:
            for j in range(1, nj + 1):
                for i in range(1, ni + 1):
                    grid[(i, j)] = cylinder_to_cartesian(grid[(i, j)])
        for j in range(1, nj + 1):
            for i in range(1, ni + 1):
                store_node(run, grid[(i, j)])
        run.NKNOT = ni * nj
        quads = []
        for j in range(1, nj):
            for i in range(1, ni):
                quads.append((grid_node(ni, i, j), grid_node(ni, i + 1, j),
                              grid_node(ni, i + 1, j + 1), grid_node(ni, i, j + 1)))
        split_quads(run, quads)
    elif run.ITYP == 1:
        f = rd.fields(31 + 3, [5, 3, 5])
        nknot, nquad = read_i5(f[0]), read_i5(f[2])
        run.say("NKNOT,NQUAD: ", nknot, nquad)
        if nknot > 20000 or nquad > 20000:
            raise RunStop("size limit")
        records = [[dec_to_f32(v) for v in rd.free_values(nval)] for _ in range(nknot)]
        quads = [tuple(int(v) for v in rd.free_values(4)) for _ in range(nquad)]
        for rec in records:
            store_node(run, cylinder_to_cartesian(rec) if run.IZYL == 1 else rec)
        run.NKNOT = nknot
        split_quads(run, quads)
    else:
        f = rd.fields(26 + 3, [5, 3, 5])
        nknot, ntria = read_i5(f[0]), read_i5(f[2])
        run.say("NKNOT,NTRIA: ", nknot, ntria)
        if nknot > 20000 or ntria > 40000:
            raise RunStop("size limit")
        records = [[dec_to_f32(v) for v in rd.free_values(nval)] for _ in range(nknot)]
        run.ITRI = [tuple(int(v) for v in rd.free_values(3)) for _ in range(ntria)]
        for rec in records:
            store_node(run, cylinder_to_cartesian(rec) if run.IZYL == 1 else rec)
        run.NKNOT = nknot
        run.NTRIA = ntria


def grid_node(ni, i, j):
    """Node number of grid point (I, J), I running fastest."""
    return (j - 1) * ni + i


def cylinder_to_cartesian(rec):
    """x, r, phi, u, v_r, v_phi -> x, y, z, u, v, w (phi in radians)."""
    rec = list(rec)
    r, phi, vr, vphi = rec[1], rec[2], rec[4], rec[5]
    s = sin32(phi)
    c = cos32(phi)
    rec[1] = mul(r, c)
    rec[2] = mul(r, s)
    rec[4] = sub(mul(vr, c), mul(vphi, s))
    rec[5] = add(mul(vphi, c), mul(vr, s))
    return rec


def store_node(run, rec):
    run.XYZ.append(rec[0:3])
    run.UVW.append(rec[3:6])
    run.PN.append(rec[6])
    run.TN.append(rec[7])
    run.ETAT.append(rec[8] if len(rec) > 8 else 0.0)
    run.TKE.append(rec[9] if len(rec) > 9 else 0.0)


def split_quads(run, quads):
    """Every quadrilateral (A, B, C, D) gives (A, B, C) and (C, D, A)."""
    run.ITRI = []
    for (a, b, c, d) in quads:
        run.ITRI.append((a, b, c))
        run.ITRI.append((c, d, a))
    run.NTRIA = 2 * len(quads)


# ----------------------------------------------------------------------------
# MIXOUT: mixed-out state by fixed-point iteration on the density
# ----------------------------------------------------------------------------


class MixedOut:
    """Results of MIXOUT: pD, vD (3), eD, hD, TD, sD."""
    pass


def MIXOUT(run, A, m, I, ht, rho0, surface):
    gas = run.gas
    izae = 0
    rho = rho0
    res = MixedOut()
    while True:
        izae += 1
        if izae > MAXIT:
            raise RunStop("MIXOUT not converged")
        mm_rho = div(mul(m, m), rho)
        if surface:
            num = add(add(sub(mul(I[0], A[0]), mm_rho), mul(I[1], A[1])), mul(I[2], A[2]))
        else:
            num = sub(add(add(mul(I[0], A[0]), mul(I[1], A[1])), mul(I[2], A[2])), mm_rho)
        den = add(add(mul(A[0], A[0]), mul(A[1], A[1])), mul(A[2], A[2]))
        pD = div(num, den)
        vD = [div(sub(I[i], mul(A[i], pD)), m) for i in range(3)]
        eD = mul(add(add(mul(vD[0], vD[0]), mul(vD[1], vD[1])), mul(vD[2], vD[2])), HALF)
        hD = sub(ht, eD)
        if surface:
            run.say("HD", hD)
        TD = gas.tfun(hD)
        sD = gas.sfun(TD, pD)
        rho_new = div(div(pD, gas.RGAS), TD)
        q = div(abs(sub(rho_new, rho)), rho_new)
        rho = rho_new
        if not q > TOL_RHO:
            break
    res.pD, res.vD, res.eD, res.hD, res.TD, res.sD = pD, vD, eD, hD, TD, sD
    STATS.mix_max_passes = max(STATS.mix_max_passes, izae)
    if surface:
        STATS.surface_passes = izae
    STATS.mix_max_mach = max(STATS.mix_max_mach, normal_mach(gas, A, vD, TD))
    return res


def normal_mach(gas, A, v, T):
    """Diagnostic only (double precision): normal Mach number of a state."""
    alen = math.sqrt(sum(a * a for a in A))
    vn = abs(sum(v[i] * A[i] for i in range(3))) / alen
    c = gas.CPPOL
    cp = c[0] + c[1] * T + c[2] * T * T
    gamma = cp / (cp - gas.RGAS)
    return vn / math.sqrt(gamma * gas.RGAS * T)


# ----------------------------------------------------------------------------
# LAPACK SGETRF / SGETRI (reference LAPACK 3.11 with reference BLAS)
# The matrix is a list of rows, A[i][j] = A(i+1, j+1).
#
# For order 3 SGETRF goes straight to the recursive SGETRF2 (block size 64
# is not below 3), which splits n1 = 1: pivot column 1 (ISAMAX, scaling by
# the reciprocal of the pivot), swap the rest of the rows, TRSM (no work for
# a 1 x 1 unit triangle), GEMM update C := C + (-B)*A of the trailing 2 x 2,
# factor it the same way, then swap column 1 by the second pivot.  SGETRI
# inverts U with STRTI2 (STRMV with its test for a zero x(j), then SSCAL by
# -1/u(j,j)), then runs the unblocked loop j = 3..1 (copy L's column to WORK,
# zero it, SGEMV y := y + (-x(j))*A(:,j)), and swaps columns in reverse.
# ----------------------------------------------------------------------------


def isamax(values):
    """First index of the largest magnitude."""
    best = 0
    smax = abs(values[0])
    for i in range(1, len(values)):
        if abs(values[i]) > smax:
            best = i
            smax = abs(values[i])
    return best


def slaswp(A, r0, c0, ncols, k1, k2, ipiv, p0):
    """Row interchanges k1..k2 (1-based, relative to row r0) on ncols columns."""
    for i in range(k1, k2 + 1):
        ip = ipiv[p0 + i - 1]
        if ip != i:
            for j in range(ncols):
                A[r0 + i - 1][c0 + j], A[r0 + ip - 1][c0 + j] = \
                    A[r0 + ip - 1][c0 + j], A[r0 + i - 1][c0 + j]


def strsm_llnu(A, ar, ac, m, n, br, bc):
    """B := inv(L) * B, L unit lower triangular m x m at (ar, ac)."""
    for j in range(n):
        for k in range(m):
            bkj = A[br + k][bc + j]
            if bkj != 0.0:
                for i in range(k + 1, m):
                    A[br + i][bc + j] = sub(A[br + i][bc + j], mul(bkj, A[ar + i][ac + k]))


def sgemm_update(A, m, n, k, ar, ac, br, bc, cr, cc):
    """C := C - A*B (SGEMM 'N','N' with alpha = -1, beta = 1)."""
    for j in range(n):
        for l in range(k):
            temp = neg(A[br + l][bc + j])          # alpha*B(l,j)
            for i in range(m):
                A[cr + i][cc + j] = add(A[cr + i][cc + j], mul(temp, A[ar + i][ac + l]))


def sgetrf2(A, r0, c0, m, n, ipiv, p0):
    """Recursive LU factorisation with partial pivoting (SGETRF2)."""
    if m == 1:
        ipiv[p0] = 1
        return
    if n == 1:
        i = isamax([A[r0 + k][c0] for k in range(m)])
        ipiv[p0] = i + 1
        if A[r0 + i][c0] != 0.0:
            if i != 0:
                A[r0][c0], A[r0 + i][c0] = A[r0 + i][c0], A[r0][c0]
            piv = A[r0][c0]
            if abs(piv) >= FLT_MIN:
                rec = div(ONE, piv)
                for k in range(1, m):
                    A[r0 + k][c0] = mul(rec, A[r0 + k][c0])
            else:
                for k in range(1, m):
                    A[r0 + k][c0] = div(A[r0 + k][c0], piv)
        return
    n1 = min(m, n) // 2
    n2 = n - n1
    sgetrf2(A, r0, c0, m, n1, ipiv, p0)
    slaswp(A, r0, c0 + n1, n2, 1, n1, ipiv, p0)
    strsm_llnu(A, r0, c0, n1, n2, r0, c0 + n1)
    sgemm_update(A, m - n1, n2, n1, r0 + n1, c0, r0, c0 + n1, r0 + n1, c0 + n1)
    sgetrf2(A, r0 + n1, c0 + n1, m - n1, n2, ipiv, p0 + n1)
    for k in range(n1, min(m, n)):
        ipiv[p0 + k] += n1
    slaswp(A, r0, c0, n1, n1 + 1, min(m, n), ipiv, p0)


def SGETRF(A, ipiv):
    """For a 3 x 3 matrix the blocked code hands over to SGETRF2 at once."""
    sgetrf2(A, 0, 0, 3, 3, ipiv, 0)


def strti2_upper(A, n):
    """Inverse of the upper triangle in place (STRTI2, 'U', 'N')."""
    for j in range(n):
        A[j][j] = div(ONE, A[j][j])
        ajj = neg(A[j][j])
        # STRMV('U','N','N', j, A, A(1,j)): x := U*x on the first j rows
        for jj in range(j):
            xj = A[jj][j]
            if xj != 0.0:
                temp = xj
                for i in range(jj):
                    A[i][j] = add(A[i][j], mul(temp, A[i][jj]))
                A[jj][j] = mul(A[jj][j], A[jj][jj])
        # SSCAL(j, AJJ, A(1,j))
        for i in range(j):
            A[i][j] = mul(ajj, A[i][j])


def SGETRI(A, ipiv):
    n = 3
    for i in range(n):                  # STRTRI: singular U is not inverted
        if A[i][i] == 0.0:
            return
    strti2_upper(A, n)
    work = [0.0] * n
    for j in range(n - 1, -1, -1):      # unblocked: inv(A)*L = inv(U)
        for i in range(j + 1, n):
            work[i] = A[i][j]
            A[i][j] = 0.0
        if j < n - 1:
            # SGEMV('N', n, n-j-1, -1, A(1,j+1), WORK(j+1), 1, A(1,j))
            for jj in range(j + 1, n):
                temp = neg(work[jj])
                for i in range(n):
                    A[i][j] = add(A[i][j], mul(temp, A[i][jj]))
    for j in range(n - 2, -1, -1):      # column interchanges in reverse
        jp = ipiv[j] - 1
        if jp != j:
            for i in range(n):
                A[i][j], A[i][jp] = A[i][jp], A[i][j]


# ----------------------------------------------------------------------------
# Triangle loop, per-triangle short-time averaging
# ----------------------------------------------------------------------------


class Triangle:
    """Per-triangle results (one element of each per-triangle array)."""
    pass


def mean3(a, b, c):
    return div(add(add(a, b), c), THREE)


def triangle_loop(run):
    gas = run.gas
    c1, c2, c3 = gas.CPPOL[0], gas.CPPOL[1], gas.CPPOL[2]
    for t in range(1, run.NTRIA + 1):
        nA, nB, nC = run.ITRI[t - 1]
        xa, xb, xc = run.XYZ[nA - 1], run.XYZ[nB - 1], run.XYZ[nC - 1]
        e1 = [sub(xb[i], xa[i]) for i in range(3)]
        e2 = [sub(xc[i], xa[i]) for i in range(3)]
        N = [sub(mul(e1[1], e2[2]), mul(e2[1], e1[2])),
             sub(mul(e2[0], e1[2]), mul(e1[0], e2[2])),
             sub(mul(e1[0], e2[1]), mul(e1[1], e2[0]))]
        pm = mean3(run.PN[nA - 1], run.PN[nB - 1], run.PN[nC - 1])
        Tm = mean3(run.TN[nA - 1], run.TN[nB - 1], run.TN[nC - 1])
        vm = [mean3(run.UVW[nA - 1][i], run.UVW[nB - 1][i], run.UVW[nC - 1][i]) for i in range(3)]
        mum = km = 0.0
        if run.IKZM == 1:
            mum = mean3(run.ETAT[nA - 1], run.ETAT[nB - 1], run.ETAT[nC - 1])
            km = mean3(run.TKE[nA - 1], run.TKE[nB - 1], run.TKE[nC - 1])
        rho = div(div(pm, gas.RGAS), Tm)
        e = mul(add(add(mul(vm[0], vm[0]), mul(vm[1], vm[1])), mul(vm[2], vm[2])), HALF)
        TSTD = gas.TSTD
        h = add(add(add(mul(sub(Tm, TSTD), c1), gas.HSTD),
                    mul(mul(c2, HALF), sub(mul(Tm, Tm), mul(TSTD, TSTD)))),
                mul(div(c3, THREE), sub(mul(mul(Tm, Tm), Tm), mul(mul(TSTD, TSTD), TSTD))))
        s = gas.sfun(Tm, pm)
        m2 = mul(add(add(mul(vm[0], N[0]), mul(vm[1], N[1])), mul(vm[2], N[2])), rho)
        if t == 1:
            run.RHO1 = rho

        tri = Triangle()
        tri.nodes = (nA, nB, nC)
        if run.IKZM == 1 and m2 != 0.0:
            hD, eD, hS, KS, sS = short_time_step(run, tri, t, e1, e2, N, pm, Tm, vm,
                                                 mum, km, rho, e, h, s, m2)
        else:
            # node-mean state (also a triangle without mass flow under IKZM)
            tri.PD, tri.UVWD, tri.TD = pm, list(vm), Tm
            tri.KS, tri.TS, tri.PS = e, Tm, pm
            tri.CHI, tri.XI, tri.ZETA = 0.0, 0.0, 0.0
            if run.IKZM == 1:
                tri.XI = ONE
                STATS.zero_mass_triangles += 1
            hD, eD, hS, KS, sS = h, e, h, e, s
        run.tri.append(tri)
        accumulate(run, tri, N, m2, hD, eD, hS, KS, sS)


def accumulate(run, tri, N, m2, hD, eD, hS, KS, sS):
    mt = mul(m2, HALF)
    if run.IZYL == 1:
        xa, xb, xc = (run.XYZ[n - 1] for n in tri.nodes)
        yc = mean3(xa[1], xb[1], xc[1])
        zc = mean3(xa[2], xb[2], xc[2])
        phic = atan2_32(zc, yc)
        sp = sin32(phic)
        cp = cos32(phic)
        Nc = to_cylinder(N, sp, cp)
        Vc = to_cylinder(tri.UVWD, sp, cp)
    else:
        Nc = N
        Vc = tri.UVWD
    run.SMDOT = add(run.SMDOT, mt)
    for i in range(3):
        run.SAV[i] = add(run.SAV[i], mul(HALF, Nc[i]))
        run.SPF[i] = add(run.SPF[i], mul(Nc[i], mul(tri.PD, HALF)))
        run.SMV[i] = add(run.SMV[i], mul(Vc[i], mt))
    run.SHD = add(run.SHD, mul(hD, mt))
    run.SED = add(run.SED, mul(mt, eD))
    run.SHS = add(run.SHS, mul(hS, mt))
    run.SKS = add(run.SKS, mul(mul(KS, HALF), m2))
    run.SSS = add(run.SSS, mul(mt, sS))


def to_cylinder(b, sp, cp):
    """(axial, radial, circumferential) components at the angle (sin, cos)."""
    return [b[0],
            add(mul(b[2], sp), mul(b[1], cp)),
            sub(mul(b[2], cp), mul(b[1], sp))]


def short_time_step(run, tri, t, e1, e2, N, pm, Tm, vm, mum, km, rho, e, h, s, m2):
    gas = run.gas
    c1, c2, c3 = gas.CPPOL[0], gas.CPPOL[1], gas.CPPOL[2]
    nA, nB, nC = tri.nodes

    # gradient matrix [e1 | e2 | N], inverted in place
    M = [[e1[i], e2[i], N[i]] for i in range(3)]
    ipiv = [0, 0, 0]
    SGETRF(M, ipiv)
    SGETRI(M, ipiv)

    def gradient(values):
        d1 = sub(values[nB - 1], values[nA - 1])
        d2 = sub(values[nC - 1], values[nA - 1])
        return [add(mul(M[0][j], d1), mul(M[1][j], d2)) for j in range(3)]

    GU = [gradient([v[i] for v in run.UVW]) for i in range(3)]   # GU[i][j] = d u_i / d x_j
    GT = gradient(run.TN)
    GK = gradient(run.TKE)

    # turbulent fluxes
    TAU = [[0.0] * 3 for _ in range(3)]
    for i in range(3):
        TAU[i][i] = mul(neg(mum), mul(2.0, GU[i][i]))
        for j in range(i + 1, 3):
            TAU[i][j] = mul(neg(mum), add(GU[i][j], GU[j][i]))
            TAU[j][i] = TAU[i][j]
    cpm = add(mul(add(mul(c3, Tm), c2), Tm), c1)
    cQ = div(mul(mum, cpm), gas.PRTUR)
    Q = [neg(mul(cQ, GT[j])) for j in range(3)]
    cK = div(mum, neg(gas.SIGMAK))
    FK = [mul(cK, GK[j]) for j in range(3)]
    cS = div(mul(mum, sub(cpm, gas.RGAS)), Tm)
    FS = [neg(mul(cS, GT[j])) for j in range(3)]

    # fluxes through the triangle (twice)
    I = [0.0] * 3
    for i in range(2):
        I[i] = add(add(add(add(mul(m2, vm[i]), mul(TAU[i][0], N[0])),
                           mul(TAU[i][1], N[1])),
                       mul(TAU[i][2], N[2])),
                   mul(pm, N[i]))
    I[2] = add(add(add(mul(TAU[2][0], N[0]), mul(TAU[2][1], N[1])), mul(m2, vm[2])),
               mul(add(TAU[2][2], pm), N[2]))
    Hf = add(add(add(mul(h, m2), mul(Q[0], N[0])), mul(Q[1], N[1])), mul(Q[2], N[2]))
    Kf = add(mul(add(e, km), m2),
             add(add(mul(FK[0], N[0]), mul(FK[1], N[1])), mul(FK[2], N[2])))
    Ht = div(add(Hf, Kf), m2)
    Sf = add(add(add(mul(s, m2), mul(N[0], FS[0])), mul(N[1], FS[1])), mul(N[2], FS[2]))

    mix = MIXOUT(run, N, m2, I, Ht, rho, surface=False)
    tri.PD, tri.UVWD, tri.TD = mix.pD, list(mix.vD), mix.TD

    # reversible state
    KS = div(Kf, m2)
    hS = div(Hf, m2)
    sS = div(Sf, m2)
    TS = gas.tfun(hS)
    pS = gas.pfun(sS, TS)
    tri.KS, tri.TS, tri.PS = KS, TS, pS

    y = gas.yfun(hS, mix.hD, sS, mix.sD, TS, mix.TD)
    tri.CHI = div(y, KS)
    tri.XI = div(mix.eD, KS)
    tri.ZETA = sub(sub(ONE, tri.CHI), tri.XI)
    return mix.hD, mix.eD, hS, KS, sS


# ----------------------------------------------------------------------------
# C file
# ----------------------------------------------------------------------------


def write_c_file(run, name):
    gas = run.gas
    out = Output(name)
    sums = [[0.0] * 11 for _ in range(run.NKNOT)]
    count = [0] * run.NKNOT
    for tri in run.tri:
        values = list(tri.UVWD) + [tri.PD, tri.TD, tri.KS, tri.PS, tri.TS,
                                   tri.CHI, tri.XI, tri.ZETA]
        for k in tri.nodes:
            acc = sums[k - 1]
            for i in range(11):
                acc[i] = add(acc[i], values[i])
            count[k - 1] += 1

    out.write('TITLE = "' + a_field(name, 20) + '"')
    out.write('VARIABLES = "X" "Y" "Z"' + ' "UD" "VD" "WD" "PD" "TD"'
              + ' "KS" "PS" "TS" "CHI" "XI" "ZETA"')
    out.write('TEXT X=5 Y=95 H=2 T = "' + a_field(name, 20) + '"')
    out.write('TEXT X=5 Y=92 H=2 T = "' + run.TEXTM1 + '"')
    out.write('TEXT X=5 Y=89 H=2 T = "' + run.TEXTM2 + '"')
    out.write('TEXT X=5 Y=86 H=1 T = "RGAS         = ' + e15_7(gas.RGAS) + '"')
    out.write('TEXT X=5 Y=84 H=1 T = "CPPOL        = '
              + "".join(e15_7(c) for c in gas.CPPOL) + '"')
    out.write('TEXT X=5 Y=82 H=1 T = "P,T,H,S STD  = '
              + "".join(e15_7(v) for v in (gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD)) + '"')
    out.write('TEXT X=5 Y=80 H=1 T = "PRTUR,SIGMAK = '
              + e15_7(gas.PRTUR) + e15_7(gas.SIGMAK) + '"')
    out.write("ZONE F=FEPOINT ET=TRIANGLE" + " N=" + i5(run.NKNOT) + " E=" + i5(run.NTRIA))

    for n in range(run.NKNOT):
        # a node that no triangle names gets 0/0, written as NaN
        c = float(count[n])
        if count[n] == 0:
            STATS.lonely_nodes += 1
        avg = [div(v, c) for v in sums[n]]
        x, y, z = run.XYZ[n]
        UD, VD, WD = avg[0], avg[1], avg[2]
        if run.IZYL == 1:
            phi = atan2_32(z, y)
            sp = sin32(phi)
            cp = cos32(phi)
            r = sqrt32(add(mul(y, y), mul(z, z)))
            row = [x, r, phi, UD, add(mul(VD, cp), mul(WD, sp)), sub(mul(WD, cp), mul(VD, sp))]
        else:
            row = [x, y, z, UD, VD, WD]
        row += avg[3:]
        out.write("".join(e15_7(v) for v in row))

    for (a, b, c) in run.ITRI:
        out.write(i6(a) + i6(b) + i6(c))
    return out


# ----------------------------------------------------------------------------
# D file (writer and reader)
# ----------------------------------------------------------------------------

D_TITLE = "Gewichtete Mittelwerte für die bilanzgerechte Flächenmittelung"
IRREV = "ggf. bilanzgerecht irreversibel kurzzeitgemittelt"
REV = "ggf. bilanzgerecht   reversibel kurzzeitgemittelt"


def write_gas_block(out, run, name):
    gas = run.gas
    out.write(label("Datei Name:") + a_field(name, 20))
    out.write(label("1. Überschrift:") + run.TEXTM1)
    out.write(label("2. Überschrift:") + run.TEXTM2)
    out.write(free_line())
    out.write(free_line("Gas Eigenschaften"))
    out.write(label("Spezielle Gaskonstante:") + e15_7(gas.RGAS))
    out.write(label("cp-Polynom Koeffizienten:") + "".join(e15_7(c) for c in gas.CPPOL))
    out.write(free_line())
    out.write(free_line("Referenzwerte"))
    out.write(label("p,T,h,s ref:")
              + "".join(e15_7(v) for v in (gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD)))
    out.write(free_line())


def write_d_file(run, name):
    out = Output(name)
    out.write(free_line(D_TITLE))
    write_gas_block(out, run, name)
    out.write(label("Fläche in Komponenten:") + "".join(e15_7(v) for v in run.SAV))
    out.write(label("Massenstrom:") + e15_7(run.SMDOT))
    out.write(free_line())
    out.write(free_line("Flächen gewichtete Mittelwerte"))
    out.write(free_line(IRREV))
    num = add(add(mul(run.SPF[0], run.SPF[0]), mul(run.SPF[1], run.SPF[1])),
              mul(run.SPF[2], run.SPF[2]))
    den = add(add(mul(run.SAV[0], run.SAV[0]), mul(run.SAV[1], run.SAV[1])),
              mul(run.SAV[2], run.SAV[2]))
    pA = sqrt32(div(num, den))
    out.write(label("Statischer Druck:") + e15_7(pA))
    out.write(free_line())
    out.write(free_line("Massenstrom gewichtete Mittelwerte"))
    out.write(free_line(IRREV))
    out.write(label("Geschwindigkeit in Komponenten:")
              + "".join(e15_7(div(v, run.SMDOT)) for v in run.SMV))
    out.write(label("Spezifische Enthalpie:") + e15_7(div(run.SHD, run.SMDOT)))
    out.write(label("Spezifische kinetische Energie:") + e15_7(div(run.SED, run.SMDOT)))
    out.write(free_line())
    out.write(free_line("Massenstrom gewichtete Mittelwerte"))
    out.write(free_line(REV))
    out.write(label("Spezifische Enthalpie:") + e15_7(div(run.SHS, run.SMDOT)))
    out.write(label("Spezifische kinetische Energie:") + e15_7(div(run.SKS, run.SMDOT)))
    out.write(label("Spezifische Entropie:") + e15_7(div(run.SSS, run.SMDOT)))
    return out


def read_d_file(run, path):
    rd = LineReader(path)
    gas = run.gas

    def values(count):
        return [read_e15_0(f) for f in rd.fields(32, [15] * count)]

    rd.skip()                                       # 1
    rd.skip()                                       # 2
    run.TEXTM1 = rd.fields(32, [40])[0]             # 3
    run.TEXTM2 = rd.fields(32, [40])[0]             # 4
    rd.skip()                                       # 5
    rd.skip()                                       # 6
    gas.RGAS = values(1)[0]                         # 7
    gas.CPPOL = values(5)                           # 8
    rd.skip()                                       # 9
    rd.skip()                                       # 10
    gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD = values(4)   # 11
    rd.skip()                                       # 12
    run.SAV = values(3)                             # 13
    run.SMDOT = values(1)[0]                        # 14
    rd.skip()                                       # 15
    rd.skip()                                       # 16
    rd.skip()                                       # 17
    pA = values(1)[0]                               # 18
    run.SPF = [mul(run.SAV[i], pA) for i in range(3)]
    rd.skip()                                       # 19
    rd.skip()                                       # 20
    rd.skip()                                       # 21
    run.SMV = [mul(v, run.SMDOT) for v in values(3)]     # 22
    run.SHD = mul(values(1)[0], run.SMDOT)          # 23
    run.SED = mul(values(1)[0], run.SMDOT)          # 24
    rd.skip()                                       # 25
    rd.skip()                                       # 26
    rd.skip()                                       # 27
    run.SHS = mul(values(1)[0], run.SMDOT)          # 28
    run.SKS = mul(values(1)[0], run.SMDOT)          # 29
    run.SSS = mul(values(1)[0], run.SMDOT)          # 30
    T1 = gas.tfun(div(run.SHD, run.SMDOT))
    run.RHO1 = div(div(pA, gas.RGAS), T1)


# ----------------------------------------------------------------------------
# Final averaging and E file
# ----------------------------------------------------------------------------


class FinalMeans:
    """Irreversible mean (mix), reversible mean (KS, pS, TS), CHI and XI."""
    pass


def final_averaging(run):
    gas = run.gas
    I = [add(run.SMV[i], run.SPF[i]) for i in range(3)]
    E = add(run.SHD, run.SED)
    ht = div(E, run.SMDOT)
    mix = MIXOUT(run, run.SAV, run.SMDOT, I, ht, run.RHO1, surface=True)
    hS = div(run.SHS, run.SMDOT)
    run.say("HS", hS)
    KS = div(run.SKS, run.SMDOT)
    sS = div(run.SSS, run.SMDOT)
    TS = gas.tfun(hS)
    pS = gas.pfun(sS, TS)
    y = gas.yfun(hS, mix.hD, sS, mix.sD, TS, mix.TD)
    res = FinalMeans()
    res.mix = mix
    res.KS, res.pS, res.TS = KS, pS, TS
    res.CHI = div(y, KS)
    res.XI = div(mix.eD, KS)
    return res


def write_e_file(run, name, res):
    out = Output(name)
    out.write(free_line("Bilanzgerechte Flächenmittelwerte"))
    write_gas_block(out, run, name)
    out.write(free_line("Irreversible Mittelwerte"))
    out.write(label("Geschwindigkeit in Komponenten:") + "".join(e15_7(v) for v in res.mix.vD))
    out.write(label("Statischer Druck:") + e15_7(res.mix.pD))
    out.write(label("Temperatur:") + e15_7(res.mix.TD))
    out.write(free_line())
    out.write(free_line("Reversible   Mittelwerte"))
    out.write(label("Spezifische kinetische Energie:") + e15_7(res.KS))
    out.write(label("Statischer Druck:") + e15_7(res.pS))
    out.write(label("Temperatur:") + e15_7(res.TS))
    out.write(free_line())
    out.write(free_line("Kennzahlen für die Inhomogenität"))
    out.write(label("Druckrückgewinn CHI:") + e15_7(res.CHI))
    out.write(label("Kinetische Restenergie XI:") + e15_7(res.XI))
    ZETA = sub(sub(ONE, res.CHI), res.XI)
    out.write(label("Dissipation ZETA:") + e15_7(ZETA))
    return out


# ----------------------------------------------------------------------------
# Whole run
# ----------------------------------------------------------------------------

D_LENGTHS = [63, 52, 72, 72, 1, 18, 47, 107, 1, 14, 92, 1, 77, 47, 1,
             31, 50, 47, 1, 35, 50, 77, 47, 47, 1, 35, 50, 47, 47, 47]
E_LENGTHS = [34, 52, 72, 72, 1, 18, 47, 107, 1, 14, 92, 1, 25, 77, 47,
             47, 1, 25, 47, 47, 47, 1, 33, 47, 47, 47]
C_HEAD_LENGTHS = [30, 81, 44, 64, 64, 54, 114, 99, 69, 42]


def check_lengths(out, lengths, what):
    got = [len(ln) for ln in out.lines]
    if got != lengths:
        raise AssertionError("%s line lengths %s, expected %s" % (what, got, lengths))


def check_c_lengths(out, nknot, ntria):
    lengths = C_HEAD_LENGTHS + [210] * nknot + [18] * ntria
    check_lengths(out, lengths, "C file")


def execute(run):
    """The whole run; fills run.console and run.files."""
    run.say("Programm KOVRAL")
    run.say('Quereinstieg ueber Datei "D" ja/nein?')
    run.say("Fuer ja 1, fuer nein 0 eingeben!")
    run.say("Zylinderkoordinaten ja/nein?")
    run.say("Fuer ja 1, fuer nein 0 eingeben!")
    names = derive_names(run.typed)
    stdin = ["%d" % run.IQUE, "%d" % run.IZYL, run.typed]
    if run.IQUE == 0:
        run.say('Datei "B" angeben!')
        run.say('Format der "B"-Datei angeben!')
        run.say("0 fuer quadrilaterale Elemente   strukturiert")
        run.say("1 fuer quadrilaterale Elemente unstrukturiert")
        run.say("2 fuer trilaterale    Elemente unstrukturiert")
        run.say("Bilanzgerechte Kurzzeitmittelung ja/nein?")
        run.say("Fuer ja 1, fuer nein 0 eingeben!")
        stdin += ["%d" % run.ITYP, "%d" % run.IKZM]
        read_b_file(run, os.path.join(run.case_dir, "input", names["B"].rstrip()))
        triangle_loop(run)
        if run.IKZM == 1:
            cfile = write_c_file(run, names["C"])
            check_c_lengths(cfile, run.NKNOT, run.NTRIA)
            run.files.append(cfile)
        dfile = write_d_file(run, names["D"])
        check_lengths(dfile, D_LENGTHS, "D file")
        run.files.append(dfile)
    else:
        run.say('Datei "D" angeben!')
        read_d_file(run, os.path.join(run.case_dir, "input", names["D"].rstrip()))
    res = final_averaging(run)
    efile = write_e_file(run, names["E"], res)
    check_lengths(efile, E_LENGTHS, "E file")
    run.files.append(efile)
    run.say("Zum Beenden Taste druecken!")
    stdin.append("")
    return stdin


def calculate(case_dir, libm="c"):
    """The whole run of a case in memory: (stdin lines, {file name: bytes})."""
    global ELEM, STATS
    ELEM = ElementaryFunctions(libm)
    STATS = Stats()
    with open(os.path.join(case_dir, "case.json")) as fh:
        answers = json.load(fh)
    run = Run(answers, case_dir)
    stdin = execute(run)
    files = {out.name.rstrip(): out.data() for out in run.files}
    files["stdout.txt"] = "".join(ln + "\r\n" for ln in run.console).encode("latin-1")
    files["status.txt"] = b"0\n"
    return run, stdin, files


def report(case_dir, run):
    s = STATS
    sys.stderr.write(
        "%s: triangles %d, TFUN calls %d (max steps %d, stalls %d), "
        "MIXOUT max passes %d (surface %d), max normal Mach %.3f, "
        "format ties %d, zero-mass triangles %d, nodes without triangle %d\n"
        % (case_dir, run.NTRIA, s.tfun_calls, s.tfun_max_steps, s.tfun_stalls,
           s.mix_max_passes, s.surface_passes, s.mix_max_mach, s.format_ties,
           s.zero_mass_triangles, s.lonely_nodes))
    for x, digits in s.tie_values:
        sys.stderr.write("  halfway case: %r written with %d digits\n" % (x, digits))
    if ELEM.mode == "c":
        sys.stderr.write("  elementary functions: %d calls, %d differ from the rounded double\n"
                         % (ELEM.calls, len(ELEM.differ)))


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    options = [a for a in argv[1:] if a.startswith("--")]
    if len(args) != 1 or any(o not in ("--libm=c", "--libm=double") for o in options):
        sys.stderr.write(__doc__)
        return 2
    case_dir = args[0]
    run, stdin, files = calculate(case_dir, "double" if "--libm=double" in options else "c")

    with open(os.path.join(case_dir, "stdin.txt"), "w", newline="\n") as fh:
        fh.write("".join(line + "\n" for line in stdin))
    exp_dir = os.path.join(case_dir, "expected")
    os.makedirs(exp_dir, exist_ok=True)
    for name in os.listdir(exp_dir):
        os.remove(os.path.join(exp_dir, name))
    for name, data in files.items():
        with open(os.path.join(exp_dir, name), "wb") as fh:
            fh.write(data)
    report(case_dir, run)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
