#include "data/linha_arquivo.h"

#include "platform/core/errors.h"

#include <cfenv>
#include <cmath>

namespace {

QString trimControl(const QString& s) {
    int b = 0, e = static_cast<int>(s.size());
    while (b < e && s[b].unicode() <= 32) ++b;
    while (e > b && s[e - 1].unicode() <= 32) --e;
    return s.mid(b, e - b);
}

// A value must not break its line: line breaks, and the separator itself when it is not blank, become blanks.
QString fieldText(const QString& raw, const QString& sep) {
    QString s = raw;
    s.replace('\r', ' ').replace('\n', ' ');
    if (!sep.trimmed().isEmpty()) s.replace(sep, QStringLiteral(" "));
    return s;
}

} // namespace

QString MontaLinhaArquivo(db::Dataset& query, int qtdCampos, const QString& separador, int tipoLinha) {
    const bool trim = !separador.trimmed().isEmpty() && (tipoLinha == 1 || tipoLinha == 9);
    QString line;
    if (tipoLinha == 1) line += separador;
    const int n = query.fieldCount();
    if (qtdCampos <= 0) {
        for (int i = 0;; ++i) {
            if (i >= n) throw core::Error(QStringLiteral("Field index out of range: no \"#FIM#\" in the row"));
            QString text = query.field(i).asString();
            if (text == QLatin1String("#FIM#")) break;
            text = fieldText(text, separador);
            line += (trim ? trimControl(text) : text) + separador;
        }
    } else {
        if (qtdCampos > n) throw core::Error(QStringLiteral("Field index out of range: %1 of %2").arg(qtdCampos).arg(n));
        for (int i = 0; i < qtdCampos; ++i) {
            QString text = fieldText(query.field(i).asString(), separador);
            line += trim ? trimControl(text) : text;
            if (!(i == qtdCampos - 1 && tipoLinha == 0)) line += separador;
        }
    }
    return line;
}

void GravaLinhaArquivo(db::Dataset& query, int qtdCampos, const QString& separador, data::TextFile& arquivo,
                       int tipoLinha) {
    arquivo.write(MontaLinhaArquivo(query, qtdCampos, separador, tipoLinha) + QStringLiteral("\r\n"));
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
