/*
 * Turns the current row of a dataset into one delimited Latin-1 line. Montador takes the columns
 * one at a time, from visitRow for a db::Query or from a loop over the values otherwise, and
 * appends each to one buffer while noting fields that are too long or empty. Its monta() raises
 * those findings as errors after the last column and otherwise hands the line over. The free
 * functions choose the separator, line type and limits; GravaLinhaArquivo writes only after the
 * whole line was built. Rounding and text cutting at the end stand apart from this.
 */
#include "data/linha_arquivo.h"

#include "data/valor_latin1.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Builds a line from the columns of a row as they come: each value written by the rules of
// data::acrescentaValorLatin1, straight from the engine's text where the row comes from it.
class Montador : public db::RowVisitor {
public:
    Montador(db::Dataset& query, int qtdCampos, const QString& separador, int tipoLinha, int tamanhoMaximo)
        : query_(query), qtdCampos_(qtdCampos), separador_(separador), tipoLinha_(tipoLinha),
          tamanhoMaximo_(tamanhoMaximo) {
        // A value must not break its line: the separator inside it becomes a blank when it is one character; a
        // longer separator is replaced before the value is written. A one-character separator (the record lines'
        // "|") costs no allocation per line.
        if (separador.size() == 1) {
            sep_ = separador[0];
            trim_ = !sep_.isSpace() && (tipoLinha == 1 || tipoLinha == 9);
            if (sep_.unicode() < 0x100) sepByte_ = static_cast<char>(sep_.unicode());
        } else {
            // An empty or all-blank separator turns trimming off, and a blank one of several
            // characters is not replaced inside values either.
            trim_ = !separador.trimmed().isEmpty() && (tipoLinha == 1 || tipoLinha == 9);
            sepLongo_ = separador.size() > 1 && !separador.trimmed().isEmpty();
        }
        // Needed whenever sepByte_ stays 0: for a separator that is empty, longer than one
        // character or outside Latin-1.
        if (!sepByte_) sepLatin1_ = separador.toLatin1();
        linha_.reserve(512);
        // Type 1 lines open with the separator, before any field is written.
        if (tipoLinha == 1) separa();
    }

    /// The sizes of single fields, by position.
    void limita(const std::vector<TamanhoCampo>* tamanhos) { tamanhos_ = tamanhos; }

    /// Field `campo` of the line, null in the row, is written as `numero` (a number the writer keeps).
    void numera(int campo, int numero) {
        campoNumerado_ = campo;
        numero_ = numero;
    }

    // Call it once per object: the findings are not reset between calls, and the finished line is
    // moved out.
    QByteArray monta() {
        const int n = query_.fieldCount();
        if (qtdCampos_ > n)
            throw core::Error(QStringLiteral("Field index out of range: %1 of %2").arg(qtdCampos_).arg(n));
        if (auto* q = dynamic_cast<db::Query*>(&query_)) {
            q->visitRow(*this);
        } else {
            // The row passes through the same value() override a visitor would call; its false,
            // after the last wanted field or at "#FIM#", ends the loop.
            for (int i = 0; i < n; ++i)
                if (!value(i, query_.value(i))) break;
        }
        if (qtdCampos_ <= 0 && !fim_)
            throw core::Error(QStringLiteral("Field index out of range: no \"#FIM#\" in the row"));
        // What the document of the line excuses.
        static const QByteArrayList kCancelado{"02", "03", "04", "05"};
        // Worked out only after the whole row, since the situation or model column may come after
        // the empty field it excuses. Situation "02" with model "55" gives 1, so a field excused
        // only by ModeloConsumidor (2) still fails: 2 & 1 is 0.
        const int dispensados = (kCancelado.contains(situacao_) ? TamanhoCampo::DocumentoCancelado : 0) |
                                (modelo_ == "65" ? TamanhoCampo::ModeloConsumidor : 0);
        for (const auto& [campo, dispensa] : vaziosDispensaveis_)
            if (!(dispensa & dispensados) && (vazio_ < 0 || campo < vazio_)) {
                vazio_ = campo;
                break;
            }
        // An empty obligatory field is reported ahead of one that is too long. Name and line go
        // into a single arg() call, so a "%1" inside the data is not taken for a placeholder.
        if (vazio_ >= 0)
            throw core::Error(QStringLiteral("o campo %1 (%2) é obrigatório e está vazio na linha %3")
                                  .arg(vazio_ + 1)
                                  .arg(query_.fieldDef(vazio_).name, QString::fromLatin1(linha_)));
        if (longo_ >= 0)
            throw core::Error(QStringLiteral("o campo %1 (%2) tem %3 %4, mais que os %5 que o leiaute admite")
                                  .arg(longo_ + 1)
                                  .arg(query_.fieldDef(longo_).name)
                                  .arg(tamanhoLongo_)
                                  .arg(limiteNumerico_ ? QStringLiteral("algarismos") : QStringLiteral("caracteres"))
                                  .arg(limiteLongo_));
        return std::move(linha_);
    }

