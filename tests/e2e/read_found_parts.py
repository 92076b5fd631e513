# Reads what `partbase find --json`, `--csv` or `--tsv` wrote with Python's own json
# and csv modules and prints each record's number, name, nominal, quantity and
# comment, one record a line, joined by tabs.
import csv
import json
import sys

form, path = sys.argv[1], sys.argv[2]
with open(path, newline="", encoding="utf-8") as f:
    if form == "json":
        rows = json.load(f)
        assert all(isinstance(r["number"], int) and isinstance(r["quantity"], int) for r in rows)
    else:
        rows = list(csv.DictReader(f, delimiter="," if form == "csv" else "\t"))
for r in rows:
    print("\t".join(str(r[c]) for c in ("number", "name", "nominal", "quantity", "comment")))
