#pragma once
// One write of a screen as one unit of work on a dataset's connection, and what happens when the record it
// relies on changed in the database since the screen read it.
#include "platform/core/errors.h"
#include "platform/db/dataset.h"

#include <QString>
#include <functional>

class QWidget;

/// The silent end of an action refused because its record changed in the database: the record was read again
/// (the screen shows the current state) and the user was told what changed.
class RegistroRecarregado : public core::Abort {
public:
    RegistroRecarregado(db::Dataset* dataset, bool excluido) : dataset_(dataset), excluido_(excluido) {}
    /// The dataset whose record was read again.
    db::Dataset* dataset() const { return dataset_; }
    /// Whether the record is gone from the database (and from the dataset).
    bool excluido() const { return excluido_; }

private:
    db::Dataset* dataset_;
    bool excluido_;
};

/// A write refused by a check made inside its transaction; GravaEmTransacao shows the text once the transaction
/// is rolled back, and the action ends silently.
class GravacaoRecusada : public core::Abort {
public:
    explicit GravacaoRecusada(QString texto) : texto_(std::move(texto)) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

/// Runs `trabalho` on the dataset's connection: a transaction is started when none is in progress, and whatever
/// transaction the connection has is committed at the end. On any failure the transaction is rolled back and
/// `recupera` runs. A failure because a record changed in the database meanwhile (db::RecordChanged) then reads
/// that record again, shows what changed (a warning over `pai`) and ends in RegistroRecarregado; any other
/// failure passes on unchanged (a GravacaoRecusada after its text was shown).
void GravaEmTransacao(db::Dataset& ds, const std::function<void()>& trabalho,
                      const std::function<void()>& recupera = {}, QWidget* pai = nullptr);

/// Runs a button's action on a record: when it fails, the record is put back as it was before the click
/// (unless the failure read it again from the database), and the failure passes on.
void AcaoNoRegistro(db::Dataset& registro, const std::function<void()>& acao);
