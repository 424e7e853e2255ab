// Golden traces of the 710 screen: opening, the status loop, the configuration
// read, an accepted and a refused change, a distant unit's change answered Yes
// and No, the Utilities view's cycle, a time-out in the loop, a mask ticked on and
// off, a change and a log download on a redundant modem, D+I sent before a
// change of coding; each log read into a file with the unit's log cleared or
// kept, a batch of empty entries, a refused clear, the Utilities cycle with the
// clock's setting or buffer centring pressed in it, and the configuration
// memories: a load confirmed, a store over a used location, a load from an empty
// location, a query refused or unanswered until it is given up, and a load the
// unit refuses.
#include <map>

#include "tests/screens/m710_fixture.h"
#include "tests/traces/modem_traces.h"

namespace kestro::test {
namespace {

class M710Traces : public ModemTraces<M710Fixture> {
protected:
    void Opened(int device) { OpenAndPoll(Site("1710213100", device)); }
    void Opened() override { Opened(3); }
    void Configured(int device = 3)
    {
        Opened(device);
        if (!HasFatalFailure()) ShowConfiguration();
    }

public:
    static const std::map<std::string, void (M710Traces::*)()>& Scenarios()
    {
        static const std::map<std::string, void (M710Traces::*)()> table = {
            {"m710_opening", &M710Traces::Opening},
            {"m710_status_loop", &M710Traces::StatusLoop},
            {"m710_configuration_read", &M710Traces::ConfigurationRead},
            {"m710_accepted_change", &M710Traces::AcceptedChange},
            {"m710_refused_change", &M710Traces::RefusedChange},
            {"m710_distant_change_yes", &M710Traces::DistantChangeYes},
            {"m710_distant_change_no", &M710Traces::DistantChangeNo},
            {"m710_utilities_cycle", &M710Traces::UtilitiesCycle},
            {"m710_status_time_out", &M710Traces::StatusTimeOut},
            {"m710_mask_on_and_off", &M710Traces::MaskOnAndOff},
            {"m710_redundant_unit_change", &M710Traces::RedundantUnitChange},
            {"m710_dni_then_coding_change", &M710Traces::DniThenCodingChange},
            {"m710_redundant_unit_local_log", &M710Traces::RedundantUnitLocalLog},
            {"m710_events_log_remote", &M710Traces::EventsLogRemote},
            {"m710_statistics_log_remote", &M710Traces::StatisticsLogRemote},
            {"m710_statistics_log_local", &M710Traces::StatisticsLogLocal},
            {"m710_log_batch_of_empty_entries", &M710Traces::LogBatchOfEmptyEntries},
            {"m710_log_clear_refused", &M710Traces::LogClearRefused},
            {"m710_utilities_set_clock", &M710Traces::UtilitiesSetClock},
            {"m710_utilities_centring", &M710Traces::UtilitiesCentring},
            {"m710_memory_load", &M710Traces::MemoryLoad},
            {"m710_memory_store_over_used", &M710Traces::MemoryStoreOverUsed},
            {"m710_memory_load_empty", &M710Traces::MemoryLoadEmpty},
            {"m710_memory_query_refused", &M710Traces::MemoryQueryRefused},
            {"m710_memory_query_unanswered", &M710Traces::MemoryQueryUnanswered},
            {"m710_memory_load_refused", &M710Traces::MemoryLoadRefused},
        };
        return table;
    }

