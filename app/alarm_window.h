#pragma once
// The Alarm Journal window: the journal's entries, newest first, filtered by
// kind (alarms, operators' changes or both), link, unit and state or to the
// active alarms only; the operator acknowledges
// the selected alarms or all of them and exports the rows on show to a CSV file.
// Not modal: the summary goes on polling behind it, and the window picks up new
// entries on its own timer.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/alarm_journal.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace kestro {

// The journal's entries as the window shows them: filtered and sorted, read a
// cell at a time.
class AlarmRows : public ui::TableSource {
public:
    enum ColumnId { ColNumber, ColTime, ColLink, ColEnd, ColUnit, ColAddress, ColLinkId, ColState, ColPrevious,
                    ColFault, ColAcked, ColOperator, Columns };
    // Which kinds of entry are shown: the items of the window's "Show" list, in order.
    enum class Kinds { Both, Alarms, Changes };
    struct Filter {
        int link = 0;          // 0: every link; 1..20: that link; -1: switches and redundant modems; -2: the port
        std::string unit;      // empty: every unit; else "Modem 1", "Switch", "Port" ...
        AlarmState state = AlarmState::Unknown; // Unknown: every state
        bool activeOnly = false;
        Kinds kinds = Kinds::Both;
    };

    explicit AlarmRows(const AlarmJournal& journal) : journal_(journal) {}

    Filter filter;
    int sortColumn = ColTime;
    bool sortDescending = true; // newest first

    // Rebuilds the rows from the journal, the filter and the order.
    void Refresh();
    const AlarmEntry* Entry(int row) const;
    std::vector<const AlarmEntry*> Shown() const;
    std::vector<long long> Numbers() const { return rows_; }

    int RowCount() const override { return static_cast<int>(rows_.size()); }
    int ColumnCount() const override { return Columns; }
    std::string Header(int col) const override;
    std::string Cell(int row, int col) const override;
    Colour RowColour(int row) const override;
    Colour RowFontColour(int row) const override;
    long long RowKey(int row) const override;

private:
    bool Passes(const AlarmEntry& e) const;
    const AlarmJournal& journal_;
    std::vector<long long> rows_; // entry numbers in the order shown
};

class TAlarmWindow : public ui::Screen {
public:
    TAlarmWindow(AlarmJournal& journal, ui::IDialogs& dialogs);

    ui::Label LblKind, LblLink, LblUnit, LblState, LblCounts;
    ui::ComboBox CmbKind, CmbLink, CmbUnit, CmbState;
    ui::CheckBox ChkActive;
    ui::Table GridAlarms;
    ui::Button BtnAckSelected, BtnAckAll, BtnExport, BtnClose;
    ui::Timer RefreshTimer;

    void FormActivate();
    void FilterChange();
    void GridAlarmsHeaderClick();
    void BtnAckSelectedClick();
    void BtnAckAllClick();
    void BtnExportClick();
    void RefreshTimerTimer();
    // Rebuilds the rows from the journal and the filters now.
    void Reload();

    // Told after the operator acknowledged something (the main window's counts).
    std::function<void()> OnAcknowledged;
    AlarmRows Rows;

    std::vector<ui::Place> Layout() const override;

private:
    AlarmJournal& journal_;
    ui::IDialogs& dialogs_;
    unsigned long long shownVersion_ = ~0ULL;
    std::chrono::steady_clock::time_point lastReload_{};
    std::chrono::steady_clock::duration reloadTook_{};
};

} // namespace kestro
