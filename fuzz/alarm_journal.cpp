// The alarm journal read back from any file: the entries come out in order, the
// counts stay sound, every entry written again reads back alike, and the journal
// goes on recording and acknowledging afterwards.
#include "fuzz/fuzz_support.h"

#include <filesystem>

#include "app/alarm_journal.h"
#include "app/topmodule.h"

using namespace kestro;

namespace {

class NoDialogs : public ui::IDialogs {
public:
    void Message(const ui::MessageSpec&, std::function<void(ui::Answer)> done) override
    {
        if (done) done(ui::Answer::OK);
    }
    void ChooseFile(const ui::FileSpec&, std::function<void(std::string)> done) override { if (done) done({}); }
    void ShowHelp(int) override {}
    void ShowModal(ui::Screen&, std::function<void(ui::ModalResult)> done) override
    {
        if (done) done(ui::ModalResult::Cancel);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    (void)ParseCsv(content);

    DeviceTable table;
    table[1].Modem1Addr = "0100";
    table[41].Modem1Addr = "1000";
    NoDialogs dialogs;
    // A file whose header is not the journal's is put aside under a dated name:
    // each input starts without the last one's.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(fuzz::ScratchFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("AlarmLog-", 0) == 0) std::filesystem::remove(it->path(), ec);
    fuzz::WriteScratchFile("AlarmLog.csv", content);
    AlarmJournal::Options options;
    options.folder = fuzz::ScratchFolder();
    options.rotateBytes = 1LL << 40; // never renamed: the next input finds its own file
    AlarmJournal journal(table, dialogs, options);
    journal.Load();

    long long last = 0;
    for (const AlarmEntry& e : journal.Entries()) {
        if (e.number <= last || journal.Find(e.number) != &e) std::abort();
        last = e.number;
        const auto back = ParseCsv(AlarmCsvLine(e));
        if (back.size() != 1 || back[0].size() != 18 || back[0][0] != std::to_string(e.number)) std::abort();
    }
    if (journal.UnacknowledgedCount() < 0 || journal.ActiveCount() > AlarmJournal::SourceCount) std::abort();

    journal.UnitPolled({1, Unit::Modem1, "0100", ResultFault, "=10000"});
    journal.UnitPolled({41, Unit::Modem1, "1000", ResultNoComms, "TNo comms"});
    journal.ChangeMade(1, "0100", {"Tx frequency", "62.0000 MHz", "64.5000 MHz", ChangeResult::Refused, "Not permitted", ""});
    journal.AcknowledgeAll();
    if (journal.UnacknowledgedCount() != 0) std::abort();
    last = 0;
    for (const AlarmEntry& e : journal.Entries()) {
        if (e.number <= last) std::abort();
        last = e.number;
    }
    journal.Flush();
    return 0;
}