    void Opening()
    {
        Record([] {}, [&] {
            trace.Note("open the screen of a remote local-end 710");
            Open();
            Tick(80);
        });
    }
    void StatusLoop()
    {
        Record([&] { Opened(); }, [&] { Tick(80); });
    }
    void ConfigurationRead()
    {
        Record([&] { Opened(); }, [&] {
            ClickNoted("BtnConfigMod", [&] { screen->BtnConfigModClick(); });
            Tick(60);
        });
    }
    void AcceptedChange()
    {
        Record([&] { Configured(); }, [&] {
            TypeNoted(screen->TPL, "-5");
            Tick(80);
        });
    }
    void RefusedChange()
    {
        Record([&] { Configured(); }, [&] {
            link.answers["TPL="] = "*";
            TypeNoted(screen->TPL, "-3");
            Tick(80);
        });
    }
    void DistantChangeYes()
    {
        Record([&] { Configured(4); }, [&] {
            dialogs.answers = {ui::Answer::Yes};
            TypeNoted(screen->TFQ, "150");
            Tick(80);
        });
    }
    void DistantChangeNo()
    {
        Record([&] { Configured(4); }, [&] {
            dialogs.answers = {ui::Answer::No};
            TypeNoted(screen->TFQ, "150");
            Tick(40);
        });
    }
    // The unit stops answering "EBN?" in the middle of the loop.
    void StatusTimeOut()
    {
        Record([&] { Opened(); }, [&] {
            link.answers.erase("EBN?");
            Tick(80);
        });
    }
    // A mask ticked and, once accepted, ticked off again.
    void MaskOnAndOff()
    {
        Record([&] { Configured(); }, [&] {
            ClickNoted(screen->MaskBuffer);
            Tick(30);
            ClickNoted(screen->MaskBuffer);
            Tick(30);
        });
    }
    // A 710 at record 42, a redundant modem at the local side.
    void RedundantUnitChange()
    {
        Record([&] {
            UnitSite site = Site("1710213100", 42);
            site.distantEnd = false; // as identification hands it over
            OpenAndPoll(site);
            if (!HasFatalFailure()) ShowConfiguration();
        }, [&] {
            TypeNoted(screen->TPL, "-5");
            Tick(60);
        });
    }
    // The events log of a 710 at record 42 that is in Local: downloaded into a new file.
    void RedundantUnitLocalLog()
    {
        Record([&] {
            link.answers["LRS?"] = "=0";
            link.sequences["RNE?"] = {"=5" "F12140324101500," "C12140324101600," "I42140324101700," "000000000000000,"
                                      "F57140324101800,",
                                      "*"};
            UnitSite site = Site("1710213100", 42);
            site.distantEnd = false;
            OpenAndPoll(site);
            if (HasFatalFailure()) return;
            screen->BtnViewLogClick();
            ASSERT_TRUE(RunUntil([&] { return screen->PendingState.empty() && screen->Step == 6 && !screen->Busy; }));
        }, [&] {
            dialogs.files.push_back(folder.file("events.txt"));
            ClickReadLog(false);
            Tick(60);
        });
    }
    // The Log view of the unit at record 3, counted and waiting for the operator.
    void LogShown(const std::string& lrs) override
    {
        link.answers["LRS?"] = lrs;
        link.sequences["RNE?"] = {"=2" "F12140324101500," "I42140324101700,", "*"};
        link.sequences["RNS?"] = {"=1" "12345678901234140324104500,", "*"};
        Opened();
        if (HasFatalFailure()) return;
        screen->BtnViewLogClick();
        ASSERT_TRUE(RunUntil([&] { return screen->PendingState.empty() && screen->Step == 6 && !screen->Busy; }));
    }
    void ClickReadLog(bool statistics) override
    {
        if (statistics) ClickNoted("BtnReadStatsLog", [&] { Act([&] { screen->BtnReadStatsLogClick(); }); });
        else ClickNoted("BtnReadEvLog", [&] { Act([&] { screen->BtnReadEvLogClick(); }); });
        ClickNoted("BtnNewDataFile", [&] { Act(screen->LogFiles.BtnNewDataFile.OnClick); });
        ClickNoted("BtnReadModemLog", [&] { Act([&] { screen->BtnReadModemLogClick(); }); });
    }
    std::string OneEvent() const override { return "C12140324101600"; }
    // A D+I timeslot stepped and sent, then a change of coding that re-reads the
    // configuration, then "Configure D+I" again with nothing changed.
    void DniThenCodingChange()
    {
        Record([&] { Configured(); }, [&] {
            trace.Note("step the drop timeslot of column 3 up");
            screen->GridDrop.Col = 3;
            Act([&] { screen->BtnDupClick(); });
            ClickNoted("BtnSendDNI", [&] { Act([&] { screen->BtnSendDNIclick(); }); });
            Tick(30);
            ChooseNoted(screen->TFT, 2);
            Tick(60);
            ClickNoted("BtnSendDNI", [&] { Act([&] { screen->BtnSendDNIclick(); }); });
            Tick(30);
        });
    }
    // ---- The configuration memories: the unit answers every location with what it runs now ----
    std::string MemoryQuery() const override { return "MGC?"; }
    std::vector<Watched> MemoryWatched() override
    {
        return {Line(screen->Label90), Line(screen->Label54), Shown(screen->BtnProceedLoad), Shown(screen->BtnCancelLoad),
                Shown(screen->LoadPreview), Shown(screen->DNIPreview),
                Text(screen->MemoTX), Text(screen->MemoRX), Text(screen->MemoUn), Text(screen->MemoPC)};
    }
    void EmptyLocation(int location) override
    {
        link.answers["MGC?" + std::to_string(location)] = "*";
        link.answers["DNI?" + std::to_string(location)] = "*";
    }
    void SilentLocation(int) override { link.answers.erase("MGC?"); }
};

TEST_P(M710Traces, Records) { (this->*Scenarios().at(GetParam()))(); }

std::vector<std::string> M710Names()
{
    std::vector<std::string> names;
    for (const auto& [name, run] : M710Traces::Scenarios()) names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Traces, M710Traces, ::testing::ValuesIn(M710Names()), ScenarioName);

} // namespace
} // namespace kestro::test
