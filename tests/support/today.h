// Checks of a date that the code under test takes from the system clock. Make the Today before
// the call; a date is today's when it lies between the date read then and the date read at the
// check, so a run that crosses midnight (or New Year) passes.
#pragma once

#include <QDate>
#include <gtest/gtest.h>

namespace testsupport {

class Today {
public:
    Today() : before_(QDate::currentDate()) {}

    testing::AssertionResult is(const QDate& d) const {
        const QDate after = QDate::currentDate();
        if (d.isValid() && d >= before_ && d <= after) return testing::AssertionSuccess();
        return testing::AssertionFailure() << text(d) << " is not today (" << text(before_) << " .. " << text(after) << ")";
    }

    testing::AssertionResult isYear(int year) const {
        const int after = QDate::currentDate().year();
        if (year >= before_.year() && year <= after) return testing::AssertionSuccess();
        return testing::AssertionFailure() << year << " is not this year (" << before_.year() << " .. " << after << ")";
    }

private:
    static std::string text(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate).toStdString() : "no date"; }
    QDate before_;
};

}  // namespace testsupport
