/*
 * Runs the db layer's statements on an SQLite database. The driver opens and sets up the handle,
 * and its prepare returns statements that borrow it: they are bound, stepped, read cell by cell or
 * as a whole row, and reset for the next run. SQL functions and table functions are moved to the
 * heap and given to the engine, which calls them through plain callbacks that turn their
 * exceptions into engine errors. Engine failures go through engineError, which adds the kind and,
 * for a file that cannot be opened, the cause.
 */
#include "platform/db/sqlite_driver.h"

#include "platform/core/safe_file.h"
#include "platform/db/errors.h"
#include "platform/db/sqlite_file_locks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace db {
namespace {

DatabaseError::Kind kindOf(int rc, const QString& msg) {
    // The low byte is the primary result code; extended codes add detail above it.
    // SQLITE_IOERR_READ is 266, and 266 & 0xff gives 10, SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_READONLY: return DatabaseError::Kind::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DatabaseError::Kind::Locked;
    case SQLITE_FULL: return DatabaseError::Kind::Full;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return DatabaseError::Kind::Corrupt;
    case SQLITE_IOERR: return DatabaseError::Kind::Io;
    case SQLITE_CANTOPEN: return DatabaseError::Kind::CantOpen;
    default: return kindOfText(msg); // the generic code: the text names the failure
    }
}

// Why a database file cannot be opened: its folder, the disk or the rights, as the file system tells; else the
// system's error of the engine's last attempt (which, after its fall-backs, need not be the first cause).
QString cantOpenCause(const QString& file, int systemError) {
    // The tests run from the outside in: the folder exists, the folder may be written, the file
    // may be read and written. The first that fails names the cause.
    const QFileInfo info(file);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    struct stat st {};
    if (::stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return QStringLiteral("a pasta %1 não existe").arg(folder);
    // The folder itself must be writable, because SQLite creates its journal and write-ahead files
    // beside the database. errno is read straight after access, before another call can replace
    // it.
    if (::access(dir.constData(), W_OK | X_OK) != 0)
        return errno == EROFS ? core::systemErrorText(EROFS)
                              : QStringLiteral("sem permissão de gravação na pasta %1").arg(folder);
    if (info.exists() && ::access(QFile::encodeName(file).constData(), R_OK | W_OK) != 0)
        return errno == EROFS ? core::systemErrorText(EROFS) : QStringLiteral("sem permissão de acesso ao arquivo");
    // An empty result makes engineError leave out the file-specific text, and the general one for
    // CantOpen is used.
    return systemError ? core::systemErrorText(systemError) : QString();
}

// The engine's error with its kind; a file that cannot be opened is explained with the file and the cause.
DatabaseError engineError(sqlite3* db, int rc, const QString& msg, const QString& file = {}) {
    const DatabaseError::Kind kind = kindOf(rc, msg);
    QString explanation;
    // Without a handle there is neither a file name nor a system error to ask for.
    if (kind == DatabaseError::Kind::CantOpen && db) {
        const char* name = sqlite3_db_filename(db, "main");
        // The constructor passes the path it tried to open; later failures take the main
        // database's file from the handle. An in-memory database has an empty name and so gets no
        // cause.
        const QString path = file.isEmpty() && name ? QString::fromUtf8(name) : file;
        const QString cause = path.isEmpty() ? QString() : cantOpenCause(path, sqlite3_system_errno(db));
        if (!cause.isEmpty()) explanation = cantOpenExplanation(path, cause);
    }
    // An empty explanation lets the DatabaseError constructor choose the one that belongs to the
    // kind.
    return DatabaseError(msg, rc, kind, explanation);
}

// Must run before another call on the handle, since sqlite3_errmsg describes the most recent one.
[[noreturn]] void fail(sqlite3* db, int rc) {
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw engineError(db, rc, msg);
}

// ROW and DONE are results of a successful step, not errors.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) fail(db, rc);
}

// The order of the tests decides: DATETIME also starts with DATE, so it is tested first.
// VARCHAR2(60) gives Text and NUMBER(10,2) gives Float. A column computed by an expression has no
// declaration and stays Unknown, which leaves its type to its values.
FieldType declaredType(const char* decl) {
    if (!decl) return FieldType::Unknown;
    QString d = QString::fromLatin1(decl).toUpper();
    if (d.startsWith("DATETIME") || d.startsWith("TIMESTAMP")) return FieldType::DateTime;
    if (d.startsWith("DATE")) return FieldType::Date;
    if (d.contains("INT")) return FieldType::Integer;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB")) return FieldType::Text;
    if (d.contains("BLOB")) return FieldType::Blob;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUM") || d.contains("DEC"))
        return FieldType::Float;
    if (d.contains("BOOL")) return FieldType::Boolean;
    return FieldType::Unknown;
}

