# Reads a table exported by `partbase export` with Python's own csv module and
# prints each record's cells as the table shows them, one record a line, cells
# joined by tabs. The one leading apostrophe of the formula escape is taken away.
import csv
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    for row in csv.DictReader(f):
        cells = [row[c] for c in ("name", "nominal", "brand", "quantity", "comment", "box", "changed", "marked",
                                  "value", "unit")]
        print("\t".join(c[1:] if c.startswith("'") else c for c in cells))
