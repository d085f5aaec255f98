// Finds the question boxes of the ui libraries whose answer a close or Esc could give: every box
// that asks must go through plat::keep_answer_explicit (platformui/answerkeeper.h).
#pragma once

#include "includegraph.h"

#include <QStringList>
#include <vector>

namespace house {

// One line per file of a ui library (kinds from the table) that makes a question box without
// keep_answer_explicit: a QMessageBox given buttons, Qt's yes/no button roles, a button captioned
// はい or いいえ, or a box built from the token list (find_message_button_token); and every call of
// Qt's static question box (QMessageBox::question), which cannot be kept.
QStringList questionsNotKept(const LayerTable& table, const std::vector<SourceFile>& files);

}  // namespace house
