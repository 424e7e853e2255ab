// Golden traces of the 450 family's screen (450, 450T, 450R) and of the 410 and
// 5120's: opening, the status loop, the configuration read, an accepted and a
// refused change, a distant unit's change answered Yes and No, the Utilities
// view's cycle, a time-out in the loop and a mask ticked on and off, each log read
// into a file with the unit's log cleared or kept (the 410 and 5120 have the
// events log only), a batch of empty entries, a refused clear, the Utilities
// cycle with the clock's setting or buffer centring pressed in it, and the
// configuration memories (a load confirmed, a store over a used location, a load
// from an empty location, a query refused or unanswered until it is given up, a
// load the unit refuses); on a distant 450T, an AUPC change declined and then
// another made, and a question that outlives its view.
#include <map>

#include "screens/modem450/modem410.h"
#include "tests/screens/modem450_fixture.h"
#include "tests/traces/modem_traces.h"

namespace kestro::test {
namespace {

struct Variant {
    const char* identity; // what identification hands the screen; the 410 and 5120 read it themselves
    const char* eid;      // the 410 and 5120's own "EID?" answer; nullptr: a 450-family screen
};

const std::map<std::string, Variant>& Variants()
{
    static const std::map<std::string, Variant> table = {
        {"m450", {"0450110000", nullptr}},
        {"m450t", {"5450110000", nullptr}},
        {"m450r", {"2450120000", nullptr}},
        {"m410", {"", "=0410100000"}},
        {"m5120", {"", "=5120100000"}},
    };
    return table;
}

class M450Family : public Modem450Fixture {
protected:
    Variant variant{"5450110000", nullptr};

    void Make(UnitSite site) override
    {
        if (variant.eid) screen = std::make_unique<TDetailModem>(link, dialogs, "Modem 1, Local end", "0001", std::move(site));
        else Modem450Fixture::Make(std::move(site));
    }
};

class M450Traces : public ModemTraces<M450Family> {
protected:
    void SetUp() override
    {
        ModemTraces::SetUp();
        const std::string& name = GetParam();
        variant = Variants().at(name.substr(0, name.find('_')));
        if (variant.eid) {
            link.answers = Answers410();
            link.answers["EID?"] = variant.eid;
        }
        if (ReceiveOnly()) {
            std::string cfg = Config450();
            cfg[58] = ' '; // a demodulator has no test mode
            link.answers["MGC?"] = "=" + cfg;
        }
    }
    bool ReceiveOnly() const { return std::string(variant.identity).rfind("2450", 0) == 0; }
    void Opened(bool distant) { OpenAndLoop(Site(variant.identity, distant)); }
    void Opened() override { Opened(false); }
    void Configured(bool distant = false)
    {
        Opened(distant);
        if (!HasFatalFailure()) ShowConfiguration();
    }
    // A frequency the operator types: the receive side on a demodulator, else the transmit side.
    ui::Edit& Frequency() { return ReceiveOnly() ? screen->RxFreq : screen->TxFreq; }
    std::string Setting() const { return ReceiveOnly() ? "RFQ=" : "TFQ="; }

public:
    static const std::map<std::string, void (M450Traces::*)()>& Scenarios()
    {
        static const std::map<std::string, void (M450Traces::*)()> table = {
            {"opening", &M450Traces::Opening},
            {"status_loop", &M450Traces::StatusLoop},
            {"configuration_read", &M450Traces::ConfigurationRead},
            {"accepted_change", &M450Traces::AcceptedChange},
            {"refused_change", &M450Traces::RefusedChange},
            {"distant_change_yes", &M450Traces::DistantChangeYes},
            {"distant_change_no", &M450Traces::DistantChangeNo},
            {"utilities_cycle", &M450Traces::UtilitiesCycle},
            {"status_time_out", &M450Traces::StatusTimeOut},
            {"mask_on_and_off", &M450Traces::MaskOnAndOff},
            {"events_log_remote", &M450Traces::EventsLogRemote},
            {"events_log_local", &M450Traces::EventsLogLocal},
            {"statistics_log_remote", &M450Traces::StatisticsLogRemote},
            {"statistics_log_local", &M450Traces::StatisticsLogLocal},
            {"log_batch_of_empty_entries", &M450Traces::LogBatchOfEmptyEntries},
            {"log_clear_refused", &M450Traces::LogClearRefused},
            {"utilities_set_clock", &M450Traces::UtilitiesSetClock},
            {"utilities_centring", &M450Traces::UtilitiesCentring},
            {"memory_load", &M450Traces::MemoryLoad},
            {"memory_store_over_used", &M450Traces::MemoryStoreOverUsed},
            {"memory_load_empty", &M450Traces::MemoryLoadEmpty},
            {"memory_query_refused", &M450Traces::MemoryQueryRefused},
            {"memory_query_unanswered", &M450Traces::MemoryQueryUnanswered},
            {"memory_load_refused", &M450Traces::MemoryLoadRefused},
        };
        return table;
    }

