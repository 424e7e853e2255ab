#pragma once
// A detail screen over the real serial layer, against the demo station's
// simulator behind a pseudo-terminal: the port is opened as an operator opens
// it (COM8 pointed at the pseudo-terminal), and the screen's step timer is
// ticked by hand while the serial thread delivers the replies in real time.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

#include "serial/comms.h"
#include "sim/simulator_port.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

namespace kestro::test {

template <class Screen> class OnSimulator : public ::testing::Test {
protected:
    TempFolder folder;
    ScriptedDialogs dialogs;
    sim::SimulatorPort port{sim::Station::Default()};
    std::unique_ptr<TSerialComms> comms;
    std::unique_ptr<Screen> screen;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(port.Start({.baud = 0}, &error)) << error;
        ::setenv("KESTRO_COM8", port.slavePath().c_str(), 1);
        comms = std::make_unique<TSerialComms>(dialogs);
        comms->LoadCommsFile();
        comms->CommPortBox.Select("8");
        comms->FormActivate();
        comms->BtnOpenComPortClick();
        comms->Timer1Timer();
        comms->Timer1Timer();
        ASSERT_TRUE(comms->Serial1.Active()) << comms->Label7.Caption;
    }
    void TearDown() override
    {
        screen.reset();
        comms.reset();
        ::unsetenv("KESTRO_COM8");
    }

    // One tick of the step timer (and of the question timer when it runs); while
    // a reply is awaited, the serial thread gets up to one tick's worth of real
    // time to deliver it.
    void Tick()
    {
        QElapsedTimer t;
        t.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            if (!screen->Busy || !comms->RxText().empty()) break;
            ::usleep(500);
        } while (t.elapsed() < 50);
        screen->Timer2Timer();
        if (screen->TimerModalBox.Enabled) screen->TimerModalBoxTimer();
    }
    bool RunUntil(const std::function<bool()>& done, int maxTicks = 2000)
    {
        for (int i = 0; i < maxTicks && !done(); ++i) Tick();
        return done();
    }
    bool RunToIdle(int step)
    {
        return RunUntil([&] { return screen->Step == step && !screen->Busy && screen->StepRequest == 0; });
    }
};

} // namespace kestro::test
