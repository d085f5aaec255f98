// The quick check of a file fed while it is written stands for libxml2's check only when
// libxml2 finds nothing: a file it passes must be well-formed and valid, and every file shows
// libxml2's own problems whichever way it was checked.
#include "delivery/xmlvalidate.h"
#include "deliveryfixture.h"
#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <random>

using namespace t4;
using namespace deliverytest;
using testsupport::TempDir;

namespace {

// The two members are independent answers about one document. The tables below compare
// problems.isEmpty() with their valid column, so that column states what libxml2 says, never what
// the quick check says.
struct Verdict {
    bool taken = false;               // the quick check's pass was taken
    QList<txml_problem> problems;     // libxml2's, the file read afterwards
};

// xml checked while fed in chunks of `chunk` bytes, beside dtd as T.DTD (or the shipped
// PHOTO05.DTD when dtd is empty); the problems must be those of the file read afterwards.
Verdict check(const QByteArray& xml, int chunk, const QByteArray& dtd = {}) {
    // A folder of its own for each call, so the check by folder meets just this DOC.XML and its
    // DTD, and nothing is left from an earlier case.
    TempDir tmp;
    const QString dtdName = dtd.isEmpty() ? "PHOTO05.DTD" : "T.DTD";
    if (dtd.isEmpty()) QFile::copy(shippedData() + "/電子成果関係/PHOTO05.DTD", tmp.file(dtdName));
    else testsupport::writeBytes(tmp.file(dtdName), dtd);
    // The DTD is already on disk when the object gets its path. The loop feeds growing prefixes,
    // not separate pieces: 10 bytes with chunk 7 give at = 7 and 14, hence prefixes of 7 and 10
    // bytes. Running to size + chunk and clamping with min makes the last prefix the whole text,
    // and it is passed once even when chunk is larger than the text.
    txml_parse_ahead ahead("DOC.XML", tmp.file(dtdName));
    // The text so far, each time in a copy of its own: the check keeps no view of it.
    for (qsizetype at = chunk; at < xml.size() + chunk; at += chunk)
        ahead.advance(QByteArray(xml.first(std::min(at, xml.size()))));
    // The file gets exactly the bytes that were fed, and saved_as is told of them after the write,
    // so the fed text and the file on disk agree when the folder is validated.
    testsupport::writeBytes(tmp.file("DOC.XML"), xml);
    ahead.saved_as(tmp.file("DOC.XML"), xml);
    // The same folder is validated twice, first with the object that was fed and then without it.
    // The second result is the reference, so a shortcut that hid, added or reworded a problem
    // shows as a difference.
    const QList<txml_problem> got = validate_disk_folder(tmp.path(), &ahead);
    const QList<txml_problem> expected = validate_disk_folder(tmp.path());
    EXPECT_EQ(got.size(), expected.size());
    // A size mismatch above does not stop the function, so the loop is bounded by the shorter list
    // to stay within both.
    for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i) {
        EXPECT_EQ(got[i].line, expected[i].line);
        EXPECT_EQ(got[i].element, expected[i].element);
        EXPECT_EQ(got[i].message, expected[i].message);
    }
    // The implication runs one way. A pass demands an empty problem list, while a document that
    // was not passed may still be valid; that costs libxml2's check but gives no wrong answer.
    if (ahead.taken()) {
        EXPECT_TRUE(expected.isEmpty()) << "passed a file libxml2 refuses: " << expected.value(0).message.toStdString();
    }
    // The reference list is returned, not the one obtained with the object, so callers judge
    // validity by libxml2 alone. taken() is read after the validation that was given the object.
    return {ahead.taken(), expected};
}

// The documents declare Shift_JIS while this source holds UTF-8, so Japanese text has to pass
// through here. ASCII markup has the same bytes in both and is appended directly.
QByteArray sj(const char* utf8) { return plat::toCp932(QString::fromUtf8(utf8)); }

