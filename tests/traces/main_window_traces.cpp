// Golden traces of the main window: a round of the whole summary and of one
// link, a time-out, a refusal, a record's delay of 200 ms, identification of a
// known and an unknown model and the recovery of a silent distant modem, the
// return from a screen after a change of configuration, the automatic log and
// the configuration-change entry.
#include <map>

#include "tests/app/main_window_fixture.h"

#include "tests/traces/golden.h"
#include "tests/traces/trace_recorder.h"

namespace kestro::test {
namespace {

const char* const KindNames[] = {"None", "Modem410", "Modem450", "Modem710", "Zel", "Orna", "Switch"};

class MainWindowTraces : public MainWindowTest, public ::testing::WithParamInterface<std::string> {
protected:
    TraceRecorder trace{clock, true};

    void SetUp() override
    {
        MainWindowTest::SetUp();
        link.tap = &trace;
        dialogs.tap = &trace;
        link.captureOn = true;
        top->MakeDetailScreen = [this](const DetailRequest& r) -> std::unique_ptr<ui::Screen> {
            opened.push_back(r);
            trace.Note(std::string("detail screen ") + KindNames[static_cast<int>(r.kind)] + " for " + r.unitName +
                       " at " + r.address + ", identity \"" + r.identity + "\"");
            return std::make_unique<EmptyScreen>();
        };
    }

    // The recorder goes before the main window and the link do.
    void TearDown() override
    {
        link.tap = nullptr;
        dialogs.tap = nullptr;
        MainWindowTest::TearDown();
    }

    // Ticks of the main timer as the program runs it: 50 ms each, and only while it is on.
    void Run(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            clock.Advance(50);
            if (top->Timer1.Enabled) top->Timer1Timer();
        }
    }
    // Ticks until `done` holds (at most `limit`); the trace shows how many it took.
    void RunUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit && !done(); ++i) Run(1);
    }
    void Record(const std::function<void()>& prepare, const std::function<void()>& run)
    {
        prepare();
        if (HasFatalFailure()) return;
        trace.Start();
        run();
        trace.Stop();
        ExpectGolden(GetParam(), trace.Text());
    }
    // A file the scenario wrote, line by line, at the end of its trace.
    void NoteFile(const std::string& name)
    {
        trace.Note("file " + name + (folder.exists(name) ? ":" : " was not written"));
        for (const auto& line : Lines(folder.read(name))) trace.Note("| " + Visible(line));
    }

    // Link 1: a 710 pair and an ORNA pair at the local end; link 2's local end: a 450;
    // record 41: a switch.
    void Station()
    {
        auto& local = top->Table[1];
        local.Modem1Addr = "0001";
        local.Modem2Addr = "0002";
        local.Trans1Addr = "0003";
        local.Trans2Addr = "0004";
        top->Table[2].Modem1Addr = "0005";
        top->Table[41].Modem1Addr = "1000";
        Modem("0001", "=000000");
        Modem("0002", "=000000");
        units["0002"]["RED"] = "=1";
        Transceiver("0003", "=0");
        units["0003"]["ONL"] = "=1";
        Transceiver("0004", "=0");
        Modem("0005", "=00000");
        units["1000"]["FLT"] = "=0000000000000";
    }
    // The identification station: link 1 with a 710 and an ORNA, its distant end a 450
    // at 0005 (silent unless `distantAnswers`); the one-link view of link 1 is polled.
    void IdentificationStation(bool distantAnswers = true)
    {
        top->Table[1].Modem1Addr = "0001";
        top->Table[1].Trans1Addr = "0003";
        top->Table[2].Modem1Addr = "0005";
        Modem("0001", "=000000");
        units["0001"]["EID"] = "=0710000000";
        Transceiver("0003", "=0");
        units["0003"]["RET"] = "=ORNA C-BAND";
        if (distantAnswers) Modem("0005", "=00000");
        Start("SUMSTATUS1", 1);
        Run(3);
    }
    // The automatic-log station: a 710 on link 1 with a circuit ID, a configuration and
    // an event log of three entries.
    void LoggedStation()
    {
        top->Table[1].Modem1Addr = "0001";
        top->Table[1].EndId = "LAGOS-1";
        top->Table[2].EndText = "Log";
        Modem("0001", "=000000");
        units["0001"]["CID"] = "=QRV-710 SN 0042";
        units["0001"]["MGC"] = "=" + std::string(27, 'A') + std::string(55, 'B');
        link.answer = [this, old = link.answer, rne = 0](const std::string& address, const std::string& command) mutable {
            if (address == "0001" && command == "RNE?")
                return rne++ == 0 ? std::string("=5F12050301140322,C12050301141000,I42050301150000,000000000000000,"
                                                "000000000000000")
                                  : std::string("*");
            return old(address, command);
        };
    }

