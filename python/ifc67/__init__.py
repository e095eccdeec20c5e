"""Water and steam properties by the 1967 IFC formulation for industrial use.

The equations behind the 1967 ASME steam tables, with numpy:

    >>> import ifc67
    >>> st = ifc67.solve(T=1000, P=1000)            # engine units: F, psia
    >>> round(st.h, 2), st.phase
    (1505.44, <Phase.VAPOUR: 2>)
    >>> ifc67.solve(P=10, h=2800, units="si").T     # degC, MPa, kJ/kg, ...
    322.96938681157263
    >>> res = ifc67.solve(T=numpy.linspace(300, 1000, 10**6), P=1000)
    >>> res.h, res.error                            # numpy arrays of 10**6

Units. "engine" (the default): F, psia, quality in per cent, cuft/lbm,
btu/lbm, btu/lbm/R, lbf*s/ft^2. "si": degC, MPa, per cent, m3/kg, kJ/kg,
kJ/(kg*K), Pa*s, temperature differences in K, with exact factors
(0 degC = 32 F, 1 lbm = 0.45359237 kg, 1 ft = 0.3048 m,
1 btu = 1055.05585262 J): the numbers `ifc67 --units si` writes.

Errors. A single state that cannot be solved raises SolveError (its number
and the engine's message). Arrays never raise for a bad element: its
`error` is the message number (0 where solved) and its values are NaN.

Functions: solve, saturation, table. Classes: State, States, Saturation,
Phase, SolveError.
"""

from __future__ import annotations

import enum
import numbers
from typing import Any, Literal, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

from . import _core

__all__ = [
    "solve",
    "saturation",
    "table",
    "State",
    "States",
    "Saturation",
    "Phase",
    "SolveError",
    "UNITS",
    "__version__",
]

#: The library's version, "MAJOR.MINOR.PATCH".
__version__: str = _core.version()

Units = Literal["engine", "si"]
Value = Union[float, npt.ArrayLike]

#: The unit of each property in each unit system.
UNITS: dict[str, dict[str, str]] = {
    "engine": {
        "T": "F", "P": "psia", "quality": "%", "v": "cuft/lbm", "h": "btu/lbm",
        "s": "btu/lbm/R", "Tsat": "F", "Psat": "psia", "superheat": "F",
        "subcooling": "F", "viscosity": "lbf*s/ft^2", "rho": "lbm/cuft",
        "u": "btu/lbm", "cp": "btu/lbm/R", "cv": "btu/lbm/R", "w": "ft/s",
        "kappa": "1", "kappa_T": "1/psia", "alpha": "1/F", "mu_JT": "F/psia",
    },
    "si": {
        "T": "degC", "P": "MPa", "quality": "%", "v": "m3/kg", "h": "kJ/kg",
        "s": "kJ/(kg*K)", "Tsat": "degC", "Psat": "MPa", "superheat": "K",
        "subcooling": "K", "viscosity": "Pa*s", "rho": "kg/m3", "u": "kJ/kg",
        "cp": "kJ/(kg*K)", "cv": "kJ/(kg*K)", "w": "m/s", "kappa": "1",
        "kappa_T": "1/MPa", "alpha": "1/K", "mu_JT": "K/MPa",
    },
}


class Phase(enum.IntEnum):
    """The phase of a solved state (arrays hold these numbers, -1 where not solved)."""

    LIQUID = 0         #: compressed or saturated liquid (quality 0)
    WET = 1            #: 0 < quality < 100
    VAPOUR = 2         #: saturated or superheated steam (quality 100)
    SUPERCRITICAL = 3  #: above 705.47 F and 3208.23474 psia (quality 100)


class SolveError(ValueError):
    """A single state (or saturation state) that cannot be solved.

    Attributes: number (the message number: 1 not enough input, 3..14 the
    engine's, 102 above a limit, 103 below one, 104 not a finite number),
    routine (where the calculation stopped), message (the first line) and
    lines (every non-empty line of the message).
    """

    def __init__(self, number: int, routine: str, message: str, line2: str = "", line3: str = "") -> None:
        self.number = number
        self.routine = routine
        self.message = message
        self.lines = tuple(line for line in (message, line2, line3) if line)
        super().__init__(number, message)

    def __str__(self) -> str:
        where = f" in {self.routine}" if self.routine else ""
        return f"error {self.number}{where}: " + " ".join(line.strip() for line in self.lines)


