// The committed CP932 tables are what tools/cp932gen writes today: a change of the generator or of
// glibc's converter shows here instead of going unseen.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QProcess>

TEST(Cp932Tables, CommittedFileIsTheGeneratorsOutput) {
    QProcess gen;
    gen.start(QStringLiteral(CP932GEN), {});
    ASSERT_TRUE(gen.waitForFinished(60000)) << gen.errorString().toStdString();
    ASSERT_EQ(gen.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(gen.exitCode(), 0) << "the converter has no CP932";
    const QByteArray made = gen.readAllStandardOutput();
    const QByteArray committed =
        testsupport::readBytes(testsupport::sourceDir() + QStringLiteral("/src/platform/cp932tables.inc"));
    ASSERT_FALSE(committed.isEmpty());
    if (made == committed) return;
    const QList<QByteArray> a = made.split('\n'), b = committed.split('\n');
    qsizetype line = 0;
    while (line < a.size() && line < b.size() && a[line] == b[line]) ++line;
    ADD_FAILURE() << "src/platform/cp932tables.inc differs from the generator's output at line " << line + 1
                  << "\n  generated: " << a.value(line).toStdString() << "\n  committed: " << b.value(line).toStdString()
                  << "\nrun the build target cp932gen_update to rewrite it";
}