    bool null(int i) override {
        if (i == campoNumerado_) return inteiro(i, numero_);
        // Nothing is written, but campo() still adds the separator, so the fields after it keep
        // their positions.
        return campo(i, [] {});
    }
    bool integer(int i, std::int64_t v) override {
        // Even a 0 counts as content here; only a null or an empty text may be replaced by the
        // number.
        if (i == campoNumerado_) return naoVazio(i);
        return inteiro(i, v);
    }
    bool real(int i, double v) override {
        if (i == campoNumerado_) return naoVazio(i);
        return value(i, db::Value(v));
    }
    bool text(int i, std::string_view utf8) override {
        if (i == campoNumerado_) return utf8.empty() ? null(i) : naoVazio(i);
        // Tested before writing, so the marker itself does not enter the line. With a positive
        // field count it is ordinary text.
        if (qtdCampos_ <= 0 && utf8 == "#FIM#") return fim();
        // The longer separator is replaced on the QString form, in value(): with ";;" as
        // separator, "a;;b" is passed on as "a b".
        if (sepLongo_) return value(i, db::Value(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))));
        return campo(i, [&] { data::acrescentaValorLatin1(linha_, utf8, sep_, trim_); });
    }
    bool value(int i, const db::Value& v) override {
        if (i == campoNumerado_) return v.isNull() || v.toString().isEmpty() ? null(i) : naoVazio(i);
        QString texto = v.toString();
        if (qtdCampos_ <= 0 && texto == QLatin1String("#FIM#")) return fim();
        if (sepLongo_) texto.replace(separador_, QStringLiteral(" "));
        return campo(i, [&] { data::acrescentaValorLatin1(linha_, texto, sep_, trim_); });
    }

private:
    void separa() {
        if (sepByte_) linha_.append(sepByte_);
        else linha_ += sepLatin1_;
    }
    bool inteiro(int i, std::int64_t v) {
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so the conversion
        // cannot run out of room.
        char digitos[24];
        const auto r = std::to_chars(digitos, digitos + sizeof digitos, v);
        const std::string_view texto(digitos, static_cast<std::size_t>(r.ptr - digitos));
        return campo(i, [&] { data::acrescentaValorLatin1(linha_, texto, sep_, trim_); });
    }
    // The field written from `antes` on against its own size, or the line's general one.
    void confereTamanho(int i, qsizetype antes) {
        // Measures what was written, one byte per Latin-1 character, before the separator is
        // added. A numeric field of size 6 accepts "1234,56": 7 bytes less the comma.
        qsizetype tamanho = linha_.size() - antes;
        int limite = tamanhoMaximo_;
        bool numerico = false;
        if (tamanhos_ && i >= 0 && static_cast<std::size_t>(i) < tamanhos_->size() && (*tamanhos_)[i].tamanho > 0) {
            limite = (*tamanhos_)[i].tamanho;
            numerico = (*tamanhos_)[i].numerico;
            if (numerico) tamanho -= QByteArrayView(linha_).sliced(antes).count(',');
        }
        // A limit of 0 or less means no check. Under the line's general limit the comma counts
        // like any character.
        if (limite <= 0 || tamanho <= limite) return;
        longo_ = i;
        tamanhoLongo_ = tamanho;
        limiteLongo_ = limite;
        limiteNumerico_ = numerico;
    }
    // Declared bool although it does not return, so the overrides can use it in their return
    // expressions.
    [[noreturn]] bool naoVazio(int i) {
        throw core::Error(QStringLiteral("o campo %1 não está vazio para ser numerado").arg(i + 1));
    }
    bool fim() {
        fim_ = true;
        return false;
    }
    // Writes field i by `escreve` and its separator; false once the fields to write are done.
    template <class F>
    bool campo(int i, F&& escreve) {
        const qsizetype antes = linha_.size();
        escreve();
        // Only the first field that is too long is kept for the message; writing goes on so that
        // empty obligatory fields are still found.
        if (longo_ < 0) confereTamanho(i, antes);
        if (tamanhos_ && i >= 0 && static_cast<std::size_t>(i) < tamanhos_->size()) {
            const TamanhoCampo& t = (*tamanhos_)[i];
            // Copied from the line rather than the row, so the comparison with "02" or "65" sees
            // the value as it was written.
            if (t.documento == TamanhoCampo::Documento::Situacao) situacao_ = linha_.mid(antes);
            if (t.documento == TamanhoCampo::Documento::Modelo) modelo_ = linha_.mid(antes);
            // Emptiness is judged after writing, so a text of blanks that trimming removes counts
            // as empty.
            if (t.obrigatorio && linha_.size() == antes) {
                if (t.dispensa != TamanhoCampo::Nenhuma) vaziosDispensaveis_.emplace_back(i, t.dispensa);
                else if (vazio_ < 0) vazio_ = i;
            }
        }
        if (qtdCampos_ <= 0) {
            separa();
            return true;
        }
        // For fields A and B with a count of 2 and "|", type 0 gives "A|B", type 1 gives "|A|B|"
        // and other types give "A|B|".
        if (!(i == qtdCampos_ - 1 && tipoLinha_ == 0)) separa();
        return i + 1 < qtdCampos_;
    }

    db::Dataset& query_;
    int qtdCampos_;
    QString separador_;
    int tipoLinha_;
    int tamanhoMaximo_;
    bool trim_ = false;
    QChar sep_;
    char sepByte_ = 0;  // the separator's byte, when it is one Latin-1 character
    bool sepLongo_ = false;
    QByteArray sepLatin1_;
    // -1 means no field is numbered; column indexes start at 0.
    int campoNumerado_ = -1;
    std::int64_t numero_ = 0;
    QByteArray linha_;
    bool fim_ = false;
    int longo_ = -1;
    int vazio_ = -1;  // the first obligatory field left empty
    std::vector<std::pair<int, int>> vaziosDispensaveis_;  // those left empty that some documents may leave so
    QByteArray situacao_, modelo_;  // the document's situation and model, as written
    qsizetype tamanhoLongo_ = 0;
    int limiteLongo_ = 0;
    bool limiteNumerico_ = false;
    const std::vector<TamanhoCampo>* tamanhos_ = nullptr;
};

} // namespace

