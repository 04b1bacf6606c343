#pragma once
#include <QString>

struct HostOptions {
    QString database;        // the ERP database file (it must exist: make_demo_db creates one)
    QString module;          // the module library to load
    QString user;            // database user of the session
    QString language = "1";  // LANGUAGE handed to the module
    QString company = "1";   // DEFAULT COMPANY handed to the module
    QString screenshot;      // when set: save a picture of the opened screen there and quit
    bool modal = false;
};

/// Reads the command line (before any display is opened); prints usage and exits on --help or a bad one.
HostOptions parseHostOptions(int argc, char** argv);
