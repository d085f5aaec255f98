// The text of PHOTO.XML, written record by record as the photos are placed.
#pragma once

#include "delivery/deliveryservices.h"
#include "delivery/photoxml.h"
#include "delivery/xmltext.h"

#include <QString>
#include <vector>

namespace t4 {

// A reference drawing as PHOTO.XML names it: its 1-based position in the record's lists and its
// delivered file name.
struct tphotoxml_drawing {
    int k = 0;
    QString name;
};

class tphotoxml_body {
public:
    tphotoxml_body(const tphotoxml_options& options, const tdeliveryservices& svc);

    bool started() const { return started_; }
    // Room for the bytes of about this many photos, taken at once.
    void expect(size_t photos) { xml_.reserve(qsizetype(4096 + 512 * photos)); }
    // The declaration, the document type, the stylesheet link and the 基礎情報 block.
    void header();
    // One 写真情報 block.
    void photo(const tphotoxml_record& r, int serial, const QString& fileName, int diskno,
               const std::vector<tphotoxml_drawing>& drawings);
    // Turns the lines into the file's bytes once there are many (and hands them to the parse ahead).
    void flush_if_long();
    // Closes the document and writes it whole.
    void save(const QString& path);

private:
    void flush();
    void file_info(const tphotoxml_record& r, int serial, const QString& fileName, int diskno);
    void classification(const tphotoxml_record& r);
    void drawing(const tphotoxml_record& r, const tphotoxml_drawing& d);
    void shooting(const tphotoxml_record& r);
    QString value(const QString& s) const { return svc_.zenhan(svc_.clear(s)); }
    QString memo(const QStringList& memo, const QString& label) const;

    const tphotoxml_options& options_;
    const tdeliveryservices& svc_;
    txmlwriter xml_;
    bool started_ = false;
};

}  // namespace t4
