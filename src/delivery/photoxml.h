// PHOTO.XML: puts the album's photos and their reference drawings into the Disk folders and
// writes the photo management file.
#pragma once

#include "delivery/deliveryservices.h"
#include "delivery/deliverystate.h"
#include "delivery/xmlvalidate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace t4 {

// One photo record as the writer reads it (built from tsdata and its album-tree node).
struct tphotoxml_record {
    bool flagXML = false;
    bool flagdaihyou = false;
    bool flagteisyutu = false;
    QString filename;
    QString nihongofilename;
    QString title;
    QString satueikasyo;
    QDate satueibi;
    QString kanriti;
    QString daibunrui;
    QString kubun;
    // Work-type levels of the record's node; haskousyu is false when the node has no 工種 level.
    bool haskousyu = false;
    QString kousyu;
    QString syubetu;
    QString saibetu;
    QStringList sankouzufilenamelist;
    QStringList sankouzunihongofilenamelist;
    QStringList sankouzutitlelist;
    QStringList othersmemolist;
};

struct tphotoxml_options {
    int kijyunkind = 0;
    bool stylesheetflag_kouji = false;
    bool stylesheetflag_gyoumu = false;
    QString copygasosuuindex = QStringLiteral("1");  // "1": photos as they are
    double copygasosuu = 100.0;                      // otherwise ×10,000 pixels
    QString exefolder;                               // holds the スタイルシート folder
    QString versionLabel = kDefaultVersionLabel;
    // Threads that open and copy the photos delivered as they are, beside the writing: 0 does
    // it all on the calling thread; below 0 picks a number by the machine.
    int copythreads = -1;
    // Fed with the text of PHOTO.XML while it is written, when given.
    txml_parse_ahead* parseAhead = nullptr;
    // When given, the photo file of each record as the creation found it (empty: not
    // delivered or not found); the files are not looked up again.
    const std::vector<QString>* photoFiles = nullptr;
};

struct tphotoxml_result {
    bool written = false;      // false: no photo to deliver
    int photos = 0;            // photos written
    QStringList diskfolders;   // Disk folders that received photos, in order
    QStringList leftout;       // what was left out, one readable line each
};

// The record asks for its photo in PHOTO.XML (its file may still be missing).
bool photo_chosen(const tphotoxml_record& r, const tdeliveryservices& svc);
// At least one record asks for its photo and the photo's file is found.
bool any_deliverable_photo(const std::vector<tphotoxml_record>& records, const tdeliveryservices& svc);
// The photo file of every record, looked up once in the order of the records: empty for a
// record whose photo is not chosen or not found. With `stamps`, each file's stamp as its look-up
// saw it (unknown when it took none).
std::vector<QString> delivered_photo_files(const std::vector<tphotoxml_record>& records, const tdeliveryservices& svc,
                                           std::vector<plat::FileStamp>* stamps = nullptr);

// A value trimmed; empty when it begins with "*" or "＊".
QString strip_asterisk_value(const QString& value, const tdeliveryservices& svc);

// Stylesheet file for the family and creation kind (relative to the program folder).
QString photo_stylesheet_path(int kijyunkind, bool kouji);

// Writes PHOTO.XML and places the photos by the state's rule. Raises "Error #11418".
tphotoxml_result make_PHOTO_XML(tdeliverystate& state, const std::vector<tphotoxml_record>& records,
                                const tphotoxml_options& options, const tdeliveryservices& svc);

}  // namespace t4
