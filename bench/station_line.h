#pragma once
// How the line benchmarks begin: the full station simulated on a pseudo-terminal
// by its own process (so the CPU time measured is the program's alone), and the
// program's port opened on it.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "bench/full_station.h"
#include "serial/comms.h"

namespace kestro::bench {

// Writes the station file into `dir`, starts the simulator there and points COM1 at
// its pseudo-terminal; false, with the reason on standard error, when it did not start.
inline bool StartSimulatedStation(QProcess& sim, const QTemporaryDir& dir, const FullStation& station, int turnaroundMs)
{
    const QString stationFile = dir.filePath("station.json");
    QFile f(stationFile);
    f.open(QIODevice::WriteOnly);
    f.write(station.json.c_str());
    f.close();
    const QString tty = dir.filePath("ttySIM");
    sim.start(KESTRO_SIM_PATH, {"--station", stationFile, "--link", tty, "--baud", "9600", "--turnaround",
                                QString::number(turnaroundMs), "--exit-with-parent"});
    for (int i = 0; i < 100 && !QFile::exists(tty); ++i) QThread::msleep(50);
    if (!QFile::exists(tty)) {
        sim.waitForFinished(1000);
        std::fprintf(stderr, "the simulator did not start: %s\n", sim.readAllStandardError().constData());
        return false;
    }
    setenv("KESTRO_COM1", tty.toLocal8Bit().constData(), 1);
    return true;
}

// Opens COM1 at the simulator's 9600 baud; false, said on standard error, when it did not open.
inline bool OpenStationPort(TSerialComms& comms)
{
    comms.Serial1.SetBaudrate(9600);
    comms.Serial1.SetPort(1);
    comms.Serial1.SetActive(true);
    if (comms.Serial1.Active()) return true;
    std::fprintf(stderr, "the port did not open\n");
    return false;
}

} // namespace kestro::bench