// NUMBER(p), NUMBER(p,s), NUMERIC(p,s), DECIMAL(p,s): the digits declared.
NumericSize declaredSize(const char* decl) {
    if (!decl) return {};
    static const QRegularExpression re(QStringLiteral("^\\s*(NUM|DEC)\\w*\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(decl));
    // NUMBER(15,2) gives precision 15 and scale 2, and NUMBER(5) gives 5 and 0. A type without
    // digits, or VARCHAR(60), which is not numeric, gives the default size.
    if (!m.hasMatch()) return {};
    return {m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt()};
}

// Goes by the type of the stored value, not by a declaration. Texts and blobs are copied, so the
// result outlives the engine's value.
Value fromSqlite(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Value(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return Value(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return Value();
    }
}

// A text result, held by the engine with its terminating zero: reading it back as text (sqlite3_column_text, as
// every row written to a file does) then costs no reallocation of the value to add the terminator.
void resultText(sqlite3_context* ctx, const char* utf8, std::size_t size) {
    // The call at the end lets the engine look for the terminator, which would cut such a text at
    // its first zero.
    if (std::memchr(utf8, 0, size)) {
        // Zeros inside the text: the length says where it ends.
        sqlite3_result_text64(ctx, utf8, size, SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    char curto[256];
    std::string longo;
    char* terminado = curto;
    // The stack buffer also has to hold the terminator: 255 bytes just fit in 256, and a text of
    // 256 bytes goes to the string, whose data ends in a zero of its own.
    if (size >= sizeof curto) {
        longo.assign(utf8, size);
        terminado = longo.data();
    } else {
        std::memcpy(curto, utf8, size);
        curto[size] = '\0';
    }
    // The length -1 makes the engine measure up to the zero. SQLITE_TRANSIENT makes it copy, which
    // is needed because both buffers end with this function.
    sqlite3_result_text(ctx, terminado, -1, SQLITE_TRANSIENT);
}

// Unknown is the type of a null value. Types without a case of their own, such as dates, go out as
// their SQL text.
void resultOf(sqlite3_context* ctx, const Value& v) {
    switch (v.type()) {
    case FieldType::Unknown: sqlite3_result_null(ctx); break;
    case FieldType::Integer: sqlite3_result_int64(ctx, v.toInt()); break;
    case FieldType::Boolean: sqlite3_result_int64(ctx, v.toBool() ? 1 : 0); break;
    case FieldType::Float: sqlite3_result_double(ctx, v.toDouble()); break;
    case FieldType::Blob: {
        QByteArray b = v.toBlob();
        sqlite3_result_blob(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case FieldType::Text: {
        // Handed over as it is held; the engine converts it to its own encoding once.
        const QString t = v.toString();
        // The size is in bytes, two for each UTF-16 unit. The engine copies the text, since t is
        // gone after this block.
        sqlite3_result_text16(ctx, t.utf16(), static_cast<int>(t.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = v.toSqlText().toUtf8();
        resultText(ctx, t.constData(), static_cast<std::size_t>(t.size()));
    }
    }
}

void callFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The pointer is the heap copy made by registerFunction. The engine owns it and frees it
    // through destroyFunction.
    auto* fn = static_cast<SqlFunction*>(sqlite3_user_data(ctx));
    std::vector<Value> args(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) args[static_cast<std::size_t>(i)] = fromSqlite(argv[i]);
    // The caller is C code, which an exception must not unwind through. The message becomes the
    // error of the SQL statement that called the function.
    try {
        resultOf(ctx, (*fn)(args));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void destroyFunction(void* p) { delete static_cast<SqlFunction*>(p); }

// ---------------------------------------------------------------- table functions
// A table function is an eponymous virtual table: its result columns, then one hidden column per argument, so
// that "FROM NAME(a, b)" passes a and b as equality constraints on the hidden columns.

// The engine statement of one of our statements (defined with the statement below); nullptr for another kind.
sqlite3_stmt* rawStatement(const Statement* st);

struct TableVtab {
    // Must stay the first member: the engine hands back a pointer to it, which the callbacks cast
    // to the whole struct.
    sqlite3_vtab base{};
    // Borrowed from the module, which frees it through destroyTableFunction; tableDisconnect
    // leaves it alone.
    TableFunction* fn = nullptr;
    // The number of result columns, and so also the index of the first hidden argument column.
    int columns = 0;
    // In upper case and without types, for comparing with the names in orderedBy.
    QStringList names;
};

struct TableCursor {
    // First member for the same reason as in TableVtab: the callbacks cast the engine's pointer.
    sqlite3_vtab_cursor base{};
    // Kept from one tableFilter to the next, so that a join which calls the function for row after
    // row can restart it instead of opening it again.
    std::unique_ptr<RowSource> rows;
    std::vector<Value> args;
    // Per argument, the text the engine passed last (its value is kept while the same text comes again).
    std::vector<std::string> argTexts;
    bool eof = true;
    sqlite3_int64 rowid = 0;
    // Per result column, asked once: the engine statement and column it passes on as they stand (nullptr: none).
    struct Fonte {
        // Tells a column not asked yet from one that was asked and has no statement behind it.
        bool conhecida = false;
        sqlite3_stmt* st = nullptr;
        int coluna = -1;
    };
    std::vector<Fonte> fontes;
};

void setVtabError(sqlite3_vtab* vt, const char* text) {
    // The engine frees zErrMsg with its own allocator, so the text has to come from
    // sqlite3_mprintf, and an earlier message is released first. The "%s" keeps percent signs in
    // the text from being read as formats.
    sqlite3_free(vt->zErrMsg);
    vt->zErrMsg = sqlite3_mprintf("%s", text);
}

int tableConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char** err) {
    auto* fn = static_cast<TableFunction*>(aux);
    QStringList cols;
    try {
        cols = fn->columns();
    } catch (const std::exception& e) {
        *err = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    QStringList decl;
    for (const QString& c : cols) {
        // An entry is a name, a space and the type: "CODIGO NUMBER(10)" becomes "CODIGO" in quotes
        // followed by NUMBER(10). The split is at the first space, so the type may contain more of
        // them.
        const QString name = c.section(' ', 0, 0);
        const QString type = c.section(' ', 1);
        decl << QStringLiteral("\"%1\" %2").arg(name, type);
    }
    // The hidden columns follow the result columns, which tableBestIndex and tableColumn rely on
    // when they subtract the column count to find an argument.
    for (int i = 0; i < fn->arguments; ++i) decl << QStringLiteral("\"ARG%1$\" HIDDEN").arg(i);
    // The engine ignores the table name x; the columns are what it takes from this text.
    int rc = sqlite3_declare_vtab(db, QStringLiteral("CREATE TABLE x(%1)").arg(decl.join(", ")).toUtf8().constData());
    if (rc != SQLITE_OK) return rc;
    // Allocated after the last early return, so a failed connect leaves nothing to free.
    auto* vt = new TableVtab;
    vt->fn = fn;
    vt->columns = static_cast<int>(cols.size());
    for (const QString& c : cols) vt->names << c.section(' ', 0, 0).toUpper();
    *out = &vt->base;
    return SQLITE_OK;
}

int tableDisconnect(sqlite3_vtab* vt) {
    delete reinterpret_cast<TableVtab*>(vt);
    return SQLITE_OK;
}

// Tells the engine how to pass the arguments. With three result columns, NAME(a, b) arrives as
// equalities on columns 3 and 4, that is arguments 0 and 1: the mask is 1 | 2 = 3, and the values
// are asked for as argv positions 1 and 2.
int tableBestIndex(sqlite3_vtab* base, sqlite3_index_info* info) {
    auto* vt = reinterpret_cast<TableVtab*>(base);
    int mask = 0;
    std::vector<int> constraintOf(static_cast<std::size_t>(vt->fn->arguments), -1);
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        const int arg = c.iColumn - vt->columns;
        // A condition on a result column, or on the rowid (column -1), gives a negative number. It
        // is not claimed, so the engine tests it on the rows itself.
        if (arg < 0 || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        // The argument depends on a table that this join order has not reached yet. Refusing the
        // plan makes the engine try another order; accepting it would open the function without
        // that argument.
        if (!c.usable) return SQLITE_CONSTRAINT;
        constraintOf[static_cast<std::size_t>(arg)] = i;
        mask |= 1 << arg;
    }
    int next = 1;
    for (std::size_t a = 0; a < constraintOf.size(); ++a) {
        if (constraintOf[a] < 0) continue;
        // Positions count from 1 and follow the order of the arguments, not that of the
        // conditions; tableFilter takes the values in this same order.
        info->aConstraintUsage[constraintOf[a]].argvIndex = next++;
        // The engine need not test the equality again, because the function has already received
        // the value.
        info->aConstraintUsage[constraintOf[a]].omit = 1;
    }
    // Reaches tableFilter as its mask parameter and says there which arguments have a value.
    info->idxNum = mask;
    // An ORDER BY on a leading part of the columns the rows come ordered by needs no sort.
    bool ordenado = info->nOrderBy > 0 && info->nOrderBy <= vt->fn->orderedBy.size();
    // For rows ordered by A, B, an ORDER BY A or A, B is served as it is; B alone, or A DESC,
    // still needs the engine's sort.
    for (int k = 0; ordenado && k < info->nOrderBy; ++k) {
        const auto& o = info->aOrderBy[k];
        ordenado = !o.desc && o.iColumn >= 0 && o.iColumn < vt->columns &&
                   vt->names[o.iColumn] == vt->fn->orderedBy[k].toUpper();
    }
    info->orderByConsumed = ordenado ? 1 : 0;
    // Fixed estimates: the function is not asked how many rows it will return.
    info->estimatedCost = 1000;
    info->estimatedRows = 1000;
    return SQLITE_OK;
}

int tableOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* c = new TableCursor;
    *out = &c->base;
    return SQLITE_OK;
}

int tableClose(sqlite3_vtab_cursor* base) {
    // Takes the row source along, since the cursor owns it.
    delete reinterpret_cast<TableCursor*>(base);
    return SQLITE_OK;
}

int tableNext(sqlite3_vtab_cursor* base) {
    auto* c = reinterpret_cast<TableCursor*>(base);
    try {
        // tableFilter also calls this to reach the first row, so a row source has to stand before
        // its first row after open or a successful restart.
        c->eof = !c->rows->next();
        ++c->rowid;
    } catch (const std::exception& e) {
        setVtabError(base->pVtab, e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int tableFilter(sqlite3_vtab_cursor* base, int mask, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<TableCursor*>(base);
    auto* vt = reinterpret_cast<TableVtab*>(base->pVtab);
    const auto n = static_cast<std::size_t>(vt->fn->arguments);
    c->args.resize(n);
    c->argTexts.resize(n);
    int used = 0;
    for (std::size_t a = 0; a < n; ++a) {
        Value& arg = c->args[a];
        // An argument left out of the call is null. With mask 2 the first argument is null and the
        // second takes argv[0], because used moves on just for arguments that have a value.
        if (!(mask & (1 << a)) || used >= argc) {
            arg = Value();
            continue;
        }
        sqlite3_value* v = argv[used++];
        // A reading passes the same codes row after row: a text equal to the last one keeps its value.
        if (sqlite3_value_type(v) == SQLITE_TEXT) {
            const std::string_view texto(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                         static_cast<std::size_t>(sqlite3_value_bytes(v)));
            std::string& ultimo = c->argTexts[a];
            // The type is tested too: argTexts keeps its old text while the argument turns null or
            // a number, and that text must not then count as the current value.
            if (arg.type() == FieldType::Text && ultimo == texto) continue;
            ultimo.assign(texto);
        }
        arg = fromSqlite(v);
    }
    c->rowid = 0;
    // Forgotten on each new scan, since the rows may now come from another statement.
    c->fontes.assign(static_cast<std::size_t>(vt->columns), TableCursor::Fonte());
    try {
        // A source that can restart with the new arguments is reused; when there is none yet, or
        // it declines, a new one is opened.
        if (!c->rows || !c->rows->restart(c->args)) c->rows = vt->fn->open(c->args);
    } catch (const std::exception& e) {
        setVtabError(base->pVtab, e.what());
        return SQLITE_ERROR;
    }
    return tableNext(base);
}

int tableEof(sqlite3_vtab_cursor* base) { return reinterpret_cast<TableCursor*>(base)->eof ? 1 : 0; }

int tableColumn(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int i) {
    auto* c = reinterpret_cast<TableCursor*>(base);
    auto* vt = reinterpret_cast<TableVtab*>(base->pVtab);
    try {
        if (i < vt->columns) {
            TableCursor::Fonte& f = c->fontes[static_cast<std::size_t>(i)];
            if (!f.conhecida) {
                // The answer is kept for the rest of the scan. rawStatement gives nullptr when
                // there is no statement or it is not one of this driver's, and the value then goes
                // through column below.
                f.st = rawStatement(c->rows->passthrough(i, &f.coluna));
                f.conhecida = true;
            }
            if (f.st) {
                // Passes the other statement's current cell on with its type, without making a
                // Value of it.
                sqlite3_result_value(ctx, sqlite3_column_value(f.st, f.coluna));
                return SQLITE_OK;
            }
        }
        // An index past the result columns reads a hidden column, which gives back the argument
        // itself.
        resultOf(ctx, i < vt->columns ? c->rows->column(i) : c->args[static_cast<std::size_t>(i - vt->columns)]);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
    return SQLITE_OK;
}

int tableRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
    *rowid = reinterpret_cast<TableCursor*>(base)->rowid;
    return SQLITE_OK;
}

// One table of callbacks serves all table functions; what differs between them is the
// TableFunction passed at registration, which tableConnect receives as aux.
const sqlite3_module tableModule = [] {
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr;  // eponymous only: no CREATE VIRTUAL TABLE
    m.xConnect = tableConnect;
    m.xBestIndex = tableBestIndex;
    m.xDisconnect = tableDisconnect;
    m.xDestroy = tableDisconnect;
    m.xOpen = tableOpen;
    m.xClose = tableClose;
    m.xFilter = tableFilter;
    m.xNext = tableNext;
    m.xEof = tableEof;
    m.xColumn = tableColumn;
    m.xRowid = tableRowid;
    return m;
}();

void destroyTableFunction(void* p) { delete static_cast<TableFunction*>(p); }
// A view of the engine's argument array without copies. It is valid during the call, so a function
// that keeps a text has to copy it.
class SqliteArguments : public SqlArguments {
public:
    SqliteArguments(int argc, sqlite3_value** argv) : argc_(argc), argv_(argv) {}
    int count() const override { return argc_; }
    bool isNull(int i) const override { return sqlite3_value_type(argv_[i]) == SQLITE_NULL; }
    bool isNumber(int i) const override {
        const int t = sqlite3_value_type(argv_[i]);
        return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    }
    bool isInteger(int i) const override { return sqlite3_value_type(argv_[i]) == SQLITE_INTEGER; }
    double number(int i) const override { return sqlite3_value_double(argv_[i]); }
    std::int64_t integer(int i) const override { return sqlite3_value_int64(argv_[i]); }
    std::string_view text(int i) const override {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv_[i]));
        // For a null the engine returns no pointer, and the view is empty; isNull tells it from an
        // empty text.
        return t ? std::string_view(t, static_cast<std::size_t>(sqlite3_value_bytes(argv_[i]))) : std::string_view();
    }

private:
    int argc_;
    sqlite3_value** argv_;
};

class SqliteResult : public SqlResult {
public:
    explicit SqliteResult(sqlite3_context* ctx) : ctx_(ctx) {}
    void setNull() override { sqlite3_result_null(ctx_); }
    void setInteger(std::int64_t v) override { sqlite3_result_int64(ctx_, v); }
    void setNumber(double v) override { sqlite3_result_double(ctx_, v); }
    // The engine copies the bytes, so the function may pass a buffer of its own stack.
    void setText(std::string_view utf8) override { resultText(ctx_, utf8.data(), utf8.size()); }

private:
    sqlite3_context* ctx_;
};

// Unlike callFunction, it makes no vector and no Value for the arguments: both wrappers live on
// the stack and read or write the engine's values directly. A function that sets no result returns
// NULL, the engine's default.
void callFastFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* fn = static_cast<FastSqlFunction*>(sqlite3_user_data(ctx));
    SqliteArguments args(argc, argv);
    SqliteResult result(ctx);
    try {
        (*fn)(args, result);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void destroyFastFunction(void* p) { delete static_cast<FastSqlFunction*>(p); }

// Owns the prepared statement and finalizes it, but just borrows the connection. Declared types
// and sizes are read once at construction, as the column reads need them for each row.
class SqliteStatement : public Statement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st) {
        int n = sqlite3_column_count(st_);
        types_.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            types_.push_back(declaredType(sqlite3_column_decltype(st_, i)));
            sizes_.push_back(declaredSize(sqlite3_column_decltype(st_, i)));
        }
        recentes_.resize(static_cast<std::size_t>(n));
    }
    ~SqliteStatement() override { sqlite3_finalize(st_); }

    int parameterCount() const override { return sqlite3_bind_parameter_count(st_); }
    QString parameterName(int i) const override {
        const char* n = sqlite3_bind_parameter_name(st_, i);
        // The engine's name includes its prefix: ":COD" becomes "COD", the form parameterNames
        // gives. A parameter without a name gives a null string.
        return n ? QString::fromUtf8(n + 1) : QString();
    }
    // Parameters count from 1. Texts and blobs are copied by the engine, because the byte arrays
    // here end with their block.
    void bind(int i, const Value& v) override {
        int rc = SQLITE_OK;
        switch (v.type()) {
        case FieldType::Unknown: rc = sqlite3_bind_null(st_, i); break;
        case FieldType::Integer: rc = sqlite3_bind_int64(st_, i, v.toInt()); break;
        case FieldType::Boolean: rc = sqlite3_bind_int64(st_, i, v.toBool() ? 1 : 0); break;
        case FieldType::Float: rc = sqlite3_bind_double(st_, i, v.toDouble()); break;
        case FieldType::Blob: {
            QByteArray b = v.toBlob();
            rc = sqlite3_bind_blob(st_, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            QByteArray t = v.toSqlText().toUtf8();
            // The ERP's database holds no empty text: '' is NULL there.
            if (t.isEmpty())
                rc = sqlite3_bind_null(st_, i);
            else
                rc = sqlite3_bind_text(st_, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        }
        check(db_, rc);
    }
    void reset() override {
        sqlite3_reset(st_);
        // sqlite3_reset keeps the bound values, so they are cleared separately; a parameter not
        // bound again then reads as NULL. The result of sqlite3_reset is not checked, since it
        // repeats the error of the last step.
        sqlite3_clear_bindings(st_);
    }
    bool step() override {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) {
            // The counter belongs to the connection, so it is saved here before another statement
            // can change it.
            changes_ = sqlite3_changes64(db_);
            return false;
        }
        QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        // Built before the reset, while the handle still describes the failed step. The reset then
        // lets go of the statement's locks and leaves it ready to run again.
        DatabaseError error = engineError(db_, rc, msg);
        sqlite3_reset(st_);
        throw error;
    }
    int columnCount() const override { return static_cast<int>(types_.size()); }
    QString columnName(int i) const override { return QString::fromUtf8(sqlite3_column_name(st_, i)); }
    FieldType columnType(int i) const override { return types_[static_cast<std::size_t>(i)]; }
    NumericSize columnSize(int i) const override { return sizes_[static_cast<std::size_t>(i)]; }
    Value column(int i) const override {
        // The cell as the engine holds it, read once; the session's connection is used by one thread only, so its
        // value is read in place.
        sqlite3_value* celula = sqlite3_column_value(st_, i);
        FieldType decl = types_[static_cast<std::size_t>(i)];
        switch (sqlite3_value_type(celula)) {
        case SQLITE_NULL: return Value();
        case SQLITE_INTEGER: {
            auto v = static_cast<std::int64_t>(sqlite3_value_int64(celula));
            // SQLite may store a whole number as an integer in a numeric column: 5 in a
            // NUMBER(10,2) reads as 5.0, so the column keeps one type throughout.
            if (decl == FieldType::Float) return Value(static_cast<double>(v));
            return Value(v);
        }
        case SQLITE_FLOAT: return Value(sqlite3_value_double(celula));
        case SQLITE_BLOB:
            return Value(QByteArray(static_cast<const char*>(sqlite3_value_blob(celula)), sqlite3_value_bytes(celula)));
        default: {
            const std::string_view texto(reinterpret_cast<const char*>(sqlite3_value_text(celula)),
                                         static_cast<std::size_t>(sqlite3_value_bytes(celula)));
            // Long reads repeat a column's texts row after row (codes, dates, names, a few alternating): the
            // value made for one of the column's recent texts is handed out again, shared, without converting
            // nor allocating anew.
            TextosRecentes& r = recentes_[static_cast<std::size_t>(i)];
            for (int k = 0; k < TextosRecentes::kQuantos; ++k) {
                // The search begins at the text used last, so a run of equal texts is found at the
                // first comparison, and wraps around: from slot 6, k = 3 looks at slot 1.
                TextoRecente& t = r.textos[static_cast<std::size_t>((r.ultimo + k) % TextosRecentes::kQuantos)];
                if (t.valido && t.bytes == texto) {
                    r.ultimo = (r.ultimo + k) % TextosRecentes::kQuantos;
                    return t.valor;
                }
            }
            r.ultimo = r.proximo;
            // Slots are refilled in turn, 0 to 7 and then 0 again, so a new text replaces the one
            // made longest ago, even if that one was used recently.
            r.proximo = (r.proximo + 1) % TextosRecentes::kQuantos;
            TextoRecente& t = r.textos[static_cast<std::size_t>(r.ultimo)];
            t.bytes.assign(texto);
            t.valor = valorDeTexto(texto, decl);
            t.valido = true;
            return t.valor;
        }
        }
    }
    void appendRow(std::vector<Value>& out) const override {
        // The qualified name calls column directly, without a virtual call for each cell. The
        // values are added after what out already holds.
        for (int i = 0, n = columnCount(); i < n; ++i) out.emplace_back(SqliteStatement::column(i));
    }
    std::int64_t changes() const override { return changes_; }
    sqlite3_stmt* raw() const { return st_; }
    void visitRow(RowVisitor& visitor) const override {
        // Each column's value read once from the row and then asked directly: a connection serves one thread at a
        // time (it is opened without the engine's mutex), so the row's values need no protection of their own.
        const int n = columnCount();
        for (int i = 0; i < n; ++i) {
            const FieldType decl = types_[static_cast<std::size_t>(i)];
            sqlite3_value* valor = sqlite3_column_value(st_, i);
            bool segue = true;
            switch (sqlite3_value_type(valor)) {
            case SQLITE_NULL: segue = visitor.null(i); break;
            case SQLITE_INTEGER: {
                const auto v = static_cast<std::int64_t>(sqlite3_value_int64(valor));
                // The same widening as in column, so both ways of reading a row agree on the type.
                segue = decl == FieldType::Float ? visitor.real(i, static_cast<double>(v)) : visitor.integer(i, v);
                break;
            }
            case SQLITE_FLOAT: segue = visitor.real(i, sqlite3_value_double(valor)); break;
            case SQLITE_TEXT:
                // A date column's text becomes a date value; any other text goes as the engine holds it.
                if (decl == FieldType::Date || decl == FieldType::DateTime) {
                    segue = visitor.value(i, column(i));
                } else {
                    const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(valor));
                    // The view points into the engine's row and ends with the next step or reset;
                    // a visitor that keeps the text must copy it.
                    segue = visitor.text(i, std::string_view(texto, static_cast<std::size_t>(sqlite3_value_bytes(valor))));
                }
                break;
            default: segue = visitor.value(i, column(i));
            }
            // A visitor that returns false ends the walk, and the remaining columns are not read.
            if (!segue) return;
        }
    }

private:
    static Value valorDeTexto(std::string_view texto, FieldType decl) {
        QString s = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
        if (decl == FieldType::Date || decl == FieldType::DateTime) {
            QDateTime dt = parseDateTime(s);
            // In a DATE column a time of midnight gives a plain date, while 10:30 keeps the date
            // with its time. A DATETIME column keeps the time even at midnight. Text that is no
            // valid date stays text.
            if (dt.isValid()) return decl == FieldType::Date && dt.time() == QTime(0, 0) ? Value(dt.date()) : Value(dt);
        }
        return Value(s);
    }
    struct TextoRecente {
        bool valido = false;
        std::string bytes;
        Value valor;
    };
    struct TextosRecentes {
        static constexpr int kQuantos = 8;
        std::array<TextoRecente, kQuantos> textos;
        int ultimo = 0;   // the one found or made last
        int proximo = 0;  // the one a new text replaces
    };

    sqlite3* db_;
    sqlite3_stmt* st_;
    std::vector<FieldType> types_;
    std::vector<NumericSize> sizes_;
    // Mutable because column is const to its callers yet records the texts it converts.
    mutable std::vector<TextosRecentes> recentes_;
    std::int64_t changes_ = 0;
};

sqlite3_stmt* rawStatement(const Statement* st) {
    // The cast gives nullptr both for a null pointer and for a statement of another class.
    const auto* own = dynamic_cast<const SqliteStatement*>(st);
    return own ? own->raw() : nullptr;
}

} // namespace

SqliteDriver::SqliteDriver(const QString& path, bool create) : path_(path) {
    // The engine's memory statistics take a global lock on every allocation; nothing here reads them. The setting
    // only holds when made before the engine's first use (later calls are refused and change nothing).
    static const int semEstatisticas = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)semEstatisticas;
    installFileLocks();
    // Without create, a missing file is an error instead of a new, empty database.
    // SQLITE_OPEN_NOMUTEX leaves out the connection's own lock, so two threads must not use it at
    // the same time.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                             SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("cannot open database");
        // Built while the handle is open, since the system's error is read from it.
        DatabaseError error = engineError(db_, rc, QStringLiteral("%1: %2").arg(path, msg), path);
        // A file that must exist and does not, in a folder that does: the file is what is missing.
        if (!create && error.kind() == DatabaseError::Kind::CantOpen && !QFileInfo::exists(path) &&
            QFileInfo(QFileInfo(path).absolutePath()).isDir())
            error = DatabaseError(error.message(), rc, DatabaseError::Kind::CantOpen,
                                  cantOpenExplanation(path, QStringLiteral("o arquivo não existe")));
        // SQLite usually returns a handle even when the open fails, and that handle has to be
        // closed as well.
        sqlite3_close(db_);
        db_ = nullptr;
        throw error;
    }
    // A failure while the session is set up (a file that is no database) closes the handle again: the destructor
    // of a constructor that throws does not run.
    try {
        // Turns off the reading of an unknown double-quoted name as a string literal, so a
        // misspelled quoted column is reported as an error instead of yielding its own name.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // In milliseconds: a statement that meets a lock keeps trying for up to five seconds
        // before it fails with the kind Locked.
        sqlite3_busy_timeout(db_, 5000);
        // Both settings belong to the connection, not to the file, so they are made anew at each
        // open. SQLite does not enforce foreign keys by default.
        execScript(QStringLiteral("PRAGMA case_sensitive_like = ON; PRAGMA foreign_keys = ON;"));
        // Long reads (the EFD file of a month, reports) go through a page cache of up to 32 MB; a database file is
        // kept with a write-ahead journal, so that such a read never blocks the sessions that write.
        execScript(QStringLiteral("PRAGMA cache_size = -32768;"));
        // An in-memory database, or the temporary one that an empty path opens, cannot use a
        // write-ahead journal.
        if (path != QLatin1String(":memory:") && !path.isEmpty()) {
            try {
                execScript(QStringLiteral("PRAGMA journal_mode = WAL;"));
            } catch (const DatabaseError&) {
                // A database another session holds in another journal mode stays in it.
            }
        }
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
    // Replaces the engine's own function, which changes ASCII letters alone; QString also turns
    // "ç" into "Ç". LOWER is replaced for the same reason, and null stays null in both.
    registerFunction(QStringLiteral("UPPER"), 1, [](const std::vector<Value>& a) {
        return a[0].isNull() ? Value() : Value(a[0].toSqlText().toUpper());
    });
    registerFunction(QStringLiteral("LOWER"), 1, [](const std::vector<Value>& a) {
        return a[0].isNull() ? Value() : Value(a[0].toSqlText().toLower());
    });
}

// The _v2 form lets statements outlive the driver: the engine puts off the real close until the
// last one is finalized.
SqliteDriver::~SqliteDriver() { sqlite3_close_v2(db_); }

std::unique_ptr<Statement> SqliteDriver::prepare(const QString& sql) {
    sqlite3_stmt* st = nullptr;
    QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    // The persistent flag tells the engine that the statement will be kept and reused. tail is set
    // to the first byte after the first statement.
    int rc = sqlite3_prepare_v3(db_, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                &tail);
    if (rc != SQLITE_OK) fail(db_, rc);
    // Blank text, or nothing but a comment, prepares without an error and yields no statement.
    if (!st) throw DatabaseError(QStringLiteral("Empty SQL statement"));
    // Closing semicolons are accepted, so "SELECT 1; ;" passes, while "SELECT 1; SELECT 2" is
    // refused rather than run in part. A comment after the semicolon counts as further text.
    if (tail && *tail) {
        QString rest = QString::fromUtf8(tail).trimmed();
        while (rest.startsWith(';')) rest = rest.mid(1).trimmed();
        if (!rest.isEmpty()) {
            // No SqliteStatement owns it yet, so it is finalized by hand before the throw.
            sqlite3_finalize(st);
            throw DatabaseError(QStringLiteral("Only one SQL statement may be run at a time"));
        }
    }
    return std::make_unique<SqliteStatement>(db_, st);
}

void SqliteDriver::execScript(const QString& sql) {
    char* err = nullptr;
    // Runs the statements of the text in order and stops at the first failure; rows they return
    // are dropped.
    int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The text is copied into msg first, because the engine's buffer is freed on the next
        // line.
        QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw engineError(db_, rc, msg);
    }
}

// Takes the write lock at once, so a conflict with another writer shows here, after the busy wait,
// and not at the first change in the middle of the work.
void SqliteDriver::begin() { execScript(QStringLiteral("BEGIN IMMEDIATE")); }
// Takes no lock until the first statement reads.
void SqliteDriver::beginRead() { execScript(QStringLiteral("BEGIN DEFERRED")); }

// The row is the first whose key column equals the key. The column is first set to zeros of the final size, then filled through incremental blob I/O, inside a savepoint
// that a failure rolls back.
std::int64_t SqliteDriver::writeBlob(const QString& table, const QString& column, const QString& keyColumn,
                                     const Value& key, std::int64_t size, const BlobReader& reader) {
    execScript(QStringLiteral("SAVEPOINT write_blob"));
    try {
        std::int64_t changed = 0;
        {
            // The inner block ends before the savepoint is released, so the statements are
            // finalized and the blob is closed by then.
            auto update =
                prepare(QStringLiteral("UPDATE %1 SET %2 = zeroblob(?1) WHERE %3 = ?2").arg(table, column, keyColumn));
            update->bind(1, Value(size));
            update->bind(2, key);
            while (update->step()) {
            }
            changed = update->changes();
            auto row = prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?1").arg(table, keyColumn));
            row->bind(1, key);
            // When no row has the key, the reader is not called and the method returns 0.
            if (row->step()) {
                const std::int64_t rowid = row->column(0).toInt();
                // This is the reset of the unique_ptr: it destroys the SELECT, which is no longer
                // needed once the rowid is known.
                row.reset();
                sqlite3_blob* blob = nullptr;
                const QByteArray tableName = table.toUtf8(), columnName = column.toUtf8();
                // The 1 opens the blob for writing. Incremental I/O cannot change a blob's length,
                // which is why the UPDATE gave it the final size first.
                check(db_, sqlite3_blob_open(db_, "main", tableName.constData(), columnName.constData(), rowid, 1, &blob));
                // Closes the blob also when the reader, or a check in the loop, throws.
                struct Closer {
                    sqlite3_blob* b;
                    ~Closer() { sqlite3_blob_close(b); }
                } closer{blob};
                QByteArray buffer(1 << 16, Qt::Uninitialized);
                std::int64_t offset = 0;
                while (offset < size) {
                    // Asks for at most 65536 bytes and no more than remain: 150000 bytes take
                    // requests of 65536, 65536 and 18928 when the reader fills each one. It may
                    // return fewer, and the offset moves by what came.
                    const std::int64_t n = reader(buffer.data(), std::min<std::int64_t>(buffer.size(), size - offset));
                    if (n <= 0)
                        throw DatabaseError(QStringLiteral("The value ended after %1 of %2 bytes").arg(offset).arg(size));
                    check(db_, sqlite3_blob_write(blob, buffer.constData(), static_cast<int>(n), static_cast<int>(offset)));
                    offset += n;
                }
                // One more byte is requested after the last, so a source longer than announced is
                // refused instead of cut short. This also runs for a size of 0.
                if (reader(buffer.data(), 1) > 0)
                    throw DatabaseError(QStringLiteral("The value is longer than %1 bytes").arg(size));
            }
        }
        execScript(QStringLiteral("RELEASE write_blob"));
        return changed;
    } catch (...) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to follow.
        // sqlite3_exec is called directly and its result ignored, so a failure here cannot take
        // the place of the exception being passed on.
        sqlite3_exec(db_, "ROLLBACK TO write_blob; RELEASE write_blob", nullptr, nullptr, nullptr);
        throw;
    }
}
void SqliteDriver::commit() { execScript(QStringLiteral("COMMIT")); }
void SqliteDriver::rollback() {
    // SQLite ends the transaction by itself after some errors, such as a full disk, and a ROLLBACK
    // would then fail and hide the first error.
    if (inTransaction()) execScript(QStringLiteral("ROLLBACK"));
}
// Autocommit is off between BEGIN and its end, and also inside an outermost savepoint.
bool SqliteDriver::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void SqliteDriver::registerFastFunction(const QString& name, int nargs, FastSqlFunction fn) {
    auto* holder = new FastSqlFunction(std::move(fn));
    // SQLITE_DETERMINISTIC lets the engine reuse a result for equal arguments, so a function
    // registered here must depend on nothing but its arguments. registerFunction makes no such
    // promise.
    int rc = sqlite3_create_function_v2(db_, name.toUtf8().constData(), nargs, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        holder, callFastFunction, nullptr, nullptr, destroyFastFunction);
    // The holder is not deleted here on failure: the engine calls the destroy callback itself when
    // the registration fails. The same holds for the other two registrations.
    check(db_, rc);
}

void SqliteDriver::registerFunction(const QString& name, int nargs, SqlFunction fn) {
    auto* holder = new SqlFunction(std::move(fn));
    int rc = sqlite3_create_function_v2(db_, name.toUtf8().constData(), nargs, SQLITE_UTF8, holder, callFunction,
                                        nullptr, nullptr, destroyFunction);
    check(db_, rc);
}

void SqliteDriver::registerTableFunction(const QString& name, TableFunction fn) {
    auto* holder = new TableFunction(std::move(fn));
    // The module's name is also the table's name, so a query can use it in FROM without creating a
    // table first.
    int rc = sqlite3_create_module_v2(db_, name.toUtf8().constData(), &tableModule, holder, destroyTableFunction);
    check(db_, rc);
}

} // namespace db
