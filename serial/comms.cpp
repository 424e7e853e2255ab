/*
 * Implements the comms dialog and the link layer behind ILink. The dialog picks a port and baud
 * rate and opens Serial1 through a two-step sequence driven by the timer. The choice is saved to
 * comms.txt only when Proceed is clicked. Outgoing lines go through SendString, and complete '>'
 * to line-feed messages land in rxText_ through Serial1Message; both are copied to the capture
 * file while capture is on. Capture lines are flushed one at a time, and a failed write closes the
 * file, trims the partial line and fires OnCaptureStopped. Showing the dialog turns capture off
 * and resets the open sequence, and a port that stops working later is reported once through
 * PortError and OnPortLost.
 */
#include "serial/comms.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "serial/port_problem.h"
#include "support/clock.h"
#include "support/files.h"
#include "support/folder.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

const char* const kCommsFile = "comms.txt";

// Replaces the first `count` occurrences of `what`.
void ReplaceFirst(std::string& s, char what, const char* with, int count)
{
    std::size_t from = 0;
    for (int i = 0; i < count; ++i) {
        const auto p = s.find(what, from);
        if (p == std::string::npos) return;
        s.replace(p, 1, with);
        // Scanning resumes after the inserted text, so each pass finds the next original
        // occurrence instead of re-examining what was just put in.
        from = p + std::strlen(with);
    }
}

} // namespace

std::string RenderCaptureText(const std::string& text)
{
    std::string s = text;
    // For "A\r\nB\r\n" the two passes give "A[cr][lf]B[cr][lf]"; only the first four line feeds
    // and six carriage returns are marked, and any later ones stay raw.
    ReplaceFirst(s, '\n', "[lf]", 4);
    ReplaceFirst(s, '\r', "[cr]", 6);
    // A factory-mode command is replaced whole, so its parameters never reach the file; the enable
    // and disable forms get their own wording.
    if (Contains(s, "FAC=E ")) s = "Factory mode enabled";
    else if (Contains(s, "FAC=D ")) s = "Factory mode disabled";
    // Any other text still holding "FAC=" is replaced too; the two captions set just above hold no
    // "FAC=", so they survive this check.
    if (Contains(s, "FAC=")) s = "Factory mode message accepted";
    return s;
}

TSerialComms::TSerialComms(ui::IDialogs& dialogs) : dialogs_(dialogs)
{
    Caption = "Specify the Communications Settings";
    Width = 480;
    Height = 230;
    KCONTROL(Label1);
    KCONTROL(Label5);
    KCONTROL(CommPortBox);
    KCONTROL(Label6);
    KCONTROL(BaudRateBox);
    KCONTROL(LblDevice);
    KCONTROL(BtnOpenComPort);
    KCONTROL(Label7);
    KCONTROL(BtnOK);
    KCONTROL(BtnCancel);
    KTIMER(Timer1);

    Label1.Caption = "Select port and baud rate, then click on <Open Com Port>";
    Label1.FontColor = Colours::Blue;
    Label5.Caption = "Com Port:";
    CommPortBox.Items = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    Label6.Caption = "Baud Rate:";
    BaudRateBox.Items = {"1200", "2400", "4800", "9600", "19200", "38400", "57600"};
    BtnOpenComPort.Caption = "&Open Com Port";
    Label7.FontColor = Colours::Blue;
    BtnOK.Caption = "  &Proceed";
    BtnOK.Visible = false;
    BtnCancel.Caption = "  &Cancel";
    LblDevice.FontColor = Colours::Gray;
    // A port that does not open says why here, at length: it wraps rather than widen the dialog.
    LblDevice.WordWrap = true;
    // At 50 ms a tick, the 20 ticks that case 2 waits give a port about one second to open.
    Timer1.Interval = 50;
    Timer1.Enabled = false;

    OnShow = [this] { FormActivate(); };
    CommPortBox.OnChange = [this] { CommPortBoxChange(); };
    BaudRateBox.OnChange = [this] { BaudRateBoxChange(); };
    BtnOpenComPort.OnClick = [this] { BtnOpenComPortClick(); };
    BtnOK.OnClick = [this] { BtnOKClick(); };
    BtnCancel.OnClick = [this] { BtnCancelClick(); };
    Timer1.OnTimer = [this] { Timer1Timer(); };

    Serial1.SetDataBits(serial::d8bit);
    // Received bytes are framed from '>' through line feed, the whole message RxText reports;
    // neEvent routes port errors to OnError and so to PortError.
    Serial1.SetRxEventMode(serial::rxMessage);
    Serial1.SetMessageStartChar('>');
    Serial1.SetMessageEndChar('\n');
    Serial1.SetNotifyErrors(serial::neEvent);
    Serial1.SetDialogs(&dialogs_);
    Serial1.OnMessage = [this](const std::string& m) { Serial1Message(m); };
    Serial1.OnError = [this] { PortError(); };

    // These defaults stand until LoadCommsFile selects the saved ones.
    CommPortBox.Select("1");
    BaudRateBox.Select("9600");
}

