// Reading a CORINS export into the construction index screen. The export is read in-process:
// an XML export is turned into one element per line, the same lines a line-form result file
// holds, and those lines are interpreted into the values the screen takes.
#pragma once

#include "entry/deliveryrecords.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace t4 {

// The elements of an export that the import reads.
extern const std::array<QString, 14> corins_tags;

// One element per line: "<工種_工法_型式>" and "<起点_もしくは代表地点>" open a group,
// "</起点_もしくは代表地点>" closes the start point, and every element named in corins_tags
// becomes "<tag>value</tag>". A file that is no XML is taken as such lines already (Shift_JIS).
// A missing or unreadable file raises plat::Error.
QStringList read_corins_export_lines(const QString& path);
// The same from the bytes of an export.
QStringList corins_export_lines(const QByteArray& bytes);

struct tcorins_import {
    // Screen fields set by the import (4, 5, 6, 25-30, 33); the import empties 1, 4-8, 25-30
    // and 33 before, so a field not named here ends up empty.
    std::map<int, QString> edits;
    std::optional<QDate> fromdate, todate;
    // At least one entry each; the last entry is the one left in the fields.
    std::vector<tkousyudata_c> kousyu;
    std::vector<tjyuusyodata_c> jyuusyo;
};

// Interprets the lines. A date that is not eight digits of a real day raises plat::Error, and
// then nothing is to be applied.
tcorins_import interpret_corins_lines(const QStringList& lines);

// Splits an ordering body's name after the prefecture it begins with (東京都, 京都府, 北海道, ..県):
// the prefecture is the major class, the rest the middle class; a name that begins with none is
// the middle class as a whole.
void split_hattyuukikanmei(const QString& name, QString& daibunrui, QString& tyuubunrui);

}  // namespace t4
