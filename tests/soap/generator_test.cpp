// soapgen on model descriptions with faults: each must fail with the line and reason, and write
// nothing; a sound description must pass.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds copies of everything a test looks at, because the directory the generator wrote to is
// deleted before the caller receives the result.
struct GeneratorRun {
    // -1 when the process crashed, so that a crash cannot pass for the exit code 1 of a refused
    // model.
    int exitCode;
    QString errors;
    // True when either file exists, so half of the pair already counts as written.
    bool wroteFiles;
    QString header;    ///< the generated header, when written
    QString generated; ///< header and source, as written
};

void writeFile(const QString& path, const char* text) {
    // Opened without text translation, so the line breaks reach the disk exactly as in the
    // literal. The file is closed on return, which means the content is complete before the
    // generator starts.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

/// Runs soapgen on UNIT.svc; `included`, when given, is written beside it as part.svc.
GeneratorRun runGenerator(const QString& unit, const char* description, const char* included = nullptr,
                          const QStringList& options = {}) {
    // A fresh directory for each run, so output left by an earlier run can never count as written
    // by this one.
    QTemporaryDir dir;
    // The file name carries the unit name because the generator compares it with the description's
    // unit line, as the UnitNamedOtherwise case shows.
    const QString model = dir.filePath(unit + ".svc");
    writeFile(model, description);
    if (included) writeFile(dir.filePath("part.svc"), included);
    QProcess process;
    // Two runs get different directories, so tests that compare their generated text rely on no
    // part of these paths reaching the output. The fixed name after --include-as keeps the include
    // the same in both.
    process.start(QStringLiteral(SOAPGEN_PATH),
                  QStringList{model, "--header", dir.filePath("out.h"), "--source", dir.filePath("out.cpp"),
                              "--include-as", "out.h"} +
                      options);
    // Waits at most 30 seconds; a generator that cannot be started also fails here.
    EXPECT_TRUE(process.waitForFinished(30000));
    QString header, generated;
    // The header is read first, so the combined text is the header followed by the source. A
    // missing file is skipped and leaves its text empty, which is the normal outcome for a faulty
    // model.
    for (const char* name : {"out.h", "out.cpp"}) {
        QFile out(dir.filePath(name));
        if (!out.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(out.readAll());
        if (QLatin1String(name) == QLatin1String("out.h")) header = text;
        generated += text;
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()),
            QFile::exists(dir.filePath("out.h")) || QFile::exists(dir.filePath("out.cpp")), header, generated};
}

// One row of the fault table. The included text comes last and defaults to null, so rows with a
// single file can leave it out.
struct BadModel {
    const char* name;
    const char* description;
    const char* where;  ///< ":LINE:" expected in the message ("part.svc:LINE:" for the included file)
    const char* reason; ///< part of the message
    const char* included = nullptr; ///< part.svc, which the description may include
};

class BadModelTest : public ::testing::TestWithParam<BadModel> {};

// The place and the reason are searched for separately, so a row quotes only the parts of the
// message it cares about. Exit code 1 is required exactly, which tells a reported fault from a
// crash.
TEST_P(BadModelTest, FailsWithLineAndReasonAndWritesNothing) {
    const GeneratorRun run = runGenerator("Bad", GetParam().description, GetParam().included);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QLatin1String(GetParam().where))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QLatin1String(GetParam().reason))) << run.errors.toStdString();
    EXPECT_FALSE(run.wroteFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadModelTest,
    ::testing::Values(
        BadModel{"DuplicateClass",
                 "unit Bad\nnamespace n = \"urn:n\"\ncomplex \"A\" in n as Pessoa2\ncomplex \"B\" in n as Pessoa2\n",
                 ":4:", "duplicate name 'Pessoa2' in unit Bad"},
        BadModel{"ElementClashesWithArray",
                 "unit Bad\nnamespace n = \"urn:n\"\narray \"Pedido\" in n of text\n"
                 "complex \"Pedido\" in n as Pedido2 element Pedido\n",
                 ":4:", "duplicate name 'Pedido'"},
        BadModel{"UnknownKind",
                 "unit Bad\nnamespace n = \"urn:n\"\ncomplex \"A\" in n\n  x text; y Missing2\n", ":4:",
                 "unknown kind 'Missing2'"},
        BadModel{"UnknownArrayElement", "unit Bad\nnamespace n = \"urn:n\"\narray \"A\" in n of Nowhere\n", ":3:",
                 "unknown kind 'Nowhere'"},
        BadModel{"UnknownBase", "unit Bad\nnamespace n = \"urn:n\"\ncomplex \"A\" in n base VO\n", ":3:",
                 "unknown base class 'VO'"},
        BadModel{"UnknownNamespace", "unit Bad\ncomplex \"A\" in nowhere\n", ":2:", "unknown namespace 'nowhere'"},
        BadModel{"UnknownParameterKind",
                 "unit Bad\nnamespace n = \"urn:n\"\ninterface I {A6A849BF-5D18-B19D-674A-39B261FB9539} in n\n"
                 "  op(a: Nothing) -> text\n",
                 ":4:", "unknown kind 'Nothing'"},
        BadModel{"HeaderIsNoHeaderClass",
                 "unit Bad\nnamespace n = \"urn:n\"\ncomplex \"H\" in n\n"
                 "interface I {A6A849BF-5D18-B19D-674A-39B261FB9539} in n\n  header H \"H\" in n hmtAll notrequired\n",
                 ":5:", "header class 'H'"},
        BadModel{"InheritanceCycle",
                 "unit Bad\nnamespace n = \"urn:n\"\ncomplex \"A\" in n base B\ncomplex \"B\" in n base A\n", ":",
                 "derives from itself"},
        BadModel{"ItemsOnScalar", "unit Bad\nnamespace n = \"urn:n\"\ncomplex \"A\" in n\n  x text [items \"y\"]\n",
                 ":4:", "has an item name but is no array"},
        BadModel{"MemberClash", "unit Bad\nnamespace n = \"urn:n\"\ncomplex \"A\" in n\n  Status text; SetStatus int32\n",
                 ":4:", "clashes with property 'Status'"},
        BadModel{"DuplicateOperation",
                 "unit Bad\nnamespace n = \"urn:n\"\ninterface I {A6A849BF-5D18-B19D-674A-39B261FB9539} in n\n"
                 "  op() -> text\n  op(a: text) -> text\n",
                 ":5:", "operation 'op' is declared twice"},
        BadModel{"ResultWithoutReturnName",
                 "unit Bad\nnamespace n = \"urn:n\"\ninterface I {A6A849BF-5D18-B19D-674A-39B261FB9539} in n\n"
                 "  op() -> text [param flags 4]\n",
                 ":4:", "needs method information"},
        BadModel{"BadGuid", "unit Bad\nnamespace n = \"urn:n\"\ninterface I {not-a-guid} in n\n", ":3:",
                 "is not a GUID"},
        BadModel{"MissingIn", "unit Bad\nnamespace n = \"urn:n\"\ncomplex \"A\" n\n", ":3:", "expected 'in'"},
        BadModel{"UnclosedParenthesis",
                 "unit Bad\nnamespace n = \"urn:n\"\ninterface I {A6A849BF-5D18-B19D-674A-39B261FB9539} in n\n"
                 "  op(a: text\n",
                 ":", "unclosed parenthesis"},
        BadModel{"UnitNamedOtherwise", "unit Other\n", ":1:", "file named for 'Bad'"},
        BadModel{"KeywordAsClassName", "unit Bad\nnamespace n = \"urn:n\"\ncomplex \"class\" in n\n", ":3:",
                 "not a valid class or type name"},
        // Faults in an included file are reported at its own file and line.
        BadModel{"DuplicateAcrossFiles",
                 "unit Bad\nnamespace n = \"urn:n\"\ncomplex \"A\" in n as A2\ninclude \"part.svc\"\n", "part.svc:2:",
                 "first declared at", "# parties\ncomplex \"B\" in n as A2\n"},
        BadModel{"UnknownKindInIncludedFile", "unit Bad\nnamespace n = \"urn:n\"\ninclude \"part.svc\"\n",
                 "part.svc:2:", "unknown kind 'Missing'", "complex \"B\" in n\n  x Missing\n"},
        BadModel{"SyntaxFaultInIncludedFile", "unit Bad\nnamespace n = \"urn:n\"\ninclude \"part.svc\"\n",
                 "part.svc:3:", "expected 'in'", "\n\ncomplex \"B\" n\n"},
        BadModel{"MissingIncludedFile", "unit Bad\n\ninclude \"nowhere.svc\"\n", "Bad.svc:3:",
                 "cannot read the included file 'nowhere.svc'"},
        BadModel{"IncludeCycle", "unit Bad\ninclude \"part.svc\"\n", "part.svc:1:", "includes itself",
                 "include \"part.svc\"\n"},
        BadModel{"LeavesOutAnUnknownType",
                 "unit Bad\nnamespace n = \"urn:n\"\n\ninclude \"part.svc\" except B2, Bx\n", "Bad.svc:4:",
                 "'Bx' is left out but 'part.svc' declares no such type", "complex \"B\" in n as B2\n"},
        BadModel{"KeepsAnUnknownType",
                 "unit Bad\nnamespace n = \"urn:n\"\n\ninclude \"part.svc\" only B2, Bx\n", "Bad.svc:4:",
                 "'Bx' is kept but 'part.svc' declares no such type", "complex \"B\" in n as B2\n"},
        BadModel{"KeepsAndLeavesOut", "unit Bad\nnamespace n = \"urn:n\"\ninclude \"part.svc\" only B2 except B2\n",
                 "Bad.svc:3:", "a second list of types to leave out", "complex \"B\" in n as B2\n"},
        BadModel{"KeepsATypeWithoutWhatItUses",
                 "unit Bad\nnamespace n = \"urn:n\"\ninclude \"part.svc\" only B2\n", "part.svc:",
                 "C2", "complex \"B\" in n as B2\n  c C2\ncomplex \"C\" in n as C2\n"},
        BadModel{"UnitInIncludedFile", "unit Bad\ninclude \"part.svc\"\n", "part.svc:1:", "a second 'unit'",
                 "unit Other\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the fault table: a generator that refused everything would pass those cases
// but not this one. The model includes a class with a property of its own type, which must not be
// mistaken for an inheritance cycle.
TEST(Generator, ASoundDescriptionPasses) {
    const GeneratorRun run = runGenerator("Good", "unit Good\nnamespace n = \"urn:n\"\n"
                                         "defaults [optional, nillable] [optional]\n"
                                         "complex \"A\" in n as A2 element A\n  x text; self A2\n"
                                         "array \"ArrayOfA\" in n of A2\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.wroteFiles);
}

TEST(Generator, ADescriptionGeneratedUnderAnotherUnitNameDiffersOnlyInThatName) {
    // Has a class, a property and an interface that uses the class, so the unit name is exercised
    // for both types and operations.
    const char* description = "unit Good\nnamespace n = \"urn:n\"\ncomplex \"A\" in n\n  x text\n"
                              "interface I {A6A849BF-5D18-B19D-674A-39B261FB9539} in n\n  op(a: A) -> text\n";
    // Its exit code needs no check: a failed run would leave an empty text, and the comparison
    // below would fail.
    const GeneratorRun own = runGenerator("Good", description);
    // The file is still Good.svc and still says "unit Good"; only the option changes the name used
    // in the output.
    const GeneratorRun twin = runGenerator("Good", description, nullptr, {"--unit", "Twin"});
    ASSERT_EQ(twin.exitCode, 0) << twin.errors.toStdString();
    EXPECT_TRUE(twin.generated.contains("namespace services::Twin {"));
    // The closing quote is part of the search, so it catches a string literal that ends in the old
    // unit name but allows a mention of Good.svc, the file that was really read.
    EXPECT_FALSE(twin.generated.contains("Good\""));
    // A copy, because replace changes the string in place.
    QString renamed = own.generated;
    // The first replacement also turns "Good.svc" into "Twin.svc"; the second puts the file name
    // back, since both runs read the same file. So "services::Good" ends as "services::Twin" while
    // "Good.svc" stays.
    EXPECT_EQ(renamed.replace("Good", "Twin").replace("Twin.svc", "Good.svc"), twin.generated); // same source

    // A C++ keyword cannot name the generated namespace, so a unit name given as an option must be
    // checked as well, and before anything is written.
    const GeneratorRun bad = runGenerator("Good", description, nullptr, {"--unit", "class"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.errors.contains("not a valid unit name")) << bad.errors.toStdString();
    EXPECT_FALSE(bad.wroteFiles);
}

// A unit that includes another unit's group of types gives them its own class names and leaves
// out the types it does not declare; property names are never renamed.
TEST(Generator, IncludeRenamesClassesAndLeavesOutTypes) {
    // Both renames apply to the names as part.svc declares them and do not chain: class A2 becomes
    // A3 and element class A becomes A2, not A3. C2 can be left out because neither A2 nor B2 uses
    // it; its own reference to A2 goes with it. The line break inside the parentheses checks that
    // the list may span lines.
    const GeneratorRun run = runGenerator("Good",
                                          "unit Good\nnamespace n = \"urn:n\"\n"
                                          "include \"part.svc\" rename (A2 = A3,\n    A = A2) except C2\n",
                                          "defaults [optional, nillable] [optional]\n"
                                          "complex \"A\" in n as A2 element A\n  Next A2; Other B2\n"
                                          "complex \"B\" in n as B2 element B\n  A2 text\n"
                                          "complex \"C\" in n as C2\n  Back A2\n");
    // Stops the test here on failure, since searching an empty header would only add misleading
    // failures.
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.header.contains("class A3 : public soap::TRemotable")) << run.header.toStdString();
    // The element class takes the freed name A2 and derives from the renamed type class.
    EXPECT_TRUE(run.header.contains("class A2 : public ::services::Good::A3"));
    // The property Next was declared with type A2, so its getter has to follow the rename to A3.
    EXPECT_TRUE(run.header.contains("::services::Good::A3* Next() const"));
    // B2 has a text property that happens to be called A2; it shares the name of a renamed class
    // and must keep it.
    EXPECT_TRUE(run.header.contains("QString& A2() const"));
    EXPECT_FALSE(run.header.contains("class C2"));

    // The same group kept by name: only the types listed, under their new names.
    const GeneratorRun kept = runGenerator("Good",
                                           "unit Good\nnamespace n = \"urn:n\"\n"
                                           "include \"part.svc\" rename (B2 = B5) only (B2,\n    D)\n",
                                           "complex \"A\" in n as A2\n  Next A2\n"
                                           "complex \"B\" in n as B2 element B\n  A2 text; d D\n"
                                           "enum \"D\" in n\n  X, Y\n");
    // The only list uses the names declared in part.svc, so it says B2 although the class comes
    // out as B5. D has to be listed too, because B2 has a property of that type, and keeping a
    // type without what it uses is a fault.
    ASSERT_EQ(kept.exitCode, 0) << kept.errors.toStdString();
    EXPECT_TRUE(kept.header.contains("class B5 : public soap::TRemotable")) << kept.header.toStdString();
    // Element class B comes along with its type without being listed, and keeps its name because
    // the rename mentions only B2.
    EXPECT_TRUE(kept.header.contains("class B : public ::services::Good::B5"));
    EXPECT_TRUE(kept.header.contains("enum class D"));
    // A2 is not listed and must be gone. B2's text property of the same name is not a use of the
    // class; otherwise this run would have been refused.
    EXPECT_FALSE(kept.header.contains("class A2"));
}

} // namespace