TSerialComms::~TSerialComms()
{
    // The capture file is closed before the port goes inactive.
    CaptureOff();
    Serial1.SetActive(false);
}

std::vector<ui::Place> TSerialComms::Layout() const
{
    return {
        {"Label1", "", 0, 0, 1, 4},
        {"Label5", "", 1, 0}, {"CommPortBox", "", 1, 1},
        {"Label6", "", 1, 2}, {"BaudRateBox", "", 1, 3},
        {"LblDevice", "", 2, 0, 1, 4},
        {"BtnOpenComPort", "", 3, 0, 1, 2},
        {"Label7", "", 4, 0, 1, 4},
        {"BtnOK", "", 5, 2}, {"BtnCancel", "", 5, 3},
    };
}

// ---- Link layer -------------------------------------------------------------------

void TSerialComms::SendString(const std::string& command)
{
    // Clearing first keeps RxText empty until the reply to this command arrives, rather than
    // showing the previous reply.
    rxText_.clear();
    const std::string line = command + '\r';
    if (captureOn_) WriteCapture(line, "[out]");
    Serial1.WriteString(line);
}

void TSerialComms::Serial1Message(const std::string& message)
{
    rxText_ = message;
    if (captureOn_) WriteCapture(message, "[ in]");
}

void TSerialComms::WriteCapture(const std::string& text, const std::string& tag)
{
    // Nothing is written for an empty text or tag, without an open file, or when the text equals
    // the last stored rendering.
    if (text.empty() || tag.empty() || text == lastCapture_ || !capture_) return;
    const std::string rendered = RenderCaptureText(text);
    const DateTime now = Clock().Now();
    const std::string line = Clock().LongTime(now.hour, now.minute, now.second) + " " + tag + rendered + "\n";
    lastCapture_ = rendered;
    // The offset before writing lets a failed write be cut back to the end of the last whole line.
    const long before = std::ftell(capture_);
    // Flushing each line puts it on disk at once and surfaces a write error here rather than at
    // close.
    if (std::fwrite(line.data(), 1, line.size(), capture_) != line.size() || std::fflush(capture_) != 0) {
        // errno is read before CaptureOff, whose fclose may change it.
        const std::string reason = std::strerror(errno);
        CaptureOff();
        // Part of the line may have reached the file (closing flushes what is left):
        // the capture ends on a whole line.
        if (before >= 0) (void)::truncate(captureName_.c_str(), before);
        dialogs_.Message({"Capture File", "Writing the capture file \"" + captureName_ + "\" failed (" + reason
                                                + "). Capture has been turned off.",
                          ui::Buttons::OK, ui::Icon::Error});
        if (OnCaptureStopped) OnCaptureStopped();
    }
}

void TSerialComms::CaptureOff()
{
    captureOn_ = false;
    if (capture_) {
        std::fclose(capture_);
        capture_ = nullptr;
    }
}

