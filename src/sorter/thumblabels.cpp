// The name and folder labels of the thumbnail cells: a photo of pane 1 already sorted is named in
// teal with the folders it was copied to.
#include "sorter/mainform.h"
#include "sorter/mojidraw.h"
#include "sorter/sortsession.h"
#include "sorterdata/sortcommon.h"

#include <QFileInfo>

namespace sorter {

void TmainForm::mychangemojicolorstyle(int pane) {
    guardedText(QStringLiteral("Error on siwakeForm.mychangemojicolorstyle"), [&] {
        if (pane != 1 && pane != 2) {
            dialogs_.plain(QStringLiteral("error#8843"));
            return;
        }
        const ThumbPane* tp = pane == 1 ? pane1 : pane2;
        const int page = pane == 1 ? page1 : page2;
        // List positions before this page: with 12 cells a page, page 3 starts after 24, so its
        // cell 1 shows entry 25. A page below 1 passes index 0 for each cell, which only clears
        // the labels.
        const int first = tp->grid().perPage() * (page - 1);
        for (int cell = 1; cell <= int(tp->cells.size()); ++cell)
            mychangemojicolorstyle_sub(pane, page < 1 ? 0 : first + cell, cell);
    });
}

void TmainForm::mychangemojicolorstyle_sub(int pane, int index, int cell) {
    guardedText(QStringLiteral("Error on siwakeForm.mychangemojicolorstyle_sub"), [&] {
        if (pane != 1 && pane != 2) {
            dialogs_.plain(QStringLiteral("error#9955"));
            return;
        }
        ThumbPane* tp = pane == 1 ? pane1 : pane2;
        if (cell < 1 || cell > int(tp->cells.size())) return;
        ThumbPane::Cell& c = tp->cells[size_t(cell - 1)];
        // Cleared before the index is checked, so that cells beyond the end of the list on a last
        // page lose the text of the page shown before.
        c.name.clear();
        c.folder.clear();
        c.nameColor = Qt::black;
        tp->update();
        const QStringList& list = pane == 1 ? s.sourcephotolist : s.folderphotolist;
        if (index < 1 || index > list.size()) return;
        const QString& entry = list[index - 1];
        const QString photo = get_realfilename(pane, entry);
        c.name = QFileInfo(photo).fileName();
        // The mark is looked for in the list entry, not in the resolved file name. Entries that
        // begin with "_" keep the black name and an empty folder label, as do those of pane 2.
        if (pane == 1 && !entry.startsWith(QLatin1Char('_'))) {
            c.nameColor = windowsColor(10066176);
            c.folder = s.folderLabel(photo);
        }
    });
}

}  // namespace sorter
