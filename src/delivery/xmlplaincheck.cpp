/*
 * Checks an XML text against its DTD in one forward pass over the raw Shift_JIS bytes, without
 * building a tree, and accepts only a narrow plain form. The constructor turns the DTD's
 * declarations into models whose positions are bits of a 64-bit set. advance reads the text as it
 * grows, going through the phases from declaration to after the root and keeping a stack of open
 * elements; finish then asks whether everything was read. Offsets are kept between calls, so each
 * call needs the same text from its beginning, though its buffer may move.
 */
#include "delivery/xmlplaincheck.h"

#include "delivery/sjisdecode.h"
#include "delivery/xmllibrary.h"

#include <bit>
#include <cstring>

#include <libxml/hash.h>
#include <libxml/tree.h>
#include <libxml/valid.h>

namespace t4 {

namespace {

const QByteArrayView kDeclaration("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>");

// Below libxml2's limits on nesting and on one text node.
constexpr size_t kDeepest = 200;
// Counted in Shift_JIS bytes. A one-byte katakana takes three bytes in UTF-8, so a text at this
// limit grows to about 3 MB at most.
constexpr qsizetype kLongestText = 1 << 20;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// How a byte of text is read.
enum tbyte : unsigned char { plain, space, ampersand, bracket, lead, invalid };

// Gives content_text one class per byte, so it switches once for each character.
struct tbytes {
    tbyte of[256];
    tbytes() {
        for (int b = 0; b < 256; ++b) {
            if (b < 0x20) of[b] = invalid;
            else if (b < 0x80) of[b] = plain;
            else if (b >= 0xA1 && b <= 0xDF) of[b] = plain;
            else if (sjis_lead(static_cast<unsigned char>(b))) of[b] = lead;
            else of[b] = invalid;
        }
        // These come after the loop because they override it: tab, CR and LF were set invalid with
        // the other control bytes, and the rest plain.
        of[int('\t')] = of[int('\r')] = of[int('\n')] = of[int(' ')] = space;
        of[int('&')] = ampersand;
        of[int(']')] = bracket;
        of[int('<')] = invalid;  // a text ends before it
    }
};
const tbytes kBytes;

// The characters XML 1.0 permits, which leaves out the surrogates, U+FFFE and U+FFFF.
bool xml_char(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// A character or entity reference from its "&" to its ";".
bool reference(std::string_view r) {
    if (r == "&amp;" || r == "&lt;" || r == "&gt;" || r == "&quot;" || r == "&apos;") return true;
    // The shortest numeric reference, such as "&#9;", has four characters.
    if (r.size() < 4 || r[1] != '#') return false;
    const bool hex = r[2] == 'x';
    // Cuts off the opening and the semicolon: "&#x41;" leaves "41" and "&#65;" leaves "65".
    std::string_view digits = r.substr(hex ? 3 : 2, r.size() - (hex ? 4 : 3));
    // Eight digits fit 32 bits in either base, so v cannot overflow below.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return false;
        v = v * (hex ? 16 : 10) + std::uint32_t(d);
    }
    return xml_char(v);
}

std::string utf8(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// Collects the declarations during the hash scans. The pointers belong to the DTD and are used
// only while the constructor runs.
struct tscan {
    std::vector<xmlElementPtr> elements;
    std::vector<xmlAttributePtr> attributes;
};

}  // namespace

// Copies the names and values it needs, so no pointer into the DTD is stored here.
txml_plain_check::txml_plain_check(_xmlDtd* dtd, const QString& dtdFileName) : dtdFileName_(dtdFileName) {
    if (!dtd || !dtd->elements) {
        fail();
        return;
    }
    // Entities and notations bring checks of their own: such a DTD is left to libxml2.
    if (dtd->entities || dtd->notations || dtd->pentities) {
        fail();
        return;
    }
    tscan scan;
    const XmlLibrary& xml = *xml_library();  // the DTD came from it
    xml.hashScan(static_cast<xmlElementTablePtr>(dtd->elements),
                [](void* payload, void* data, const xmlChar*) {
                    static_cast<tscan*>(data)->elements.push_back(static_cast<xmlElementPtr>(payload));
                },
                &scan);
    if (dtd->attributes)
        xml.hashScan(static_cast<xmlAttributeTablePtr>(dtd->attributes),
                    [](void* payload, void* data, const xmlChar*) {
                        static_cast<tscan*>(data)->attributes.push_back(static_cast<xmlAttributePtr>(payload));
                    },
                    &scan);
    // One index serves scan.elements, models_ and raw_, and it is also the number byName_ gives
    // for a name.
    models_.resize(scan.elements.size());
    raw_.resize(scan.elements.size());
    // All names are entered before any model is built, since a model may name an element that
    // comes later in the scan.
    for (size_t i = 0; i < scan.elements.size(); ++i) byName_.emplace(utf8(scan.elements[i]->name), int(i));
    for (size_t i = 0; i < scan.elements.size(); ++i) {
        const xmlElementPtr e = scan.elements[i];
        tmodel& m = models_[i];
        if (e->prefix) continue;
        switch (e->etype) {
        case XML_ELEMENT_TYPE_EMPTY: m.kind = tkind::empty; break;
        case XML_ELEMENT_TYPE_ANY: m.kind = tkind::any; break;
        case XML_ELEMENT_TYPE_MIXED: {
            m.kind = tkind::mixed;
            // (#PCDATA | a | b)*: an OR tree with #PCDATA in it.
            std::vector<const xmlElementContent*> todo{e->content};
            // Walks the tree with a stack of its own and stops at the first node that does not
            // belong in such a model.
            while (!todo.empty() && m.kind == tkind::mixed) {
                const xmlElementContent* c = todo.back();
                todo.pop_back();
                if (!c) continue;
                if (c->type == XML_ELEMENT_CONTENT_OR) {
                    todo.push_back(c->c1);
                    todo.push_back(c->c2);
                } else if (c->type == XML_ELEMENT_CONTENT_ELEMENT && !c->prefix) {
                    const auto found = byName_.find(utf8(c->name));
                    // An undeclared name is dropped, so no child can match it.
                    if (found != byName_.end()) m.mixed.push_back(found->second);
                } else if (c->type != XML_ELEMENT_CONTENT_PCDATA) {
                    m.kind = tkind::unusable;
                }
            }
            break;
        }
        case XML_ELEMENT_TYPE_ELEMENT: {
            tglushkov g;
            if (e->content && compile(m, e->content, g)) {
                m.nullable = g.nullable;
                m.first = g.first;
                m.last = g.last;
                m.kind = tkind::children;
                // expected_child takes the first position that fits, which is right only if no
                // second one could fit as well.
                if (!deterministic(m)) m.kind = tkind::unusable;
            }
            break;
        }
        default: break;
        }
    }
    for (const xmlAttributePtr a : scan.attributes) {
        const auto found = byName_.find(utf8(a->elem));
        if (found == byName_.end()) continue;
        tmodel& m = models_[size_t(found->second)];
        const std::string name = utf8(a->name);
        bool ascii = !name.empty() && name.size() < 64;
        for (unsigned char c : name) ascii = ascii && c < 0x80 && c != ':';
        // start_tag marks the attributes it has seen in a 64-bit set, hence the limit of 64. One
        // attribute outside the plain form makes its whole element unusable, and start_tag then
        // refuses that element.
        if (a->prefix || a->atype != XML_ATTRIBUTE_CDATA || !ascii || name.rfind("xml", 0) == 0 || m.attributes.size() >= 64) {
            m.kind = tkind::unusable;
            continue;
        }
        tattribute at;
        at.name = name;
        at.required = a->def == XML_ATTRIBUTE_REQUIRED;
        at.fixed = a->def == XML_ATTRIBUTE_FIXED;
        at.value = utf8(a->defaultValue);
        m.attributes.push_back(std::move(at));
    }
}

// Positions, first, last and follow sets of a content model (Glushkov's construction).
bool txml_plain_check::compile(tmodel& m, const void* content, tglushkov& out) {
    // Recursive: each call adds its positions to the shared model m and returns the sets of its
    // own subtree in out. The left branch goes first, so positions are numbered in the order the
    // names stand in the model.
    const auto* c = static_cast<const xmlElementContent*>(content);
    if (!c) return false;
    switch (c->type) {
    case XML_ELEMENT_CONTENT_ELEMENT: {
        // A position is one bit of a 64-bit set. Occurrences are counted, not names, so an element
        // named twice takes two positions.
        if (c->prefix || m.element.size() >= 64) return false;
        const auto found = byName_.find(utf8(c->name));
        const std::uint64_t bit = std::uint64_t(1) << m.element.size();
        // An undeclared element keeps its position as -1, which matches no child.
        m.element.push_back(found == byName_.end() ? -1 : found->second);
        m.follow.push_back(0);
        out = {false, bit, bit};
        break;
    }
    case XML_ELEMENT_CONTENT_SEQ:
    case XML_ELEMENT_CONTENT_OR: {
        tglushkov a, b;
        if (!compile(m, c->c1, a) || !compile(m, c->c2, b)) return false;
        if (c->type == XML_ELEMENT_CONTENT_SEQ) {
            // Whatever can end the left part may be followed by whatever can begin the right one.
            // For (a, b?) a is bit 1 and b is bit 2: the follow set of a becomes 2, first is 1,
            // and last is 3 because b may be absent.
            for (size_t p = 0; p < m.follow.size(); ++p)
                if (a.last >> p & 1) m.follow[p] |= b.first;
            out.nullable = a.nullable && b.nullable;
            out.first = a.first | (a.nullable ? b.first : 0);
            out.last = b.last | (b.nullable ? a.last : 0);
        } else {
            out = {a.nullable || b.nullable, a.first | b.first, a.last | b.last};
        }
        break;
    }
    default: return false;
    }
    // The occurrence mark covers the whole group, so it is applied once the group's own sets are
    // complete.
    if (c->ocur == XML_ELEMENT_CONTENT_OPT || c->ocur == XML_ELEMENT_CONTENT_MULT) out.nullable = true;
    // Repetition leads from each last position back to the first ones. In (a | b)+ both sets are
    // 3, so a and b may each be followed by either.
    if (c->ocur == XML_ELEMENT_CONTENT_MULT || c->ocur == XML_ELEMENT_CONTENT_PLUS)
        for (size_t p = 0; p < m.follow.size(); ++p)
            if (out.last >> p & 1) m.follow[p] |= out.first;
    return true;
}

// No two positions of one element where the model may go next.
bool txml_plain_check::deterministic(const tmodel& m) const {
    // In ((a, b) | (a, c)) the first set holds positions 0 and 2, both a, so the model is refused.
    // Two undeclared names both stand as -1 and count as the same element.
    const auto one_each = [&m](std::uint64_t set) {
        for (size_t p = 0; p < m.element.size(); ++p)
            for (size_t q = p + 1; q < m.element.size(); ++q)
                if ((set >> p & 1) && (set >> q & 1) && m.element[p] == m.element[q]) return false;
        return true;
    };
    if (!one_each(m.first)) return false;
    for (const std::uint64_t f : m.follow)
        if (!one_each(f)) return false;
    return true;
}

// Finds the element for a name in its raw bytes, or -1. The answer is cached by those bytes,
// misses included, so a spelling is decoded only once.
int txml_plain_check::element_of(std::string_view raw) {
    const auto known = byRaw_.find(raw);
    if (known != byRaw_.end()) return known->second;
    int found = -1;
    // At most 255 bytes come in and one byte gives at most three, so 765 bytes of output fit the
    // buffer.
    if (raw.size() < 256) {
        unsigned char out[1024];
        int outlen = sizeof out, inlen = int(raw.size());
        // The decoder also returns 0 when the name ends in half a character; the inlen comparison
        // catches that.
        if (sjis_to_utf8(out, &outlen, reinterpret_cast<const unsigned char*>(raw.data()), &inlen) == 0 &&
            inlen == int(raw.size())) {
            const auto named = byName_.find(std::string(reinterpret_cast<const char*>(out), size_t(outlen)));
            if (named != byName_.end()) found = named->second;
        }
    }
    byRaw_.emplace(std::string(raw), found);
    // The first spelling met is kept, so that expected_child can compare bytes without decoding or
    // a map lookup.
    if (found >= 0 && raw_[size_t(found)].empty()) raw_[size_t(found)] = std::string(raw);
    return found;
}

// Positions a children model may go to after those in at.
std::uint64_t txml_plain_check::follow(const tmodel& m, std::uint64_t at) {
    // With a single bit set, which is the usual case for a deterministic model, the stored set is
    // the answer.
    if (std::has_single_bit(at)) return m.follow[size_t(std::countr_zero(at))];
    std::uint64_t next = 0;
    // at &= at - 1 clears the lowest bit in each round. An empty set gives an empty result.
    for (; at; at &= at - 1) next |= m.follow[size_t(std::countr_zero(at))];
    return next;
}

// The element named raw as the parent's next child, its model moved on; -1 when the name is
// not one met before among those the model takes next.
int txml_plain_check::expected_child(topen& parent, std::string_view raw) const {
    // A shortcut tried before element_of and child. It changes the parent only on a match, so
    // after -1 child still starts from the same state.
    const tmodel& m = models_[size_t(parent.element)];
    if (m.kind != tkind::children) return -1;
    for (std::uint64_t next = parent.started ? follow(m, parent.at) : m.first; next; next &= next - 1) {
        const int p = std::countr_zero(next);
        const int e = m.element[size_t(p)];
        // raw_ is empty until element_of has met the element; start_tag refuses empty names, so an
        // empty entry cannot match.
        if (e >= 0 && raw_[size_t(e)] == raw) {
            // A deterministic model goes to one position only.
            parent.at = std::uint64_t(1) << p;
            parent.started = true;
            return e;
        }
    }
    return -1;
}

// The parent's model takes the element as its next child.
bool txml_plain_check::child(topen& parent, int element) {
    const tmodel& m = models_[size_t(parent.element)];
    switch (m.kind) {
    case tkind::any: return true;
    case tkind::mixed:
        // Mixed content sets no order or number of children, so membership is enough.
        for (const int e : m.mixed)
            if (e == element) return true;
        return false;
    case tkind::children: {
        // Gathers the allowed positions that hold this element; next & -next isolates the lowest
        // bit. If none fits, at becomes 0 and the caller refuses the tag.
        std::uint64_t to = 0;
        for (std::uint64_t next = parent.started ? follow(m, parent.at) : m.first; next; next &= next - 1)
            if (m.element[size_t(std::countr_zero(next))] == element) to |= next & -next;
        parent.at = to;
        parent.started = true;
        return to != 0;
    }
    default: return false;
    }
}

bool txml_plain_check::ends(const topen& e) const {
    const tmodel& m = models_[size_t(e.element)];
    if (m.kind != tkind::children) return true;
    // Without a child so far the model must accept nothing at all. For (a, b?), last is 3, so the
    // element may end after a as well as after b.
    return e.started ? (e.at & m.last) != 0 : m.nullable;
}

// Text between tags inside an element.
bool txml_plain_check::content_text(const char* p, const char* end) {
    // Needs an open element, which the content phase guarantees: the phase changes once the stack
    // is empty.
    const tkind kind = models_[size_t(open_.back().element)].kind;
    // An EMPTY element may not hold even a blank, whereas a children model lets blanks through
    // below.
    if (kind == tkind::empty) return false;
    const bool anyText = kind == tkind::mixed || kind == tkind::any;
    const char16_t* units = sjis_units();
    while (p < end) {
        const auto b = static_cast<unsigned char>(*p);
        switch (kBytes.of[b]) {
        case space: ++p; break;
        case plain:
            if (!anyText) return false;
            ++p;
            break;
        case lead:
            // The same table as the decoder's decides, so a pair passes only if sjis_to_utf8 would
            // read it.
            if (!anyText || end - p < 2 || !units[b << 8 | static_cast<unsigned char>(p[1])]) return false;
            p += 2;
            break;
        case bracket:
            // XML forbids the sequence "]]>" in text. A 0x5D that is the second byte of a pair
            // does not get here, since the lead case steps over both bytes.
            if (!anyText || (end - p >= 3 && p[1] == ']' && p[2] == '>')) return false;
            ++p;
            break;
        case ampersand: {
            if (!anyText) return false;
            // Twelve bytes hold the longest reference accepted: "&#x", eight digits and the
            // semicolon.
            const char* semi = static_cast<const char*>(std::memchr(p, ';', size_t(std::min<qsizetype>(end - p, 12))));
            if (!semi || !reference(std::string_view(p, size_t(semi - p + 1)))) return false;
            p = semi + 1;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// <!DOCTYPE name SYSTEM "file">
bool txml_plain_check::document_type(QByteArrayView text, qsizetype lt, qsizetype gt) {
    const QByteArrayView t = text.sliced(lt, gt + 1 - lt);
    if (!t.startsWith("<!DOCTYPE ") || !t.endsWith("\">")) return false;
    // Ten characters go from the front and two from the back. With name a and file b.dtd, what
    // remains is a SYSTEM "b.dtd without the closing quote.
    const QByteArrayView rest = t.sliced(10, t.size() - 12);
    const qsizetype space = rest.indexOf(' ');
    if (space <= 0) return false;
    const QByteArrayView name = rest.first(space);
    const QByteArrayView system = rest.sliced(space + 1);
    if (!system.startsWith("SYSTEM \"")) return false;
    const QByteArrayView file = system.sliced(8);
    // Within printable ASCII the backslash is refused too, because byte 0x5C reads as ¥ here.
    for (const char c : file)
        if (c <= ' ' || c > '~' || c == '"' || c == '\\') return false;
    system_ = QString::fromLatin1(file);
    if (system_.compare(dtdFileName_, Qt::CaseInsensitive) != 0) return false;
    // The root named here must be declared in the DTD, and start_tag later holds the first element
    // to it.
    root_ = element_of(std::string_view(name.data(), size_t(name.size())));
    return root_ >= 0;
}

// <?xml-stylesheet data?> outside the root, its data printable ASCII: the one instruction the
// writers give.
bool txml_plain_check::instruction(QByteArrayView text, qsizetype lt, qsizetype gt) {
    // gt is the first ">" after lt, so data that contains one fails the test of the ending.
    const QByteArrayView t = text.sliced(lt, gt + 1 - lt);
    if (!t.startsWith("<?xml-stylesheet ") || !t.endsWith("?>")) return false;
    for (const char c : t.sliced(17, t.size() - 19))
        if (c < ' ' || c > '~') return false;
    return true;
}

// <name>, <name/> or with attributes name="value" each after one space.
bool txml_plain_check::start_tag(QByteArrayView text, qsizetype lt, qsizetype gt) {
    const char* const s = text.data();
    qsizetype p = lt + 1;
    qsizetype end = gt;
    const bool closed = s[gt - 1] == '/';
    if (closed) --end;
    // The name ends at any blank, but the attribute loop accepts only a space, so a tab or line
    // break after the name is refused.
    qsizetype n = p;
    while (n < end && s[n] != ' ' && !blank(s[n])) ++n;
    if (n == p) return false;
    const qsizetype nameEnd = n;
    const std::string_view name(s + p, size_t(n - p));
    // The quick comparison comes first. Only when it finds nothing is the name looked up and the
    // parent's model moved on by child.
    int element = open_.empty() ? -1 : expected_child(open_.back(), name);
    if (element < 0) {
        element = element_of(name);
        if (element < 0) return false;
        if (open_.empty() ? element != root_ : !child(open_.back(), element)) return false;
    }
    const tmodel& m = models_[size_t(element)];
    if (m.kind == tkind::unusable) return false;
    std::uint64_t given = 0;
    while (n < end) {
        // A space just before the end of the tag is refused as well, since no "=" follows it.
        if (s[n] != ' ') return false;
        const qsizetype name = n + 1;
        const char* eq = static_cast<const char*>(std::memchr(s + name, '=', size_t(end - name)));
        if (!eq || eq + 1 >= s + end || eq[1] != '"') return false;
        const std::string_view attr(s + name, size_t(eq - (s + name)));
        const char* value = eq + 2;
        const char* quote = static_cast<const char*>(std::memchr(value, '"', size_t(s + end - value)));
        // A value containing ">" ends up here: the tag was cut at that character, so the closing
        // quote is not found.
        if (!quote) return false;
        const std::string_view v(value, size_t(quote - value));
        // Values are plain ASCII without references. Backslash and tilde are left out because
        // Shift_JIS reads those bytes as ¥ and ‾.
        for (const char c : v)
            if (c < ' ' || c > '}' || c == '<' || c == '&' || c == '\\') return false;
        size_t a = 0;
        while (a < m.attributes.size() && m.attributes[a].name != attr) ++a;
        // Refuses an attribute the DTD does not declare for this element, and one given twice.
        if (a == m.attributes.size() || (given >> a & 1)) return false;
        if (m.attributes[a].fixed && m.attributes[a].value != v) return false;
        given |= std::uint64_t(1) << a;
        n = quote + 1 - s;
    }
    // Can only be judged after the loop, because attributes may come in any order.
    for (size_t a = 0; a < m.attributes.size(); ++a)
        if (m.attributes[a].required && !(given >> a & 1)) return false;
    topen e;
    // Offsets into the text, not pointers, so they stay valid if the buffer is reallocated between
    // calls.
    e.name = p;
    e.length = nameEnd - p;
    e.element = element;
    if (closed) {
        // A self-closed element is never pushed, so what ends() would ask at an end tag is asked
        // here.
        if (m.kind == tkind::children && !m.nullable) return false;
        if (open_.empty()) phase_ = tphase::after;
        return true;
    }
    if (open_.size() >= kDeepest) return false;
    open_.push_back(e);
    phase_ = tphase::content;
    return true;
}

bool txml_plain_check::tag(QByteArrayView text, qsizetype lt, qsizetype gt) {
    const char* const s = text.data();
    if (gt - lt < 2) return false;
    if (s[lt + 1] == '/') {
        if (open_.empty()) return false;
        const topen& e = open_.back();
        // The end tag must repeat the start tag's name byte for byte with nothing after it, so no
        // lookup is needed.
        if (gt - lt - 2 != e.length || std::memcmp(s + lt + 2, s + e.name, size_t(e.length)) != 0 || !ends(e))
            return false;
        // e refers into open_ and must not be used after this.
        open_.pop_back();
        if (open_.empty()) phase_ = tphase::after;
        return true;
    }
    // Comments, CDATA sections and instructions inside the root are outside the plain form.
    if (s[lt + 1] == '!' || s[lt + 1] == '?') return false;
    return start_tag(text, lt, gt);
}

// Reads as far as the text is complete. A return without failure leaves pos_ at the start of the
// unfinished piece, and the next call with more text resumes there.
void txml_plain_check::advance(QByteArrayView text) {
    const char* const s = text.data();
    const qsizetype size = text.size();
    while (pos_ < size && phase_ != tphase::failed) {
        switch (phase_) {
        case tphase::declaration:
            // A declaration still incomplete is waited for, not refused.
            if (size < kDeclaration.size()) return;
            if (!text.startsWith(kDeclaration)) return fail();
            pos_ = kDeclaration.size();
            phase_ = tphase::beforeType;
            break;
        case tphase::beforeType:
        case tphase::beforeRoot:
        case tphase::after: {
            while (pos_ < size && blank(s[pos_])) ++pos_;
            if (pos_ == size) return;
            if (s[pos_] != '<') return fail();
            const char* gt = static_cast<const char*>(std::memchr(s + pos_, '>', size_t(size - pos_)));
            if (!gt) return;
            const qsizetype at = gt - s;
            // pos_ + 1 is within the text, because a ">" was found after pos_.
            if (s[pos_ + 1] == '?') {
                if (!instruction(text, pos_, at)) return fail();
            } else if (phase_ == tphase::after) {
                return fail();
            } else if (phase_ == tphase::beforeType) {
                if (!document_type(text, pos_, at)) return fail();
                phase_ = tphase::beforeRoot;
            } else if (s[pos_ + 1] == '!' || s[pos_ + 1] == '/' || !start_tag(text, pos_, at)) {
                return fail();
            }
            pos_ = at + 1;
            break;
        }
        case tphase::content: {
            // Searching raw bytes for "<" and ">" is sound because second bytes of Shift_JIS pairs
            // begin at 0x40, above both characters.
            const char* lt = static_cast<const char*>(std::memchr(s + pos_, '<', size_t(size - pos_)));
            if (!lt) return;
            // libxml2 refuses text nodes over 10 MB.
            if (lt - (s + pos_) > kLongestText || (lt > s + pos_ && !content_text(s + pos_, lt))) return fail();
            // Moves past the checked text even if the tag is still incomplete, so the next call
            // does not check that text again.
            pos_ = lt - s;
            const char* gt = static_cast<const char*>(std::memchr(lt, '>', size_t(size - pos_)));
            if (!gt) return;
            if (!tag(text, pos_, gt - s)) return fail();
            pos_ = gt - s + 1;
            break;
        }
        case tphase::failed: return;
        }
    }
}

bool txml_plain_check::finish(QByteArrayView text) {
    advance(text);
    // Trailing blanks are allowed, since advance steps over them. A failed check, an unclosed root
    // and a cut-off tag all give false.
    return phase_ == tphase::after && pos_ == text.size();
}

}  // namespace t4
