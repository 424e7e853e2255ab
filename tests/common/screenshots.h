#pragma once
// Pictures for the manual: a test that can draw its window saves it where
// KESTRO_SCREENSHOTS names, in the Fusion style so that every machine draws it alike.
#include <QApplication>
#include <QDir>
#include <QString>
#include <QStyleFactory>

#include <cstdlib>

namespace kestro::test {

// The folder to save pictures in; empty when none are wanted.
inline QString Shots()
{
    const char* dir = std::getenv("KESTRO_SCREENSHOTS");
    if (!dir) return {};
    QDir().mkpath(dir);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    return QString::fromLocal8Bit(dir);
}

} // namespace kestro::test
