# Prints every record of a .DBF as read by python3-dbfread: number|deleted|values.
import sys
import dbfread

table = dbfread.DBF(sys.argv[1], load=True, char_decode_errors="replace", ignore_missing_memofile=False)
rows = [(r, False) for r in table.records] + [(r, True) for r in table.deleted]
# dbfread keeps live and deleted records apart; put them back in record order by position.
order = []
with open(sys.argv[1], "rb") as f:
    data = f.read()
header_length = int.from_bytes(data[8:10], "little")
record_length = int.from_bytes(data[10:12], "little")
count = int.from_bytes(data[4:8], "little")
live = iter(table.records)
dead = iter(table.deleted)
for n in range(count):
    mark = data[header_length + n * record_length]
    deleted = mark == ord("*")
    rec = next(dead) if deleted else next(live)
    out = []
    for field in table.fields:
        v = rec[field.name]
        if v is None:
            v = ""
        elif field.type == "N":
            v = "%.*f" % (field.decimal_count, v)
        elif field.type == "D":
            v = v.strftime("%Y%m%d")
        elif field.type == "L":
            v = "T" if v else "F"
        else:
            v = str(v).rstrip(" ") if field.type == "C" else str(v)
        out.append(v.replace("\r", "\\r").replace("\n", "\\n"))
    print("|".join([str(n + 1), "*" if deleted else " "] + out))
