#pragma once
#include "platform/core/errors.h"

namespace db {

/// An error reported by the database engine; the message is the engine's raw text.
class DatabaseError : public core::Error {
public:
    /// What kind of failure it is, as far as the user can act on it; the driver classifies its engine's errors.
    enum class Kind {
        Other,
        ReadOnly,      // the database may not be written
        Locked,        // another session holds a lock past the busy wait
        Full,          // the disk (or the database's size limit) is full
        MissingObject, // a table, view, column or function is missing
        Corrupt,       // the database file is damaged or not a database
        Io,            // the disk failed to read or write
    };

    DatabaseError(const QString& message, int code = 0, Kind kind = Kind::Other)
        : core::Error(message), code_(code), kind_(kind) {}
    int code() const { return code_; }
    Kind kind() const { return kind_; }

private:
    int code_;
    Kind kind_;
};

/// The explanation, in Portuguese, of an error of a known kind (empty for Kind::Other); the engine's text stays
/// the technical detail.
QString explanation(const DatabaseError& error);

} // namespace db