// Every optional part, references, half-width kana, ¥ and ‾ bytes, an empty-element tag.
QByteArray valid_photo_xml() {
    // Lines end in CRLF here; the LF case of the first test is derived from this text. Later cases
    // find their place by exact text, so a change of wording here must be carried over to their
    // search strings.
    QByteArray x = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n";
    x += "<photodata DTD_version=\"05\">\r\n";
    x += sj("\t<基礎情報><写真フォルダ名>PHOTO/PIC</写真フォルダ名><参考図フォルダ名>PHOTO/DRA</参考図フォルダ名>"
            "<適用要領基準>土木200805-01</適用要領基準></基礎情報>\r\n");
    // Three records make the repeated element really repeat. Since replaced() changes the first
    // match, a case that edits a record's element damages the first record and leaves the later
    // ones sound.
    for (int i = 1; i <= 3; ++i) {
        x += sj("\t<写真情報>\r\n\t\t<写真ファイル情報><シリアル番号>") + QByteArray::number(i) +
             sj("</シリアル番号><写真ファイル名>P000000") + QByteArray::number(i) +
             sj(".JPG</写真ファイル名><写真ファイル日本語名>ｶﾅ &amp; &lt;a&gt; &#x2460;&#65; ") + "\\~]" +
             sj("</写真ファイル日本語名><メディア番号>1</メディア番号></写真ファイル情報>\r\n"
                "\t\t<撮影工種区分><写真-大分類>工事</写真-大分類><工種>護岸]]</工種>"
                "<写真タイトル>&quot;題&apos;</写真タイトル><工種区分予備/></撮影工種区分>\r\n");
        // Just the middle record carries this optional part, so one document covers both its
        // presence and its absence between the neighbouring elements.
        if (i == 2)
            x += sj("\t\t<付加情報><参考図ファイル名>D0000001.JPG</参考図ファイル名><参考図タイトル>図</参考図タイトル>"
                    "</付加情報>\r\n");
        // The last value is empty but written as a start and end tag pair, beside the
        // empty-element tag used earlier in the record, so both spellings of an empty element are
        // read.
        x += sj("\t\t<撮影情報><撮影箇所>起点</撮影箇所><撮影年月日>2008-06-01</撮影年月日></撮影情報>"
                "<代表写真>0</代表写真><提出頻度写真>0</提出頻度写真><施工管理値></施工管理値>\r\n\t</写真情報>\r\n");
    }
    // The text ends in "</photodata>" and CRLF. The case that drops the last 5 bytes therefore
    // loses CRLF and "ta>", leaving "</photoda", an end tag cut in the middle.
    x += sj("\t<ソフトメーカ用TAG>ソフト</ソフトメーカ用TAG>\r\n</photodata>\r\n");
    return x;
}

// Changes the first match in a copy, so the caller's text stays whole. The search string is
// converted to CP932 here, but the replacement is inserted as it stands: Japanese replacements
// must come through sj(), while deliberately broken bytes such as "\x82" must not. The EXPECT
// reports a search string that no longer occurs, which would otherwise leave a case without its
// intended damage.
QByteArray replaced(QByteArray x, const char* from, const QByteArray& to) {
    const QByteArray f = sj(from);
    EXPECT_TRUE(x.contains(f)) << from;
    return x.replace(x.indexOf(f), f.size(), to);
}

}  // namespace

