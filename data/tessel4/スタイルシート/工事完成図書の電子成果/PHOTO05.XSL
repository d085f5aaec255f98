<?xml version="1.0" encoding="Shift_JIS"?>
<!-- PHOTO05.XSL: 写真管理情報を表で表示する -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="Shift_JIS" indent="yes"/>

<xsl:template match="/photodata">
<html>
<head>
<title>写真管理情報</title>
<style type="text/css">
body { font-family: sans-serif; font-size: 10pt; }
table { border-collapse: collapse; }
th, td { border: 1px solid #808080; padding: 2px 4px; vertical-align: top; }
th { background-color: #E0E8F0; }
img { max-width: 160px; max-height: 120px; }
</style>
</head>
<body>
<h2>写真管理情報</h2>
<table>
<tr><th>写真フォルダ名</th><td><xsl:value-of select="基礎情報/写真フォルダ名"/></td></tr>
<tr><th>参考図フォルダ名</th><td><xsl:value-of select="基礎情報/参考図フォルダ名"/></td></tr>
<tr><th>適用要領基準</th><td><xsl:value-of select="基礎情報/適用要領基準"/></td></tr>
</table>
<br/>
<table>
<tr>
<th>シリアル番号</th><th>写真</th><th>写真ファイル名</th><th>メディア番号</th>
<th>写真-大分類</th><th>写真区分</th><th>工種</th><th>種別</th><th>細別</th>
<th>写真タイトル</th><th>参考図</th><th>撮影箇所</th><th>撮影年月日</th>
<th>代表写真</th><th>提出頻度写真</th><th>施工管理値</th><th>請負者説明文</th>
</tr>
<xsl:for-each select="写真情報">
<tr>
<td><xsl:value-of select="写真ファイル情報/シリアル番号"/></td>
<td><img><xsl:attribute name="src">PIC/<xsl:value-of select="写真ファイル情報/写真ファイル名"/></xsl:attribute></img></td>
<td><xsl:value-of select="写真ファイル情報/写真ファイル名"/><br/><xsl:value-of select="写真ファイル情報/写真ファイル日本語名"/></td>
<td><xsl:value-of select="写真ファイル情報/メディア番号"/></td>
<td><xsl:value-of select="撮影工種区分/写真-大分類"/></td>
<td><xsl:value-of select="撮影工種区分/写真区分"/></td>
<td><xsl:value-of select="撮影工種区分/工種"/></td>
<td><xsl:value-of select="撮影工種区分/種別"/></td>
<td><xsl:value-of select="撮影工種区分/細別"/></td>
<td><xsl:value-of select="撮影工種区分/写真タイトル"/></td>
<td>
<xsl:for-each select="付加情報">
<a><xsl:attribute name="href">DRA/<xsl:value-of select="参考図ファイル名"/></xsl:attribute><xsl:value-of select="参考図ファイル名"/></a>
<xsl:text> </xsl:text><xsl:value-of select="参考図タイトル"/><br/>
</xsl:for-each>
</td>
<td><xsl:value-of select="撮影情報/撮影箇所"/></td>
<td><xsl:value-of select="撮影情報/撮影年月日"/></td>
<td><xsl:if test="代表写真='1'">○</xsl:if></td>
<td><xsl:if test="提出頻度写真='1'">○</xsl:if></td>
<td><xsl:value-of select="施工管理値"/></td>
<td><xsl:value-of select="請負者説明文"/></td>
</tr>
</xsl:for-each>
</table>
</body>
</html>
</xsl:template>
</xsl:stylesheet>
