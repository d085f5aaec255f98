#!/usr/bin/env python3
"""Checks that shipped files are a generator's output: runs the generator with a new empty
folder as its last argument and compares every file it writes with the file of the same name
in the shipped folder.

Usage: generated_check.py SHIPPED_FOLDER GENERATOR [ARGUMENTS...]
"""
import filecmp
import pathlib
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    shipped = pathlib.Path(sys.argv[1])
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(sys.argv[2:] + [out], check=True, stdout=subprocess.DEVNULL)
        made = sorted(p for p in pathlib.Path(out).iterdir() if p.is_file())
        if not made:
            print("the generator wrote no file", file=sys.stderr)
            return 1
        stale = [p.name for p in made if not filecmp.cmp(p, shipped / p.name, shallow=False)
                 ] if all((shipped / p.name).is_file() for p in made) else None
        if stale is None:
            missing = [p.name for p in made if not (shipped / p.name).is_file()]
            print("not shipped: " + ", ".join(missing), file=sys.stderr)
            return 1
        if stale:
            print("differs from the generator's output: " + ", ".join(stale), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
