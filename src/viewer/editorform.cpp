#include "viewer/editorform.h"

#include "commonui/messages.h"
#include "pageengine/message.h"
#include "platform/errorchain.h"
#include "viewer/commanddialogs.h"
#include "viewer/guidebar.h"
#include "viewer/pageeditorinput.h"
#include "viewer/pagewindow.h"
#include "viewer/toolpanel.h"
#include "viewer/viewersettings.h"

#include <QHBoxLayout>

namespace viewer {

namespace {

double number(const QString& text, double def) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : def;
}

// The standard values of new elements from the settings.
ed::ElementDefaults element_defaults(const QString& programfolder) {
    const hyoujuntiset& h = hyoujunti();
    ed::ElementDefaults d;
    d.line.color = h.line.color;
    d.line.width = number(h.line.width, 0.3);
    for (int i = 0; i < 3; ++i) {
        d.line.jissen[static_cast<size_t>(i + 1)] = h.line.jissen[static_cast<size_t>(i)];
        d.line.kuuhaku[static_cast<size_t>(i + 1)] = h.line.kuuhaku[static_cast<size_t>(i)];
    }
    if (d.line.jissen[1] <= 0) d.line.jissen[1] = 100;
    d.line.flagyajirusi[1] = h.line.yajirusistart != 0;
    d.line.flagyajirusi[2] = h.line.yajirusiend != 0;
    d.line.yajirusino = h.line.yajirusino;
    d.line.yalength = number(h.line.yalength, 3.0);
    d.line.yakakudo = number(h.line.yakakudo, 30);
    auto box = [](const hyoujuntiset::box& b, auto& r) {
        r.wakuwidthmm = number(b.wakuwidth, 0.1);
        r.linecolor = b.linecolor;
        r.brushstyleno = b.brushstyle;
        r.brushcolor = b.brushcolor;
        r.hattisenhabamm = b.hatchwidth;
        r.hattipitchmm = b.hatchpitch;
    };
    box(h.rectangle, d.rectangle);
    d.rectangle.marumi = number(h.rectangle.marumi, 0);
    box(h.ellipse, d.ellipse);
    d.gazouwaku = h.gazouhyou.waku;
    d.gazoufilenamedisp = h.gazouhyou.filenamedisp;
    d.gazoufilenameprint = h.gazouhyou.filenameprint;
    d.gazouhizuke = h.gazouhyou.hizuke;
    d.blankimage = programfolder + QStringLiteral("/blank.jpg");
    return d;
}

}  // namespace

TeditorForm::TeditorForm(const QString& programfolder, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("editorForm"));
    get_data_folders();
    pe::setMessageSink([](const QString& text) { t4::show_messageform(text); });
    settings_file_path();
    try {
        read_startup_settings();
        read_element_defaults();
    } catch (const plat::Error& e) {
        plat::reportTopLevel(e);
    }
    engine.settings.buildmode = 1;
    engine.settings.hiddenlayercolor = startup().hiddenlayercolor;
    engine.view.maxzoompercent = startup().maxzoompercent;
    engine.view.dblclickzoompercent = startup().dblclickzoompercent;

    byougaForm = new TbyougaForm(engine, this);
    input = attach_page_editor(byougaForm->page, engine);
    ed::PageEditor& editor = input->editor;
    editor.settings = ed::read_editor_settings(&read_setting);
    editor.defaults = element_defaults(programfolder);
    commands_ = std::make_unique<ViewerCommandDialogs>(this);
    editor.commands = commands_.get();

    guidebarForm = new TguidebarForm(this);
    guidebarForm->flag_guidebar = startup().flag_guidebar;
    guidebarForm->guidebarcolor = startup().guidebarcolor;
    guidebarForm->guidebarfontcolor = startup().guidebarfontcolor;
    guidebarForm->anchor = byougaForm;
    input->guidebar = guidebarForm;

    bmenuForm = new TbmenuForm(editor, this);
    bmenuForm->onSyaCaption = [](const QString& caption) {
        try {
            write_setting(QStringLiteral("斜移動"), QStringLiteral("caption"), caption);
        } catch (const plat::Error& e) {
            plat::reportTopLevel(e);
        }
    };
    bmenuForm->focusPage = [this] { byougaForm->page->setFocus(); };

    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(bmenuForm);
    l->addWidget(byougaForm, 1);
    byougaForm->modoruPanel->hide();
}

TeditorForm::~TeditorForm() { input->guidebar = nullptr; }

}  // namespace viewer
