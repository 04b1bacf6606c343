// soapgen: turns a service-model description into C++ (see format.md).
//
//   soapgen MODEL --header OUT.h --source OUT.cpp --include-as PATH [--namespace NS]
//           [--settings-include PATH] [--settings-namespace NS] [--unit NAME] [--split N]
//
// The unit a description declares must be named as the description's file; --unit generates it
// under another unit name instead. With --split N (N > 1) the source is split into N files, OUT.cpp
// and OUT_2.cpp to OUT_N.cpp. On a fault the tool prints "MODEL:LINE: error: REASON", writes
// nothing and exits with status 1.
#include "checker.h"
#include "emitter.h"
#include "error.h"
#include "parser.h"
#include "sources.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

namespace {

int usage() {
    std::cerr << "usage: soapgen MODEL --header OUT.h --source OUT.cpp --include-as PATH [--namespace NS]\n"
                 "               [--settings-include PATH] [--settings-namespace NS] [--unit NAME] [--split N]\n";
    return 2;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    std::string modelPath;
    std::map<std::string, std::string> opts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc) return usage();
            opts[arg.substr(2)] = argv[++i];
        } else if (modelPath.empty()) {
            modelPath = arg;
        } else {
            return usage();
        }
    }
    if (modelPath.empty() || !opts.count("header") || !opts.count("source") || !opts.count("include-as"))
        return usage();

    std::ifstream in(modelPath, std::ios::binary);
    if (!in) {
        std::cerr << modelPath << ": error: cannot read the file\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    soapgen::EmitOptions options;
    options.includeAs = opts["include-as"];
    options.sourceName = std::filesystem::path(modelPath).filename().string();
    if (opts.count("namespace")) options.cppNamespace = opts["namespace"];
    if (opts.count("settings-include")) options.settingsInclude = opts["settings-include"];
    if (opts.count("settings-namespace")) options.settingsNamespace = opts["settings-namespace"];

    int files = 1;
    if (opts.count("split")) {
        try {
            files = std::stoi(opts["split"]);
        } catch (const std::exception&) {
            files = 0;
        }
        if (files < 1 || files > 64) return usage();
    }
    std::ostringstream header, source;
    std::vector<std::ostringstream> extra(size_t(files - 1));
    std::vector<std::ostream*> extraStreams;
    for (auto& stream : extra) extraStreams.push_back(&stream);
    try {
        soapgen::Model model = soapgen::parse(text.str(), modelPath);
        soapgen::check(model, std::filesystem::path(modelPath).stem().string());
        if (opts.count("unit")) soapgen::renameUnit(model, opts["unit"]);
        soapgen::emit(model, options, header, source, extraStreams);
    } catch (const soapgen::Error& e) {
        std::cerr << soapgen::where(e.line) << ": error: " << e.what() << "\n";
        return 1;
    }
    const std::string sourcePath = opts["source"];
    const std::string stem = sourcePath.substr(0, sourcePath.size() - std::filesystem::path(sourcePath).extension().string().size());
    bool written = writeFile(opts["header"], header.str()) && writeFile(sourcePath, source.str());
    for (size_t k = 0; written && k < extra.size(); ++k)
        written = writeFile(stem + "_" + std::to_string(k + 2) + ".cpp", extra[k].str());
    if (!written) {
        std::cerr << modelPath << ": error: cannot write the generated files\n";
        return 1;
    }
    return 0;
}
