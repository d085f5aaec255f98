// The writers' view of the ledger's records: photo records with their album-tree levels, and the
// index records of the delivery data.
#pragma once

#include "delivery/documentxml.h"
#include "delivery/indexxml.h"
#include "delivery/photoxml.h"

namespace t4 {

class tsdata;
class PhotoArray;
class AlbumTree;
struct LedgerServices;
class tdeliveryrecords;

tphotoxml_record photoxml_record_from(const tsdata& d, const AlbumTree& tree, const LedgerServices& svc);
// Records 1..sdatasuu in album order (absent slots give records that are not delivered).
std::vector<tphotoxml_record> photoxml_records_from(const PhotoArray& photos, const AlbumTree& tree,
                                                    const LedgerServices& svc);
tindex_input indexc_input_from(const tdeliveryrecords& records);
tindex_input indexd_input_from(const tdeliveryrecords& records);
// The document records of every kind with the OTHRS subfolder names.
tdocuments_input documents_input_from(const tdeliveryrecords& records);

}  // namespace t4
