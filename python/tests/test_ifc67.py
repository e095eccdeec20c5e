"""The Python package against the C++ programs built beside it, its arrays, errors and units.

The ifc67 program (IFC67_TOOL, else build/bin/ifc67) is the reference: its
tables write the engine's doubles in their shortest exact form, so values
from the same calls must be equal bit for bit; its batch form writes ten
significant digits.
"""

from __future__ import annotations

import csv
import io
import math
import os
import subprocess

import numpy as np
import pytest

import ifc67

TOOL = os.environ.get("IFC67_TOOL") or os.path.join(os.path.dirname(__file__), "..", "..", "build", "bin", "ifc67")
needs_tool = pytest.mark.skipif(not os.path.exists(TOOL), reason="the ifc67 program is not built")


def run_tool(*args: str, stdin: str = "") -> list[dict[str, str]]:
    out = subprocess.run([TOOL, *args], input=stdin, capture_output=True, text=True, check=True).stdout
    return list(csv.DictReader(io.StringIO(out)))


def number(field: str) -> float:
    return float(field) if field != "" else math.nan


def column(rows: list[dict[str, str]], name: str) -> np.ndarray:
    key = next(k for k in rows[0] if k == name or k.startswith(name + "["))
    return np.array([number(r[key]) for r in rows])


# --- values against the C++ engine ---------------------------------------

GRID_T = {"engine": "100,250,400,550,650,690,700,705,710,800,1000,1200,1600",
          "si": "40,120,200,300,350,365,372,380,400,600,870"}
GRID_P = {"engine": "1,14.696,100,500,1000,2000,3000,3200,3300,4000,6000",
          "si": "0.01,0.101325,1,5,10,20,22,22.2,25,40"}


@needs_tool
@pytest.mark.parametrize("units", ["engine", "si"])
@pytest.mark.parametrize("kind", ["superheat", "compressed"])
def test_T_P_states_are_the_tables_values_bit_for_bit(kind: str, units: str) -> None:
    rows = run_tool("table", kind, "--csv", "--units", units,
                    "--temperatures", GRID_T[units], "--pressures", GRID_P[units])
    cells = [r for r in rows if r["state"] in ("superheated", "compressed liquid")]
    assert len(cells) > 20
    T, P = column(cells, "T"), column(cells, "P")
    res = ifc67.solve(T=T, P=P, units=units)
    assert np.all(res.error == 0)
    for name in ("v", "h", "s"):
        np.testing.assert_array_equal(getattr(res, name), column(cells, name))
    difference = "superheat" if kind == "superheat" else "subcooling"
    np.testing.assert_array_equal(getattr(res, difference), column(cells, difference))
    one = ifc67.solve(T=float(T[3]), P=float(P[3]), units=units)
    assert (one.v, one.h, one.s) == (res.v[3], res.h[3], res.s[3])


@needs_tool
@pytest.mark.parametrize("units", ["engine", "si"])
def test_saturation_is_the_saturation_tables_values_bit_for_bit(units: str) -> None:
    by_t = run_tool("table", "saturation-t", "--csv", "--units", units)
    by_p = run_tool("table", "saturation-p", "--csv", "--units", units)
    for rows, key in ((by_t, "T"), (by_p, "P")):
        rows = [r for r in rows if r["error"] == "0"]
        assert len(rows) > 30
        keys = column(rows, key)
        sat = ifc67.saturation(**{key: keys}, units=units)
        assert np.all(sat.error == 0)
        # The key column is the key as asked (the engine takes one within its
        # slack as the limit), the other one the engine's.
        np.testing.assert_allclose(getattr(sat, key), keys, rtol=1e-6)
        for name in ("T" if key == "P" else "P", "vf", "vfg", "vg", "hf", "hfg", "hg", "sf", "sfg", "sg"):
            np.testing.assert_array_equal(getattr(sat, name), column(rows, name), err_msg=name)
        one = ifc67.saturation(**{key: float(keys[7])}, units=units)
        assert (one.hf, one.hg, one.sfg) == (sat.hf[7], sat.hg[7], sat.sfg[7])


# Every way of fixing a state, and the regions: (T, P, X, v, h, s), engine units.
STATES = [
    (1000, 1000, None, None, None, None),
    (300, 1000, None, None, None, None),
    (690, 3000, None, None, None, None),
    (800, 4000, None, None, None, None),
    (300, None, 50, None, None, None),
    (212, None, None, None, 1000, None),
    (500, None, None, None, None, 1.6),
    (400, None, None, 10, None, None),
    (None, 100, None, None, 1100, None),
    (None, 100, None, None, None, 1.7),
    (None, 500, None, 1.2, None, None),
    (None, 2000, 30, None, None, None),
    (None, None, None, None, 1400, 1.7),
    (None, 14.696, None, None, None, None),
]


