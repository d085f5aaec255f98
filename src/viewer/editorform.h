// The window of the process-chart editor build: the tool panel at the left, the page window
// beside it and the guide bar, over one page engine with the editor switched on.
#pragma once

#include "pageengine/engine.h"

#include <QWidget>
#include <memory>

namespace viewer {

class PageEditorInput;
class TbmenuForm;
class TbyougaForm;
class TguidebarForm;
class ViewerCommandDialogs;

class TeditorForm : public QWidget {
    Q_OBJECT
public:
    // programfolder: the folder of the program file (blank.jpg and the shipped data).
    explicit TeditorForm(const QString& programfolder, QWidget* parent = nullptr);
    ~TeditorForm() override;

    pe::Engine engine;
    TbmenuForm* bmenuForm;
    TbyougaForm* byougaForm;
    TguidebarForm* guidebarForm;
    PageEditorInput* input;

private:
    std::unique_ptr<ViewerCommandDialogs> commands_;
};

}  // namespace viewer
