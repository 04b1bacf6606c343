#include "data/linha_arquivo.h"

#include "data/valor_latin1.h"
#include "platform/core/errors.h"

#include <cfenv>
#include <cmath>

QByteArray MontaLinhaLatin1(db::Dataset& query, int qtdCampos, const QString& separador, int tipoLinha) {
    const bool trim = !separador.trimmed().isEmpty() && (tipoLinha == 1 || tipoLinha == 9);
    // A value must not break its line: the separator inside it becomes a blank when it is one character; a longer
    // separator is replaced before the value is written.
    const QChar sep = separador.size() == 1 ? separador[0] : QChar();
    const bool sepLongo = separador.size() > 1 && !separador.trimmed().isEmpty();
    const QByteArray sepLatin1 = separador.toLatin1();
    auto acrescenta = [&](QByteArray& line, const QString& text) {
        if (sepLongo) {
            QString s = text;
            s.replace(separador, QStringLiteral(" "));
            data::acrescentaValorLatin1(line, s, sep, trim);
        } else {
            data::acrescentaValorLatin1(line, text, sep, trim);
        }
    };
    QByteArray line;
    line.reserve(256);
    if (tipoLinha == 1) line += sepLatin1;
    const int n = query.fieldCount();
    if (qtdCampos <= 0) {
        for (int i = 0;; ++i) {
            if (i >= n) throw core::Error(QStringLiteral("Field index out of range: no \"#FIM#\" in the row"));
            const QString text = query.field(i).asString();
            if (text == QLatin1String("#FIM#")) break;
            acrescenta(line, text);
            line += sepLatin1;
        }
    } else {
        if (qtdCampos > n) throw core::Error(QStringLiteral("Field index out of range: %1 of %2").arg(qtdCampos).arg(n));
        for (int i = 0; i < qtdCampos; ++i) {
            acrescenta(line, query.field(i).asString());
            if (!(i == qtdCampos - 1 && tipoLinha == 0)) line += sepLatin1;
        }
    }
    return line;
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
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double inteiro = std::nearbyint(produto);
    std::fesetround(mode);
    return static_cast<double>(inteiro / potencia);
}

QString RemoveTrecho(const QString& texto, int posicao, int quantidade) {
    if (posicao < 1 || posicao > texto.size() || quantidade <= 0) return texto;
    QString r = texto;
    r.remove(posicao - 1, quantidade);
    return r;
}
