#include "entryscreens/datascreenkind.h"

#include "common/oneatatime.h"
#include "entry/documentlists.h"

#include <utility>

namespace t4 {
namespace {

template <int Kind>
struct tdatascreen_tag {};

class tdatascreen_held : public QObject {
public:
    explicit tdatascreen_held(DialogKind& kind) : one(kind) {}
    const OneAtATime one;
};

// The kind's screen and its number.
template <int Kind>
std::pair<DialogKind*, QString> kind_of(const char* number) {
    return {&dialog_kind<tdatascreen_tag<Kind>>(), QString::fromLatin1(number)};
}

}  // namespace

std::unique_ptr<QObject> hold_datascreen_kind(int kind, QString* told) {
    std::pair<DialogKind*, QString> of;
    switch (kind) {
    case kReportKind: of = kind_of<kReportKind>("error #1724"); break;
    case kMeetKind: of = kind_of<kMeetKind>("error #1294"); break;
    case kPlanKind: of = kind_of<kPlanKind>("error #1324"); break;
    case kOthrsKind: of = kind_of<kOthrsKind>("error #1624"); break;
    case kFacilityKind: of = kind_of<kFacilityKind>("error #1324"); break;
    default: of = kind_of<kDrawingKind>("error #1524"); break;
    }
    auto held = std::make_unique<tdatascreen_held>(*of.first);
    if (told) *told = held->one.another() ? of.second : QString();
    return held;
}

}  // namespace t4
