// What the input validation reads of a set of delivery records: the stored INDEX_C and INDEX_D
// strings, the document records and the drawing lists.
#pragma once

#include "inputassist/validation.h"

namespace t4 {

class tdeliveryrecords;

// The readers hold a reference to the records; photos are not among them (any_photo_for_xml is
// left unset).
DeliveryDataSource records_data_source(tdeliveryrecords& records);

}  // namespace t4
