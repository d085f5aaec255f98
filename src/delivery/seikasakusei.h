// The creation drivers: write a whole delivery (construction or design work) into Disk folders.
// The delivery is built in a private staging folder beside the Disk folders and replaces an
// earlier one only when complete and checked (deliveryswap.h), so a stop midway leaves either the
// old delivery or the new one, never a mix.
#pragma once

#include "delivery/deliverycheck.h"
#include "delivery/deliveryfiles.h"
#include "delivery/deliveryservices.h"
#include "delivery/deliveryswap.h"
#include "delivery/deliverystate.h"
#include "delivery/documentxml.h"
#include "delivery/indexxml.h"
#include "delivery/photoxml.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace t4 {

struct tcreation_options {
    int kijyunkind = 0;
    int worktype = 1;
    QString target;  // the first Disk folder: .../Disk1
    tmedium medium = tmedium::cd;
    int mediumItem = 2;
    double typedCapacity = 0;  // MB for a CD, GB for a DVD
    bool viewer = false;
    bool autorun = false;
    bool photo = true;         // PHOTO.XML chosen
    bool stylesheet = false;   // with its stylesheet
    QString copygasosuuindex = QStringLiteral("1");
    double copygasosuu = 100.0;
    QString exefolder;
    QString workfolder;
    QString versionLabel = kDefaultVersionLabel;
    // Document kinds chosen in the dialog (FACILITY only for work type 3).
    bool meet = false, plan = false, othrs = false, facility = false;  // construction
    bool report = false;                                               // design work
    // Drawing kinds chosen: DRAWINGS and DRAWINGF (construction), DRAWING (design work).
    bool drawings = false, drawingf = false, drawing = false;
    // OTHRS from the OTHRS folder of road-facility base data instead of the entered documents.
    QString roadOthrsFolder;
    // Kinds chosen in the dialog whose writers this version lacks (file names such as
    // "DRAWINGS.XML"); they are skipped and reported.
    QStringList unbuiltKinds;
    // Threads copying the photos beside the writing of PHOTO.XML (tphotoxml_options).
    int copythreads = -1;
    // Display form of a path in messages.
    std::function<QString(const QString&)> displayPath;
    // Told each step of replacing the earlier delivery.
    tswap_step step;
    // Asked whether values holding characters that may not be delivered are written replaced
    // (deliverycheck.h); empty: the creation stops with their list.
    treplace_question replaceChars;
    // Folders made for this creation before it ran (prepare_target_folder); removed with those it
    // makes itself when it puts nothing in place, as far as they are still empty.
    tmade_folders madeFolders;
};

struct tcreation_result {
    bool ok = false;
    QString hozonbasyo;  // folder that holds the Disk folders (seikasakuseifolder)
    int disks = 0;
    int photos = 0;
    QStringList leftout;
    QStringList written; // the files written, one readable line each ("MEET.XML（打合せ簿 2件）")
    QString message;     // the final message
    // Why the creation stopped before anything was moved into place: report lines under
    // problemsTitle (missing values, platform-dependent characters, DTD errors).
    QString problemsTitle;
    QStringList problems;
    // The box to show after those lines; empty: kNotCompleteMessage.
    QString stopMessage;
};

inline const QString kCreationRunningMessage =
    QStringLiteral("このフォルダには別の電子成果を作成中です。その作成が終わってから、もう一度作成してください。");
// The progress caption once the checks have passed and writing starts.
inline const QString kCreatingCaption = QStringLiteral("電子成果を作成しています");
inline const QString kNotCompleteMessage = QStringLiteral("電子成果の作成は完了していません。\r上記の内容を修正してから、もう一度作成してください。");

// The documents of the kinds the options write (the others left empty).
tdocuments_input chosen_documents(const tcreation_options& o, bool design, const tdocuments_input& all);

// Marks in the content of the checks before writing the document kinds the options write from
// the entered documents (content.design set first).
void mark_chosen_kinds(tdelivery_content& content, const tcreation_options& o);

// "Disk1" check of the dialog: the target's last component must be exactly "Disk1".
bool target_ends_in_disk1(const QString& target);

// The final message for n Disk folders, naming the files written when given.
QString creation_message(int disks, const QString& displayHozonbasyo, const QStringList& leftout,
                         const QStringList& written = {});

tcreation_result seika_sakusei_kouji(const tcreation_options& o, const std::vector<tphotoxml_record>& photos,
                                     const tindex_input& indexc, const tdeliveryservices& svc,
                                     const tdocuments_input& documents = {});
tcreation_result seika_sakusei_gyoumu(const tcreation_options& o, const std::vector<tphotoxml_record>& photos,
                                      const tindex_input& indexd, const tdeliveryservices& svc,
                                      const tdocuments_input& documents = {});

}  // namespace t4

namespace t4 {

// Prepares the folder that will hold the Disk folders before a creation (the OK step of the
// creation dialogs). First puts right what an interrupted creation left there (told through tell).
// The Disk folders of an earlier delivery of ours stay until the new delivery replaces them; an
// old Disk1 does so without a question when oldDisk1Unasked is set. Anything else in the folder is
// listed in the emptying question and removed only after ask() says yes. Never removes a drive
// root, the home folder, the work folder or one of its parents, or anything through a link.
struct ttarget_request {
    QString hozonbasyo;
    QString workfolder;
    bool oldDisk1Unasked = false;
    std::function<bool(const QString&)> ask;
    std::function<void(const QString&)> tell;
};
struct ttarget_result {
    bool ok = false;        // the folder exists and holds nothing but an earlier delivery of ours
    bool declined = false;  // the emptying question was answered no
    bool busy = false;      // another creation is writing into the folder
    QString why;            // why not, naming the folder
    tmade_folders made;     // when ok, the folders it made, outermost first
};
ttarget_result prepare_target_folder(const ttarget_request& request);

}  // namespace t4
