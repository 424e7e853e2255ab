#pragma once
// The comms dialog ("Specify the Communications Settings") and the program's
// link layer: it owns the one serial port, remembers the choice of port and
// baud rate in "comms.txt", and writes the capture file "CaptureM.txt".
#include <cstdio>
#include <functional>
#include <string>

#include "serial/link.h"
#include "serial/portname.h"
#include "serial/tserial.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace kestro {

// How a text appears in the capture file: line ends shown as "[lf]"/"[cr]",
// factory-mode commands never written out.
std::string RenderCaptureText(const std::string& text);

class TSerialComms : public ui::Screen, public ILink {
public:
    explicit TSerialComms(ui::IDialogs& dialogs);
    ~TSerialComms() override;

    serial::TSerial Serial1;

    ui::Label Label1, Label5, Label6, Label7, LblDevice;
    ui::ComboBox CommPortBox, BaudRateBox;
    ui::Button BtnOpenComPort, BtnOK, BtnCancel;
    ui::Timer Timer1;

    // ILink
    void SendString(const std::string& command) override;
    const std::string& RxText() const override { return rxText_; }
    bool CaptureOn() const override { return captureOn_; }
    void WriteCapture(const std::string& text, const std::string& tag) override;
    void ToggleCaptureFile(const std::string& fileName) override;

    void LoadCommsFile();
    void SaveCommsFile();

    // Handlers
    void FormActivate();
    void CommPortBoxChange();
    void BaudRateBoxChange();
    void BtnOpenComPortClick();
    void Timer1Timer();
    void BtnOKClick();
    void BtnCancelClick();
    void Serial1Message(const std::string& message);

    std::string PortText() const { return CommPortBox.Text(); }
    std::string BaudText() const { return BaudRateBox.Text(); }

    // Runs after the port stopped working while open (cable pulled, adapter gone),
    // once the operator has been told; the main window shows it on its status line.
    std::function<void()> OnPortLost;
    // Runs when capture stopped without the operator's capture button (the file
    // could not be written, or the dialog was opened), so the screens' capture
    // buttons and lines can show it.
    std::function<void()> OnCaptureStopped;
    bool PortLost() const { return portLost_; }

    std::vector<ui::Place> Layout() const override;

private:
    void UpdateOpenButton();
    void UpdateDeviceLabel();
    void CaptureOff();
    void PortError();

    ui::IDialogs& dialogs_;
    std::string rxText_;
    bool captureOn_ = false;
    std::FILE* capture_ = nullptr;
    std::string captureName_;
    std::string lastCapture_;
    std::string loadedPort_, loadedBaud_;
    int openStep_ = 0;
    int openTicks_ = 0;
    bool portLost_ = false;
};

} // namespace kestro