QByteArray MontaLinhaLatin1(db::Dataset& query, int qtdCampos, const QString& separador, int tipoLinha) {
    // The limit of 0 leaves field lengths unchecked in these general lines.
    return Montador(query, qtdCampos, separador, tipoLinha, 0).monta();
}

QByteArray MontaLinhaRegistro(db::Dataset& query, int tamanhoMaximo, int campoNumerado, int numero) {
    Montador m(query, 0, QStringLiteral("|"), 1, tamanhoMaximo);
    if (campoNumerado >= 0) m.numera(campoNumerado, numero);
    return m.monta();
}

QByteArray MontaLinhaRegistro(db::Dataset& query, const std::vector<TamanhoCampo>& tamanhos, int tamanhoMaximo,
                              int campoNumerado, int numero) {
    Montador m(query, 0, QStringLiteral("|"), 1, tamanhoMaximo);
    // Only the address is kept, so the vector must outlive the call to monta().
    m.limita(&tamanhos);
    if (campoNumerado >= 0) m.numera(campoNumerado, numero);
    return m.monta();
}

QString MontaLinhaArquivo(db::Dataset& query, int qtdCampos, const QString& separador, int tipoLinha) {
    return QString::fromLatin1(MontaLinhaLatin1(query, qtdCampos, separador, tipoLinha));
}

void GravaLinhaArquivo(db::Dataset& query, int qtdCampos, const QString& separador, data::TextFile& arquivo,
                       int tipoLinha) {
    QByteArray line = MontaLinhaLatin1(query, qtdCampos, separador, tipoLinha);
    line += "\r\n";
    arquivo.writeLatin1(line);
}

double Arredonda(unsigned char casas, double valor) {
    const long double potencia = std::pow(10.0L, static_cast<long double>(casas));
    const long double produto = static_cast<long double>(valor) * potencia;
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one step
    // and then put back for the caller. With 2 decimals, 0.125 becomes 12.5, a tie that goes to
    // the even 12, giving 0.12; 0.375 becomes 37.5 and gives 0.38.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double inteiro = std::nearbyint(produto);
    std::fesetround(mode);
    return static_cast<double>(inteiro / potencia);
}

QString RemoveTrecho(const QString& texto, int posicao, int quantidade) {
    // A position outside the text or a count of 0 or less returns the text unchanged. Removing 3
    // from position 2 of "ABCDE" leaves "AE"; a count past the end cuts to the end.
    if (posicao < 1 || posicao > texto.size() || quantidade <= 0) return texto;
    QString r = texto;
    r.remove(posicao - 1, quantidade);
    return r;
}