def _unit_system(units: str) -> bool:
    """True for SI, False for the engine's units; ValueError for others."""
    if units == "engine":
        return False
    if units == "si":
        return True
    if isinstance(units, str) and units.lower() in ("engine", "si"):
        return units.lower() == "si"
    raise ValueError(f"units must be 'engine' or 'si', not {units!r}")


def _threads(threads: int) -> int:
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral) or threads < 0:
        raise ValueError(f"threads must be a whole number, 0 (one per core) or more, not {threads!r}")
    return int(threads)


def _field(index: int, name: str, text: str) -> property:
    engine, si = UNITS["engine"][name], UNITS["si"][name]
    return property(lambda self: self._values[index], doc=f"{text}: {engine} (units='si': {si}).")


def _derived_field(index: int, name: str, text: str) -> property:
    engine, si = UNITS["engine"][name], UNITS["si"][name]

    def get(self: Any) -> Any:
        if self._derived is None:
            self._derived = self._compute_derived()
        return self._derived[index]

    return property(get, doc=f"{text}: {engine} (units='si': {si}); NaN for wet steam "
                             "and for a phase the formulation makes unstable. Computed when first asked for.")


class _Properties:
    """The attributes State and States share; each holds a float (State) or an array (States)."""

    __slots__ = ("_values", "_engine", "_derived", "_si")

    T = _field(0, "T", "Temperature")
    P = _field(1, "P", "Pressure")
    quality = _field(2, "quality", "Quality in per cent, 0 liquid to 100 vapour (100 above the critical point)")
    X = _field(2, "quality", "Quality in per cent (the same as quality)")
    v = _field(3, "v", "Specific volume")
    h = _field(4, "h", "Specific enthalpy")
    s = _field(5, "s", "Specific entropy")
    Tsat = _field(6, "Tsat", "Saturation temperature at P (705.47 F above the critical pressure)")
    Psat = _field(7, "Psat", "Saturation pressure at T (NaN above the critical temperature)")
    superheat = _field(8, "superheat", "T - Tsat for vapour, else 0")
    subcooling = _field(9, "subcooling", "Tsat - T for liquid, else 0")
    viscosity = _field(10, "viscosity", "Dynamic viscosity")

    rho = _derived_field(0, "rho", "Density")
    u = _derived_field(1, "u", "Specific internal energy, h - P v")
    cp = _derived_field(2, "cp", "Isobaric heat capacity (dh/dT) at constant P")
    cv = _derived_field(3, "cv", "Isochoric heat capacity (du/dT) at constant v")
    w = _derived_field(4, "w", "Speed of sound")
    kappa = _derived_field(5, "kappa", "Isentropic exponent, w^2/(P v)")
    kappa_T = _derived_field(6, "kappa_T", "Isothermal compressibility, -(1/v)(dv/dP) at constant T")
    alpha = _derived_field(7, "alpha", "Volume expansivity, (1/v)(dv/dT) at constant P")
    mu_JT = _derived_field(8, "mu_JT", "Joule-Thomson coefficient (dT/dP) at constant h")

    @property
    def units(self) -> str:
        """The unit system of the values: 'engine' or 'si'."""
        return "si" if self._si else "engine"


class State(_Properties):
    """One solved state, from solve() with single values.

    The values are floats in the units solve was asked for (see UNITS);
    phase is a Phase. The derived properties (rho, u, cp, cv, w, kappa,
    kappa_T, alpha, mu_JT) are computed the first time one is read.
    """

    __slots__ = ("_phase",)

    def __init__(self, values: tuple, phase: int, engine: tuple, si: bool) -> None:
        self._values = values
        self._phase = phase
        self._engine = engine
        self._derived = None
        self._si = si

    @property
    def phase(self) -> Phase:
        """The phase: Phase.LIQUID, WET, VAPOUR or SUPERCRITICAL."""
        return Phase(self._phase)

    @property
    def error(self) -> int:
        """0: a State is always solved (a failure raises SolveError)."""
        return 0

    def _compute_derived(self) -> tuple:
        return _core.derived_one(*self._engine, self._si)

    def __repr__(self) -> str:
        u = UNITS[self.units]
        return (f"State(T={self.T:.6g} {u['T']}, P={self.P:.6g} {u['P']}, quality={self.quality:.6g} %, "
                f"v={self.v:.6g} {u['v']}, h={self.h:.6g} {u['h']}, s={self.s:.6g} {u['s']}, "
                f"phase={self.phase.name.lower()})")