void TSerialComms::ToggleCaptureFile(const std::string& fileName)
{
    // Called while capture is on, this only turns it off; otherwise it opens the file and starts
    // capture.
    if (captureOn_) {
        CaptureOff();
        return;
    }
    captureName_ = ProgramFile(fileName);
    // Append mode keeps the lines of earlier sessions in the same file.
    capture_ = std::fopen(captureName_.c_str(), "ab");
    if (!capture_) {
        dialogs_.Message({"Capture File", "The capture file \"" + captureName_ + "\" cannot be opened ("
                                              + std::strerror(errno) + "). Capture stays off.",
                          ui::Buttons::OK, ui::Icon::Error});
        return;
    }
    // Each session begins with a "[start]" line; if even that cannot be written, the file is
    // closed and captureOn_ stays false.
    const std::string start = "[start]\n";
    if (std::fwrite(start.data(), 1, start.size(), capture_) != start.size() || std::fflush(capture_) != 0) {
        const std::string reason = std::strerror(errno);
        std::fclose(capture_);
        capture_ = nullptr;
        dialogs_.Message({"Capture File", "The capture file \"" + captureName_ + "\" cannot be written ("
                                              + reason + "). Capture stays off.",
                          ui::Buttons::OK, ui::Icon::Error});
        return;
    }
    // Capture is marked on only after the file has proved writable.
    captureOn_ = true;
}

// ---- comms.txt --------------------------------------------------------------------

void TSerialComms::LoadCommsFile()
{
    std::string content, error;
    const std::string path = ProgramFile(kCommsFile);
    if (ReadFile(path, content, error)) {
        // Each line reselects both boxes from fixed positions of the "port,baud" text that
        // SaveCommsFile writes, so the last line decides.
        for (const std::string& line : SplitLines(content)) {
            CommPortBox.Select(Mid(line, 1, 1));
            BaudRateBox.Select(Mid(line, 3, 5));
        }
    } else {
        // A file that is there but cannot be read is worth a word; a missing one is not.
        struct stat st {};
        // A successful stat means the file exists but could not be read, which earns a warning; a
        // missing file falls back to the defaults below without a word.
        if (::stat(path.c_str(), &st) == 0)
            dialogs_.Message({"Comms Settings", error + " Port 1 and 9600 baud are chosen instead.", ui::Buttons::OK,
                              ui::Icon::Warning});
        CommPortBox.Select("1");
        BaudRateBox.Select("9600");
    }
    // The loaded choice is remembered so SaveCommsFile can skip the write when nothing changed.
    loadedPort_ = CommPortBox.Text();
    loadedBaud_ = BaudRateBox.Text();
    UpdateOpenButton();
    UpdateDeviceLabel();
}

void TSerialComms::SaveCommsFile()
{
    // An unchanged port and baud rate are not rewritten.
    if (PortText() == loadedPort_ && BaudText() == loadedBaud_) return;
    std::string error;
    if (WriteFileAtomically(ProgramFile(kCommsFile), PortText() + "," + BaudText() + "\n", error)) {
        // The remembered values follow only a successful write; after a failure they keep the old
        // ones, so the next Proceed tries again.
        loadedPort_ = PortText();
        loadedBaud_ = BaudText();
    } else {
        dialogs_.Message({"Comms Settings", error, ui::Buttons::OK, ui::Icon::Error});
    }
}

// ---- The dialog -------------------------------------------------------------------

void TSerialComms::UpdateOpenButton()
{
    BtnOpenComPort.Enabled = !CommPortBox.Text().empty() && !BaudRateBox.Text().empty();
}

void TSerialComms::UpdateDeviceLabel()
{
    // Gray is restored here because a failed open turns the label red.
    LblDevice.FontColor = Colours::Gray;
    const int port = TextToInteger(CommPortBox.Text());
    // Only ports 1 to 9, the ones the box offers, are resolved to a device path; any other value
    // empties the label.
    if (port < 1 || port > 9) {
        LblDevice.Caption.clear();
        return;
    }
    LblDevice.Caption = "Com" + CommPortBox.Text() + " is " + serial::ResolvePortDevice(port);
}