def tool_input(states: list[tuple]) -> str:
    lines = ["T,P,X,v,h,s"]
    for st in states:
        lines.append(",".join("" if x is None else repr(float(x)) for x in st))
    return "\n".join(lines) + "\n"


@needs_tool
@pytest.mark.parametrize("units", ["engine", "si"])
def test_every_input_pair_and_the_derived_properties_agree_with_the_batch_tool(units: str) -> None:
    states = STATES
    if units == "si":
        # The same states given in SI (any nearby state would do).
        to_si = [lambda F: (F - 32) / 1.8, lambda p: p * 0.006894757293168361, lambda x: x,
                 lambda v: v * 0.028316846592 / 0.45359237, lambda h: h * 2.326, lambda s: s * 4.1868]
        states = [tuple(None if x is None else to_si[i](x) for i, x in enumerate(st)) for st in STATES]
    rows = run_tool("--units", units, "--properties", "all", stdin=tool_input(states))
    assert [r["error"] for r in rows] == ["0"] * len(states)
    for st, row in zip(states, rows):
        one = ifc67.solve(*st, units=units)
        for name in ("T", "P", "v", "h", "s", "Tsat", "viscosity", "rho", "u", "cp", "cv", "w", "kappa",
                     "kappa_T", "alpha", "mu_JT"):
            expected = column([row], name)[0]
            got = getattr(one, name)
            if math.isnan(expected):
                assert math.isnan(got), (st, name, got)
            else:
                assert got == pytest.approx(expected, rel=1e-9, abs=1e-300), (st, name)
        assert one.Psat == pytest.approx(column([row], "Psat")[0], rel=1e-9, nan_ok=True)
        if row["X[%]"]:
            assert one.quality == pytest.approx(float(row["X[%]"]), rel=1e-9)


def test_arrays_give_what_single_calls_give_for_every_input_pair() -> None:
    # One array call per input pair (the pairs differ in which inputs are given).
    by_pair: dict[tuple, list] = {}
    for st in STATES:
        by_pair.setdefault(tuple(x is not None for x in st), []).append(st)
    for given, states in by_pair.items():
        arrays = {name: np.array([st[i] for st in states], dtype=float)
                  for i, name in enumerate("TPXvhs") if given[i]}
        res = ifc67.solve(**arrays)
        for k, st in enumerate(states):
            one = ifc67.solve(*st)
            for name in ("T", "P", "quality", "v", "h", "s", "Tsat", "superheat", "subcooling", "viscosity", "cp"):
                np.testing.assert_equal(getattr(res, name)[k], getattr(one, name), err_msg=f"{st} {name}")
            assert res.phase[k] == one.phase


# --- SI conversions --------------------------------------------------------

def test_si_values_are_the_engine_values_by_exact_factors() -> None:
    lbm, ft, btu = 0.45359237, 0.3048, 1055.05585262
    psi = 4.4482216152605 / (ft / 12) ** 2
    factors = {"P": psi / 1e6, "v": ft ** 3 / lbm, "h": btu / lbm / 1000, "s": btu / lbm / 1000 * 1.8,
               "superheat": 1 / 1.8, "viscosity": 4.4482216152605 / ft ** 2, "rho": lbm / ft ** 3,
               "u": btu / lbm / 1000, "cp": btu / lbm / 1000 * 1.8, "w": ft, "kappa": 1.0,
               "kappa_T": 1e6 / psi, "alpha": 1.8, "mu_JT": 1e6 / psi / 1.8}
    T_F, P_psia = np.array([100.0, 500, 1000, 1500]), np.array([50.0, 1000, 3000, 5000])
    e = ifc67.solve(T=T_F, P=P_psia)
    si = ifc67.solve(T=(T_F - 32) / 1.8, P=P_psia * psi / 1e6, units="si")
    assert si.units == "si" and e.units == "engine"
    np.testing.assert_allclose(si.T, (e.T - 32) / 1.8, rtol=1e-14)
    np.testing.assert_allclose(si.Tsat, (e.Tsat - 32) / 1.8, rtol=1e-14)
    for name, factor in factors.items():
        np.testing.assert_allclose(getattr(si, name), getattr(e, name) * factor, rtol=1e-12, err_msg=name)
    np.testing.assert_array_equal(si.quality, e.quality)
    # Given in SI, limits in the engine's: 1600 F is 871.11 degC.
    assert ifc67.solve(T=871.1, P=1, units="si").T == pytest.approx(871.1)
    with pytest.raises(ifc67.SolveError) as raised:
        ifc67.solve(T=872, P=1, units="si")
    assert raised.value.number == 102


