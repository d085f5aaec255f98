#include "entryscreens/indexdatasource.h"

#include "entryscreens/indexmodel.h"
#include "inputassist/validation.h"

namespace t4 {

void install_index_data_source(tdeliveryrecords* records) {
    DeliveryDataSource& src = delivery_data_source();
    if (src.index_edits) return;
    src.index_edits = [records](int screen) -> QString {
        tdeliveryrecords& r = records ? *records : deliveryrecords();
        if (screen == indexc_spec::screen) return indexc_spec::edits(r);
        if (screen == indexd_spec::screen) return indexd_spec::edits(r);
        return {};
    };
}

}  // namespace t4
