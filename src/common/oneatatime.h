// One dialog of a kind at a time. A kind is open while a guard of it lives; the guard gives it
// back however its scope is left, a throw included. A guard made while another of its kind lives
// says so (`another()`): the caller shows its "error #" box and goes on or stops.
//
//   const OneAtATime one(dialog_kind<TsomeDlg>());
//   if (one.another()) dialogs.plain("error #1234");
//   TsomeDlg dlg(...); dlg.exec();
#pragma once

namespace t4 {

// Whether dialogs of one kind are open. It holds no data of the work.
class DialogKind {
public:
    bool open() const { return open_ > 0; }

private:
    friend class OneAtATime;
    int open_ = 0;
};

// The kind of a dialog class (or of any tag type standing for a kind), one for the program, as
// an open dialog of the class is one for the program.
template <class Kind>
DialogKind& dialog_kind() {
    static DialogKind kind;
    return kind;
}

class OneAtATime {
public:
    explicit OneAtATime(DialogKind& kind) : kind_(kind), another_(kind.open()) { ++kind_.open_; }
    ~OneAtATime() { --kind_.open_; }
    OneAtATime(const OneAtATime&) = delete;
    OneAtATime& operator=(const OneAtATime&) = delete;

    // Another dialog of the kind was open when this guard was made.
    bool another() const { return another_; }

private:
    DialogKind& kind_;
    bool another_;
};

}  // namespace t4
