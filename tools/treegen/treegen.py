#!/usr/bin/env python3
"""Writes the shipped template trees (.tree and companion .tree2, CP932, CR LF) from the
indented tables beside this script: one folder per line, two blanks per level.

    python3 tools/treegen/treegen.py            # writes data/tessel4/テンプレートツリー
    python3 tools/treegen/treegen.py FOLDER     # writes them into FOLDER
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE.parent.parent / "data" / "tessel4" / "テンプレートツリー"
TABLES = {
    "shinDoboku.txt": "１９年度版新土木工事積算体系.tree",
    "satsueikata.txt": "「工事写真の撮り方」フォルダ構成例.tree",
    "koujiKoushu.txt": "工事工種体系ツリー.tree",
}


def read_table(path):
    nodes = []
    for n, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        indent = len(raw) - len(raw.lstrip(" "))
        if indent % 2:
            sys.exit(f"{path.name}:{n}: odd indentation")
        level = indent // 2
        if nodes and level > nodes[-1][0] + 1:
            sys.exit(f"{path.name}:{n}: level jumps by more than one")
        nodes.append((level, raw.strip()))
    return nodes


def write(path, lines):
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("cp932"))


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else OUT
    out.mkdir(parents=True, exist_ok=True)
    for table, name in TABLES.items():
        nodes = read_table(HERE / table)
        tree = [f"{len(nodes)}#2"] + ["0"] * len(nodes)
        tree.append("".join("1" if level < 2 else "0" for level, _ in nodes))
        write(out / name, tree)
        write(out / (name + "2"), ["\t" * level + text for level, text in nodes])
        print(f"{name}: {len(nodes)} folders")


if __name__ == "__main__":
    main()
