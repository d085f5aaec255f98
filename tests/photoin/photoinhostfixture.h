// A photo intake host for one test: scripted boxes, the open work and services given, and every
// notification recorded by name in the order sent.
#pragma once

#include "ledger/work.h"
#include "photoin/photoinhost.h"
#include "photoin/photopage.h"
#include "fakeservices.h"
#include "scripteddialogs.h"

#include <QStringList>
#include <functional>
#include <vector>

// A photo input screen as the photo intake windows see it: slot pictures where a test puts them,
// the slots framed recorded.
struct FakePhotoPage : t4::PhotoPage {
    std::function<QRect(int slot)> pictureRect;
    std::vector<int> framed;
    void save_currentpage(int) override {}
    void gokupanel_visible_false(bool) override {}
    void wheelPage(bool) override {}
    void disableModoru() override {}
    QRect slotPictureRect(int s) const override { return pictureRect ? pictureRect(s) : QRect(); }
    QRect slotDrawingRect(int) const override { return {}; }
    int slotDrawingTab(int) const override { return 0; }
    void frameSlot(int s) override { framed.push_back(s); }
    void start_itisyuusei() override {}
};

struct TestPhotoinHost {
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeServices services{dialogs};
    t4::PhotoinNotifier notify;
    t4::PhotoinHost host;
    QStringList sent;  // "flageditt", "photosChanged", "setphotobtn 1", ...

    TestPhotoinHost(t4::Work* work, const t4::LedgerServices* svc) {
        host.work = work;
        if (work) QObject::connect(work, &t4::Work::photosChanged, [this] { sent << "photosChanged"; });
        host.svc = svc;
        host.program = &services;
        host.notify = &notify;
        using N = t4::PhotoinNotifier;
        QObject::connect(&notify, &N::flageditt, [this] { sent << "flageditt"; });
        QObject::connect(&notify, &N::clearFlagedit, [this] { sent << "clearFlagedit"; });
        QObject::connect(&notify, &N::setphotobtn, [this](int n) { sent << QString("setphotobtn %1").arg(n); });
        QObject::connect(&notify, &N::startDropTimer, [this] { sent << "startDropTimer"; });
    }
};
