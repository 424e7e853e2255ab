#pragma once
// The detail screen of the 410 modem and of the DUV-5120, which answers to the
// same commands. What the two models are is their description (modem410.cpp):
// the 66-character layout, the overlay on the family's rows (prompts, items
// without offset QPSK, limits) and the rows they lack, their own first read
// ("EID?"), status loop, Utilities cycle and configuration read ("CID?" and
// "MGC?"), the settings after which it is read again, how their status answers
// read, "FLT?" asked three times, their captions, opening caption, Log notes,
// FEC type entries and circuit ID case, memory and preview texts, confirmation
// at once and an 11-tick pause. The overrides below are what no description
// says, sequences and rules of their own:
//
// - the identity read by the screen itself and the fields it fills;
// - the configuration's entry, its answer and refusal, its lock rule, the
//   modulation and buffer rules with their data-rate trim, and its messages;
// - the events log only, through a chosen file;
// - the Utilities view's enable rule.
#include "screens/modem450/modem450.h"

namespace kestro {

// The 410's and the 5120's descriptions.
const Model450& Qrv410();
const Model450& Duv5120();

class TDetailModem : public TDetail450T {
public:
    TDetailModem(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                 UnitSite site = {});

    // BtnSendToUnit is the form's "Edit1" here.
    // What its own "EID?" says: model, IF band, options.
    ui::Panel ModelNo, IFband, RXoption;
    void ClearStatus() override;

    std::vector<ui::Place> Layout() const override;

protected:
    Go OnEID(const std::string& r) override;
    Go NoEID(const std::string& r) override;

    void ConfigEntry() override;
    void ApplyLock(bool lockRequest) override;
    void ApplyRateLimits() override;
    void EnterDataRate(bool tx) override;
    void ShowInstructionMessages() override;
    Go OnMGC(const std::string& r) override;
    Go NoMGC(const std::string& r) override;
    Go OnLogNUE(const std::string& r) override;

    std::string& EventFileName() override;
    void LogEntry() override;
    void LogSteps() override;

    void UtilityEnableRule() override;

private:
    friend struct ModelTables<TDetailModem>;
    void DownloadFinished();
    // The modulation and buffer rules and the data-rate limits; `trim` also moves
    // a rate outside them onto the limit.
    void RateRules(bool trim);
    std::string modelName_;
};

} // namespace kestro
