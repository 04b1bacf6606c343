#pragma once
// The error form: every exception that no screen handles reaches Translate. The message is translated by the
// ERP database (zolva.pkg_erro.mensagem_erro) and shown; the raw text is offered as the technical message.
// Messages of the online accounting integration ("CTB_ONLINE") are not shown: the accounting inconsistencies
// are recorded, listed when there are any, and cleared.
#include <QDialog>
#include <exception>

class QAction;
class QMenu;
class QPlainTextEdit;
class QToolButton;

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    /// The application's exception handler.
    void Translate(const std::exception& e);

    /// Copies the shown and the technical message, with their headings, to the clipboard.
    void Copiarinformaestcnicas1Click();
    /// The raw text of the last exception shown.
    QString mensagemTecnica() const { return sMensagemTecnica; }

    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

private:
    void traduz(const QString& message, const QString& explained = QString());
    void inconsistenciasContabeis();
    void ajustaAoTextoECentra();
    QString sMensagemTecnica;
};

extern TF_Erro* F_Erro;