def test_a_units_name_other_than_engine_or_si_is_refused() -> None:
    with pytest.raises(ValueError, match="engine' or 'si"):
        ifc67.solve(T=100, P=100, units="metric")
    assert ifc67.solve(T=100, P=1, units="SI").units == "si"


# --- broadcasting ------------------------------------------------------------

def test_inputs_broadcast_as_numpy_broadcasts_them() -> None:
    T = np.array([[200.0], [600.0], [1000.0]])
    P = np.array([10.0, 100.0, 1000.0, 3000.0])
    res = ifc67.solve(T=T, P=P)
    assert res.shape == (3, 4)
    for name in ("T", "P", "h", "phase", "error", "cp"):
        assert getattr(res, name).shape == (3, 4), name
    for i in range(3):
        for j in range(4):
            assert res.h[i, j] == ifc67.solve(T=T[i, 0], P=P[j]).h
    np.testing.assert_array_equal(res.P[2], P)
    # Views with their own strides are read as they are.
    np.testing.assert_array_equal(ifc67.solve(T=res.T.T, P=res.P.T).h, res.h.T)
    np.testing.assert_array_equal(ifc67.solve(T=T[::2, 0], P=P[::3]).h, res.h[[0, 2], [0, 3]])

    # A list is an array; a scalar numpy value or 0-d array is a single state.
    assert isinstance(ifc67.solve(T=[1000], P=1000), ifc67.States)
    assert isinstance(ifc67.solve(T=np.float64(1000), P=np.array(1000.0)), ifc67.State)
    assert ifc67.solve(T=np.array([], dtype=float), P=100).h.shape == (0,)
    with pytest.raises(ValueError):
        ifc67.solve(T=[100.0, 200.0], P=[1.0, 2.0, 3.0])


# --- errors and NaN ------------------------------------------------------------

@pytest.mark.parametrize("kwargs, number, routine", [
    ({"T": 2000, "P": 1000}, 102, "temperature_F"),
    ({"T": 10, "P": 1000}, 103, "temperature_F"),
    ({"T": math.nan, "P": 1000}, 104, "temperature_F"),
    ({"T": 1000}, 1, "Steam"),
    ({}, 1, "Steam"),
])
def test_a_single_state_that_cannot_be_solved_raises_with_number_and_text(kwargs, number, routine) -> None:
    with pytest.raises(ifc67.SolveError) as raised:
        ifc67.solve(**kwargs)
    e = raised.value
    assert (e.number, e.routine) == (number, routine)
    assert e.message and e.message in str(e) and str(e).startswith(f"error {number} ")
    assert isinstance(e, ValueError)


def test_arrays_mark_bad_elements_with_their_number_and_nan() -> None:
    T = np.array([1000.0, 2000.0, np.nan, 10.0, 500.0, np.inf])
    res = ifc67.solve(T=T, P=1000)
    np.testing.assert_array_equal(res.error, [0, 102, 104, 103, 0, 104])
    bad = res.error != 0
    for name in ("T", "P", "quality", "v", "h", "s", "Tsat", "Psat", "superheat", "subcooling", "viscosity",
                 "rho", "cp", "w"):
        assert np.all(np.isnan(getattr(res, name)[bad])), name
    np.testing.assert_array_equal(res.phase, [2, -1, -1, -1, 0, -1])
    assert res.h[0] == ifc67.solve(T=1000, P=1000).h
    assert res.h[4] == ifc67.solve(T=500, P=1000).h
    # The engine's own failure in an array: saturated at 800 F does not exist.
    res = ifc67.solve(T=[800.0, 300.0])
    assert res.error[0] == ifc67.solve(T=[800.0]).error[0] != 0 and res.error[1] == 0


def test_values_without_meaning_are_nan_not_zero() -> None:
    wet = ifc67.solve(T=300, X=50)
    assert wet.phase == ifc67.Phase.WET
    assert all(math.isnan(getattr(wet, name)) for name in ("rho", "u", "cp", "cv", "w", "kappa", "mu_JT"))
    above_critical = ifc67.solve(T=1000, P=100)
    assert math.isnan(above_critical.Psat) and above_critical.Tsat > 300
    # Saturated vapour within 0.17 F of the critical point: a phase the
    # formulation makes unstable has no derived properties.
    near = ifc67.solve(T=705.4, X=100)
    assert math.isnan(near.cp) and near.h > 0
    assert ifc67.solve(T=705.4, X=0).cp > 0