public:
    static const std::map<std::string, void (MainWindowTraces::*)()>& Scenarios()
    {
        static const std::map<std::string, void (MainWindowTraces::*)()> table = {
            {"main_summary_round", &MainWindowTraces::SummaryRound},
            {"main_one_link_round", &MainWindowTraces::OneLinkRound},
            {"main_time_out", &MainWindowTraces::TimeOut},
            {"main_refusal", &MainWindowTraces::Refusal},
            {"main_delay_200", &MainWindowTraces::Delay200},
            {"main_identification_known", &MainWindowTraces::IdentificationKnown},
            {"main_identification_unknown", &MainWindowTraces::IdentificationUnknown},
            {"main_detail_closed_screen_changed", &MainWindowTraces::ScreenChanged},
            {"main_detail_closed_unit_marked_change", &MainWindowTraces::UnitMarkedChange},
            {"main_identification_distant_recovery", &MainWindowTraces::DistantRecovery},
            {"main_automatic_log", &MainWindowTraces::AutomaticLog},
            {"main_configuration_change_entry", &MainWindowTraces::ConfigurationChangeEntry},
        };
        return table;
    }

    void SummaryRound()
    {
        Record([&] { Station(); }, [&] {
            trace.Note("the summary of the whole station (SUMSTATUSA)");
            Start("SUMSTATUSA");
            Run(40);
        });
    }
    void OneLinkRound()
    {
        Record([&] { Station(); }, [&] {
            trace.Note("the one-link view of link 1 (SUMSTATUS1)");
            Start("SUMSTATUS1", 1);
            Run(40);
        });
    }
    void TimeOut()
    {
        Record([&] {
            top->Table[1].Modem1Addr = "0001";
            top->Table[1].Modem2Addr = "0002";
            top->Table[1].TimeoutSec = "1";
            Modem("0002", "=000000"); // 0001 is silent
        }, [&] {
            Start("SUMSTATUSA");
            Run(60);
        });
    }
    void Refusal()
    {
        Record([&] {
            top->Table[1].Modem1Addr = "0001";
            top->Table[1].Trans1Addr = "0003";
            units["0001"]["FLT"] = "*";
            units["0003"]["SFS"] = "*";
        }, [&] {
            Start("SUMSTATUSA");
            Run(20);
            trace.Note("the one-link view of link 1");
            top->LocalDblClick(1);
            Run(20);
        });
    }
    void Delay200()
    {
        Record([&] {
            top->Table[1].Modem1Addr = "0001";
            top->Table[1].Modem2Addr = "0002";
            top->Table[1].DelayMs = "200";
            Modem("0001", "=000000");
            Modem("0002", "=000000");
        }, [&] {
            Start("SUMSTATUSA");
            Run(30);
        });
    }
    void IdentificationKnown()
    {
        Record([&] { IdentificationStation(); }, [&] {
            trace.Note("double click modem 1 of the local end");
            top->UnitDblClick(false, Unit::Modem1);
            RunUntil([&] { return !dialogs.modalScreens.empty(); }, 200);
            Run(5); // the main timer is off while the screen is open
            trace.Note("close the detail screen");
            dialogs.CloseModal(ui::ModalResult::Cancel);
            Run(20);
        });
    }
    // A 710 on a logged link whose screen is closed after a change of its configuration:
    // reported by the screen, or only marked in the unit's fault answer (its seventh
    // character) as a change made elsewhere would be.
    void ClosedAfterChange(bool screenReports)
    {
        Record([&] {
            IdentificationStation();
            top->Table[1].EndId = "LAGOS-1";
            top->Table[2].EndText = "Log";
            units["0001"]["MGC"] = "=" + std::string(27, 'A') + std::string(55, 'B');
        }, [&] {
            trace.Note("double click modem 1 of the local end");
            top->UnitDblClick(false, Unit::Modem1);
            RunUntil([&] { return !dialogs.modalScreens.empty(); }, 200);
            // The unit marks the change in its next fault answer only.
            link.answer = [old = link.answer, marked = false](const std::string& address, const std::string& command) mutable {
                if (address == "0001" && command == "FLT?" && !marked) {
                    marked = true;
                    return std::string("=000001");
                }
                return old(address, command);
            };
            if (screenReports && !opened.empty() && opened.back().configChanged) {
                trace.Note("the screen reports a change of configuration");
                opened.back().configChanged();
            }
            trace.Note("close the detail screen");
            dialogs.CloseModal(ui::ModalResult::Cancel);
            Run(20);
            NoteFile("0001.txt");
        });
    }
    void ScreenChanged() { ClosedAfterChange(true); }
    void UnitMarkedChange() { ClosedAfterChange(false); }
    void IdentificationUnknown()
    {
        Record([&] {
            IdentificationStation();
            units["0001"]["EID"] = "=0999";
        }, [&] {
            trace.Note("double click modem 1 of the local end");
            top->UnitDblClick(false, Unit::Modem1);
            Run(40);
        });
    }
    void DistantRecovery()
    {
        Record([&] {
            IdentificationStation(false);
            // The distant modem answers only after "TXO=1", which it refuses twice.
            link.answer = [old = link.answer, txo = 0](const std::string& address, const std::string& command) mutable
                -> std::string {
                if (address == "0005") {
                    if (command == "TXO=1") return ++txo < 3 ? "*" : "=1";
                    if (command == "EID?" && txo >= 3) return "=7450 T";
                    return {};
                }
                return old(address, command);
            };
            dialogs.answerAtOnce = false;
        }, [&] {
            trace.Note("double click modem 1 of the distant end");
            top->UnitDblClick(true, Unit::Modem1);
            RunUntil([&] { return dialogs.MessageOpen(); }, 200);
            Run(5);
            trace.Note("the operator answers the box");
            dialogs.answers.push_back(ui::Answer::OK);
            dialogs.AnswerNext();
            RunUntil([&] { return !dialogs.modalScreens.empty(); }, 200);
            trace.Note("close the detail screen");
            dialogs.CloseModal(ui::ModalResult::Cancel);
            Run(80);
        });
    }
    void AutomaticLog()
    {
        Record([&] {
            LoggedStation();
            top->Setup.AutoLog.On = true;
            top->Setup.AutoLog.IntervalIndex = 0; // every 10 minutes
            top->Setup.AutoLog.OffsetIndex = 0;
            clock.now = {2026, 12, 12, 12, 9, 59, 0};
        }, [&] {
            Start("SUMSTATUSA");
            Run(60);
            NoteFile("0001.txt");
        });
    }
    void ConfigurationChangeEntry()
    {
        Record([&] {
            LoggedStation();
            units["0001"]["FLT"] = "=000001";
            clock.now = {2026, 12, 12, 12, 10, 0, 0};
        }, [&] {
            Start("SUMSTATUSA");
            Run(20);
            NoteFile("0001.txt");
        });
    }
};

TEST_P(MainWindowTraces, Records) { (this->*Scenarios().at(GetParam()))(); }

std::vector<std::string> MainWindowNames()
{
    std::vector<std::string> names;
    for (const auto& [name, run] : MainWindowTraces::Scenarios()) names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Traces, MainWindowTraces, ::testing::ValuesIn(MainWindowNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace kestro::test
