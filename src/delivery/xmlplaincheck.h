// A quick check of a Shift_JIS document in the plain form the delivery writers give it against
// the content models of its DTD, compiled once. It says only "well-formed and valid" or "look
// again": whatever it does not know for sure (comments, processing instructions but the
// stylesheet's, CDATA, an internal subset, attributes other than CDATA, a model it cannot
// compile, any fault) fails it, and the caller then parses the file with libxml2, whose
// messages are the ones shown.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _xmlDtd;

namespace t4 {

class txml_plain_check {
public:
    // dtd: the DTD the document is checked against; dtdFileName: the name a document type must
    // give it (any case).
    txml_plain_check(_xmlDtd* dtd, const QString& dtdFileName);

    // Reads on through the document so far (all bytes from its start), as far as whole tags and
    // texts reach.
    void advance(QByteArrayView text);
    // The whole document: true when it passed.
    bool finish(QByteArrayView text);
    bool failed() const { return phase_ == tphase::failed; }
    // The DTD name the document type gave.
    const QString& system_id() const { return system_; }

private:
    enum class tkind { unusable, empty, any, mixed, children };
    struct tattribute {
        std::string name;
        bool required = false;
        bool fixed = false;
        std::string value;  // the fixed value
    };
    struct tmodel {
        tkind kind = tkind::unusable;
        std::vector<int> mixed;  // elements allowed among mixed text
        bool nullable = false;
        std::uint64_t first = 0, last = 0;
        std::vector<std::uint64_t> follow;  // by position
        std::vector<int> element;           // by position
        std::vector<tattribute> attributes;
    };
    struct topen {
        qsizetype name = 0, length = 0;  // the start tag's name in the text
        int element = 0;
        std::uint64_t at = 0;  // positions reached
        bool started = false;  // a child has been met
    };
    enum class tphase { declaration, beforeType, beforeRoot, content, after, failed };

    struct tglushkov {
        bool nullable = false;
        std::uint64_t first = 0, last = 0;
    };
    bool compile(tmodel& m, const void* content, tglushkov& out);
    bool deterministic(const tmodel& m) const;
    int element_of(std::string_view raw);
    static std::uint64_t follow(const tmodel& m, std::uint64_t at);
    int expected_child(topen& parent, std::string_view raw) const;
    bool child(topen& parent, int element);
    bool ends(const topen& e) const;
    bool content_text(const char* p, const char* end);
    bool tag(QByteArrayView text, qsizetype lt, qsizetype gt);
    bool start_tag(QByteArrayView text, qsizetype lt, qsizetype gt);
    bool document_type(QByteArrayView text, qsizetype lt, qsizetype gt);
    bool instruction(QByteArrayView text, qsizetype lt, qsizetype gt);
    void fail() { phase_ = tphase::failed; }

    std::vector<tmodel> models_;
    std::unordered_map<std::string, int> byName_;  // UTF-8 names
    struct thash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, thash, std::equal_to<>> byRaw_;  // names as they stand in the text
    std::vector<std::string> raw_;  // by element: its name as met in the text
    QString dtdFileName_;
    QString system_;
    int root_ = -1;
    tphase phase_ = tphase::declaration;
    qsizetype pos_ = 0;
    std::vector<topen> open_;
};

}  // namespace t4
