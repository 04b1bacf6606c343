/*
 * Runs a screen's write as one transaction and puts the record in memory back when an action
 * fails. GravaEmTransacao looks after the database side and AcaoNoRegistro after the dataset's
 * values; a RegistroRecarregado from the first tells the second to leave the freshly read record
 * alone.
 */
#include "forms/base/gravacao_registro.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/ui/message_box.h"

void GravaEmTransacao(db::Dataset& ds, const std::function<void()>& trabalho, const std::function<void()>& recupera,
                      QWidget* pai) {
    db::Database* database = ds.database();
    // Without a connected database conn stays null, and trabalho runs with no transaction around
    // it.
    db::Connection* conn = database && database->connected() ? &database->connection() : nullptr;
    // Failures while undoing are swallowed, so the caller gets the original error.
    auto desfaz = [&] {
        if (conn && conn->inTransaction()) {
            try {
                conn->rollback();
            } catch (...) {
            }
        }
        if (!recupera) return;
        try {
            recupera();
        } catch (...) {
        }
    };
    try {
        if (conn && !conn->inTransaction()) conn->startTransaction();
        trabalho();
        if (conn && conn->inTransaction()) conn->commit();
    } catch (const GravacaoRecusada& r) {
        // Rolled back before the message, so no transaction stays open while the user reads it.
        desfaz();
        ui::showMessage(ui::MsgKind::Information, r.texto(), QString(), pai);
        throw core::Abort();
    } catch (const db::RecordChanged& e) {
        desfaz();
        db::Dataset* alterado = e.dataset() ? e.dataset() : &ds;
        bool existe = true;
        try {
            // If this reading fails, existe stays true and the record is not reported as deleted.
            existe = alterado->refreshRecord();
        } catch (...) {
        }
        ui::showMessage(ui::MsgKind::Warning, e.message(), QString(), pai);
        throw RegistroRecarregado(alterado, !existe);
    } catch (...) {
        desfaz();
        throw;
    }
}

void AcaoNoRegistro(db::Dataset& registro, const std::function<void()>& acao) {
    const std::vector<db::Value> antes = registro.recordValues();
    try {
        acao();
    } catch (const RegistroRecarregado&) {
        throw;
    } catch (...) {
        try {
            if (registro.active()) registro.restoreRecord(antes);
        } catch (...) {
        }
        throw;
    }
}
