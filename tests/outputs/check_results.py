#!/usr/bin/env python3
"""Checks of the data files that karvo leaves in a working directory.

    check_results.py schema SCHEMA RESULTS.json...   validate, every member described, one layout
    check_results.py listing WORKDIR                 the joint tables against 0.TMP
    check_results.py csv WORKDIR                     lines-NN.csv against results.json

Exit code 0 when the check holds; otherwise the first faults on stderr and 1.
"""
import csv
import json
import math
import re
import sys


def fail(messages):
    for m in messages[:20]:
        print(m, file=sys.stderr)
    if len(messages) > 20:
        print(f"... and {len(messages) - 20} more", file=sys.stderr)
    sys.exit(1)


def no_constant(name):
    raise ValueError(f"{name} is not JSON")


def load(path):
    # NaN and Infinity are refused: the file must never hold them.
    with open(path, encoding="utf-8") as f:
        return json.load(f, parse_constant=no_constant)


# Members that may be null without a reason: their null is a value of its own.
NULL_IS_A_VALUE = {"sameAs", "intradosWeakJoint", "extradosWeakJoint", "worstPoint", "criticalCollapse", "criticalCrushing", "collapseLine", "line",
                   "lambdaT", "lambdaC", "gfs", "FM"}


def nulls_without_reason(node, path, out):
    if isinstance(node, dict):
        reasons = node.get("missing", {})
        for key, value in node.items():
            if value is None and key not in reasons and key not in NULL_IS_A_VALUE:
                out.append(f"{path}.{key} is null without a reason in 'missing'")
            nulls_without_reason(value, f"{path}.{key}", out)
    elif isinstance(node, list):
        for i, value in enumerate(node):
            nulls_without_reason(value, f"{path}[{i}]", out)


def undescribed(schema, node, path, out):
    """Every member named under 'properties' has a description (its own or its $ref target's)."""
    if isinstance(node, dict):
        for name, member in node.get("properties", {}).items():
            target = member
            if "description" not in member and "$ref" in member:
                target = schema["$defs"][member["$ref"].split("/")[-1]]
            if "description" not in target:
                out.append(f"{path}.properties.{name} has no description")
        for key, value in node.items():
            undescribed(schema, value, f"{path}.{key}", out)
    elif isinstance(node, list):
        for i, value in enumerate(node):
            undescribed(schema, value, f"{path}[{i}]", out)


NUMBER = re.compile(r"-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?")


def layout_fault(path, doc):
    """The file is written piece by piece; its text must still be the one
    layout of its content: one tab per level, one member or element a line,
    a line end at the end.  Numbers are masked (the writer prints some with
    17 digits where Python prints the shortest form)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    expected = json.dumps(doc, indent="\t", ensure_ascii=False) + "\n"
    a, b = NUMBER.sub("0", text), NUMBER.sub("0", expected)
    if a == b:
        return None
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return f"{path}: layout differs at character {at} (numbers masked): {a[max(0, at - 40):at + 40]!r}"


def check_schema(schema_path, files):
    import jsonschema
    schema = load(schema_path)
    jsonschema.Draft202012Validator.check_schema(schema)
    faults = []
    undescribed(schema, schema, "schema", faults)
    validator = jsonschema.Draft202012Validator(schema)
    for f in files:
        doc = load(f)
        for e in validator.iter_errors(doc):
            faults.append(f"{f}: {e.json_path}: {e.message[:300]}")
        nulls_without_reason(doc, f, faults)
        layout = layout_fault(f, doc)
        if layout:
            faults.append(layout)
    if faults:
        fail(faults)


def exponent(value, digits):
    """The listing's exponent form .ddd[D]+ee of a double, without the field's width."""
    if not math.isfinite(value):
        return None
    sign = "-" if value < 0.0 else ""
    magnitude = abs(value)
    if magnitude == 0.0:
        return sign + "." + "0" * digits + "D+00"
    mantissa, exp = f"{magnitude:.{digits - 1}e}".split("e")
    e = int(exp) + 1
    letter = "D" if abs(e) <= 99 else ""
    width = 2 if abs(e) <= 99 else 3
    return f"{sign}.{mantissa.replace('.', '')}{letter}{'-' if e < 0 else '+'}{abs(e):0{width}d}"


HEADERS = (" JOINT  EFFORT NORMAL", " JOINT   EFF.NORM.")
FIELD = re.compile(r"^-?\.\d+(D[+-]\d\d|[+-]\d\d\d)$|^\*+$")


def listing_rows(path):
    """Every row of every joint table of the listing, in order, as lists of tokens."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp437").split("\r\n")
    rows = []
    in_table = False
    for line in lines:
        if line.startswith(HEADERS):
            in_table = True
            continue
        if not in_table:
            continue
        tokens = line.split()
        if not tokens or set(line.strip()) <= {"-", " "}:
            continue
        if re.fullmatch(r"-?\d+", tokens[0]) and all(FIELD.match(t) or t == "INFINI" for t in tokens[1:]) \
                and len(tokens) >= 7:
            rows.append(tokens)
        else:
            # Anything else (a page header, the maxima) ends the rows until
            # the next table header.
            in_table = False
    return rows


