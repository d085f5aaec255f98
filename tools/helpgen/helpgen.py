#!/usr/bin/env python3
"""Writes the help pages of the programs (the editor shares the viewer's) from topics_*.py:
one UTF-8 HTML page per help context number, the contents page index.html and the shared
style sheet help.css, into data/<program>/help/.

Usage: helpgen.py [--check] [SOURCE_ROOT]
  --check  writes nothing; exits 1 and names the files that differ from the generated ones.
"""
import html
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import topics_main  # noqa: E402
import topics_sorter  # noqa: E402
import topics_viewer  # noqa: E402

CSS = """body { font-family: "ＭＳ Ｐゴシック"; font-size: 10.5pt; color: #202020; background-color: #ffffff; }
h1 { font-size: 14pt; color: #ffffff; background-color: #1f4e79; padding: 4px; margin-top: 2px; margin-bottom: 6px; }
h2 { font-size: 11.5pt; color: #1f4e79; border-bottom: 1px solid #1f4e79; margin-top: 12px; margin-bottom: 4px; }
p { margin-top: 3px; margin-bottom: 5px; }
p.crumb { font-size: 9pt; color: #606060; margin-bottom: 2px; }
p.lead { background-color: #eef4fa; padding: 4px; }
p.note { background-color: #fff8dc; padding: 4px; }
p.pic { margin-top: 6px; margin-bottom: 6px; }
table.items { border-collapse: collapse; margin-top: 2px; }
table.items th { background-color: #dce6f1; text-align: left; padding: 3px; font-weight: bold; }
table.items td { padding: 3px; vertical-align: top; border-bottom: 1px solid #d0d0d0; }
td.cap { font-weight: bold; white-space: nowrap; color: #1f4e79; }
dt { font-weight: bold; color: #a01010; margin-top: 4px; }
dd { margin-left: 14px; margin-bottom: 4px; }
li { margin-bottom: 3px; }
a { color: #0b5394; }
span.key { font-weight: bold; }
"""


def esc(text):
    return html.escape(text, quote=False)


def rich(text):
    """Escapes the text; 【…】 and ＜…＞ captions stay as they are, a line break is <br>."""
    return esc(text).replace("\n", "<br>")


def head(title):
    return ('<!DOCTYPE html>\n<html lang="ja">\n<head>\n<meta charset="utf-8">\n'
            f'<title>{esc(title)}</title>\n'
            '<link rel="stylesheet" type="text/css" href="help.css">\n</head>\n<body>\n')


def topic_page(program, topic, titles):
    out = [head(topic["title"])]
    out.append(f'<p class="crumb"><a href="index.html">目次</a>　＞　{esc(topic["section"])}</p>\n')
    out.append(f'<h1>{esc(topic["title"])}</h1>\n')
    out.append(f'<p class="lead">{rich(topic["purpose"])}</p>\n')
    for note in topic.get("notes", []):
        out.append(f'<p class="note">{rich(note)}</p>\n')
    if topic.get("picture"):
        out.append(f'<p class="pic"><img src="img/{topic["picture"]}" width="460"></p>\n')
    for title, body in topic.get("sections", []):
        out.append(f'<h2>{esc(title)}</h2>\n')
        for para in body:
            out.append(f'<p>{rich(para)}</p>\n')
    if topic.get("items"):
        out.append('<h2>画面の各部</h2>\n<table class="items" width="100%">\n'
                   '<tr><th>表示</th><th>はたらき</th></tr>\n')
        for cap, what in topic["items"]:
            out.append(f'<tr><td class="cap">{rich(cap)}</td><td>{rich(what)}</td></tr>\n')
        out.append('</table>\n')
    if topic.get("steps"):
        out.append('<h2>操作の手順</h2>\n<ol>\n')
        for s in topic["steps"]:
            out.append(f'<li>{rich(s)}</li>\n')
        out.append('</ol>\n')
    if topic.get("mistakes"):
        out.append('<h2>よくある間違いとメッセージ</h2>\n<dl>\n')
        for msg, fix in topic["mistakes"]:
            out.append(f'<dt>{rich(msg)}</dt>\n<dd>{rich(fix)}</dd>\n')
        out.append('</dl>\n')
    related = topic.get("related", [])
    if related:
        out.append('<h2>関連項目</h2>\n<ul>\n')
        for n in related:
            out.append(f'<li><a href="{n}.html">{esc(titles[n])}</a></li>\n')
        out.append('</ul>\n')
    out.append('</body>\n</html>\n')
    return "".join(out)


def contents_page(program):
    out = [head(program.CONTENTS_TITLE)]
    out.append(f'<h1>{esc(program.CONTENTS_TITLE)}</h1>\n')
    out.append(f'<p class="lead">{rich(program.CONTENTS_LEAD)}</p>\n')
    for section in program.SECTIONS:
        topics = [t for t in program.TOPICS if t["section"] == section]
        if not topics:
            continue
        out.append(f'<h2>{esc(section)}</h2>\n<ul>\n')
        for t in topics:
            out.append(f'<li><a href="{t["context"]}.html">{esc(t["title"])}</a></li>\n')
        out.append('</ul>\n')
    out.append('</body>\n</html>\n')
    return "".join(out)


def pages(program):
    """{file name: text} of one program's help folder."""
    titles = {t["context"]: t["title"] for t in program.TOPICS}
    files = {"help.css": CSS, "index.html": contents_page(program)}
    for t in program.TOPICS:
        if t.get("contents"):
            files[f'{t["context"]}.html'] = contents_page(program)
        else:
            files[f'{t["context"]}.html'] = topic_page(program, t, titles)
    return files


PROGRAMS = {"tessel4": topics_main, "tessel4viewer": topics_viewer, "sortdeskprj": topics_sorter}


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    differ = []
    for folder, program in PROGRAMS.items():
        target = os.path.join(root, "data", folder, "help")
        for name, text in pages(program).items():
            path = os.path.join(target, name)
            data = text.encode("utf-8")
            if check:
                try:
                    with open(path, "rb") as f:
                        same = f.read() == data
                except OSError:
                    same = False
                if not same:
                    differ.append(path)
                continue
            os.makedirs(target, exist_ok=True)
            tmp = path + ".tmp"
            with open(tmp, "wb") as f:
                f.write(data)
            os.replace(tmp, path)
    if differ:
        print("differs from the generator's output:\n  " + "\n  ".join(differ))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
