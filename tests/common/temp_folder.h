/*
 * Points the program folder at a fresh, empty temporary folder for the guard's lifetime, then back
 * at "./" before the folder is deleted; the members write, read and check files by name inside it.
 */
#pragma once
// A scratch program folder for one test: created empty, removed afterwards.
#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

#include "support/folder.h"

namespace kestro::test {

class TempFolder {
public:
    // dir_ is made before this body runs, so path() already names the created folder.
    TempFolder() { SetProgramFolder(path()); }
    ~TempFolder() { SetProgramFolder("./"); }
    std::string path() const { return dir_.path().toStdString() + "/"; }
    std::string file(const std::string& name) const { return path() + name; }
    void write(const std::string& name, const std::string& content) const
    {
        std::ofstream(file(name), std::ios::binary) << content;
    }
    std::string read(const std::string& name) const
    {
        // A missing file leaves the stream unopened, so read returns an empty string.
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) const { return QFile::exists(QString::fromStdString(file(name))); }

private:
    QTemporaryDir dir_;
};

} // namespace kestro::test
