#pragma once
// A model of the 450 family as data. The family's screen asks its model what
// it has, where its settings stand and how it asks and pauses, instead of
// testing a model code; whatever a description leaves empty is the family's.
//
// A model's settings are the family's rows with the model's overlay: a row the
// overlay names takes the overlay's prompt, items, limits and entry, a row it
// lists as absent is not there at all, and every row stands where the model's
// layout puts it.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/modem_models.h"
#include "screens/common/config_memory.h"
#include "screens/common/modem_log.h"
#include "screens/common/params.h"
#include "screens/modem450/modem450_tables.h"
#include "trends/modem_readings.h"

namespace kestro {

class TDetail450T;
// A model's own tables, a friend of the family's screen: one specialisation a model.
template <class M> struct ModelTables;

// What a model's overlay changes in one family row; an empty member keeps the family's.
struct RowOverlay {
    const char* mnemonic;
    // An edit box's prompt; a list's prompt on entering it (a local unit's where
    // the next member gives a distant unit's).
    const char* prompt = nullptr;
    const char* distantPrompt = nullptr;
    const char* confirm = nullptr;
    std::span<const ListItem> items = {};
    std::optional<double> min = {};
    Entry (TDetail450T::*entry)(const ParamRow<TDetail450T>& row, const std::string& typed) const = nullptr;
    bool (TDetail450T::*enabled)() const = nullptr;
};

// A family control (by its form name) and the model's own caption for it.
struct ControlCaption {
    const char* control;
    const char* caption;
};

// The load preview's words that differ by model.
struct PreviewTexts {
    const char* powerUnit;
    const char* sweepText;
    const char* txTitle;
    const char* rxTitle;
    const char* unitTitle;
};

struct Model450 {
    using Steps = std::span<const CommandStep<TDetail450T>>;

    // ---- Identity ------------------------------------------------------------------------------
    int code;          // as the screen and the decoders know the model: 450, 451 (the 450T), 410, 5120
    const char* name;  // "QRV-450T"

    // ---- What it has (beside what the registry says of it: Registered()) -----------------------
    bool uncodedFec = false;         // " None (uncoded)" heads the FEC type lists
    bool localRemoteChoice = false;  // the local/remote list, from software 1.11 (a 450R always)
    bool readsIdentity = false;      // learns its model from its own "EID?" in the first read
    int rateCommandWidth = 8;        // characters of a data rate in its command
    double bpskMaxRate = 1024, maxRate = 2048; // kbps
    bool trimsBpskRate = false;      // a rate above the BPSK limit is shown as the limit
    ModemFamily readings = ModemFamily::M450; // how its status answers read (Eb/No, buffer, on line, carrier)
    int faultAsks = 1;               // "FLT?" asked this many times in a row before the loop goes on

    // ---- Settings -------------------------------------------------------------------------------
    std::span<const FieldPlace> layout;      // where each setting stands in "MGC?"
    std::span<const RowOverlay> overlay = {};
    std::span<const char* const> absent = {}; // family rows the model does not have

    // ---- Steps: empty, the family's -----------------------------------------------------------
    // The Utilities view's cycle of reads; the family's buffer centring and
    // clock setting follow it whatever the model. The configuration read runs on
    // the screen's configuration steps (CfgCID ...).
    Steps firstRead = {}, statusLoop = {}, utilityCycle = {}, configRead = {};
    // Settings the unit may adjust others for when it takes them: the
    // configuration is read again after each (a value its field cannot hold
    // whole is read back whatever the setting).
    std::span<const char* const> rereadAfter = {};
    int loopRestartStep = 1; // where the status loop starts again after a time-out
    int utilFirstStep = 1;   // where the Utilities cycle starts
    int afterLogStep = 1;    // where the Logs machine goes after a download
    // The Configuration view's button, in the view and elsewhere.
    const char* rereadCaption = "Re-Read Con&fig";
    const char* configureCaption = "Con&figure";
    // A typed circuit ID goes out in capitals and its box shows it as sent, or goes
    // out as typed (padded to its width) and the box keeps the text as typed.
    enum class CircuitIdCase { Capitals, AsTyped };
    CircuitIdCase circuitId = CircuitIdCase::Capitals;
    // What the Log view says: the count's digits, a download read whole, a log the unit would not clear.
    ModemLogTexts log{.eventsDigits = 2};
    // Family controls the model words its own way, and those it never shows (by form name).
    std::span<const ControlCaption> captions = {};
    std::span<const char* const> hidden = {};
    // The window's caption from the opening until the unit's own identity is read
    // (a model that reads it itself); nullptr: the caption from the identity text.
    const char* openingCaption = nullptr;
    const char* identityOptions = nullptr; // what its options field shows once the identity is read
    const char* maskPrompt = "Check boxes of desired alarms to be masked";
    // After a change taken: the instruction shown a tick before the messages;
    // nullptr: the messages at once.
    const char* acceptedInstruction = nullptr;
    // A model without the FEC type setting: what its FEC type lists show, disabled
    // and never chosen; empty: the lists the options give, as settings.
    std::span<const ListItem> fecTypes = {};

    // ---- How it asks and pauses -----------------------------------------------------------------
    const ConfigMemoryModel* memory = nullptr; // nullptr: the family's
    const PreviewTexts* preview = nullptr;     // nullptr: the family's
    int pauseTicks = 20;          // after a refused change, before the re-read
    bool askAtOnce = false;       // the confirmation opens at once
    bool lockOnYes = true;        // a Yes locks the panel until the unit's answer
    const char* timeoutNotice = "Communications were timed out, check system set-up";
    bool captureSteps = true;     // the capture file names each step
    bool slowTestMode = true;     // "TST" gets three seconds to answer

    // The model registry's entry of this model: its identity, its fault word, and
    // whether it has uplink power control (the AUPC group, "REB?"/"PLI?" after
    // "TXO?", the AUPC preview).
    const ModemModel& Registered() const;
};

// The family's descriptions; the plain 450 is the family's base.
const Model450& Qrv450();
const Model450& Qrv450T();
// The 450 family's model with this code; nullptr when the family has none.
const Model450* Model450ByCode(int code);

// A model's table: the family's rows with its overlay, placed by its layout.
const ParamTable<TDetail450T>& ModelParams(const Model450& model);

} // namespace kestro
