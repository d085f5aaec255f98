// A JPEG decoded by libjpeg at an eighth of its size, counting what libjpeg warns of on the
// way: a scan with a block zeroed or cut out decodes "fine" with a grey or smeared band, and
// only these warnings tell. libjpeg is opened on the first decoding.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace plat {

struct JpegDecoding {
    bool decoded = false;   // false: libjpeg stopped (an error) or could not be loaded
    bool loaded = true;     // false: libjpeg could not be loaded
    int dataWarnings = 0;   // warnings of corrupt or missing picture data
    QString message;        // libjpeg's first such warning, or its error
    bool unusedData = false;    // that warning: more bytes after a scan's data than it uses
    int width = 0, height = 0;  // of the reduced picture
};

// Decodes the whole picture scaled by 1/8 (every coefficient is still read), its pixels dropped;
// it stops at the first warning of damage.
JpegDecoding decodeJpegScaled(QByteArrayView bytes);

}  // namespace plat
