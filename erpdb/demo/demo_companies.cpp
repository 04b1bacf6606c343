// Companies, users, rights, sequences and error texts of the demo ERP.
#include "erpdb/demo/demo_data.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace erpdb::demo {
namespace {

// Draws a small picture in memory and returns it as PNG bytes, so the demo needs no image file on
// disk. demoCompanies stores the result in the LOGOTIPO column.
QByteArray logo() {
    QImage img(160, 60, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 94, 140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(8, 8, 44, 44));
    p.setBrush(QColor(240, 160, 0));
    p.drawRect(QRect(62, 18, 90, 24));
    // Painting has to be finished before the image is read, so the painter is ended here instead
    // of at the end of the function.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix from which Qt could tell it.
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace

void demoCompanies(db::Connection& c) {
    const char* insertEmpresa =
        "INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_PESSOA, CGC, INSCRICAO_ESTADUAL, UF, "
        "CODIGO_MUNICIPIO, ENDERECO, NUMERO, BAIRRO, CEP, FONE, EMAIL, ATIVO, LOGOTIPO) VALUES (:C, :R, :F, 'J', :CGC, "
        ":IE, :UF, :MUN, :END, :NUM, :BAIRRO, :CEP, :FONE, :EMAIL, 1, :LOGO)";
    // The texts are string literals, so the pointers stay valid. The cnpj has 14 digits without
    // punctuation, while demoEfd stores its companies' numbers punctuated, so readers of EMPRESA
    // meet both forms.
    struct Company {
        int code;
        const char* name;
        const char* fantasy;
        const char* cnpj;
        const char* ie;
        const char* uf;
        int city;
        const char* street;
        const char* number;
        const char* district;
        const char* zip;
    };
    const Company companies[] = {
        {1, "Zolva Distribuidora de Alimentos Ltda", "Zolva Alimentos", "12345678000195", "110042490114", "SP", 3550308,
         "Avenida Paulista", "1000", "Bela Vista", "01310100"},
        {2, "Zolva Distribuidora de Alimentos Ltda - Filial Campinas", "Zolva Campinas", "12345678000276", "244123456110",
         "SP", 3509502, "Rua Barão de Jaguara", "250", "Centro", "13015000"},
        {3, "Coligada Transportes e Logística S.A.", "Coligada Log", "98765432000198", "0621234560051", "MG", 3106200,
         "Avenida Afonso Pena", "4000", "Funcionários", "30130009"},
        {4, "Empresa Sem Acesso Comércio Ltda", "Sem Acesso", "11222333000181", "ISENTO", "RJ", 3304557,
         "Rua do Ouvidor", "50", "Centro", "20040030"},
    };
    for (const Company& e : companies) {
        // Only company 1 gets a logo; the others get an empty value, which gives the screens and
        // reports a company without a picture.
        c.exec(insertEmpresa, {{"C", e.code},
                               {"R", e.name},
                               {"F", e.fantasy},
                               {"CGC", e.cnpj},
                               {"IE", e.ie},
                               {"UF", e.uf},
                               {"MUN", e.city},
                               {"END", e.street},
                               {"NUM", e.number},
                               {"BAIRRO", e.district},
                               {"CEP", e.zip},
                               {"FONE", "1133334444"},
                               {"EMAIL", "fiscal@zolva.com.br"},
                               {"LOGO", e.code == 1 ? db::Value(logo()) : db::Value()}});
    }
    // Company 2 is an own branch of 1; company 3 an associated company of 1.
    c.exec("INSERT INTO FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, COLIGADA, ATIVO) VALUES (1, 2, 0, 1), (1, 3, 1, 1)");

    c.exec("INSERT INTO USUARIO (USUARIO, NOME) VALUES ('DEMO', 'Usuário de demonstração'), "
           "('CONSULTA', 'Usuário só de consulta')");
    // The flags are denials: 1 takes a right away. DEMO may change data, CONSULTA may only read.
    c.exec("INSERT INTO USUARIO_PERMISSAO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('DEMO', 0, 0, 0), "
           "('CONSULTA', 1, 1, 1)");
    // Company 4 is given to neither user, so the demo has one company outside their rights, and
    // CONSULTA sees company 1 alone.
    c.exec("INSERT INTO USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('DEMO', 1), ('DEMO', 2), ('DEMO', 3), "
           "('CONSULTA', 1)");

    // The keys are the English wording SQLite gives to constraint errors, so they must keep that
    // spelling, while the messages are free to change.
    c.exec("INSERT INTO MENSAGEM_ERRO (CHAVE, MENSAGEM) VALUES "
           "('UNIQUE constraint failed', 'Registro já cadastrado.'), "
           "('NOT NULL constraint failed', 'Campo obrigatório não preenchido.'), "
           "('FOREIGN KEY constraint failed', 'Registro referenciado por outro cadastro ou inexistente.')");
}

} // namespace erpdb::demo