def check_listing(workdir):
    doc = load(f"{workdir}/results.json")
    joints = [j for case in doc["cases"] for line in case["detailedLines"] for j in line["joints"]]
    rows = listing_rows(f"{workdir}/0.TMP")
    faults = []
    if not joints:
        faults.append("results.json holds no joint of a detailed line")
    if len(rows) != len(joints):
        faults.append(f"0.TMP has {len(rows)} joint rows, results.json {len(joints)}")
    for n, (row, j) in enumerate(zip(rows, joints)):
        where = f"row {n + 1} (joint {row[0]})"
        if int(row[0]) != j["joint"]:
            faults.append(f"{where}: joint {j['joint']} in results.json")
        values = row[1:]
        infinite = "INFINI" in values
        expected = [j["N"], j["T"], j["M"], j["inclination"], j["e"]]
        printed = values[:5]
        if infinite:
            if j["rate"] is not None or "rate" not in j.get("missing", {}):
                faults.append(f"{where}: INFINI in the listing, rate {j['rate']} in results.json")
            strength = values[6]
        else:
            expected.append(j["rate"])
            printed.append(values[5])
            strength = values[6]
        expected.append(j["masonryStrength"])
        printed.append(strength)
        for name, value, text in zip(["N", "T", "M", "inclination", "e", "rate", "strength"] if not infinite
                                     else ["N", "T", "M", "inclination", "e", "strength"], expected, printed):
            if value is None or exponent(value, 3) != text:
                faults.append(f"{where}: {name} prints {text}, results.json holds {value!r}")
    if faults:
        fail(faults)
    print(f"{len(rows)} joint rows agree")


def check_csv(workdir):
    doc = load(f"{workdir}/results.json")
    header = ["case", "line", "joint", "x", "y", "N", "T", "M", "inclination", "eccentricity", "rate", "strength"]
    faults = []
    for case in doc["cases"]:
        name = case["linesCsv"]
        with open(f"{workdir}/{name}", newline="", encoding="utf-8") as f:
            raw = f.read()
        if raw and not raw.endswith("\r\n"):
            faults.append(f"{name}: rows do not end with CR LF")
        table = list(csv.reader(raw.splitlines(keepends=True), strict=True))
        if not table or table[0] != header:
            faults.append(f"{name}: header {table[:1]}")
            continue
        expected = [(line["name"], j) for line in case["detailedLines"] for j in line["joints"]]
        if len(table) - 1 != len(expected):
            faults.append(f"{name}: {len(table) - 1} rows for {len(expected)} joints of the detailed lines")
        for r, (row, (line, j)) in enumerate(zip(table[1:], expected), start=2):
            want = [case["number"], line, j["joint"], j["pressureCentre"]["x"], j["pressureCentre"]["y"], j["N"],
                    j["T"], j["M"], j["inclination"], j["e"], j["rate"], j["masonryStrength"]]
            got = [int(row[0]), row[1], int(row[2])] + [float(v) if v != "" else None for v in row[3:]]
            if got != want:
                faults.append(f"{name} row {r}: {row} differs from results.json {want}")
    if faults:
        fail(faults)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "schema":
        check_schema(sys.argv[2], sys.argv[3:])
    elif command == "listing":
        check_listing(sys.argv[2])
    elif command == "csv":
        check_csv(sys.argv[2])
    else:
        fail([f"unknown check {command}"])