class States(_Properties):
    """Solved states, from solve() with arrays: every value a numpy array of the broadcast shape.

    error holds the message number of each state (0 where solved); where it
    is not 0 the values are NaN and phase is -1 (solving that element alone
    raises SolveError with the message's text). phase holds Phase numbers
    (int8). The derived properties are computed, for all states at once, the
    first time one is read.
    """

    __slots__ = ("_phase", "_error", "_shape", "_threads")

    def __init__(self, values: np.ndarray, phase: np.ndarray, error: np.ndarray, engine: Optional[np.ndarray],
                 shape: tuple, si: bool, threads: int) -> None:
        self._shape = shape
        self._values = [row.reshape(shape) for row in values]
        self._phase = phase.reshape(shape)
        self._error = error.reshape(shape)
        self._engine = values[:3] if engine is None else engine
        self._derived = None
        self._si = si
        self._threads = threads

    @property
    def shape(self) -> tuple:
        """The broadcast shape of the inputs, that of every array here."""
        return self._shape

    @property
    def phase(self) -> np.ndarray:
        """Phase numbers (int8): 0 liquid, 1 wet, 2 vapour, 3 supercritical, -1 not solved."""
        return self._phase

    @property
    def error(self) -> np.ndarray:
        """Message numbers (int32): 0 where solved, else why not (see SolveError)."""
        return self._error

    def _compute_derived(self) -> list:
        rows = _core.derived_arrays(self._engine[0], self._engine[1], self._engine[2], self._si, self._threads)
        return [row.reshape(self.shape) for row in rows]

    def __len__(self) -> int:
        return self.shape[0] if self.shape else 1

    def __repr__(self) -> str:
        solved = int(np.count_nonzero(self.error == 0))
        return f"States(shape={self.shape}, units={self.units!r}, solved {solved} of {self.error.size})"


_NUMBER_TYPES = (float, int)


def _is_single(value: Any) -> bool:
    return isinstance(value, (float, int)) or (not isinstance(value, (list, tuple)) and np.ndim(value) == 0)


def solve(T: Optional[Value] = None, P: Optional[Value] = None, X: Optional[Value] = None,
          v: Optional[Value] = None, h: Optional[Value] = None, s: Optional[Value] = None, *,
          quality: Optional[Value] = None, units: Units = "engine", threads: int = 0) -> Union[State, States]:
    """Complete a state (or many) from what is known of it.

    Give two of T (temperature), P (pressure), X or quality (per cent,
    0 liquid .. 100 vapour), v (specific volume), h (specific enthalpy) and
    s (specific entropy), tried in this order: T and P; T and v, h or s;
    T alone (saturated, at most 705.47 F); P and v, h or s; P alone
    (saturated); h and s. With T or P alone the quality says where on the
    saturation line (absent: saturated liquid); elsewhere it is computed.

    units: "engine" (F, psia, %, cuft/lbm, btu/lbm, btu/lbm/R) or "si"
    (degC, MPa, %, m3/kg, kJ/kg, kJ/(kg*K)), for the inputs and the results.
    Limits: T 32.018..1600 F, P 0.08865..6000 psia, v 0.016..3400 cuft/lbm,
    h 0..1860 btu/lbm, s 0..3 btu/lbm/R (each with 0.001 of slack).

    Single values give a State; it raises SolveError (number and message)
    when the state cannot be solved. Any array (or list) gives States: the
    inputs are broadcast against each other as numpy does, every value is an
    array of that shape, States.error the message number of each state
    (0 where solved) and the values NaN where it is not 0; nothing is raised
    for a bad element. Arrays are solved with the interpreter's lock
    released, in `threads` threads (0: one per core, 1: the calling thread);
    the results are the same whatever the number.

    >>> solve(T=1000, P=1000).h                          # btu/lbm
    1505.4436296952715
    >>> solve(P=10, h=2800, units="si").T                # degC
    322.96938681157263
    >>> solve(T=[300, 500, 2000], P=1000).error          # 2000 F: above 1600
    array([  0,   0, 102], dtype=int32)
    """
    if quality is not None:
        if X is not None:
            raise TypeError("give the quality as X or as quality, not both")
        X = quality
    si = units == "si" or (units != "engine" and _unit_system(units))
    # Plain numbers go straight through, so that a single call costs little
    # more than the engine's; anything else is looked at first.
    n = _NUMBER_TYPES
    if ((T is None or type(T) in n) and (P is None or type(P) in n) and (X is None or type(X) in n)
            and (v is None or type(v) in n) and (h is None or type(h) in n) and (s is None or type(s) in n)):
        r = _core.solve_one(T, P, X, v, h, s, si)
    elif all(value is None or _is_single(value) for value in (T, P, X, v, h, s)):
        r = _core.solve_one(*(None if value is None else float(value) for value in (T, P, X, v, h, s)), si)
    else:
        return _solve_arrays((T, P, X, v, h, s), si, _threads(threads))
    if r[0] != 0:
        raise SolveError(*r)
    return State(r[1:12], r[12], r[13:16], si)


