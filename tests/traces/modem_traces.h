#pragma once
// The golden scenarios every modem screen runs alike, the 710 and the 450 family:
// a log read into a file (the unit's log cleared or kept, a batch of empty
// entries, a refused clear), the Utilities cycle with the clock's setting or
// buffer centring pressed in it, and the configuration memories (a load
// confirmed, a store over a used location, an empty location, a query refused
// or unanswered until it is given up, a load refused). A screen's traces say how
// its screen opens, how its Log view is reached and read, what its Utilities
// cycle asks first and how its memories are asked for.
#include <functional>
#include <string>
#include <vector>

#include "tests/traces/screen_traces.h"

namespace kestro::test {

template <class Fixture> class ModemTraces : public Traced<Fixture> {
protected:
    using Watched = typename Traced<Fixture>::Watched;

    // The screen open and polling, its unit local and in Remote.
    virtual void Opened() = 0;
    // The Log view counted and waiting for the operator; the unit answers "LRS?" with `lrs`.
    virtual void LogShown(const std::string& lrs) = 0;
    // The operator's choice of the log, of a new file, and the read.
    virtual void ClickReadLog(bool statistics) = 0;
    // One entry of the events log as the unit hands it out.
    virtual std::string OneEvent() const = 0;
    // The command the Utilities cycle asks first.
    virtual std::string FirstUtilityQuery() const { return "LRS?"; }
    // The memories' query ("MGC?", "CST?") and what the memory scenarios watch.
    virtual std::string MemoryQuery() const = 0;
    virtual std::vector<Watched> MemoryWatched() = 0;
    // A location that holds a configuration, one that holds none, and one that
    // never answers, as the unit says.
    virtual void UsedLocation(int /*location*/) {}
    virtual void EmptyLocation(int location) { this->link.answers[MemoryQuery() + std::to_string(location)] = "*"; }
    virtual void SilentLocation(int /*location*/) {}

    // ---- The log downloads -----------------------------------------------------------------------------------
    // One log read into a new file, then what the view shows and the file holds.
    void ReadLog(bool statistics)
    {
        const std::string name = statistics ? "stats.txt" : "events.txt";
        this->dialogs.files.push_back(this->folder.file(name));
        ClickReadLog(statistics);
        this->Tick(60);
        this->NoteShown("Label3", this->screen->Label3.Caption);
        this->NoteShown("Label19", this->screen->Label19.Caption);
        this->NoteShown("NlogLines", this->screen->NlogLines.Caption);
        this->NoteShown("NLogStats", this->screen->NLogStats.Caption);
        this->NoteFile(name);
    }
    void EventsLogRemote()
    {
        this->Record([&] { LogShown("=1"); }, [&] { ReadLog(false); });
    }
    void EventsLogLocal()
    {
        this->Record([&] { LogShown("=0"); }, [&] { ReadLog(false); });
    }
    void StatisticsLogRemote()
    {
        this->Record([&] { LogShown("=1"); }, [&] { ReadLog(true); });
    }
    void StatisticsLogLocal()
    {
        this->Record([&] { LogShown("=0"); }, [&] { ReadLog(true); });
    }
    // A batch of five empty entries, then one entry, then the end.
    void LogBatchOfEmptyEntries()
    {
        this->Record([&] { LogShown("=1"); }, [&] {
            const std::string empty = "000000000000000,";
            this->link.sequences["RNE?"] = {"=5" + empty + empty + empty + empty + empty, "=1" + OneEvent() + ",", "*"};
            ReadLog(false);
        });
    }
    void LogClearRefused()
    {
        this->Record([&] { LogShown("=1"); }, [&] {
            this->link.answers["CAE="] = "*Not permitted";
            ReadLog(false);
        });
    }

    // ---- The Utilities view ----------------------------------------------------------------------------------
    void UtilitiesCycle()
    {
        this->Record([&] { Opened(); }, [&] {
            this->ClickNoted("BtnUtilities", [&] { this->screen->BtnUtilitiesClick(); });
            this->Tick(40);
        });
    }
    // The cycle with the clock's setting, or buffer centring, pressed while the
    // cycle's first query waits for its answer.
    void UtilitiesPress(const std::string& what, const std::function<void()>& press)
    {
        this->Record([&] {
            Opened();
            if (this->HasFatalFailure()) return;
            this->screen->BtnUtilitiesClick();
            this->Tick(3);
        }, [&] {
            const std::string first = FirstUtilityQuery();
            bool pressed = false;
            this->link.onSend = [&](const std::string& command) {
                if (pressed || command != first) return;
                pressed = true;
                this->ClickNoted(what, [&] { this->Act(press); });
            };
            this->Tick(40);
            this->link.onSend = nullptr;
            this->NoteShown("Label66", this->screen->Label66.Caption);
            this->NoteShown("Label89", this->screen->Label89.Caption);
            this->NoteShown("Label80", this->screen->Label80.Caption);
            this->NoteShown("Label57", this->screen->Label57.Caption);
        });
    }
    void UtilitiesSetClock()
    {
        UtilitiesPress("BtnSetModTime", [&] { this->screen->BtnSetModTimeClick(); });
    }
    void UtilitiesCentring()
    {
        UtilitiesPress("DoCenterBuff", [&] { this->screen->DoCenterBuffClick(); });
    }

    // ---- The configuration memories, from the Utilities view's cycle -----------------------------------------
    void InUtilities()
    {
        Opened();
        if (this->HasFatalFailure()) return;
        this->screen->BtnUtilitiesClick();
        ASSERT_TRUE(this->RunUntil([&] {
            return this->screen->StateName == "UTILITIES" && this->link.Last() == "TIM?" && !this->screen->Busy;
        }));
        this->Watch(MemoryWatched());
    }
    void Press(bool store, int location)
    {
        this->trace.Note("choose location " + std::to_string(location) + " of MemConfigListBox");
        this->screen->MemConfigListBox.ItemIndex = location;
        ui::Button& button = store ? this->screen->BtnStoreMem : this->screen->BtnLoadMem;
        this->ClickNoted(button.Name, [&] { this->Act(button.OnClick); });
    }
    void Confirm() { this->ClickNoted("BtnProceedLoad", [&] { this->Act(this->screen->BtnProceedLoad.OnClick); }); }
    void MemoryLoad()
    {
        this->Record([&] {
            UsedLocation(4);
            InUtilities();
        }, [&] {
            Press(false, 4);
            this->TickWatching(20);
            Confirm();
            this->TickWatching(130);
        });
    }
    void MemoryStoreOverUsed()
    {
        this->Record([&] {
            UsedLocation(2);
            InUtilities();
        }, [&] {
            Press(true, 2);
            this->TickWatching(20);
            Confirm();
            this->TickWatching(40);
        });
    }
    void MemoryLoadEmpty()
    {
        this->Record([&] {
            EmptyLocation(3);
            InUtilities();
        }, [&] {
            Press(false, 3);
            this->TickWatching(40);
        });
    }
    void MemoryQueryRefused()
    {
        this->Record([&] {
            this->link.answers[MemoryQuery() + "5"] = "?";
            InUtilities();
        }, [&] {
            Press(false, 5);
            this->TickWatching(50);
        });
    }
    void MemoryQueryUnanswered()
    {
        this->Record([&] { InUtilities(); }, [&] {
            SilentLocation(6);
            Press(false, 6);
            this->TickWatching(120);
        });
    }
    void MemoryLoadRefused()
    {
        this->Record([&] {
            UsedLocation(1);
            this->link.answers["CLD=1"] = "*";
            InUtilities();
        }, [&] {
            Press(false, 1);
            this->TickWatching(20);
            Confirm();
            this->TickWatching(80);
        });
    }
};

} // namespace kestro::test
