// Lets the input validation read the stored INDEX_C and INDEX_D strings of the program's
// delivery records. The main program calls it once at start-up.
#pragma once

namespace t4 {

class tdeliveryrecords;

// Sets the validation's index reader to the records unless one is set already.
void install_index_data_source(tdeliveryrecords* records = nullptr);

}  // namespace t4