def _solve_arrays(given: tuple, si: bool, threads: int) -> States:
    arrays = [None if value is None else np.asarray(value, dtype=np.float64) for value in given]
    shape = np.broadcast_shapes(*(a.shape for a in arrays if a is not None))
    count = int(np.prod(shape, dtype=np.int64))
    columns = [None if a is None else np.broadcast_to(a, shape).reshape(-1) for a in arrays]
    values, phase, error, engine = _core.solve_arrays(columns, count, si, threads)
    return States(values, phase, error, engine, shape, si, threads)


_SATURATION_FIELDS = ("T", "P", "vf", "vfg", "vg", "hf", "hfg", "hg", "sf", "sfg", "sg")


def _saturation_field(index: int, text: str, unit: str) -> property:
    engine, si = UNITS["engine"][unit], UNITS["si"][unit]
    return property(lambda self: self._values[index], doc=f"{text}: {engine} (units='si': {si}).")


class Saturation:
    """The saturation line at one temperature or pressure (or at arrays of them).

    f is the saturated liquid, g the saturated vapour, fg the evaporation
    (g - f); the f and g values are those solve gives for T (or P) alone
    with quality 0 and 100. From saturation() with a single value each
    attribute is a float and error is 0; with an array each is an array and
    error holds the message numbers (values NaN where not 0).
    """

    __slots__ = ("_values", "error", "_si")

    T = _saturation_field(0, "Saturation temperature", "T")
    P = _saturation_field(1, "Saturation pressure", "P")
    vf = _saturation_field(2, "Specific volume of the liquid", "v")
    vfg = _saturation_field(3, "Specific volume of evaporation, vg - vf", "v")
    vg = _saturation_field(4, "Specific volume of the vapour", "v")
    hf = _saturation_field(5, "Specific enthalpy of the liquid", "h")
    hfg = _saturation_field(6, "Enthalpy of evaporation, hg - hf", "h")
    hg = _saturation_field(7, "Specific enthalpy of the vapour", "h")
    sf = _saturation_field(8, "Specific entropy of the liquid", "s")
    sfg = _saturation_field(9, "Entropy of evaporation, sg - sf", "s")
    sg = _saturation_field(10, "Specific entropy of the vapour", "s")

    def __init__(self, values: Sequence, error: Any, si: bool) -> None:
        self._values = values
        self.error = error
        self._si = si

    @property
    def units(self) -> str:
        """The unit system of the values: 'engine' or 'si'."""
        return "si" if self._si else "engine"

    def __repr__(self) -> str:
        if isinstance(self.error, np.ndarray):
            return f"Saturation(shape={self.error.shape}, units={self.units!r})"
        u = UNITS[self.units]
        return (f"Saturation(T={self.T:.6g} {u['T']}, P={self.P:.6g} {u['P']}, vf={self.vf:.6g}, "
                f"vg={self.vg:.6g} {u['v']}, hf={self.hf:.6g}, hg={self.hg:.6g} {u['h']}, "
                f"sf={self.sf:.6g}, sg={self.sg:.6g} {u['s']})")


