// The CD-label sheet of the delivery medium and the file-link list pages.
#pragma once

#include "pageengine/engine.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace viewer {

// Settings entry of the label texts: section "ラベル作成", key "業務" or "工事".
inline const QString kLabelSection = QStringLiteral("ラベル作成");
QString label_settings_key(bool designwork);

// The ten default texts of one label.
QStringList label_default_texts(bool designwork);

// "平成27年", "令和8年": the era year of a date (令和 from 2019-05-01, 平成 from 1989-01-08).
QString era_year_text(const QDate& date);

// Label sheet on page 1: the stored texts (fields each followed by "#$"; empty: the defaults on
// both labels), then the computed texts of today's date, the work name and the media count.
bool prepare_label(pe::Engine& engine, const QString& templatefolder, bool designwork, const QString& storedtexts,
                   const QDate& today, const QString& projectname, int deliverymediacount);

// The stored form of the label texts on page 1: the texts of elements 1..22 of layer 7, each
// followed by "#$".
QString label_texts_of_page(pe::PageStore& store);

// "ファイルリンクリスト.csv" beside the delivery folder.
QString filelinklist_path(const QString& deliveryfolder);
inline constexpr int kFileLinkRows = 42;

// One line of the list split into its four fields.
QStringList split_filelink_line(const QString& line);

// The list pages, 42 lines a page. False (with a message) when the file is missing or empty;
// the pages then stay as they were.
bool prepare_filelinklist(pe::Engine& engine, const QString& templatefolder, const QString& deliveryfolder,
                          const QString& projectname);
// The pages of lines already read.
void build_filelinklist_pages(pe::Engine& engine, const QString& templatefolder, const QStringList& lines,
                              const QString& projectname);

}  // namespace viewer
