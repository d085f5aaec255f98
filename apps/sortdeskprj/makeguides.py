#!/usr/bin/env python3
"""Writes data/sortdeskprj/_guidestring.txt: the sorter's three first-step guides.

Layout: an unused first line, the guide count, then per guide its highest step number and per
step a header line "cno=%3d guideno=%3d" and 27 field lines (text, left, top, width, height,
button caption, panel flag, four pointer windows of five fields). Step 0 is left empty."""
import os
import struct
import zlib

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
            # Pointer 1: an arrow beside the line that says what to press.
            fields[7:12] = ['arrow.png', '2', '3', '17', '17']
        lines.extend(fields)

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'sortdeskprj', '_guidestring.txt')
with open(out, 'wb') as f:
    f.write(('\r\n'.join(lines) + '\r\n').encode('cp932'))


def arrow_png(size=17):
    """A red arrow pointing right, on white."""
    rows = []
    mid = size // 2
    for y in range(size):
        row = b'\0'
        for x in range(size):
            shaft = x < mid and abs(y - mid) <= 2
            head = x >= mid and abs(y - mid) <= (size - 1 - x)
            row += bytes((220, 0, 0)) if shaft or head else bytes((255, 255, 255))
        rows.append(row)
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(b''.join(rows))) + chunk(b'IEND', b''))

images = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'sortdeskprj',
                      'オペレーションガイド関係', 'デモ工事', 'guidebuttonimages')
os.makedirs(images, exist_ok=True)
with open(os.path.join(images, 'arrow.png'), 'wb') as f:
    f.write(arrow_png())