    void Opening()
    {
        Record([] {}, [&] {
            trace.Note("open the screen of a local modem");
            Open(Site(variant.identity));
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
            TypeNoted(Frequency(), "70.1");
            Tick(80);
        });
    }
    void RefusedChange()
    {
        Record([&] { Configured(); }, [&] {
            link.answers[Setting()] = "*";
            TypeNoted(Frequency(), "70.5");
            Tick(80);
        });
    }
    void DistantChangeYes()
    {
        Record([&] { Configured(true); }, [&] {
            dialogs.answers = {ui::Answer::Yes};
            TypeNoted(Frequency(), "70.1");
            Tick(80);
        });
    }
    void DistantChangeNo()
    {
        Record([&] { Configured(true); }, [&] {
            dialogs.answers = {ui::Answer::No};
            TypeNoted(Frequency(), "70.1");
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
            ClickNoted(screen->MaskTxAIS);
            Tick(40);
            ClickNoted(screen->MaskTxAIS);
            Tick(40);
        });
    }
    // The 410 and the 5120 keep an events log only.
    static bool StatisticsScenario(const std::string& scenario) { return scenario.rfind("statistics_", 0) == 0; }
    void LogShown(const std::string& lrs) override
    {
        link.answers["LRS?"] = lrs;
        link.sequences["RNE?"] = {"=2" "F12050301140322," "I42050301140500,", "*"};
        link.sequences["RNS?"] = {"=1" "12345678901234050301141000,", "*"};
        Opened();
        if (HasFatalFailure()) return;
        screen->BtnViewLogClick();
        const int idle = variant.eid ? 3 : TDetail450T::LogIdle;
        ASSERT_TRUE(RunUntil([&] { return screen->StateName == "READLOG" && screen->Step == idle && !screen->Busy; }));
    }
    // The 410 and the 5120 choose their file before the read; the family chooses a log first.
    void ClickReadLog(bool statistics) override
    {
        if (variant.eid) ClickNoted("BtnChooseFilename", [&] { Act([&] { screen->BtnChooseFilenameClick(); }); });
        else if (statistics) ClickNoted("BtnReadStatsLog", [&] { Act([&] { screen->BtnReadStatsLogClick(); }); });
        else ClickNoted("BtnReadEvLog", [&] { Act([&] { screen->BtnReadEvLogClick(); }); });
        ClickNoted("BtnNewDataFile", [&] { Act([&] { screen->BtnNewDataFileClick(); }); });
        ClickNoted("BtnReadUnitLog", [&] { Act([&] { screen->BtnReadLogClick(); }); });
    }
    std::string OneEvent() const override { return "C12050301140400"; }
    // The 410's cycle has no "LRS?".
    std::string FirstUtilityQuery() const override { return variant.eid ? "DAY?" : "LRS?"; }
    std::string MemoryQuery() const override { return "CST?"; }
    std::vector<Watched> MemoryWatched() override
    {
        return {Line(screen->Label90), Line(screen->Label54), Shown(screen->BtnProceedLoad), Shown(screen->BtnCancelLoad),
                Shown(screen->LoadPreviewBox),
                Text(screen->MemoTX), Text(screen->MemoRX), Text(screen->MemoUn), Text(screen->MemoPC)};
    }
    // A used location holds what the unit runs now.
    void UsedLocation(int location) override { link.answers["CST?" + std::to_string(location)] = link.answers.at("MGC?"); }
};

// Only a 450T has uplink power control: the max increase declined after the sweep
// box was entered and left, then the action at max power changed.
class M450TAupcTraces : public M450Traces {};

TEST_P(M450TAupcTraces, Records)
{
    Record([&] { Configured(true); }, [&] {
        dialogs.answers = {ui::Answer::No, ui::Answer::Yes};
        trace.Note("enter RxSweep and leave it");
        Type(screen->RxSweep, screen->RxSweep.Text);
        Tick(10);
        ChooseNoted(screen->ConfAPPd, 9);
        Tick(20);
        ChooseNoted(screen->ConfAPPa, 1);
        Tick(40);
    });
}

// A distant 450T: a frequency typed, then the Status view taken with a press shorter
// than the question's delay, the question answered Yes; then the operator closes.
class M450TQuestionTraces : public M450Traces {};

TEST_P(M450TQuestionTraces, Records)
{
    Record([&] { Configured(true); }, [&] {
        TypeNoted(screen->TxFreq, "70.1");
        ClickNoted("BtnStatus", [&] { Act(screen->BtnStatus.OnClick); });
        Tick(40);
        ClickNoted("BtnCloseDetail", [&] { Act(screen->BtnCloseDetail.OnClick); });
        Tick(40);
        trace.Note(screen->CloseRequested ? "the screen closed" : "the screen did not close");
    });
}

INSTANTIATE_TEST_SUITE_P(Traces, M450TQuestionTraces, ::testing::Values(std::string("m450t_distant_question_over_status")),
                         ScenarioName);

INSTANTIATE_TEST_SUITE_P(Traces, M450TAupcTraces, ::testing::Values(std::string("m450t_aupc_declined")), ScenarioName);

TEST_P(M450Traces, Records)
{
    const std::string& name = GetParam();
    (this->*Scenarios().at(name.substr(name.find('_') + 1)))();
}

std::vector<std::string> M450Names()
{
    std::vector<std::string> names;
    for (const auto& [model, variant] : Variants())
        for (const auto& [scenario, run] : M450Traces::Scenarios())
            if (!variant.eid || !M450Traces::StatisticsScenario(scenario)) names.push_back(model + "_" + scenario);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Traces, M450Traces, ::testing::ValuesIn(M450Names()), ScenarioName);

} // namespace
} // namespace kestro::test