def saturation(T: Optional[Value] = None, P: Optional[Value] = None, *, units: Units = "engine",
               threads: int = 0) -> Saturation:
    """The saturated liquid and vapour at a temperature T or at a pressure P (give one).

    T at 32.018..705.47 F, P at 0.08865..3208.23474 psia (in the units of
    `units`, "engine" or "si"). Returns a Saturation with T, P, vf, vfg, vg,
    hf, hfg, hg, sf, sfg and sg. A single value outside the line raises
    SolveError; an array gives NaN and the error number for such elements.

    >>> saturation(T=212).P                              # psia
    14.695986686081648
    >>> saturation(P=[0.1, 1.0], units="si").hfg         # kJ/kg
    array([2257.92299487, 2013.56132445])
    """
    if (T is None) == (P is None):
        raise TypeError("saturation takes T or P, one of them")
    si = _unit_system(units)
    by_temperature = T is not None
    key = T if by_temperature else P
    if _is_single(key):
        r = _core.saturation_one(float(key), by_temperature, si)
        if r[0] != 0:
            raise SolveError(*r)
        return Saturation(r[1:], 0, si)
    keys = np.asarray(key, dtype=np.float64)
    values, error = _core.saturation_arrays(keys.reshape(-1), by_temperature, si, _threads(threads))
    return Saturation([row.reshape(keys.shape) for row in values], error.reshape(keys.shape), si)


_TABLE_KINDS = ("saturation-t", "saturation-p", "superheat", "compressed")


def table(kind: str, *, temperatures: Optional[npt.ArrayLike] = None, pressures: Optional[npt.ArrayLike] = None,
          units: Units = "engine") -> np.ndarray:
    """One of the 1967 book's tables, as `ifc67 table KIND --csv` computes it, as a structured array.

    kind:
      "saturation-t"  by temperature; fields T, P, vf, vfg, vg, hf, hfg, hg,
                      sf, sfg, sg, error, message
      "saturation-p"  by pressure; fields P, T, vf, ..., sg, error, message
      "superheat"     superheated steam: for each pressure its saturated
                      liquid and vapour, then one row per temperature;
                      fields P, Tsat, T, state, v, h, s, superheat, error,
                      message
      "compressed"    compressed water, the same with subcooling
    temperatures, pressures: the rows (saturation tables) or the grid's
    temperatures and pressures, in `units`; absent, the book's.
    A row the engine cannot solve keeps its key, NaN values, its error
    number and message; grid cells outside the table's region have NaN
    values and an empty state. Units: UNITS[units] ("superheat" and
    "subcooling" in the temperature difference's unit).

    >>> t = table("saturation-t", temperatures=[212, 300])
    >>> t["P"], t["hfg"]
    (array([14.69598669, 67.00507487]), array([970.31127975, 910.01366525]))
    """
    if kind not in _TABLE_KINDS:
        raise ValueError(f"unknown table {kind!r}: " + ", ".join(_TABLE_KINDS))
    si = _unit_system(units)
    if kind == "saturation-t" and pressures is not None:
        raise TypeError("saturation-t takes temperatures")
    if kind == "saturation-p" and temperatures is not None:
        raise TypeError("saturation-p takes pressures")

    def key_list(values: Optional[npt.ArrayLike], name: str) -> Optional[list]:
        if values is None:
            return None
        keys = np.asarray(values, dtype=np.float64).reshape(-1)
        if not np.all(np.isfinite(keys)):
            raise ValueError(f"{name}: every value must be a finite number")
        return keys.tolist()

    columns, states, error, messages, _ = _core.table(kind, key_list(temperatures, "temperatures"),
                                                      key_list(pressures, "pressures"), si)
    text = max([len(m) for m in messages] + [1])
    if kind.startswith("saturation"):
        names = list(_SATURATION_FIELDS)
        if kind == "saturation-p":
            names[0], names[1] = "P", "T"
        fields = [(name, np.float64) for name in names]
    else:
        names = ["P", "Tsat", "T", "v", "h", "s", "superheat" if kind == "superheat" else "subcooling"]
        fields = [(name, np.float64) for name in names[:3]]
        fields.append(("state", f"U{max([len(x) for x in states] + [1])}"))
        fields += [(name, np.float64) for name in names[3:]]
    fields += [("error", np.int32), ("message", f"U{text}")]
    out = np.empty(error.size, dtype=fields)
    for i, name in enumerate(names):
        out[name] = columns[i]
    if states:
        out["state"] = states
    out["error"] = error
    out["message"] = messages
    return out
