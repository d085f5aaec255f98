// A photo intake host for one test: scripted boxes, the open work and services given, and every
// notification recorded by name in the order sent.
#pragma once

#include "ledger/work.h"
#include "photoin/photoinhost.h"
#include "fakeservices.h"
#include "scripteddialogs.h"

#include <QStringList>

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