void TSerialComms::FormActivate()
{
    // Every showing starts clean: no status text, Proceed hidden and lastCapture_ emptied.
    Label7.Caption.clear();
    lastCapture_.clear();
    BtnOK.Visible = false;
    if (captureOn_) {
        CaptureOff();
        // The windows that show the capture state follow at once, not when the dialog closes.
        if (OnCaptureStopped) OnCaptureStopped();
    }
    UpdateOpenButton();
    UpdateDeviceLabel();
    // With openStep_ at 0 the timer does nothing until the Open button sets step 1.
    openStep_ = 0;
    Timer1.Enabled = true;
}

void TSerialComms::CommPortBoxChange()
{
    // Changing the port closes the open one, so the new choice takes effect only through Open Com
    // Port.
    Serial1.SetActive(false);
    UpdateOpenButton();
    UpdateDeviceLabel();
}

void TSerialComms::BaudRateBoxChange()
{
    // A new baud rate likewise needs the port opened again.
    Serial1.SetActive(false);
    UpdateOpenButton();
}

void TSerialComms::BtnOpenComPortClick()
{
    Label7.Caption = "Opening port...";
    // The click only sets step 1; the next timer tick does the opening, after this caption has
    // been set.
    openStep_ = 1;
}

void TSerialComms::Timer1Timer()
{
    // Step 1 configures and activates the port, step 2 polls each tick until it is active or 20
    // ticks have passed, and step 0 does nothing.
    switch (openStep_) {
    case 1:
        // A port still active here was opened before and not closed by a box change, so the
        // operator must choose again.
        if (Serial1.Active()) {
            Label7.Caption = "That Port is already open. Select again.";
            openStep_ = 0;
            break;
        }
        Serial1.SetBaudrate(TextToInteger(BaudRateBox.Text()));
        Serial1.SetPort(TextToInteger(CommPortBox.Text()));
        // Clearing portLost_ lets PortError report a later failure of this new opening.
        portLost_ = false;
        Serial1.SetActive(true);
        openTicks_ = 0;
        openStep_ = 2;
        break;
    case 2:
        ++openTicks_;
        if (Serial1.Active()) {
            Label7.Caption = "Port open on Com" + CommPortBox.Text() + ", at " + BaudRateBox.Text() + " baud";
            BtnOK.Visible = true;
            Serial1.AbortReads();
            openStep_ = 0;
        } else if (openTicks_ == 20) {
            Label7.Caption = "Port failed to open. Select again.";
            // Without an error code there is nothing to explain, and the device label keeps its
            // text.
            if (Serial1.ErrorCode() != 0) {
                LblDevice.Caption = "Com" + CommPortBox.Text() + ": "
                                    + serial::PortOpenProblem(Serial1.DevicePath(), Serial1.ErrorCode());
                LblDevice.FontColor = Colours::Red;
            }
            openStep_ = 0;
        }
        break;
    default: break;
    }
}

void TSerialComms::BtnOKClick()
{
    // The timer stops first so no open step runs behind a closed dialog.
    Timer1.Enabled = false;
    // Only Proceed saves the choice; Cancel leaves comms.txt as it was.
    SaveCommsFile();
    Close(ui::ModalResult::OK);
}

void TSerialComms::BtnCancelClick()
{
    Timer1.Enabled = false;
    Close(ui::ModalResult::Cancel);
}

void TSerialComms::PortError()
{
    // Errors while the port still works, or after the loss was already reported, are ignored: one
    // loss gives one message until case 1 opens the port again.
    if (!Serial1.Failed() || portLost_) return;
    portLost_ = true;
    dialogs_.Message({"Serial Port",
                      "The serial port Com" + std::to_string(Serial1.Port()) + " (" + Serial1.DevicePath()
                          + ") has stopped working. Check the cable or the adapter, then open the port again with <Comms>.",
                      ui::Buttons::OK, ui::Icon::Error});
    if (OnPortLost) OnPortLost();
}

} // namespace kestro