// The rows come in three kinds: passed and valid, not passed though valid, and not passed and
// invalid. The middle kind, such as a comment or a CDATA section, is legal XML the quick check
// leaves to libxml2. A row with taken true and valid false would contradict the rule that check()
// enforces.
TEST(XmlPlainCheck, PassesOnlyWhatLibxml2Passes) {
    const QByteArray valid = valid_photo_xml();
    QByteArray lfOnly = valid;
    lfOnly.replace("\r\n", "\n");
    struct Case {
        const char* what;
        QByteArray xml;
        bool taken;  // the quick check passes it
        bool valid;  // libxml2 finds nothing
    } cases[] = {
        {"valid", valid, true, true},
        {"valid, lines ended by LF", lfOnly, true, true},
        {"fixed attribute left out", replaced(valid, "<photodata DTD_version=\"05\">", "<photodata>"), true, true},
        {"stylesheet instruction", replaced(valid, "<photodata DTD", sj("<?xml-stylesheet type=\"text/xsl\" href=\"PHOTO05.XSL\" ?>\r\n<photodata DTD")), true, true},
        {"stylesheet instruction after the root", valid + sj("<?xml-stylesheet href=\"a.xsl\"?>\r\n"), true, true},
        {"instruction of another target", replaced(valid, "<photodata DTD", sj("<?other x?><photodata DTD")), false, true},
        {"second declaration", replaced(valid, "<photodata DTD", sj("<?xml version=\"1.0\"?><photodata DTD")), false, false},
        {"instruction not closed", replaced(valid, "<photodata DTD", sj("<?xml-stylesheet a><photodata DTD")), false, false},
        {"comment", replaced(valid, "<代表写真>", sj("<!-- c --><代表写真>")), false, true},
        {"processing instruction", replaced(valid, "<代表写真>", sj("<?pi x?><代表写真>")), false, true},
        {"CDATA section", replaced(valid, "<工種>護岸]]</工種>", sj("<工種><![CDATA[a<b]]></工種>")), false, true},
        {"internal subset", replaced(valid, "\"PHOTO05.DTD\">", "\"PHOTO05.DTD\" []>"), false, true},
        {"attribute in single quotes", replaced(valid, "DTD_version=\"05\"", "DTD_version='05'"), false, true},
        {"blank in an end tag", replaced(valid, "</代表写真>", sj("</代表写真 >")), false, true},
        {"tab before the end of a start tag", replaced(valid, "<代表写真>", sj("<代表写真\t>")), false, true},
        {"no declaration", valid.mid(valid.indexOf("<!DOCTYPE")), false, false},
        {"document type of another root", replaced(valid, "<!DOCTYPE photodata", sj("<!DOCTYPE 基礎情報")), false, true},
        {"document type without DTD", replaced(valid, " SYSTEM \"PHOTO05.DTD\"", ""), false, false},
        {"elements out of order", replaced(valid, "<代表写真>0</代表写真><提出頻度写真>0</提出頻度写真>",
                                           sj("<提出頻度写真>0</提出頻度写真><代表写真>0</代表写真>")),
         false, false},
        {"required element missing", replaced(valid, "<メディア番号>1</メディア番号>", ""), false, false},
        {"element repeated", replaced(valid, "<撮影年月日>2008-06-01</撮影年月日>",
                                      sj("<撮影年月日>2008-06-01</撮影年月日><撮影年月日>2008-06-01</撮影年月日>")),
         false, false},
        {"undeclared element", replaced(valid, "<代表写真>", sj("<予備><代表写真>")), false, false},
        {"text among elements", replaced(valid, "<撮影情報>", sj("<撮影情報>余計")), false, false},
        {"blank reference among elements", replaced(valid, "<撮影情報>", sj("<撮影情報>&#32;")), false, true},
        {"reference among elements", replaced(valid, "<撮影情報>", sj("<撮影情報>&#65;")), false, false},
        {"element in text-only content", replaced(valid, "<代表写真>0", sj("<代表写真><工種>0</工種>")), false, false},
        {"empty-element tag of a model that needs a child",
         replaced(valid, "<撮影情報><撮影箇所>起点</撮影箇所><撮影年月日>2008-06-01</撮影年月日></撮影情報>", sj("<撮影情報/>")),
         false, false},
        {"element without its required child", replaced(valid, "<撮影情報>", sj("<撮影情報></撮影情報><撮影情報>")), false, false},
        {"end tag of another element", replaced(valid, "</代表写真>", sj("</提出頻度写真>")), false, false},
        {"root not closed", valid.left(valid.size() - 5), false, false},
        {"text after the root", valid + "x", false, false},
        {"second root", valid + sj("<photodata></photodata>"), false, false},
        {"]]> in text", replaced(valid, "護岸]]", sj("護岸]]>")), false, false},
        {"undeclared entity", replaced(valid, "&amp;", "&nbsp;"), false, false},
        {"reference to a character XML lacks", replaced(valid, "&#65;", "&#1;"), false, false},
        {"bare ampersand", replaced(valid, "&amp;", "& "), false, false},
        {"control byte", replaced(valid, "起点", "\x01"), false, false},
        {"bytes Shift_JIS does not define", replaced(valid, "起点", "\x87\x40"), false, false},
        {"lead byte before a tag", replaced(valid, "起点", "\x82"), false, false},
        {"byte Shift_JIS lacks", replaced(valid, "起点", "\xA0"), false, false},
        {"fixed attribute of another value", replaced(valid, "DTD_version=\"05\"", "DTD_version=\"04\""), false, false},
        {"undeclared attribute", replaced(valid, "DTD_version=\"05\"", "DTD_version=\"05\" x=\"1\""), false, false},
        {"attribute given twice", replaced(valid, "DTD_version=\"05\"", "DTD_version=\"05\" DTD_version=\"05\""), false, false},
        {"< in an attribute", replaced(valid, "DTD_version=\"05\"", "DTD_version=\"<\""), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Chunk 1 stops after each byte, so tags, references and two-byte characters are all seen
        // half finished. 1 << 20 is longer than any of these documents and delivers them in one
        // call. The verdict must not depend on where the text was cut.
        for (const int chunk : {1, 7, 64, 1 << 20}) {
            SCOPED_TRACE(chunk);
            const Verdict v = check(c.xml, chunk);
            EXPECT_EQ(v.taken, c.taken);
            EXPECT_EQ(v.problems.isEmpty(), c.valid);
        }
    }
}

// Content models of every kind: sequences, choices, repeats, EMPTY, ANY, mixed content and
// attributes; what the check does not handle is left to libxml2.
TEST(XmlPlainCheck, FollowsTheModelsOfTheDtd) {
    // In r, the b and c elements may come in any number and order, but none may follow the first
    // d. c accepts any declared element, and y has a default value, so its attribute may be left
    // out.
    const QByteArray dtd = "<!ELEMENT r (a, (b | c)*, d+, e?, m, y?)>\n<!ELEMENT a EMPTY>\n<!ELEMENT b (#PCDATA)>\n"
                           "<!ELEMENT c ANY>\n<!ELEMENT d (#PCDATA | b)*>\n<!ELEMENT e ((a, b)+)>\n<!ELEMENT m (#PCDATA)>\n"
                           "<!ATTLIST m k CDATA #REQUIRED>\n<!ELEMENT y (#PCDATA)>\n<!ATTLIST y v CDATA \"d\">\n";
    // The value "q" in body is a legal ID, so the document stays valid under this DTD; the
    // attribute's type alone keeps the quick check from passing it.
    QByteArray withId = dtd;
    withId.replace("<!ATTLIST y v CDATA \"d\">", "<!ATTLIST y v ID #IMPLIED>");
    // After an a, both branches are still open, which XML forbids in a content model. libxml2
    // therefore reports a problem even though the case's a, b pair matches the first branch.
    QByteArray undeterministic = dtd;
    undeterministic.replace("<!ELEMENT e ((a, b)+)>", "<!ELEMENT e ((a, b) | (a, c))>");
    // No document uses the entity; its declaration in the DTD is enough for the quick check to
    // stand back.
    QByteArray withEntity = dtd + "<!ENTITY n \"x\">\n";
    // The name is in lower case while check() writes T.DTD, so the valid rows also need the DTD
    // found regardless of case. The row with u.dtd names a file that is not there.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<!DOCTYPE r SYSTEM \"t.dtd\">\n";
    // Traced against r: a, then b, c, b for the repeated choice, then two d, no e, then m and y.
    // The c holds elements and text together, as ANY allows.
    const QByteArray body = "<r><a/><b>1</b><c><a></a><b/>t<d/></c><b/><d>x<b>y</b>z</d><d/><m k=\"1\"/><y v=\"q\">t</y></r>";
    struct Case {
        const char* what;
        QByteArray dtd, xml;
        bool taken, valid;
    } cases[] = {
        {"valid", dtd, head + body, true, true},
        {"choices left out, a pair repeated",
         dtd, head + "<r><a></a><d/><e><a/><b/><a/><b/></e><m k=\"\">m</m></r>", true, true},
        {"a pair cut", dtd, head + "<r><a/><d/><e><a/><b/><a/></e><m k=\"\"/></r>", false, false},
        {"one-or-more left out", dtd, head + "<r><a/><b/><m k=\"1\"/></r>", false, false},
        {"required attribute left out", dtd, head + "<r><a/><d/><m/></r>", false, false},
        {"blank in EMPTY", dtd, head + "<r><a> </a><d/><m k=\"1\"/></r>", false, false},
        {"element in mixed content not listed", dtd, head + "<r><a/><d><a/></d><m k=\"1\"/></r>", false, false},
        {"undeclared element under ANY", dtd, head + "<r><a/><c><z/></c><d/><m k=\"1\"/></r>", false, false},
        {"choice after what follows it", dtd, head + "<r><a/><d/><b/><m k=\"1\"/></r>", false, false},
        {"optional element twice", dtd, head + "<r><a/><d/><m k=\"1\"/><y/><y/></r>", false, false},
        {"ID attribute in the DTD", withId, head + body, false, true},
        {"model that is not deterministic", undeterministic, head + "<r><a/><d/><e><a/><b/></e><m k=\"1\"/></r>", false, false},
        {"entity in the DTD", withEntity, head + body, false, true},
        {"DTD of another name", dtd, QByteArray(head).replace("t.dtd", "u.dtd") + body, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Five bytes is shorter than most of the tags and declarations here, so markup is
        // regularly cut between two calls.
        const Verdict v = check(c.xml, 5, c.dtd);
        EXPECT_EQ(v.taken, c.taken);
        EXPECT_EQ(v.problems.isEmpty(), c.valid);
    }
}

// Damaged copies of a valid file: whatever the quick check passes, libxml2 passes.
TEST(XmlPlainCheck, PassesNoDamagedFileLibxml2Refuses) {
    const QByteArray valid = valid_photo_xml();
    // Mostly fragments that can break a document at the point where they land: lone delimiters,
    // half a two-byte character, unmatched tags, a forbidden reference. Some, such as a blank or
    // the whole character "\x82\xA0", can land harmlessly in a value.
    const QByteArray pieces[] = {"<", ">", "/", "&", ";", "\"", "]]>", " ", "\r\n", "\x81", "\xA0", "\x82\xA0",
                                 "&#x0;", "<!--", "=", sj("</写真情報>"), sj("<代表写真>"), sj("<撮影箇所>"),
                                 sj("</撮影箇所>"), sj("<付加情報>"), "<photodata>", "DTD_version=\"05\"",
                                 "<?xml-stylesheet href=\"a.xsl\"?>", "?>", "<?"};
    // The fixed seed gives the same 600 documents in each run, so the index in the trace
    // identifies a failing copy. Adding or reordering a draw changes all that follow.
    std::mt19937 random(48);
    // Counts the passes so that the test cannot succeed emptily: a quick check that passed nothing
    // would never break the rule.
    int taken = 0;
    for (int i = 0; i < 600; ++i) {
        QByteArray x = valid;
        // One or two edits; the second works on the result of the first, so it can damage, or by
        // chance undo, what the first did.
        const int edits = 1 + int(random() % 2);
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = qsizetype(random() % quint32(x.size()));
            // 1 to 12 bytes, counted without regard to characters or tags. Near the end of the
            // text, remove() and mid() simply take what is left. Two edits remove at most 24
            // bytes, so the text never becomes empty and the modulo above is never by zero.
            const qsizetype length = 1 + qsizetype(random() % 12);
            switch (random() % 4) {
            case 0: x.remove(at, length); break;
            case 1: x.insert(at, pieces[random() % std::size(pieces)]); break;
            case 2: x.insert(at, x.mid(at, length)); break;
            default: x[at] = char(random() % 256); break;
            }
        }
        SCOPED_TRACE(i);
        // The real assertion is inside check(), which fails if a passed copy has problems in
        // libxml2. Chunks of 1 to 300 bytes vary the cutting points along with the damage.
        if (check(x, int(1 + random() % 300)).taken) ++taken;
    }
    // Damage in text of a value stays valid; some copies are passed.
    EXPECT_GT(taken, 0);
}
