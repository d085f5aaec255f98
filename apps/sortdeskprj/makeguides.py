#!/usr/bin/env python3
"""Writes data/sortdeskprj/_guidestring.txt: the sorter's three first-step guides.

Layout: an unused first line, the guide count, then per guide its highest step number and per
step a header line "cno=%3d guideno=%3d" and 27 field lines (text, left, top, width, height,
button caption, panel flag, four pointer windows of five fields). Step 0 is left empty."""
import os

def rtf(text):
    body = ''
    for ch in text:
        if ch == '\n':
            body += '\\par '
        elif ch in '\\{}':
            body += '\\' + ch
        elif ord(ch) < 0x80:
            body += ch
        else:
            body += ''.join("\\'%02x" % b for b in ch.encode('cp932'))
    head = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}"
    return head + '$$%%&&' + '\\f0\\fs22 ' + body + '\\par }'

guides = [
    ("仕分け先のフォルダを作ります。\n\n画面中央の【仕分け先ﾌｫﾙﾀﾞ追加】ボタンをクリックして、"
     "仕分けた写真を保存するフォルダの名前を入力してください。\n"
     "ツリーで選んだフォルダの中に新しいフォルダが作成されます。", "430+1", "120"),
    ("仕分ける写真を表示させます。\n\n左上の【仕分け対象写真表示】ボタンをクリックし、"
     "仕分ける写真が入っているフォルダを指定してください。", "40+1", "120"),
    ("写真を仕分けます。\n\n画面中央のツリーで仕分け先のフォルダをクリックして選んでから、"
     "左側の写真をクリックすると、その写真がそのフォルダにコピーされます。\n"
     "同じ写真をもう一度クリックするとコピーは取り消されます。\n"
     "【全てを仕分ける】ボタンで全部の写真を一度にコピーすることもできます。", "430+1", "120"),
]

lines = ['', str(len(guides))]
for g, (text, left, top) in enumerate(guides, 1):
    lines.append('1')
    for step in range(2):
        lines.append('cno=%3d guideno=%3d' % (g, step))
        fields = [''] * 27
        if step == 1:
            fields[:7] = [rtf(text), left, top, '320', '220', '閉じる', '1']
        lines.extend(fields)

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'sortdeskprj', '_guidestring.txt')
with open(out, 'wb') as f:
    f.write(('\r\n'.join(lines) + '\r\n').encode('cp932'))
