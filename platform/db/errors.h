#pragma once
#include "platform/core/errors.h"
#include "platform/db/value.h"

#include <vector>

namespace db {

class Dataset;

/// An error reported by the database engine; the message is the engine's raw text, and a failure the user can
/// act on (a damaged, locked, full or read-only database, a missing table) carries its Portuguese explanation.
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
        CantOpen,      // the database file cannot be opened (a missing folder, a read-only disk)
    };

    /// Without a kind, the kind is read from the engine's text, which names its failure also where it comes back
    /// with the generic code (from the stored code, or wrapped in another message). Without an explanation, the
    /// kind's own is taken.
    DatabaseError(const QString& message, int code = 0, Kind kind = Kind::Other, const QString& explanation = {});
    int code() const { return code_; }
    Kind kind() const { return kind_; }

private:
    int code_;
    Kind kind_;
};

/// A change or deletion refused because its row is no longer, in the database, the row that was read: another
/// session changed or deleted it since. The message says what changed; nothing of the write may stand.
class RecordChanged : public DatabaseError {
public:
    /// A column whose stored value is no longer the one read.
    struct Change {
        QString field;
        Value before;  // as read
        Value now;     // as stored now
    };
    RecordChanged(const QString& message, Dataset* dataset, bool deleted, std::vector<Change> changes)
        : DatabaseError(message), dataset_(dataset), deleted_(deleted), changes_(std::move(changes)) {}
    /// The dataset whose current row it is.
    Dataset* dataset() const { return dataset_; }
    /// Whether the row is gone.
    bool deleted() const { return deleted_; }
    const std::vector<Change>& changes() const { return changes_; }
    /// The change of that column (any letter case), or nullptr.
    const Change* change(const QString& field) const;

private:
    Dataset* dataset_;
    bool deleted_;
    std::vector<Change> changes_;
};

/// The Portuguese text of a refused write whose row changed or went (the columns by name, before and now).
QString describeRecordChanged(bool deleted, const std::vector<RecordChanged::Change>& changes);

/// The kind of failure an engine's text names (Kind::Other when it names none the user can act on).
DatabaseError::Kind kindOfText(const QString& message);

/// The explanation, in Portuguese, of an error of a known kind (empty for Kind::Other); the engine's text stays
/// the technical detail.
QString explanation(const DatabaseError& error);

/// The explanation of a database file that cannot be opened, with the file and the system's cause.
QString cantOpenExplanation(const QString& file, const QString& cause);

} // namespace db
