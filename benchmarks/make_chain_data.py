#!/usr/bin/env python3
"""Writes the data file of the chain benchmark: a semicircular arch of 199
(or argv[3])
voussoirs per half (symmetric geometry) with 99 load cases (the most the listing holds), about half symmetric
(self weight and fill, weighted differently) and half dissymmetric (an axle
load moving across the right half)."""
import sys

cases = int(sys.argv[2]) if len(sys.argv) > 2 else 99
voussoirs = int(sys.argv[3]) if len(sys.argv) > 3 else 199
out = open(sys.argv[1], "w") if len(sys.argv) > 1 else sys.stdout
w = out.write
w(("BENCHMARK - VOUTE EN PLEIN CINTRE %d VOUSSOIRS" % voussoirs)[:40] + "\n")
w("%d CAS DE CHARGE\n" % cases)
w("  1181226\n")
w("1.\n")
w("1 1 1 1 1\n")
# Intrados: a semicircle of radius 5 m, radial joints.
w("1\n%d 0\n0.\n0.\n5.\n0.\n90.\n" % voussoirs)
# Extrados: a circle of radius 5.6 m about the same centre.
w("1\n0.\n0.\n5.6\n0.\n90.\n")
w("1 1 0\n")
w("600. 1 200 0. 0.\n")
w("%d\n" % cases)
w("2.2\n")
for c in range(cases):
    symmetric = c < cases // 2
    title = ("SYMETRIQUE %d" % (c + 1)) if symmetric else ("ESSIEU %d" % (c + 1))
    w(title[:40] + "\n")
    # coefSelfWeight, coefFill, coefConcentrated, coefDistributed, coefExceptional
    w("%.2f\n%.2f\n1.5\n1.0\n1.0\n" % (1.0 + 0.005 * c, 1.0 + 0.01 * c))
    fill = "1 0 0 0\n0.\n5.6\n6.2\n1.8\n0.5\n"
    if symmetric:
        w("1\n" + fill)
    else:
        x = 0.2 + 4.6 * (c - cases // 2) / max(1, cases - cases // 2)
        w("2\n")
        w("1 1 0 0\n0.\n5.6\n6.2\n1.8\n0.5\n")
        w("%.4f\n%.4f\n7.\n0.\n" % (120.0, x))
        w(fill)
out.close()