def test_saturation_errors_raise_or_mark_the_element() -> None:
    with pytest.raises(ifc67.SolveError) as raised:
        ifc67.saturation(T=720)
    assert raised.value.number == 102
    sat = ifc67.saturation(P=np.array([14.696, 5000.0, np.nan]))
    np.testing.assert_array_equal(sat.error, [0, 102, 104])
    assert sat.hfg[0] == ifc67.saturation(P=14.696).hfg and np.isnan(sat.hfg[1:]).all()
    with pytest.raises(TypeError):
        ifc67.saturation(T=212, P=14.696)
    with pytest.raises(TypeError):
        ifc67.saturation()


def test_misused_arguments_are_refused_plainly() -> None:
    with pytest.raises(TypeError, match="X or as quality"):
        ifc67.solve(T=300, X=50, quality=50)
    assert ifc67.solve(T=300, quality=50).h == ifc67.solve(T=300, X=50).h
    with pytest.raises(ValueError, match="threads"):
        ifc67.solve(T=[300.0], P=100, threads=-1)
    with pytest.raises(ValueError):
        ifc67.solve(T=["hot"], P=100)


# --- threads -------------------------------------------------------------------

def test_threads_give_the_same_results_bit_for_bit() -> None:
    rng = np.random.default_rng(67)
    T = rng.uniform(20, 1700, 20000)  # some outside the limits
    P = np.exp(rng.uniform(math.log(0.05), math.log(7000), 20000))
    one, many = ifc67.solve(T=T, P=P, threads=1), ifc67.solve(T=T, P=P, threads=0)
    np.testing.assert_array_equal(one.error, many.error)
    assert (one.error != 0).any() and (one.error == 0).mean() > 0.8
    for name in ("T", "P", "v", "h", "s", "Tsat", "Psat", "viscosity", "cp", "w", "mu_JT"):
        np.testing.assert_array_equal(getattr(one, name), getattr(many, name), err_msg=name)
    np.testing.assert_array_equal(one.phase, many.phase)


# --- tables ----------------------------------------------------------------------

@needs_tool
@pytest.mark.parametrize("kind, keys", [
    ("saturation-t", {}),
    ("saturation-p", {"pressures": [0.5, 1, 14.696, 1000, 3208.2, 4000]}),
    ("superheat", {"temperatures": [300, 500, 1000], "pressures": [1, 100, 3000, 4000]}),
    ("compressed", {"temperatures": [100, 500, 700], "pressures": [500, 3000, 6000]}),
])
@pytest.mark.parametrize("units", ["engine", "si"])
def test_table_is_the_programs_csv_table(kind: str, keys: dict, units: str) -> None:
    if units == "si" and keys:
        keys = {name: [x / 100 for x in values] if name == "pressures" else [x / 2 for x in values]
                for name, values in keys.items()}
    args = []
    for name, values in keys.items():
        args += [f"--{name}", ",".join(repr(float(x)) for x in values)]
    rows = run_tool("table", kind, "--csv", "--units", units, *args)
    t = ifc67.table(kind, units=units, **keys)
    assert t.shape == (len(rows),)
    for name in t.dtype.names:
        if name in ("error", "message", "state"):
            expected = [r[name] for r in rows]
            assert [str(x) for x in t[name]] == expected, name
        else:
            np.testing.assert_array_equal(t[name], column(rows, name), err_msg=name)


def test_table_arguments_are_checked() -> None:
    with pytest.raises(ValueError, match="saturation-t"):
        ifc67.table("mollier")
    with pytest.raises(TypeError):
        ifc67.table("saturation-t", pressures=[1.0])
    with pytest.raises(ValueError, match="finite"):
        ifc67.table("saturation-t", temperatures=[212, math.nan])
    t = ifc67.table("saturation-t", temperatures=[212, 800])
    assert t.dtype.names[:3] == ("T", "P", "vf") and list(t["error"]) == [0, 102]  # 800 F: above the line's end
    assert math.isnan(t["P"][1]) and t["message"][1]


def test_the_readmes_python_example_runs() -> None:
    readme = open(os.path.join(os.path.dirname(__file__), "..", "..", "README.md")).read()
    section = readme[readme.index("\n## Python\n"):]
    code = section[section.index("```python\n") + 10:section.index("\n```", section.index("```python\n"))]
    names: dict = {}
    exec(compile(code, "README.md", "exec"), names)
    assert round(names["st"].h, 2) == 1505.44 and names["res"].h.shape == (10**6,)
